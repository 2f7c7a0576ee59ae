#pragma once
// Flag symbols of data cells. Most cells carry none; a flagged cell either keeps its value with a
// suffix flag (p, q, r, s) or is withheld: its value becomes 0 and the flag stands in its place.
// An employment cell is withheld with the letter of its size class (a to m, d left out).

#include "random.h"

#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

class FlagChooser {
public:
    // rate: the share of flagged cells. With everySymbol the first flagged cells go through every
    // symbol of the symbol table and a few that are not in it ("d", "n", "S", " q "), so that one
    // file shows them all.
    FlagChooser(const QString& seed, double rate, bool everySymbol);

    // The flag of one cell; value is set to 0 when the flag withholds it.
    QString choose(double& value, bool employment);

    // The size-class letter of an employment count.
    static QString sizeClass(double employees);

private:
    Random m_random;
    double m_rate;
    QStringList m_pending;
    QStringList m_common;
};

// The symbols of the symbol table, in source order.
QStringList symbolCodes();

} // namespace nelbo::mkdisc
