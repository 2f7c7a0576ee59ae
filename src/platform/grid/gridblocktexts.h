#pragma once
// The cells' texts of a grid's rows for writers that go through the rows in order (saves):
// the rows are read a block at a time straight from the database, and a bound column's text
// is written from the stored value as bytes. Cells that need the grid's events (unbound
// columns, value items, FormatText) take the grid's own rules, so every text is the one the
// grid shows; an unbound column's rule is asked for once, when the save starts.

#include "platform/grid/unboundrules.h"
#include "platform/jet/numberpattern.h"
#include "platform/jet/rowblock.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace nelbo {

class GridModel;
class TDBGrid;

class GridBlockTexts {
public:
    explicit GridBlockTexts(const TDBGrid& grid);

    // The text of a cell of a model row, appended in UTF-8; gives whether the cell holds a
    // number (rather than text that may read as one).
    bool append(qsizetype row, int column, QByteArray& out);

private:
    struct Plan {
        int field = -1;    // the field shown; -1 for an unbound column
        bool plain = false; // the text follows from the stored value and the number format
        std::optional<jet::NumberPattern> pattern;
        UnboundRule rule; // an unbound column's, asked for once for the save
    };
    static constexpr qsizetype BlockRows = 512;

    qsizetype load(qsizetype row);

    const GridModel& m_model;
    std::vector<Plan> m_plans;
    jet::RowBlock m_block;
    qsizetype m_first = -1;
};

} // namespace nelbo
