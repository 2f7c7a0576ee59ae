/*
 * Picks flag symbols for data cells from a seeded random stream. It draws first from a queue of
 * symbols to show, then from a weighted common list.
 */
#include "flags.h"

#include "sourcetext.h"

namespace nelbo::mkdisc {

namespace {

bool isSuffixFlag(const QString& flag)
{
    const QString f = flag.trimmed();
    return f == QLatin1String("p") || f == QLatin1String("q") || f == QLatin1String("r") || f == QLatin1String("s");
}

} // namespace

QStringList symbolCodes()
{
    QStringList codes;
    for (const Record& record : readSource(QStringLiteral("symbols.txt"), 2))
        codes.append(record.at(0));
    return codes;
}

FlagChooser::FlagChooser(const QString& seed, double rate, bool everySymbol)
    : m_random(QStringLiteral("flags ") + seed), m_rate(rate)
{
    // "D" appears three times in the list, so it is drawn three times as often as any other
    // symbol.
    m_common = {QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("p"), QStringLiteral("q"),
                QStringLiteral("r"), QStringLiteral("s"), QStringLiteral("(D)"), QStringLiteral("N"), QStringLiteral("X"),
                QStringLiteral("Z"), QStringLiteral("(S)")};
    if (everySymbol)
        m_pending = symbolCodes() + QStringList{QStringLiteral("d"), QStringLiteral("n"), QStringLiteral("S"), QStringLiteral(" q ")};
}

QString FlagChooser::sizeClass(double employees)
{
    static const double bounds[] = {20, 100, 250, 500, 1000, 2500, 5000, 10000, 25000, 50000, 100000};
    static const char letters[] = "abcefghijklm";
    int i = 0;
    // 150 employees pass 20 and 100 but not 250, so i = 2 and the letter is "c". 100,000 or more
    // gives "m".
    while (i < 11 && employees >= bounds[i])
        ++i;
    return QString(QLatin1Char(letters[i]));
}

QString FlagChooser::choose(double& value, bool employment)
{
    if (!m_random.chance(m_rate))
        return {};
    QString flag;
    // Employment cells never take from the queue, so queued symbols appear only in other cells.
    if (!m_pending.isEmpty() && !employment)
        flag = m_pending.takeFirst();
    else
        flag = m_common.at(m_random.below(int(m_common.size())));
    // " q " also counts as a suffix flag because isSuffixFlag trims it, and it is returned with
    // its spaces.
    if (isSuffixFlag(flag))
        return flag;
    // The size class is read from value before value is set to 0.
    if (employment)
        flag = sizeClass(value);
    value = 0;
    return flag;
}

} // namespace nelbo::mkdisc
