#include "platform/exportlib/numbertext.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace nelbo::oex {

namespace {

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A whole number below 10^15, written as its digits alone in every fixed-point form. (-0
// keeps its sign in those forms, so it is left to them.)
bool isPlainWhole(double number)
{
    return number == std::trunc(number) && std::fabs(number) < 1e15 && !(number == 0 && std::signbit(number));
}

// parseNumber of ASCII text already trimmed.
std::optional<double> parseAscii(std::string_view text)
{
    if (text.starts_with('+') && !text.starts_with("+-"))
        text.remove_prefix(1); // from_chars takes no plus sign
    if (text.empty() || text.size() > 400)
        return std::nullopt;
    // A whole number of up to 15 digits, the common case, is a double exactly: read directly.
    const bool negative = text.starts_with('-');
    const std::string_view whole = text.substr(negative ? 1 : 0);
    if (!whole.empty() && whole.size() <= 15 && std::all_of(whole.begin(), whole.end(), isDigit)) {
        qint64 number = 0;
        for (const char c : whole)
            number = number * 10 + (c - '0');
        return negative ? -double(number) : double(number); // "-0" is -0, as from_chars reads it
    }
    bool digit = false;
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!allowed)
            return std::nullopt;
        digit = digit || (c >= '0' && c <= '9');
    }
    if (!digit)
        return std::nullopt;
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || stop != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> parseNumber(QStringView text)
{
    text = text.trimmed();
    if (text.size() > 401)
        return std::nullopt;
    std::array<char, 401> ascii{};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return std::nullopt; // no number has such a character
        ascii[static_cast<size_t>(i)] = static_cast<char>(c);
    }
    return parseAscii(std::string_view(ascii.data(), static_cast<size_t>(text.size())));
}

std::optional<double> parseNumber(QByteArrayView text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return parseNumber(QString::fromUtf8(text)); // blanks beyond ASCII are trimmed too
    qsizetype first = 0, end = text.size();
    while (first < end && isAsciiSpace(text[first]))
        ++first;
    while (end > first && isAsciiSpace(text[end - 1]))
        --end;
    return parseAscii(std::string_view(text.data() + first, static_cast<size_t>(end - first)));
}

FixedShape fixedShape(double number)
{
    if (isPlainWhole(number)) {
        char digits[24];
        return {static_cast<int>(std::to_chars(digits, digits + sizeof digits, qint64(number)).ptr - digits), 0};
    }
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed);
    if (result.ec != std::errc())
        return {1, 400}; // no double needs this many characters; kept for safety
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t point = text.find('.');
    if (point == std::string_view::npos)
        return {static_cast<int>(text.size()), 0};
    return {static_cast<int>(point), static_cast<int>(text.size() - point - 1)};
}

char* writeFixed(double number, int decimals, char* out)
{
    if (!isPlainWhole(number))
        return std::to_chars(out, out + FixedChars, number, std::chars_format::fixed, decimals).ptr;
    char* end = std::to_chars(out, out + FixedChars, qint64(number)).ptr;
    if (decimals > 0) {
        *end++ = '.';
        std::memset(end, '0', size_t(decimals));
        end += decimals;
    }
    return end;
}

} // namespace nelbo::oex
