#pragma once
// Exact decimals: Currency as Jet keeps it (a whole number of ten-thousandths in 64 bits), and
// decimal values. The layer's SQLite files hold a decimal as a number where a double gives it
// to the last digit (a whole one that fits as an integer), and otherwise as its exact text in
// a blob, which no column affinity turns into a rounded number.

#include <QString>
#include <QVariant>

namespace nelbo::jet {

enum class CurrencyRead { Ok, NotANumber, Overflow };

// The scaled value of a caller's or a stored value: whole numbers, doubles (to the nearest
// ten-thousandth), decimal text and the bytes of one (exact; more decimals round half away
// from zero), yes/no as -1 or 0.
CurrencyRead currencyScaled(const QVariant& value, qint64* scaled);

// "-922337203685477.5808": the exact amount, without trailing zeros after the point.
QString currencyText(qint64 scaled);

// A plain decimal text ("-12.3400") as the layer stores it; other text as it is.
QVariant storedDecimal(const QString& text);

// The amount as the layer stores it.
QVariant currencyStored(qint64 scaled);

// Currency and decimal columns.
bool isDecimalType(int adoType);

// A whole Currency or decimal value as the field gives it: a double while the program shows
// a double's every digit (below 10^15), else the 64-bit integer, which keeps them all.
QVariant wholeDecimal(qint64 value);

} // namespace nelbo::jet
