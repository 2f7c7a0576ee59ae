/*
 * Turns a style into a font and a value into its display text. formatValue settles Null, yes/no,
 * dates and times by their type before numbers. It then writes numbers with US English digits,
 * fixed decimals and optional grouping, with the sign ahead of the prefix.
 */
#include "platform/report/reportstyle.h"

#include "platform/report/reportvalue.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace nelbo::report {

QFont styleFont(const Style& style, const QString& designFamily)
{
    QFont font(style.family.isEmpty() ? designFamily : style.family);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(style.size);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString formatValue(const QVariant& value, const Format& format)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? format.trueText : format.falseText;
    case QMetaType::QDate:
        return value.toDate().toString(format.dateFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format.dateFormat);
    case QMetaType::QTime:
        // Times ignore the format and always read like "2:05:09 PM".
        return value.toTime().toString(QStringLiteral("h:mm:ss AP"));
    default:
        break;
    }
    if (!IsNumberValue(value))
        return value.toString();
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return value.toString();
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    static const QLocale plain = [] {
        QLocale locale(QLocale::English, QLocale::UnitedStates);
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale;
    }();
    const QLocale& locale = format.thousands ? grouped : plain;
    // The absolute value is written so the sign can lead the prefix: -1234.56 with two decimals
    // and prefix "$" gives "-$1,234.56". Negative decimals count as 0.
    QString text = locale.toString(std::abs(number), 'f', std::max(0, format.decimals));
    // No minus sign on a value that rounds to zero.
    const bool negative = number < 0 && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); });
    // -0.004 with two decimals writes "0.00", which has no nonzero digit, so it gets no sign.
    return (negative ? QStringLiteral("-") : QString()) + format.prefix + text + format.suffix;
}

} // namespace nelbo::report
