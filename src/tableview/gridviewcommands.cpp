// The table window's commands: the filter category, the filter pane's arrow and GridSep
// button, Create Column, Compare, Goto, Close, Open, printing, Preferences, Sort, Check
// online; and the procedures they share (SetPrefs, SetGridButtons, GotoRec, FillDataItems,
// SetTreeSel).

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "refdata/sqltext.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/runningjob.h"
#include "shell/searchstate.h"
#include "tableview/comparehook.h"
#include "tableview/createcolumn.h"
#include "tableview/displayprefs.h"
#include "tableview/gridcolumns.h"
#include "tableview/gotorec.h"
#include "tableview/gridsetup.h"
#include "tableview/openingquery.h"
#include "tableview/preferencesdialog.h"
#include "tableview/sortdialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QToolBar>

namespace nelbo {

namespace {

// Customize Title: the help topic of its input box, and the word that offers Invert.
constexpr long TitleHelpTopic = 21000;
// It is compared with the upper-cased answer, so the word typed in any letter case reveals Invert.
const QString TitleUnlockWord = QStringLiteral("KWEZ");

// The match is exact and case-sensitive against the slot's stored field name.
bool expandsTree(const QString& field)
{
    static const QStringList fields{QStringLiteral("NAICS2003"), QStringLiteral("NAICS2002"),
                                    QStringLiteral("NAICS1997"), QStringLiteral("NAICS"), QStringLiteral("NPC")};
    return fields.contains(field);
}

} // namespace

void frmGridView::cboCategory_Click()
{
    const MousePointerGuard hourglass;
    GridViewState& s = m_state;
    // Load on demand is switched on first, so an ordinary category fills its tree through the
    // TreePrepare and TreeFetch handlers; the data-item category switches it off and fills the
    // tree itself.
    ssGridTree->setLoadOnDemand(true);
    ssGridTree->Nodes()->Clear();
    setExpandKeyVisible(false);
    const QString text = cboCategory->currentText().toUpper();
    if (text == QLatin1String("DATA ITEM BY VALUE")) {
        ssGridTree->Nodes()->Clear();
        ssGridTree->setLoadOnDemand(false);
        FillDataItems();
    }
    // With no matching caption, CurrentSlot stays at DataItemSlot.
    s.CurrentSlot = DataItemSlot;
    for (int slot = 0; slot < FilterSlotCount; ++slot) {
        if (s.FilterCaption[slot].toUpper() == text) {
            s.CurrentSlot = slot;
            if (expandsTree(s.FilterFld[slot]))
                setExpandKeyVisible(true);
            break;
        }
    }
    // Only slots before DataItemSlot refresh the tree, which starts the on-demand loading; the
    // data-item tree is already filled.
    if (s.CurrentSlot < DataItemSlot)
        ssGridTree->Refresh();
    if (TreeNode* first = ssGridTree->Nodes()->FirstNode())
        first->setExpanded(true);
    // Marks again the node whose text equals the slot's shown filter value, if any.
    SetTreeSel();
}

void frmGridView::setExpandKeyVisible(bool visible)
{
    QAction* expand = toolButton(QStringLiteral("Expand"));
    // A hidden key asks for nothing: the next category's clicks match codes exactly.
    if (!visible)
        expand->setChecked(false);
    expand->setVisible(visible);
}

void frmGridView::FillDataItems()
{
    SSTreeModel* nodes = ssGridTree->Nodes();
    try {
        // If the root cannot be added, the tree stays empty.
        nodes->Add(nullptr, QStringLiteral("rSC"), QStringLiteral("Data Item by Value"));
    } catch (const VbError&) {
        return;
    }
    const Columns& columns = TDBGGridView->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const Column& column = columns.Item(i);
        // Only visible, non-computed columns whose number format starts with "#,##0" are listed.
        // Each child carries its column's Tag, which applyNodeClick later passes to
        // AddDataItemCondition.
        if (!column.NumberFormat().startsWith(QLatin1String("#,##0")) || !column.Visible())
            continue;
        if (column.Computed())
            continue;
        try {
            TreeNode* node = nodes->Add(QStringLiteral("rSC"), QString(), column.Caption());
            node->setTag(column.Tag());
        } catch (const VbError&) {
        }
    }
}

