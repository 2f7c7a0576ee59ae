// The table window's answers to its grid: the rules of unbound cells (row numbers, values
// with their flags, created columns), code titles of stub columns, the look of sector-level
// codes, cell and scroll tips, the record position on the status bar and Ctrl+A.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/statusline.h"
#include "tableview/celldisplay.h"
#include "tableview/columnrules.h"
#include "tableview/displayprefs.h"
#include "tableview/gridsetup.h"
#include "tableview/headcols.h"


namespace nelbo {

namespace {

// Pure blue, used both for the text of sector-level codes and for scroll tips.
const QColor TipBlue(0, 0, 255);

} // namespace

void frmGridView::connectGridEvents()
{
    TDBGrid* grid = TDBGGridView;
    // The first callback reads the grid's columns on every call, so columns created later are
    // covered without registering the rules again.
    grid->setUnboundRules(
        [this](int column, const jet::Recordset& source) {
            return UnboundColumnRule(TDBGGridView->Columns(), column, source, FindHeadCol);
        },
        // A closing window, or one without rows, shows its unbound cells empty.
        [this] { return !Cancelled() && m_state.rsDataClone; });
    connect(grid, &TDBGrid::FormatText, this, &frmGridView::TDBGGridView_FormatText);
    connect(grid, &TDBGrid::FetchCellStyle, this, &frmGridView::TDBGGridView_FetchCellStyle);
    connect(grid, &TDBGrid::FetchCellTips, this, &frmGridView::TDBGGridView_FetchCellTips);
    connect(grid, &TDBGrid::FetchScrollTips, this, &frmGridView::TDBGGridView_FetchScrollTips);
    connect(grid, &TDBGrid::RowColChange, this, &frmGridView::TDBGGridView_RowColChange);
    connect(grid, &TDBGrid::KeyDown, this, &frmGridView::TDBGGridView_KeyDown);
    connect(grid, &TDBGrid::MouseDown, this, &frmGridView::TDBGGridView_MouseDown);
    connect(grid, &TDBGrid::MouseMove, this, &frmGridView::TDBGGridView_MouseMove);
    // qOverload picks the ShowError that takes a number and text, which is the signature of the
    // grid's read errors.
    connect(grid, &TDBGrid::ReadError, this, qOverload<long, const QString&>(&ShowError));
}

void frmGridView::TDBGGridView_FormatText(int ColIndex, QString& Value)
{
    // While the window is closing, values stay as the grid formatted them.
    if (Cancelled())
        return;
    // Every failure leaves the code on screen.
    try {
        const QString field = TDBGGridView->Columns().Item(ColIndex).DataField().toUpper();
        // A field's stub table is looked up once and cached under its upper-cased name for the
        // window's lifetime; a lookup that throws caches nothing and is tried again on the next
        // cell.
        auto known = m_stubTables.constFind(field);
        if (known == m_stubTables.constEnd())
            known = m_stubTables.insert(field, FieldStubTable(field));
        Value = StubCodeTitle(known.value(), Value, m_state.LocalZIPFlag);
    } catch (const VbError&) {
    }
}

void frmGridView::TDBGGridView_FetchCellStyle(int Col, jet::Bookmark Bookmark, Style& CellStyle)
{
    try {
        // A cell that cannot be read keeps its default style.
        if (IsSectorLevelCode(TDBGGridView->Columns().Item(Col).CellText(Bookmark))) {
            CellStyle.ForeColor = TipBlue;
            CellStyle.Bold = true;
        }
    } catch (const VbError&) {
    }
}

void frmGridView::TDBGGridView_FetchCellTips(int ColIndex, int RowIndex, QString& CellTip)
{
    const short tips = frmPreferencesState.ToolTipsFlag;
    TDBGrid& grid = *TDBGGridView;
    // An index outside the columns leaves CellTip as the grid gave it, and the tip width is not
    // touched.
    if (ColIndex < 0 || ColIndex >= grid.Columns().Count())
        return;
    try {
        if (tips == 1)
            grid.setCellTipsWidth(0);
        const Column& column = grid.Columns().Item(ColIndex);
        // The grid's proposed tip is passed in, together with the preference flag and the edition
        // flag, and the result replaces it.
        CellTip = CellTipText({column.Caption(), column.NumberFormat(), column.DataField()}, ColIndex, RowIndex, CellTip,
                              tips, m_state.LocalVKDFlag);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmGridView::TDBGGridView_FetchScrollTips(int ColIndex, jet::Bookmark Bookmark, int ScrollBar, QString& ScrollTip,
                                               Style& TipStyle)
{
    try {
        // ScrollBar 1 shows the column's caption. ScrollBar 2 moves rsData to the bookmark and
        // shows its position, for example "Record: 42 of 1000", with the total from MaxRow();
        // rsData's current row then stays at that bookmark.
        if (ScrollBar == 1 && ColIndex >= 0 && ColIndex < TDBGGridView->Columns().Count()) {
            ScrollTip = TDBGGridView->Columns().Item(ColIndex).Caption();
        } else if (ScrollBar == 2 && m_state.rsData && Bookmark > 0) {
            m_state.rsData->setBookmark(Bookmark);
            ScrollTip = QStringLiteral("Record: ") + QString::number(m_state.rsData->AbsolutePosition()) +
                        QStringLiteral(" of ") + MaxRow();
        }
    } catch (const VbError&) {
    }
    // The colour is set even when no tip text was produced or reading failed.
    TipStyle.ForeColor = TipBlue;
}

void frmGridView::TDBGGridView_RowColChange()
{
    const jet::RecordsetPtr& rs = m_state.rsData;
    try {
        // ADO-style positions for BOF, EOF or unknown are below 1, so only a real row updates the
        // status line.
        if (rs && rs->State() != jet::adStateClosed && rs->AbsolutePosition() >= 1)
            showRecordPosition();
    } catch (const VbError&) {
    }
}

void frmGridView::showRecordPosition()
{
    const jet::RecordsetPtr& rs = m_state.rsData;
    if (!rs || rs->State() == jet::adStateClosed)
        return;
    try {
        // Clamping to 0 shows "0 of N" rather than a negative position when no row is current.
        ShowRecordPosition(this, QString::number(std::max(rs->AbsolutePosition(), 0L)) + QStringLiteral(" of ") + MaxRow());
    } catch (const VbError&) {
    }
}

void frmGridView::TDBGGridView_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift)
{
    // The hourglass is shown for every key, not only for Ctrl+A.
    const MousePointerGuard hourglass;
    if (KeyCode == Qt::Key_A && (Shift & Qt::ControlModifier))
        SelectAllRows();
}

void frmGridView::SelectAllRows()
{
    // The qualified name calls the free function from gridsetup.h, not this member.
    nelbo::SelectAllRows(*TDBGGridView, m_state.rsData);
}

} // namespace nelbo
