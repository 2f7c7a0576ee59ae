#include "platform/grid/numberformat.h"

#include "platform/jet/functions.h"
#include "platform/jet/vbtext.h"
#include "platform/win/numberreading.h"

namespace nelbo {

namespace {

bool found(std::optional<double> read, double* number)
{
    if (read && number)
        *number = *read;
    return read.has_value();
}

} // namespace

bool IsNumeric(const QString& text, double* number)
{
    return found(ReadNumber(text, NumberForm::Shown), number);
}

bool IsNumeric(QByteArrayView utf8, double* number)
{
    return found(ReadNumber(utf8, NumberForm::Shown), number);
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
