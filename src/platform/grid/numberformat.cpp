#include "platform/grid/numberformat.h"

#include "platform/jet/functions.h"
#include "platform/jet/vbtext.h"

#include <QRegularExpression>

namespace nelbo {

bool IsNumeric(const QString& text, double* number)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*[+-]?(\d{1,3}(,\d{3})+|\d+)?(\.\d*)?\s*$)"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !pattern.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("\\d"))))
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
