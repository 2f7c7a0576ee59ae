#pragma once
// The NAICS vintages of the disc (2002, 1997, 2003): codes with their titles, levels and parents,
// in the order of the source, which keeps every parent ahead of its children.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

struct NaicsCode {
    QString code;
    QString title;
    QString shortTitle;
    int level = 2;  // 2 for sectors, ranges and totals
    QString parent; // empty for a sector
    bool synthetic = false; // added by the full-size mode: in the dictionaries only
};

class NaicsVintage {
public:
    NaicsVintage() = default;
    NaicsVintage(int year, QList<NaicsCode> codes);

    int year() const { return m_year; }
    const QList<NaicsCode>& codes() const { return m_codes; }
    bool contains(const QString& code) const { return m_index.contains(code); }
    const NaicsCode& at(const QString& code) const;
    QStringList children(const QString& code) const { return m_children.value(code); }

private:
    int m_year = 0;
    QList<NaicsCode> m_codes;
    QHash<QString, int> m_index;
    QHash<QString, QStringList> m_children;
};

// The sector a code belongs to, as the catalogue and the dictionaries name it: the first two digits,
// with 32 and 33 as 31, 45 as 44 and 49 as 48 ("31-33" gives 31).
QString naicsSector(const QString& code);

// The parent of a code: none for two-digit codes, the range for subsectors of 31-33, 44-45 and 48-49.
QString naicsParent(const QString& code);

// Reads the vintages. With fullSize each is filled up to the size of the real classification
// (about 2,300 codes) with further industries below the real ones.
NaicsVintage loadNaics2002(bool fullSize);
NaicsVintage loadNaics1997(bool fullSize);
NaicsVintage loadNaics2003(const NaicsVintage& naics2002);

// The 1997 code that a 2002 code stands on (the same code where it exists, else the renumbered
// subsector's code of the same depth, else the nearest existing ancestor).
QString bridgeTo1997(const QString& code2002, const NaicsVintage& naics1997);

} // namespace nelbo::mkdisc
