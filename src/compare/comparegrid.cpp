// The compare window's answers to its grid: the rules of unbound cells, stub texts, styles, tips,
// the record position, the hover footnote, the right-click explanations and the select-all
// corner; and the display preferences applied to the grid and toolbar.

#include "compare/frmcompare.h"

#include "compare/comparecells.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "quickreports/frmpdfmaps.h"
#include "refdata/shellhooks.h"
#include "shell/statusline.h"
#include "tableview/celldisplay.h"
#include "tableview/cellinfo.h"
#include "tableview/columnrules.h"
#include "tableview/displayprefs.h"
#include "tableview/gridsetup.h"


namespace nelbo {

namespace {

// The foreground of sector-level code cells and of every scroll tip.
const QColor CodeBlue(0, 0, 255);

} // namespace

// Wires the grid's events to this window's handlers. The unbound-rule callback resolves column
// descriptors through this window's describe, and the second callback allows unbound cells only
// while the window is not cancelled and m_clone is set.
void frmCompare::connectGrid()
{
    TDBGrid* grid = TDBGCompare;
    grid->setUnboundRules(
        [this](int column, const jet::Recordset& source) {
            return UnboundColumnRule(TDBGCompare->Columns(), column, source,
                                     [this](const QString& key) { return describe(key); });
        },
        // A closing window shows its unbound cells empty.
        [this] { return !Cancelled() && m_clone; });
    connect(grid, &TDBGrid::FormatText, this, &frmCompare::TDBGCompare_FormatText);
    connect(grid, &TDBGrid::FetchCellStyle, this, &frmCompare::TDBGCompare_FetchCellStyle);
    connect(grid, &TDBGrid::FetchCellTips, this, &frmCompare::TDBGCompare_FetchCellTips);
    connect(grid, &TDBGrid::FetchScrollTips, this, &frmCompare::TDBGCompare_FetchScrollTips);
    connect(grid, &TDBGrid::RowColChange, this, &frmCompare::TDBGCompare_RowColChange);
    connect(grid, &TDBGrid::MouseDown, this, &frmCompare::TDBGCompare_MouseDown);
    connect(grid, &TDBGrid::MouseMove, this, &frmCompare::TDBGCompare_MouseMove);
    // Read errors go straight to the shared error display; qOverload picks the ShowError that
    // takes a number and a message.
    connect(grid, &TDBGrid::ReadError, this, qOverload<long, const QString&>(&ShowError));
}

void frmCompare::TDBGCompare_FormatText(int col, QString& value)
{
    // A cancelled window leaves the value as the grid gave it.
    if (Cancelled())
        return;
    try {
        const QString field = TDBGCompare->Columns().Item(col).DataField().toUpper();
        // The stub table is keyed by the column's upper-cased data field; a VbError on the way
        // leaves the value unchanged.
        value = CompareStubText(m_stubTables.value(field), value);
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FetchCellStyle(int col, jet::Bookmark bookmark, Style& style)
{
    try {
        // Only cells whose text IsSectorLevelCode accepts are restyled; other cells keep the style
        // passed in, and a failing lookup is ignored.
        if (!IsSectorLevelCode(TDBGCompare->Columns().Item(col).CellText(bookmark)))
            return;
        style.ForeColor = CodeBlue;
        style.Bold = true;
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FetchCellTips(int col, int row, QString& tip)
{
    // Tips are made only when the tooltip preference is 1 and the column index is from 0 to 350;
    // otherwise the grid's proposed tip stays.
    if (col < 0 || col > 350 || frmPreferencesState.ToolTipsFlag != 1)
        return;
    try {
        const Column& column = TDBGCompare->Columns().Item(col);
        double width = 0;
        // Row -1 marks a heading, which CompareCellTip describes from this window's own
        // descriptors before the registry.
        tip = CompareCellTip(column.Caption(), column.NumberFormat(), row == -1, tip,
                             [this](const QString& key) { return describe(key); }, width);
        // The width CompareCellTip chose, 0 or 4000 twips, sizes the tip box.
        TDBGCompare->setCellTipsWidth(width);
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_FetchScrollTips(int col, jet::Bookmark bookmark, int scrollBar, QString& tip, Style& style)
{
    try {
        // Scroll bar 1 shows the column caption. Scroll bar 2 moves the window's recordset to the
        // bookmark and shows its position against MaxRow, for example "Record: 12 of 300".
        if (scrollBar == 1) {
            tip = TDBGCompare->Columns().Item(col).Caption();
        } else if (scrollBar == 2 && m_rs) {
            m_rs->setBookmark(bookmark);
            tip = QStringLiteral("Record: ") + QString::number(m_rs->AbsolutePosition()) + QStringLiteral(" of ") + MaxRow();
        }
    } catch (const VbError&) {
    }
    // The blue is applied even when no tip was made or the lookup failed.
    style.ForeColor = CodeBlue;
}

void frmCompare::TDBGCompare_RowColChange()
{
    if (!m_rs)
        return;
    try {
        ShowRecordPosition(this, QString::number(m_rs->AbsolutePosition()) + QStringLiteral(" of ") + MaxRow());
    } catch (const VbError&) {
    }
}

void frmCompare::TDBGCompare_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& point)
{
    TDBGrid& grid = *TDBGCompare;
    if (button == Qt::RightButton) {
        explainCell(point);
    } else if (grid.RowTop(0) >= point.y() && grid.RecordSelectorWidth() >= point.x()) {
        const MousePointerGuard hourglass;
        SelectAllRows(grid, m_rs);
    }
}

void frmCompare::TDBGCompare_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& point)
{
    ShowCodeFootnoteAt(*TDBGCompare, point, m_hoverCode);
}

void frmCompare::explainCell(const QPoint& point)
{
    // Gathers the rules for the right-clicked cell, then leaves ExplainCellAt to find the cell and
    // explain it.
    ExplainRules rules;
    // The window's own descriptors first.
    rules.describe = [this](const QString& key) { return describe(key); };
    // The NAICS 2003 titles and the material, bridge, product and unit stubs are looked up as
    // pages by value.
    rules.naics2003 = false;
    rules.quietStubs = false;
    // The maps window shows the area clicked, also when it is open on another.
    rules.showMap = [](const QString& geoId) {
        // DispMap and CurrentMap are both set and Dirty is raised before ShowPDFMaps, so the maps
        // window takes up this area.
        PDFMaps().DispMap = geoId;
        PDFMaps().CurrentMap = geoId;
        PDFMaps().Dirty = true;
        ShowPDFMaps();
    };
    ExplainCellAt(*TDBGCompare, point, rules);
}

void frmCompare::SetPrefs(TDBGrid& grid, const QString&)
{
    try {
        // FootNotes is zeroed before the preferences are applied; a failure is reported here
        // rather than passed out of the command.
        FootNotes = 0;
        ApplyDisplayPrefs(this, grid, tbGridView);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
