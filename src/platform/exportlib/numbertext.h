#pragma once
// Numbers as the export library reads and writes them: in the C locale, whatever the user's.

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace nelbo::oex {

// The number a text reads as: optional blanks around an optional sign, digits with at most
// one "." and an optional exponent. Anything else (thousands separators, "inf", "nan",
// a lone sign or point) is not a number.
std::optional<double> parseNumber(QStringView text);
// The same of text in UTF-8.
std::optional<double> parseNumber(QByteArrayView text);

// The shortest fixed-point form that reads back as the number, measured: the characters
// before the point (sign included) and the digits after it.
struct FixedShape {
    int integerChars = 1;
    int decimals = 0;
};
FixedShape fixedShape(double number);

// The number in fixed-point form with the given decimals ("-12.50") written at `out`, which
// has room for FixedChars characters; gives the end of what was written.
constexpr int FixedChars = 400;
char* writeFixed(double number, int decimals, char* out);

} // namespace nelbo::oex
