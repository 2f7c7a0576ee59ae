#pragma once
// Numbers as the export library writes them: in fixed-point form, in the C locale whatever
// the user's.

namespace nelbo::oex {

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
