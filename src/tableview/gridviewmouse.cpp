// The table window's grid under the mouse: a right-click explains the heading or cell under
// the pointer, a click in the top left corner selects every row, and the pointer over a
// product-class or material code shows the code's footnote.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/jet/vbtext.h"
#include "platform/win/mousepointer.h"
#include "refdata/shellhooks.h"
#include "shell/documentwindow.h"
#include "tableview/cellinfo.h"

namespace nelbo {

void frmGridView::TDBGGridView_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, const QPoint& point)
{
    TDBGrid& grid = *TDBGGridView;
    if (Button != Qt::RightButton) {
        if (grid.RowTop(0) >= point.y() && grid.RecordSelectorWidth() >= point.x())
            SelectAllRows();
        return;
    }
    const MousePointerGuard hourglass;
    try {
        const int row = grid.RowContaining(point.y());
        const int col = grid.ColContaining(point.x());
        if (col < 0)
            return;
        const Column& column = grid.Columns().Item(col);
        const QString field = column.DataField().isEmpty() ? column.Tag() : column.DataField();
        QString value;
        if (row != -1)
            value = jet::vbText(column.CellValue(grid.RowBookmark(row)));
        ExplainCell(Footnote(), field, value, row == -1);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmGridView::TDBGGridView_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& point)
{
    TDBGrid& grid = *TDBGGridView;
    const int row = grid.RowContaining(point.y());
    const int col = grid.ColContaining(point.x());
    if (row < 0 || col < 0)
        return;
    QString code;
    try {
        const Column& column = grid.Columns().Item(col);
        if (!HasCodeFootnotes(column.DataField()))
            return;
        code = jet::vbText(column.CellValue(grid.RowBookmark(row)));
    } catch (const VbError&) {
        return;
    }
    ShowCodeFootnote(Footnote(), code, m_hoverCode);
}

} // namespace nelbo