void frmGridView::tbGridSep_Click()
{
    const bool pressed = toolButton(QStringLiteral("GridSep"))->isChecked();
    // A pressed GridSep hides the pane (width 0, which is 9 or less); released, it shows the pane
    // at FilterPaneWidth, 3000 twips.
    SetDataViewPanes(pressed ? 0 : FilterPaneWidth, this);
}

void frmGridView::mnuFCCol_Click()
{
    if (Saving)
        return;
    const RunningJob creating(RunningJob::AfterDialog{}, this);
    TDBGrid& grid = *TDBGGridView;
    // The dialog takes its recordset and grid from frmCColState, so both are set before it opens.
    frmCColState.rsGrid = m_state.rsData;
    frmCColState.grid = &grid;
    ShowCreateColumn();
    // Only a confirmed dialog on a grid of more than 10 columns scrolls. With 14 columns, for
    // example, ColLeft becomes 9, so the last five columns come into view, in the last split when
    // there are several.
    if (frmCColState.Cancelled || grid.Columns().Count() <= 10)
        return;
    ColLeft = grid.Columns().Count() - 5;
    if (grid.Splits().Count() < 2)
        grid.setLeftCol(static_cast<int>(ColLeft));
    else
        grid.Splits().Item(grid.Splits().Count() - 1).setLeftCol(static_cast<int>(ColLeft));
}

