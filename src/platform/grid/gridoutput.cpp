/*
 * Collects what an export or a print puts out from the grid and its model. The constructor fixes
 * the column order once and, when only selected rows go out, keeps a sorted list that modelRow
 * uses to turn output row i into a model row. Every cell method goes through modelRow. Screen
 * texts, styles and alignment come from the model, while the append, bookmark and block methods
 * read through a GridBlockTexts made on first use.
 */
#include "platform/grid/gridoutput.h"

#include "platform/grid/gridblocktexts.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/printinfo.h"
#include "platform/grid/tdbgrid.h"

#include <algorithm>

namespace nelbo {

GridOutput::GridOutput(const TDBGrid& grid, int rowSelector) : m_grid(grid), m_all(rowSelector != SelectedRows)
{
    const GridModel* model = grid.gridModel();
    m_rows = model->rows();
    // `taken` gives a column shown by several splits to the first of them from the left; m_splitOf
    // stays -1 for a column that no split shows.
    std::vector<bool> taken(size_t(grid.Columns().Count()), false);
    m_splitOf.assign(taken.size(), -1);
    for (int s = 0; s < grid.Splits().Count(); ++s) {
        const Split& split = grid.Splits().Item(s);
        for (int column : grid.m_order)
            if (split.ColumnVisible(column) && !taken[size_t(column)]) {
                taken[size_t(column)] = true;
                m_splitOf[size_t(column)] = s;
                m_columns.push_back(column);
            }
    }
    if (!m_all) {
        const SelBookmarks& marks = grid.SelBookmarks();
        for (int i = 0; i < marks.Count(); ++i) {
            // Bookmarks no longer among the rows give -1 and are left out; the sort then puts the
            // rows in grid order rather than the order they were selected in.
            const qsizetype row = model->rowOf(marks.Item(i));
            if (row >= 0)
                m_selected.push_back(row);
        }
        std::sort(m_selected.begin(), m_selected.end());
    }
}

GridOutput::~GridOutput() = default;

QString GridOutput::heading(int column) const
{
    // Carriage returns are dropped, so a "\r\n" break becomes one "\n": heading keeps it and
    // caption turns it into a blank.
    return QString(m_grid.Columns().Item(column).Caption()).remove(QLatin1Char('\r'));
}

QString GridOutput::caption(int column) const
{
    return heading(column).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString GridOutput::text(qsizetype i, int column) const
{
    // As the screen shows it: the pages are drawn as they are shown, which nothing may fail.
    const GridModel* model = m_grid.gridModel();
    // Goes through data(), which shows UnreadableText for a row that cannot be read instead of
    // throwing as appendText does.
    return model->index(int(modelRow(i)), column).data().toString();
}

Style GridOutput::style(qsizetype i, int column) const
{
    return m_grid.gridModel()->cellStyle(modelRow(i), column);
}

double GridOutput::width(int column) const
{
    return m_grid.Columns().Item(column).Width();
}

bool GridOutput::alignedRight(qsizetype i, int column) const
{
    const QModelIndex index = m_grid.gridModel()->index(int(modelRow(i)), column);
    return m_grid.gridModel()->data(index, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight;
}

GridBlockTexts& GridOutput::blocks() const
{
    if (!m_blocks)
        m_blocks = std::make_unique<GridBlockTexts>(m_grid);
    return *m_blocks;
}

void GridOutput::readAhead() const
{
    // Only when every row goes out, starting at the first row.
    if (m_all)
        blocks().readAhead(0);
}

void GridOutput::appendText(qsizetype i, int column, QByteArray& out) const
{
    blocks().append(modelRow(i), column, out);
}

jet::Bookmark GridOutput::bookmark(qsizetype i) const
{
    return blocks().bookmark(modelRow(i));
}

void GridOutput::appendStoredText(qsizetype i, int field, QByteArray& out) const
{
    blocks().appendStoredText(modelRow(i), field, out);
}

std::shared_ptr<const jet::RowBlock> GridOutput::block(qsizetype i, qsizetype& first) const
{
    Q_ASSERT(m_all);
    return blocks().block(i, first);
}

std::shared_ptr<BlockTexts> GridOutput::blockTexts(qsizetype i, qsizetype& first,
                                                   const std::vector<int>& columns) const
{
    Q_ASSERT(m_all);
    return blocks().blockTexts(i, first, columns);
}

bool GridOutput::appendAlignedText(qsizetype i, int column, QByteArray& out) const
{
    const qsizetype start = out.size();
    const bool number = blocks().append(modelRow(i), column, out);
    // Decided after appending: a Right column always counts as right-aligned, and a General column
    // only when the appended bytes from `start` are numeric, so "12.5" counts and a value item's
    // title such as "Open" does not.
    switch (m_grid.Columns().Item(column).Alignment()) {
    case CellAlignment::Right:
        return true;
    case CellAlignment::General:
        // A number shown as a title (a code's meaning) is text on the screen.
        return number && IsNumeric(QByteArrayView(out).sliced(start));
    default:
        return false;
    }
}

} // namespace nelbo
