/*
 * Reads the NAICS vintages from their source files into NaicsVintage objects and relates their
 * codes to one another. readCodes derives each code's level and parent, fills titles given as "="
 * from the parent, and rejects parents read after their children as well as repeated codes.
 * padToFullSize optionally appends synthetic descendants, and the constructor then indexes codes
 * and children in list order. The 2003 vintage copies the 2002 codes and replaces only their
 * titles, and bridgeTo1997 maps a 2002 code onto the 1997 list through naicsParent.
 */
#include "naics.h"

#include "failure.h"
#include "sourcetext.h"

namespace nelbo::mkdisc {

namespace {

constexpr int fullSizeCodes = 2300;

QList<NaicsCode> readCodes(const QString& source)
{
    QList<NaicsCode> codes;
    QHash<QString, int> index;
    for (const Record& record : readSource(source, 2)) {
        NaicsCode code;
        code.code = record.at(0);
        code.title = record.at(1);
        code.shortTitle = record.at(2);
        // Ranges such as 31-33 get level 2 and other codes get their digit count, so 3111 is level
        // 4.
        code.level = code.code.contains(QLatin1Char('-')) ? 2 : int(code.code.size());
        code.parent = naicsParent(code.code);
        // The parent must already be indexed; this lets the "=" title below look it up and keeps
        // every parent ahead of its children.
        if (!code.parent.isEmpty() && !index.contains(code.parent))
            fail(QStringLiteral("%1: %2 comes before its parent %3").arg(source, code.code, code.parent));
        // "=" copies the parent's title, and also its short title when the record gives none; a
        // record that still has no short title falls back to its own title below.
        if (code.title == QLatin1String("=")) {
            const NaicsCode& parent = codes.at(index.value(code.parent));
            code.title = parent.title;
            if (code.shortTitle.isEmpty())
                code.shortTitle = parent.shortTitle;
        }
        if (code.shortTitle.isEmpty())
            code.shortTitle = code.title;
        // The check comes after the parent lookup, so a repeated code fails here before it can be
        // indexed a second time.
        if (index.contains(code.code))
            fail(QStringLiteral("%1: %2 appears twice").arg(source, code.code));
        index.insert(code.code, int(codes.size()));
        codes.append(code);
    }
    return codes;
}

// Adds industries below the real ones, a round at a time, until the vintage has its real size.
void padToFullSize(QList<NaicsCode>& codes)
{
    QHash<QString, bool> taken;
    for (const NaicsCode& code : std::as_const(codes))
        taken.insert(code.code, true);
    // At most nine rounds run (rounds 1 to 9), so a list with too few codes of levels 3 to 5 stops
    // short of fullSizeCodes instead of going on.
    int round = 1;
    while (codes.size() < fullSizeCodes && round < 10) {
        // The snapshot keeps codes added in this round out of this round's parents; they can
        // become parents in the next round, and appending keeps each one after its parent.
        const QList<NaicsCode> parents = codes;
        for (const NaicsCode& parent : parents) {
            if (codes.size() >= fullSizeCodes)
                break;
            // Only levels 3 to 5 get children, so no added code is longer than six digits.
            if (parent.level < 3 || parent.level > 5 || parent.code.contains(QLatin1Char('-')))
                continue;
            // Each parent gains at most one child per round, at the highest free digit: if 3111
            // already has 31119, the new child is 31118.
            for (int digit = 9; digit >= 1; --digit) {
                const QString child = parent.code + QString::number(digit);
                if (taken.contains(child))
                    continue;
                NaicsCode code;
                code.code = child;
                code.title = QStringLiteral("%1, specialized line %2").arg(parent.title).arg(round);
                code.shortTitle = QStringLiteral("%1, line %2").arg(parent.shortTitle).arg(round);
                code.level = int(child.size());
                code.parent = parent.code;
                code.synthetic = true;
                taken.insert(child, true);
                codes.append(code);
                break;
            }
        }
        ++round;
    }
}

} // namespace

NaicsVintage::NaicsVintage(int year, QList<NaicsCode> codes) : m_year(year), m_codes(std::move(codes))
{
    // Children lists follow list order, so a parent's children come out in source order, with
    // padded codes last.
    for (int i = 0; i < m_codes.size(); ++i) {
        m_index.insert(m_codes.at(i).code, i);
        if (!m_codes.at(i).parent.isEmpty())
            m_children[m_codes.at(i).parent].append(m_codes.at(i).code);
    }
}

const NaicsCode& NaicsVintage::at(const QString& code) const
{
    const auto it = m_index.constFind(code);
    if (it == m_index.constEnd())
        fail(QStringLiteral("NAICS %1 has no code %2").arg(m_year).arg(code));
    return m_codes.at(*it);
}

QString naicsSector(const QString& code)
{
    // Examples: "3361" gives "31", "452" gives "44", and "11" stays "11".
    const QString two = code.left(2);
    if (two == QLatin1String("32") || two == QLatin1String("33"))
        return QStringLiteral("31");
    if (two == QLatin1String("45"))
        return QStringLiteral("44");
    if (two == QLatin1String("49"))
        return QStringLiteral("48");
    return two;
}

QString naicsParent(const QString& code)
{
    // Sectors and ranges have no parent. Three-digit codes in the split sectors hang under the
    // range, so "336" gives "31-33" while "111" gives "11"; longer codes drop one digit, so
    // "33611" gives "3361".
    if (code.size() <= 2 || code.contains(QLatin1Char('-')))
        return {};
    if (code.size() == 3) {
        const QString sector = naicsSector(code);
        if (sector == QLatin1String("31"))
            return QStringLiteral("31-33");
        if (sector == QLatin1String("44"))
            return QStringLiteral("44-45");
        if (sector == QLatin1String("48"))
            return QStringLiteral("48-49");
        return code.left(2);
    }
    return code.left(code.size() - 1);
}

NaicsVintage loadNaics2002(bool fullSize)
{
    QList<NaicsCode> codes = readCodes(QStringLiteral("naics2002.txt"));
    if (fullSize)
        padToFullSize(codes);
    return NaicsVintage(2002, codes);
}

NaicsVintage loadNaics1997(bool fullSize)
{
    QList<NaicsCode> codes = readCodes(QStringLiteral("naics1997.txt"));
    if (fullSize)
        padToFullSize(codes);
    return NaicsVintage(1997, codes);
}

NaicsVintage loadNaics2003(const NaicsVintage& naics2002)
{
    // The copy starts from the 2002 vintage as it was loaded, so a padded 2002 gives a padded
    // 2003; levels, parents and order stay unchanged.
    QList<NaicsCode> codes = naics2002.codes();
    QHash<QString, int> index;
    for (int i = 0; i < codes.size(); ++i)
        index.insert(codes.at(i).code, i);
    for (const Record& record : readSource(QStringLiteral("naics2003.txt"), 2)) {
        const auto it = index.constFind(record.at(0));
        if (it == index.constEnd())
            fail(QStringLiteral("naics2003.txt: %1 is no NAICS 2002 code").arg(record.at(0)));
        codes[*it].title = record.at(1);
        // An empty short title takes the new full title, not the 2002 short title.
        codes[*it].shortTitle = record.at(2).isEmpty() ? record.at(1) : record.at(2);
    }
    return NaicsVintage(2003, codes);
}

QString bridgeTo1997(const QString& code2002, const NaicsVintage& naics1997)
{
    // A code that exists in 1997 is kept as it is, even where the table below would renumber it.
    if (naics1997.contains(code2002))
        return code2002;
    // Only the first prefix that matches is used; 423 and 425 both land on 421, and 515 and 517
    // both land on 513.
    static const QList<std::pair<QString, QString>> renumbered = {
        {QStringLiteral("236"), QStringLiteral("233")}, {QStringLiteral("237"), QStringLiteral("234")},
        {QStringLiteral("238"), QStringLiteral("235")}, {QStringLiteral("423"), QStringLiteral("421")},
        {QStringLiteral("424"), QStringLiteral("422")}, {QStringLiteral("425"), QStringLiteral("421")},
        {QStringLiteral("515"), QStringLiteral("513")}, {QStringLiteral("517"), QStringLiteral("513")},
        {QStringLiteral("518"), QStringLiteral("514")},
    };
    QString candidate = code2002;
    for (const auto& [from, to] : renumbered) {
        if (code2002.startsWith(from)) {
            candidate = to + code2002.mid(3);
            break;
        }
    }
    // The walk goes up from the renumbered code: for 236115, the candidates 233115, 23311, 2331,
    // 233 and 23 are tried in turn, and the result is empty when none of them is in 1997.
    while (!candidate.isEmpty()) {
        if (naics1997.contains(candidate))
            return candidate;
        candidate = naicsParent(candidate);
    }
    return {};
}

} // namespace nelbo::mkdisc
