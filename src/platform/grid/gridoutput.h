#pragma once
// What the grid puts out when it exports or prints: the columns shown in any split (split by
// split from the left, each in display order, a column once), the rows (all, or the selected
// rows in grid order) and each cell's shown text.

#include "platform/grid/style.h"
#include "platform/jet/rowblock.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace nelbo {

class BlockTexts;
class GridBlockTexts;
class TDBGrid;

class GridOutput {
public:
    GridOutput(const TDBGrid& grid, int rowSelector);
    ~GridOutput();

    const std::vector<int>& columns() const { return m_columns; }
    qsizetype rowCount() const { return m_all ? m_rows : qsizetype(m_selected.size()); }
    QString caption(int column) const;   // line breaks as blanks
    QString heading(int column) const;   // line breaks kept
    QString text(qsizetype i, int column) const; // as shown: "#Error" where the row cannot be read
    Style style(qsizetype i, int column) const;
    double width(int column) const;      // twips
    bool alignedRight(qsizetype i, int column) const;
    // For writers that go through the rows in order (saves): the cell's text appended in
    // UTF-8, read with the rows after it straight from the database, a block at a time; rows
    // that cannot be read throw why.
    void appendText(qsizetype i, int column, QByteArray& out) const;
    // The same; gives whether the cell is aligned right.
    bool appendAlignedText(qsizetype i, int column, QByteArray& out) const;
    // The bookmark of a row, read the same way.
    jet::Bookmark bookmark(qsizetype i) const;
    // The text of a field of the row's record (as Recordset::text gives it), read the same way.
    void appendStoredText(qsizetype i, int field, QByteArray& out) const;
    // For writers that take every row in order: their blocks are read ahead on other threads.
    void readAhead() const;
    // For writers that hand rows to other threads (all rows only): the block that holds row i,
    // and the row its first row is; null when the row cannot be read.
    std::shared_ptr<const jet::RowBlock> block(qsizetype i, qsizetype& first) const;
    // The same with what the grid gives for its cells in `columns`, asked for now but for the
    // codes shown by value lists. Other threads may make its texts while this object lives.
    std::shared_ptr<BlockTexts> blockTexts(qsizetype i, qsizetype& first, const std::vector<int>& columns) const;
    // The split whose columns a column is put out with.
    int splitOf(int column) const { return m_splitOf[size_t(column)]; }

private:
    qsizetype modelRow(qsizetype i) const { return m_all ? i : m_selected[size_t(i)]; }
    // Made when first asked for: printing needs none.
    GridBlockTexts& blocks() const;

    const TDBGrid& m_grid;
    mutable std::unique_ptr<GridBlockTexts> m_blocks;
    std::vector<int> m_columns;
    std::vector<int> m_splitOf;
    bool m_all;
    qsizetype m_rows = 0;
    std::vector<qsizetype> m_selected;
};

} // namespace nelbo
