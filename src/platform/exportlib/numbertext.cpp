#include "platform/exportlib/numbertext.h"

#include <array>
#include <charconv>

namespace nelbo::oex {

std::optional<double> parseNumber(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+') && !text.startsWith(u"+-"))
        text = text.mid(1); // from_chars takes no plus sign
    if (text.isEmpty() || text.size() > 400)
        return std::nullopt;
    std::array<char, 401> ascii{};
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E';
        if (!allowed)
            return std::nullopt;
        digit = digit || (c >= u'0' && c <= u'9');
        ascii[static_cast<size_t>(i)] = static_cast<char>(c);
    }
    if (!digit)
        return std::nullopt;
    const char* end = ascii.data() + text.size();
    double value = 0;
    const auto [stop, error] = std::from_chars(ascii.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

FixedShape fixedShape(double number)
{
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

QByteArray formatFixed(double number, int decimals)
{
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::fixed, decimals);
    return QByteArray(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

} // namespace nelbo::oex
