#include "platform/jet/numberpattern.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>

namespace nelbo::jet {

namespace {

constexpr int MaxDecimals = 40;
constexpr int MaxDigits = 400; // a double written out in full with MaxDecimals decimals

// The digits of `value` (not negative) with `decimals` decimals, halves rounded away from
// zero as the runtime's Format rounds them (std::to_chars rounds them to even).
int fixedDigits(double value, int decimals, char* out)
{
    if (!std::isfinite(value) || decimals > MaxDecimals) {
        const QByteArray text = QString::number(value, 'f', decimals).toLatin1();
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    // One decimal more shows whether the value may lie half-way; twenty more whether it does.
    char wide[MaxDigits + 24];
    const auto probe = std::to_chars(wide, wide + sizeof wide, value, std::chars_format::fixed, decimals + 1);
    if (probe.ptr[-1] == '5') {
        char exact[MaxDigits + 48];
        const auto full = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, decimals + 21);
        const char* tail = full.ptr - 20;
        bool half = true;
        for (const char* p = tail; p < full.ptr; ++p)
            half = half && *p == '0';
        if (half) {
            // Exactly half-way: drop the 5 (and a point left bare) and round the rest up.
            int size = int(probe.ptr - wide) - 1;
            if (decimals == 0)
                --size;
            int i = size - 1;
            for (; i >= 0; --i) {
                if (wide[i] == '.')
                    continue;
                if (wide[i] != '9') {
                    ++wide[i];
                    break;
                }
                wide[i] = '0';
            }
            if (i < 0) {
                out[0] = '1';
                std::memcpy(out + 1, wide, size_t(size));
                return size + 1;
            }
            std::memcpy(out, wide, size_t(size));
            return size;
        }
    }
    const auto result = std::to_chars(out, out + MaxDigits, value, std::chars_format::fixed, decimals);
    return int(result.ptr - out);
}

} // namespace

NumberPattern::NumberPattern(const QString& pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const QString fraction = point < 0 ? QString() : pattern.mid(point + 1);
    while (m_decimals < fraction.size() &&
           (fraction[m_decimals] == QLatin1Char('0') || fraction[m_decimals] == QLatin1Char('#')))
        ++m_decimals;
    m_point = point >= 0;
    m_required = int(fraction.left(m_decimals).count(QLatin1Char('0')));
    m_minWhole = int(whole.count(QLatin1Char('0')));
    m_grouped = whole.contains(QLatin1Char(','));
    m_suffix = fraction.mid(m_decimals).toUtf8();
}

QString NumberPattern::format(double value) const
{
    QByteArray out;
    append(value, out);
    return QString::fromUtf8(out);
}

void NumberPattern::append(double value, QByteArray& out) const
{
    char digits[MaxDigits];
    const int size = fixedDigits(std::fabs(value), m_decimals, digits);
    int wholeSize = 0;
    while (wholeSize < size && digits[wholeSize] != '.')
        ++wholeSize;
    const char* fraction = digits + std::min(size, wholeSize + 1);
    int fractionSize = int(digits + size - fraction);
    // Optional decimals (#) drop their trailing zeros.
    while (fractionSize > m_required && fraction[fractionSize - 1] == '0')
        --fractionSize;
    // A lone zero is written only when the pattern asks for whole digits.
    const bool bareZero = wholeSize == 1 && digits[0] == '0' && m_minWhole == 0;
    const int shownWhole = bareZero ? 0 : wholeSize;
    const int padding = std::max(0, m_minWhole - shownWhole);
    const bool pointShown = m_point && (fractionSize > 0 || m_decimals == 0);
    // The sign goes only on a figure that is not all zeros.
    bool nonZero = false;
    for (int i = bareZero ? wholeSize : 0; i < wholeSize && !nonZero; ++i)
        nonZero = digits[i] >= '1' && digits[i] <= '9';
    for (int i = 0; i < fractionSize && pointShown && !nonZero; ++i)
        nonZero = fraction[i] >= '1' && fraction[i] <= '9';

    const int wholeDigits = padding + shownWhole;
    const int separators = m_grouped && wholeDigits > 3 ? (wholeDigits - 1) / 3 : 0;
    const qsizetype start = out.size();
    out.resize(start + 1 + wholeDigits + separators + 1 + fractionSize);
    char* p = out.data() + start;
    if (value < 0 && nonZero)
        *p++ = '-';
    for (int i = 0; i < wholeDigits; ++i) {
        if (separators && i > 0 && (wholeDigits - i) % 3 == 0)
            *p++ = ',';
        *p++ = i < padding ? '0' : digits[i - padding];
    }
    if (pointShown) {
        *p++ = '.';
        std::memcpy(p, fraction, size_t(fractionSize));
        p += fractionSize;
    }
    out.truncate(p - out.constData());
    out += m_suffix;
}

} // namespace nelbo::jet
