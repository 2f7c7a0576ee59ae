#pragma once
// How a grid's owner works out the cells of an unbound column from their row. The owner
// decides once for a column what the column reads (its fields found by name once); the
// column's rule then gives each cell from the row's stored values with a few indexed reads,
// with no event and no bookmark seek. A column without a rule asks UnboundColumnFetch cell by
// cell.

#include "platform/jet/rowblock.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace nelbo {

namespace jet {
class Recordset;
}

// What a rule gives for a cell: a value, or the text of a field of the row as the value (a
// save writes that text straight from the stored value).
struct UnboundCell {
    QVariant value;
    int fieldText = -1;
};

// A row as a rule reads it: row `row` of `block`, at `position` (from 1) among the grid's rows.
struct UnboundRow {
    const jet::RowBlock& block;
    qsizetype row;
    qsizetype position;

    // As Field::isNull gives it.
    bool isNull(int field) const;
    // As Recordset::text gives it: Null as empty text.
    QString text(int field) const;
    // The value of a cell a rule gave for this row.
    QVariant valueOf(const UnboundCell& cell) const { return cell.fieldText >= 0 ? QVariant(text(cell.fieldText)) : cell.value; }
};

using UnboundRule = std::function<UnboundCell(const UnboundRow& row)>;
// The rule of a grid column over the grid's recordset; an empty rule leaves the column to
// UnboundColumnFetch. A rule reads the row alone, so a save may ask it on any thread.
using UnboundRules = std::function<UnboundRule(int column, const jet::Recordset& source)>;
// Whether the owner shows its unbound cells now (a closing window shows them empty); asked on
// the grid's thread only.
using UnboundShown = std::function<bool()>;

} // namespace nelbo
