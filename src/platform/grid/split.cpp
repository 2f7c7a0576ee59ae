/*
 * Holds a split's caption, per-column visibility, size and record-selector settings. Each setter
 * stores its value and then tells the grid, naming a heading or layout change. LeftCol and
 * setLeftCol work on the pane's table view, so they need the pane attached.
 */
#include "platform/grid/split.h"

#include "platform/grid/splitpane.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QHeaderView>
#include <QScrollBar>

namespace nelbo {

Split::Split(TDBGrid* grid, std::vector<bool> visibility) : m_grid(grid), m_visible(std::move(visibility))
{
}

void Split::setCaption(const QString& caption)
{
    m_caption = caption;
    m_grid->splitChanged(*this, TDBGrid::HeadingChange);
}

void Split::setCaptionStyle(const Style& style)
{
    m_captionStyle = style;
    m_grid->splitChanged(*this, TDBGrid::HeadingChange);
}

bool Split::ColumnVisible(int column) const
{
    // Raises subscript out of range (9); setColumnVisible relies on this check before it writes.
    if (column < 0 || size_t(column) >= m_visible.size())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return m_visible[size_t(column)];
}

void Split::setColumnVisible(int column, bool visible)
{
    // An unchanged visibility returns early, so the grid hears only real changes.
    if (ColumnVisible(column) == visible)
        return;
    m_visible[size_t(column)] = visible;
    m_grid->splitColumnChanged(*this, column);
}

void Split::setSizeMode(SplitSizeMode mode)
{
    m_sizeMode = mode;
    m_grid->splitChanged(*this, TDBGrid::LayoutChange);
}

void Split::setSize(double size)
{
    m_size = size;
    m_grid->splitChanged(*this, TDBGrid::LayoutChange);
}

int Split::LeftCol() const
{
    // The column under x = 0 of the viewport, the first one at the left edge however far it is
    // scrolled.
    return m_pane->view()->columnAt(0);
}

void Split::setLeftCol(int column)
{
    QTableView* view = m_pane->view();
    // Columns outside the model are ignored rather than raised.
    if (column < 0 || column >= view->model()->columnCount())
        return;
    // With per-pixel horizontal scrolling, the bar's value is the column's left edge, e.g. 300 for
    // a column that starts 300 pixels in.
    view->horizontalScrollBar()->setValue(view->horizontalHeader()->sectionPosition(column));
}

void Split::setRecordSelectors(bool on)
{
    m_recordSelectors = on;
    m_grid->splitChanged(*this, TDBGrid::LayoutChange);
}

} // namespace nelbo
