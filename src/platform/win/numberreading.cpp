#include "platform/win/numberreading.h"

#include <QString>
#include <QVarLengthArray>

#include <charconv>
#include <type_traits>

namespace nelbo {

namespace {

template <typename Char>
bool isDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads a run of digits from `i`, adding up the first ExactDigits of them.
constexpr int ExactDigits = 15; // a whole number of up to 15 digits is a double exactly
constexpr double PowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

template <typename Char>
qsizetype readDigits(const Char* t, qsizetype i, qsizetype n, qint64& whole, int& count)
{
    for (; i < n && isDigit(t[i]); ++i)
        if (++count <= ExactDigits)
            whole = whole * 10 + (t[i] - Char('0'));
    return i;
}

// The number of a text of that form; none beyond the range of a double.
std::optional<double> fromChars(const char* begin, const char* end)
{
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The number of a text already trimmed, checked by hand in one pass: a cell's text is read
// for every cell a grid shows or saves. A whole number of up to 15 digits is added up digit
// by digit; any other goes to from_chars without its separators.
template <typename Char>
std::optional<double> readTrimmed(const Char* t, qsizetype n, NumberForm form)
{
    qsizetype i = 0;
    const bool negative = n > 0 && t[0] == Char('-');
    if (n > 0 && (t[0] == Char('+') || negative))
        ++i;
    const qsizetype digitsStart = i;
    qint64 whole = 0;
    int wholeDigits = 0;
    i = readDigits(t, i, n, whole, wholeDigits);
    bool separators = false;
    if (form == NumberForm::Shown && i < n && t[i] == Char(',')) {
        if (wholeDigits == 0 || wholeDigits > 3)
            return std::nullopt;
        while (i < n && t[i] == Char(',')) {
            const qsizetype groupStart = i + 1;
            i = readDigits(t, groupStart, n, whole, wholeDigits);
            if (i - groupStart != 3)
                return std::nullopt;
        }
        separators = true;
    }
    bool exact = true;
    bool digits = wholeDigits > 0;
    // The digits after the point join the whole's; a figure of up to 15 digits in all is then
    // those digits over a power of ten, both exact, and so their quotient is the nearest double.
    int allDigits = wholeDigits;
    int fractionDigits = 0;
    if (i < n && t[i] == Char('.')) {
        exact = false;
        const qsizetype fractionStart = ++i;
        i = readDigits(t, i, n, whole, allDigits);
        fractionDigits = int(i - fractionStart);
        digits = digits || fractionDigits > 0;
    }
    if (!digits)
        return std::nullopt;
    bool exponent = false;
    if (!separators && i < n && (t[i] == Char('e') || t[i] == Char('E'))) {
        exact = false;
        exponent = true;
        if (++i < n && (t[i] == Char('+') || t[i] == Char('-')))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && isDigit(t[i]))
            ++i;
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    if (exact && wholeDigits <= ExactDigits)
        return negative ? -double(whole) : double(whole); // "-0" is -0, as from_chars reads it
    if (!exponent && allDigits <= ExactDigits) {
        const double figure = double(whole) / PowersOfTen[fractionDigits];
        return negative ? -figure : figure;
    }
    const qsizetype first = negative ? 0 : digitsStart; // from_chars takes no plus sign
    if constexpr (std::is_same_v<Char, char>)
        if (!separators)
            return fromChars(t + first, t + n);
    QVarLengthArray<char, 64> plain; // nor separators
    for (qsizetype k = first; k < n; ++k)
        if (!separators || t[k] != Char(','))
            plain.append(char(t[k]));
    return fromChars(plain.cbegin(), plain.cend());
}

} // namespace

bool IsNumberValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<double> ReadNumber(QStringView text, NumberForm form)
{
    text = text.trimmed();
    return readTrimmed(text.utf16(), text.size(), form);
}

std::optional<double> ReadNumber(QByteArrayView utf8, NumberForm form)
{
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80)
            return ReadNumber(QString::fromUtf8(utf8), form); // blanks beyond ASCII are trimmed too
    qsizetype first = 0, end = utf8.size();
    while (first < end && isAsciiSpace(utf8[first]))
        ++first;
    while (end > first && isAsciiSpace(utf8[end - 1]))
        --end;
    return readTrimmed(utf8.data() + first, end - first, form);
}

} // namespace nelbo
