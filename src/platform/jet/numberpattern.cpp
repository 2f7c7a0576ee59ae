#include "platform/jet/numberpattern.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace nelbo::jet {

namespace {

constexpr int MaxDecimals = 40;
constexpr int MaxDigits = 400; // a double written out in full with MaxDecimals decimals

// Rounds the digits up by one in their last place, past a point; gives the new size.
int roundUp(char* digits, int size)
{
    int i = size - 1;
    for (; i >= 0; --i) {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9') {
            ++digits[i];
            return size;
        }
        digits[i] = '0';
    }
    std::memmove(digits + 1, digits, size_t(size));
    digits[0] = '1';
    return size + 1;
}

// The digits of `value` (not negative, below 1e14) with `decimals` (at most 4) decimals, halves
// rounded away from zero, worked out from the value scaled exactly.
int scaledDigits(double value, int decimals, char* out)
{
    static constexpr long double Scales[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
    const long double scaled = static_cast<long double>(value) * Scales[decimals];
    const long double whole = std::floor(scaled);
    const auto rounded = static_cast<quint64>(whole) + (scaled - whole >= 0.5L ? 1 : 0);
    char digits[24];
    int size = int(std::to_chars(digits, digits + sizeof digits, rounded).ptr - digits);
    if (decimals == 0) {
        std::memcpy(out, digits, size_t(size));
        return size;
    }
    // At least one whole digit before the point.
    const int zeros = std::max(0, decimals + 1 - size);
    std::memset(out, '0', size_t(zeros));
    std::memcpy(out + zeros, digits, size_t(size));
    size += zeros;
    const int wholeSize = size - decimals;
    std::memmove(out + wholeSize + 1, out + wholeSize, size_t(decimals));
    out[wholeSize] = '.';
    return size + 1;
}

// The digits of `value` (not negative) with `decimals` decimals, halves rounded away from
// zero as the runtime's Format rounds them (std::to_chars rounds them to even).
int fixedDigits(double value, int decimals, char* out)
{
    if (!std::isfinite(value) || decimals > MaxDecimals) {
        const QByteArray text = QString::number(value, 'f', decimals).toLatin1();
        std::memcpy(out, text.constData(), size_t(text.size()));
        return int(text.size());
    }
    // Whole numbers (most values) are exact: their digits and zeros.
    if (value < 1e15 && value == std::trunc(value)) {
        int size = int(std::to_chars(out, out + MaxDigits, qint64(value)).ptr - out);
        if (decimals > 0) {
            out[size++] = '.';
            std::memset(out + size, '0', size_t(decimals));
            size += decimals;
        }
        return size;
    }
    // A double has 53 bits and 10^4 needs 14 (2^4 times 625's 10): times 10^4 or less it is
    // exact in a long double's 64, and so is its distance from the whole below.
    if (std::numeric_limits<long double>::digits >= 64 && decimals <= 4 && value < 1e14)
        return scaledDigits(value, decimals, out);
    // One decimal more tells which way to round, unless it is a 5: then the value may lie
    // half-way, and twenty decimals more tell whether it does (a double near a half differs
    // from it well within them).
    char probe[MaxDigits + 24];
    const auto probed = std::to_chars(probe, probe + sizeof probe, value, std::chars_format::fixed, decimals + 1);
    int size = int(probed.ptr - probe);
    const char last = probe[size - 1];
    bool up = last > '5';
    if (last == '5') {
        char exact[MaxDigits + 48];
        const auto full = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed, decimals + 21);
        // Exactly half-way rounds up; just below rounds down, just above up.
        up = true;
        for (const char* p = full.ptr - 20; p < full.ptr; ++p)
            if (*p != '0') {
                up = exact[full.ptr - exact - 21] >= '5';
                break;
            }
    }
    --size; // the extra decimal
    if (decimals == 0)
        --size; // and the point before it
    std::memcpy(out, probe, size_t(size));
    return up ? roundUp(out, size) : size;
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
    appendDigits(value < 0, digits, fixedDigits(std::fabs(value), m_decimals, digits), out);
}

QString NumberPattern::formatWhole(qint64 value) const
{
    QByteArray out;
    appendWhole(value, out);
    return QString::fromUtf8(out);
}

void NumberPattern::appendWhole(qint64 value, QByteArray& out) const
{
    // Every digit of a whole number past a double's 15 or so, as it is.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    char digits[MaxDigits];
    int size = int(std::to_chars(digits, digits + MaxDigits, magnitude).ptr - digits);
    if (m_decimals > 0) {
        digits[size++] = '.';
        std::memset(digits + size, '0', size_t(m_decimals));
        size += m_decimals;
    }
    appendDigits(value < 0, digits, size, out);
}

void NumberPattern::appendDigits(bool negative, const char* digits, int size, QByteArray& out) const
{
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
    if (negative && nonZero)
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