void frmGridView::mnuFCompare_Click()
{
    const jet::RecordsetPtr& rs = m_state.rsData;
    // The request is the current row's industry and level.
    if (!rs || rs->State() == jet::adStateClosed || rs->BOF() || rs->EOF())
        return;
    const MousePointerGuard hourglass;
    try {
        const QString item = frmDataSet02State.FieldName;
        const QString code = rs->text(item);
        const QString geotype = rs->text(QStringLiteral("GEOTYPE"));
        // Both values go through SqlValue before they are quoted. The statement is also kept in
        // WorkSQL and handed to the compare window along with the connection, table, code and
        // geotype.
        m_state.WorkSQL = SelectAllFrom(CurrentTblName, QStringLiteral(" where ") + item + QStringLiteral(" = '") +
                                                            SqlValue(code) + QStringLiteral("' and geotype = '") +
                                                            SqlValue(geotype) + QLatin1Char('\''));
        OpenCompareWindow({m_state.WorkSQL, m_state.DataConn, CurrentTblName, code, geotype});
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmGridView::GotoRec(qint64 RecNum)
{
    // Held here: the window may close while the steps let other events run.
    const jet::RecordsetPtr rs = m_state.rsData;
    if (!HasRecords(rs))
        return;
    const MousePointerGuard hourglass;
    QAction* stop = toolButton(QStringLiteral("Stop"));
    stop->setVisible(true);
    // MaxRow() gives the total for the move, and the callback lets a long move end as soon as the
    // window starts unloading; mnuFGFirst passes 1 and mnuFGLast passes 0.
    MoveToRecord(*rs, RecNum, MaxRow().toLongLong(), [this] { return m_unloading; });
    stop->setVisible(false);
    // An unloading window's grid is not redrawn.
    if (!m_unloading)
        TDBGGridView->Refresh();
}

void frmGridView::mnuFGFirst_Click()
{
    GotoRec(1);
}

void frmGridView::mnuFGLast_Click()
{
    GotoRec(0);
}

void frmGridView::mnuFGRec_Click()
{
    const RunningJob moving(RunningJob::AfterDialog{}, this);
    // A negative answer, or a stop asked while the dialog was open, moves nowhere.
    if (const qint64 record = AskRecordNumber(); record >= 0 && !moving.stopAsked())
        GotoRec(record);
}

void frmGridView::mnuFileClose_Click()
{
    unloadNow();
}

void frmGridView::mnuFileExit_Click()
{
    unloadNow();
}

void frmGridView::mnuFileOpen_Click()
{
    // The current file name is cleared even when the main form is not loaded and nothing opens.
    CurrentFile.clear();
    if (MainFormLoaded())
        MainForm().mnuFileOpen_Click();
}

void frmGridView::mnuFilePageSetup_Click()
{
    TDBGrid& grid = *TDBGGridView;
    // Stored settings are loaded before the dialog and the result is saved after it, so the next
    // page setup starts from them.
    LoadPrintSettings(grid);
    grid.PrintInfo().PageSetup();
    SavePrintSettings(grid);
}

void frmGridView::mnuFilePrintPreview_Click()
{
    PrintPreviewCommand(*this, *TDBGGridView);
}

void frmGridView::mnuFilePrint_Click()
{
    PrintGridCommand(*this, *TDBGGridView);
}

void frmGridView::mnuFileProperties_Click()
{
    ShowPreferences(false);
    if (!frmPreferencesState.Cancelled)
        SetPrefs(*TDBGGridView, QStringLiteral("1"));
    // The grid and filter pane are redrawn even when Preferences was cancelled.
    TDBGGridView->Refresh();
    cboCategory->update();
    lblHeader->update();
    sssDataView->update();
}

void frmGridView::mnuFSort_Click()
{
    const jet::RecordsetPtr rs = m_state.rsData;
    if (Saving || !rs || rs->State() == jet::adStateClosed || rs->RecordCount() < 1)
        return;
    // The sort dialog works on the clone, while the sort itself is set on rsData below.
    frmSortState.rsGrid = m_state.rsDataClone;
    const RunningJob sorting(RunningJob::AfterDialog{}, this);
    ShowSortDialog();
    if (frmSortState.Cancelled)
        return;
    // A large table takes a moment to sort: the status line says what is going on.
    ShowStatus(QStringLiteral("Sorting…"));
    try {
        const MousePointerGuard hourglass;
        if (sorting.stopAsked())
            throw VbError(err::OperationCancelled, QStringLiteral("Sorting was stopped."));
        rs->setSort(frmSortState.SortKey.trimmed());
        // The clone follows the new order, so row numbers count the rows as shown.
        m_state.rsDataClone = rs->Clone();
        TDBGGridView->ReorderRows();
    } catch (const VbError& error) {
        // A sort the user stopped leaves the rows in their order.
        if (error.number() == err::OperationCancelled)
            ShowStoppedJobNotice(TDBGGridView, SortStoppedText);
        else
            ShowError(error);
        return;
    }
    ShowStatus(QString());
}

void frmGridView::mnuFTitle_Click()
{
    TDBGrid& grid = *TDBGGridView;
    const QString answer =
        InputBox(QStringLiteral("Enter a title for the grid."), QStringLiteral("Customize Title"), grid.Caption(), [this] {
            // The program help's map holds the topic (Windows help files are not read here).
            HelpCSH().RH_ShowHelp(this, ProgramHelpFile, RoboHelp_CSH::HH_HELP_CONTEXT, TitleHelpTopic);
        });
    // A blank answer keeps the caption; otherwise the trimmed answer becomes the caption,
    // including the unlock word itself.
    if (!answer.isEmpty())
        grid.setCaption(answer.trimmed());
    if (answer.toUpper() == TitleUnlockWord)
        if (QAction* invert = MenuEntry(this, QStringLiteral("mnuFInvert")))
            invert->setVisible(true);
}

void frmGridView::mnuFInvert_Click()
{
    TDBGrid& grid = *TDBGGridView;
    // Any view other than normal switches back to normal.
    grid.setDataView(grid.DataView() == DataViewNormal ? DataViewInverted : DataViewNormal);
}

void frmGridView::mnuHWhat_Click()
{
    MsgBox(QStringLiteral("Nothing"), vbOKOnly);
}

void frmGridView::mnuCData_Click()
{
    if (MainFormLoaded())
        MainForm().mnuCData_Click();
}

void frmGridView::mnuCSoftware_Click()
{
    if (MainFormLoaded())
        MainForm().mnuCSoftware_Click();
}

void frmGridView::SetGridButtons(const QString& series)
{
    // The Open key is only hidden here, never shown again.
    if (VKDFlag)
        toolButton(QStringLiteral("Open"))->setVisible(false);
    // Compare is offered only for series "A", in any case, on both the toolbar and the menu, and
    // the Expand key is hidden and unchecked every time the buttons are set.
    const bool compare = series.toUpper() == QLatin1String("A");
    toolButton(QStringLiteral("Compare"))->setVisible(compare);
    setExpandKeyVisible(false);
    if (QAction* menu = MenuEntry(this, QStringLiteral("mnuFCompare")))
        menu->setVisible(compare);
}

} // namespace nelbo
