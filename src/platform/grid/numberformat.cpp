#include "platform/grid/numberformat.h"

#include "platform/jet/functions.h"
#include "platform/jet/vbtext.h"

namespace nelbo {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether the text has the form of a number: [+-], then digits (in groups of three after
// the first one to three when they carry thousands separators), then "." and digits; one
// digit at least. Checked by hand: a cell's text is tested for every cell a grid shows or saves.
bool hasNumberForm(const QString& t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype wholeStart = i;
    while (i < n && isDigit(t[i]))
        ++i;
    bool digits = i > wholeStart;
    if (i < n && t[i] == QLatin1Char(',')) {
        if (i - wholeStart > 3 || !digits)
            return false;
        while (i < n && t[i] == QLatin1Char(',')) {
            if (i + 3 >= n || !isDigit(t[i + 1]) || !isDigit(t[i + 2]) || !isDigit(t[i + 3]))
                return false;
            i += 4;
        }
        if (i < n && isDigit(t[i]))
            return false;
    }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && isDigit(t[i]))
            ++i;
        digits = digits || i > fractionStart;
    }
    return i == n && digits;
}

} // namespace

bool IsNumeric(const QString& text, double* number)
{
    const QString t = text.trimmed();
    if (!hasNumberForm(t))
        return false;
    bool ok = false;
    const double value = QString(t).remove(QLatin1Char(',')).toDouble(&ok);
    if (ok && number)
        *number = value;
    return ok;
}

bool IsNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

QString FormatCellValue(const QVariant& value, const QString& numberFormat)
{
    const QString text = jet::vbText(value);
    if (numberFormat.isEmpty() || numberFormat == FormatTextEvent)
        return text;
    double number = 0;
    if (IsNumberValue(value))
        number = value.toDouble();
    else if (!IsNumeric(text, &number))
        return text;
    return jet::formatNumber(number, numberFormat);
}

} // namespace nelbo
