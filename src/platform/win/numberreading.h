#pragma once
// Whether a value holds a number, and reading a number back from the text the program wrote it
// as, in the C locale whatever the user's: the one rule for every cell, filter, report, export
// and save that takes a value or a text for a number.

#include <QByteArrayView>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace nelbo {

// The forms in which the program writes a number as text.
enum class NumberForm {
    // As a cell shows it: thousands separators allowed, in groups of three after the first
    // one to three digits; or, without them, an exponent, as the general number form writes
    // a value below 0.0001 or from 1E15 up ("6.58822318655439E-05", "1E+15").
    Shown,
    // As the text of a stored value gives it: an exponent allowed ("1.5E+20"), no separators.
    Stored,
};

// Whether a value holds a number (rather than a text that may read as one).
bool IsNumberValue(const QVariant& value);

// The number a text reads as in that form: optional blanks around an optional sign, digits
// with at most one ".", one digit at least, then an optional exponent. Anything else ("inf",
// "nan", a lone sign or point, a flag such as "(D)", a number beyond the range of a double) is
// none.
std::optional<double> ReadNumber(QStringView text, NumberForm form);
// The same of text in UTF-8.
std::optional<double> ReadNumber(QByteArrayView utf8, NumberForm form);

} // namespace nelbo
