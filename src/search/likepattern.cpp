/*
 * Escapes the LIKE wildcards in typed text, then hands the result to SqlValue.
 */
#include "search/likepattern.h"

#include "refdata/sqltext.h"

namespace nelbo {

QString LikeLiteral(const QString& typed)
{
    QString escaped;
    escaped.reserve(typed.size());
    for (const QChar c : typed) {
        // Each wildcard is wrapped in brackets, so "5%" becomes "5[%]"; a closing bracket is left
        // as it is.
        if (c == QLatin1Char('%') || c == QLatin1Char('*') || c == QLatin1Char('_') || c == QLatin1Char('#') ||
            c == QLatin1Char('[') || c == QLatin1Char('?'))
            escaped += QLatin1Char('[') + c + QLatin1Char(']');
        else
            escaped += c;
    }
    return SqlValue(escaped);
}

} // namespace nelbo
