// The table window's grid under the mouse: a right-click explains the heading or cell under
// the pointer, a click in the top left corner selects every row, and the pointer over a
// product-class or material code shows the code's footnote.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/jet/recordset.h"
#include "platform/jet/vbtext.h"
#include "platform/win/mousepointer.h"
#include "refdata/dictionaries.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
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
    try {
        const Column& column = grid.Columns().Item(col);
        const QString field = column.DataField().toUpper();
        if (field != QLatin1String("NPC") && field != QLatin1String("MATFUEL"))
            return;
        showFootnoteOf(jet::vbText(column.CellValue(grid.RowBookmark(row))));
    } catch (const VbError&) {
    }
}

void frmGridView::showFootnoteOf(const QString& code)
{
    const QString title = QStringLiteral("Footnote: ") + code;
    DocumentWindow& document = Footnote();
    // Still over the same code: shown already, or known to have no footnote.
    if (document.DispTitle() == title || code == m_hoverCode || !DbFOOTNOTES)
        return;
    QString text;
    try {
        auto rs = jet::Recordset::create();
        rs->Open(QStringLiteral("select lngtext from footnote where prodline = '") + SqlValue(code) + QLatin1Char('\''),
                 DbFOOTNOTES, jet::adOpenForwardOnly, jet::adLockReadOnly);
        if (!rs->EOF())
            text = rs->text(0);
        rs->Close();
    } catch (const VbError& error) {
        ShowError(error);
        return;
    }
    // A code without a footnote leaves the window as it is.
    if (text.isEmpty()) {
        m_hoverCode = code;
        return;
    }
    m_hoverCode.clear();
    document.setDispCanvas(QStringLiteral("RichText"));
    document.setDispTitle(title);
    document.setDispFile(text);
    document.Show();
}

} // namespace nelbo
