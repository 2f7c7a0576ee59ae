/*
 * Reads text as a number in the shown form and formats cell values. Whole-number values go through
 * formatWholeNumber, other numbers and numeric text through formatNumber, and anything else keeps
 * its plain text.
 */
#include "platform/grid/numberformat.h"

#include "platform/jet/functions.h"
#include "platform/jet/vbtext.h"
#include "platform/win/numberreading.h"

namespace nelbo {

namespace {

// Copies the value only when it was read and a target was given, so callers may pass null just to
// test.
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

QString FormatCellValue(const QVariant& value, const QString& numberFormat)
{
    const QString text = jet::vbText(value);
    if (numberFormat.isEmpty() || numberFormat == FormatTextEvent)
        return text;
    // Int and LongLong values are formatted as long long, without passing through a double.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return jet::formatWholeNumber(value.toLongLong(), numberFormat);
    double number = 0;
    // Other number values format as doubles; text that does not read as a number, such as "abc",
    // comes back unchanged.
    if (IsNumberValue(value))
        number = value.toDouble();
    else if (!IsNumeric(text, &number))
        return text;
    return jet::formatNumber(number, numberFormat);
}

} // namespace nelbo
