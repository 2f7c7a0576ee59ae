// The table window's grid under the mouse: a right-click explains the heading or cell under
// the pointer, a click in the top left corner selects every row, and the pointer over a
// product-class or material code shows the code's footnote.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "tableview/cellinfo.h"

namespace nelbo {

void frmGridView::TDBGGridView_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, const QPoint& point)
{
    TDBGrid& grid = *TDBGGridView;
    if (Button == Qt::RightButton)
        ExplainCellAt(grid, point);
    else if (grid.RowTop(0) >= point.y() && grid.RecordSelectorWidth() >= point.x())
        SelectAllRows();
}

void frmGridView::TDBGGridView_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& point)
{
    ShowCodeFootnoteAt(*TDBGGridView, point, m_hoverCode);
}

} // namespace nelbo
