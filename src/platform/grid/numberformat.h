#pragma once
// The text a column shows for a value under its number format ("#,##0", "#,##0.00", ...).
// A value that does not read as a number is shown as it is.

#include "platform/win/numberreading.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace nelbo {

// The number format that hands each cell's text to the grid's FormatText event.
inline const QString FormatTextEvent = QStringLiteral("FormatText Event");

// Text that reads as a number in the form a cell shows it (ReadNumber, NumberForm::Shown):
// digits with an optional sign, one decimal point and thousands separators or an exponent;
// blanks around it are allowed. Gives the number through `number`.
bool IsNumeric(const QString& text, double* number = nullptr);
// The same for UTF-8 text.
bool IsNumeric(QByteArrayView utf8, double* number = nullptr);

// The value under the format; an empty format (or FormatText Event) gives the plain text.
QString FormatCellValue(const QVariant& value, const QString& numberFormat);

} // namespace nelbo
