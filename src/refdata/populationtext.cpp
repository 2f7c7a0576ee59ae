/*
 * Turns a population value into locale-grouped text, either by asking QLocale for each number or
 * by placing the separator itself in grouped. The constructor reads the grouping from one
 * formatted sample. It keeps that grouping only if it reproduces the locale's output for a set of
 * check values. operator() then uses grouped for positive numbers and the locale otherwise.
 */
#include "refdata/populationtext.h"

#include <algorithm>
#include <cmath>

namespace nelbo {

namespace {

QLocale groupingLocale()
{
    QLocale locale;
    // Group separators are switched on explicitly, because the sample scan depends on finding
    // them.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QString FormatPopulation(const QVariant& value)
{
    return PopulationFormat()(value);
}

PopulationFormat::PopulationFormat() : m_locale(groupingLocale())
{
    // The groups of a long number, from the right: plain ASCII digits and one separator only.
    const QString sample = m_locale.toString(qlonglong(1234567890123));
    // groups counts digits per group from the right, so "1,234,567,890,123" gives 3,3,3,3,1 with
    // separator ",". Learning stops if a separator run reaches the start or differs from the first
    // separator.
    QList<int> groups{0};
    for (qsizetype i = sample.size() - 1; i >= 0; --i) {
        if (isAsciiDigit(sample[i])) {
            ++groups.last();
            continue;
        }
        qsizetype start = i;
        while (start > 0 && !isAsciiDigit(sample[start - 1]))
            --start;
        const QString separator = sample.mid(start, i - start + 1);
        if (start == 0 || (!m_separator.isEmpty() && separator != m_separator))
            return;
        m_separator = separator;
        groups.append(0);
        i = start;
    }
    // Fewer than two separators leaves the size of the later groups unknown, so nothing is learnt.
    if (groups.size() < 3)
        return;
    m_firstGroup = groups[0];
    m_otherGroups = groups[1];
    m_learnt = m_firstGroup > 0 && m_otherGroups > 0;
    // Kept only where it gives what the locale gives (some locales leave short numbers ungrouped).
    for (const qlonglong check : {0LL, 7LL, 42LL, 999LL, 1000LL, 1234LL, 12345LL, 123456LL, 1000000LL, 1234567890123LL})
        if (m_learnt && grouped(check) != m_locale.toString(check))
            m_learnt = false;
}

QString PopulationFormat::grouped(qlonglong number) const
{
    char digits[24];
    int count = 0;
    for (qulonglong rest = qulonglong(number); rest > 0 || count == 0; rest /= 10)
        digits[count++] = char('0' + rest % 10); // from the right
    // With 7 digits and groups of 3, this gives 1 + (7-3-1)/3 = 2 separators, as in "1,234,567".
    const int separators = count <= m_firstGroup ? 0 : 1 + (count - m_firstGroup - 1) / m_otherGroups;
    QString text(count + separators * m_separator.size(), Qt::Uninitialized);
    QChar* out = text.data() + text.size();
    for (int i = 0, inGroup = 0, group = m_firstGroup; i < count; ++i, ++inGroup) {
        if (inGroup == group) {
            out -= m_separator.size();
            std::copy(m_separator.cbegin(), m_separator.cend(), out);
            inGroup = 0;
            group = m_otherGroups;
        }
        *--out = QLatin1Char(digits[i]);
    }
    return text;
}

QString PopulationFormat::operator()(const QVariant& value) const
{
    if (value.isNull())
        return {};
    const double number = std::round(value.toDouble());
    // Rounding comes first, so 0.4 gives "" just as zero does. Negative numbers always go through
    // the locale.
    if (number == 0)
        return {};
    const auto whole = static_cast<qlonglong>(number);
    return m_learnt && whole > 0 ? grouped(whole) : m_locale.toString(whole);
}

} // namespace nelbo
