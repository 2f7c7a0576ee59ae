#include "platform/exportlib/numbertext.h"

#include <QtGlobal>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace nelbo::oex {

namespace {

// A whole number below 10^15, written as its digits alone in every fixed-point form. (-0
// keeps its sign in those forms, so it is left to them.)
bool isPlainWhole(double number)
{
    return number == std::trunc(number) && std::fabs(number) < 1e15 && !(number == 0 && std::signbit(number));
}

} // namespace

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
