#include "compare/frmcompare.h"

#include "compare/comparefields.h"
#include "export/ivrasave.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/mousepointer.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/windowlist.h"
#include "tableview/columnplan.h"
#include "tableview/displayprefs.h"
#include "tableview/gridcolumns.h"
#include "tableview/gridsetup.h"
#include "shell/escapekey.h"
#include "shell/runningjob.h"
#include "shell/statusline.h"
#include "tableview/gridwindow.h"

#include <QCloseEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace nelbo {

frmCompare::frmCompare(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCompare"));
    setWindowTitle(QStringLiteral("Compare View"));
    RegisterLoadedWindow(this, QStringLiteral("GRID"));
    QVBoxLayout* layout = AddMenuAndToolbar(this, menuBar, tbGridView);
    sssDataView = new QSplitter(Qt::Horizontal, this);
    sssDataView->setObjectName(QStringLiteral("sssDataView"));
    TDBGCompare = new TDBGrid(sssDataView);
    TDBGCompare->setObjectName(QStringLiteral("TDBGCompare"));
    SetAlternatingRowColours(*TDBGCompare);
    sssDataView->addWidget(TDBGCompare);
    layout->addWidget(sssDataView, 1);
    buildMenus();
    buildToolbar();
    connectCommands();
    connectGrid();

    CloseOnEscape(this, [this] { unloadNow(); });
}

frmCompare::~frmCompare() = default;

void frmCompare::Form_Load()
{
    const MousePointerGuard hourglass;
    SetMainProgress(1);
    try {
        SetHelpIDs(this, QStringLiteral("CSH_BROWSE_VIEW"));
    } catch (const VbError&) {
        // Without the help database the window works without What's-This ids.
    }
    try {
        m_wherePart = WherePartOf(SQLString);
        setWindowTitle(CompareCaptionOf(IndustryCode, GeoType));
        TDBGrid& grid = *TDBGCompare;
        grid.setHoldFields(true);
        FetchGridAsync(grid, gCurrentDBRef, m_rs, m_clone, SQLString);
        // The fetch has counted the rows: no second pass over the table.
        m_maxRow = QString::number(m_rs->RecordCount());
        ShowStatus(QStringLiteral("Loading table..."), true);
        // The opener's table name is its own file's (in the second edition the file's base
        // name), whichever file was opened since.
        GetFileInfo(*this, CurrentTblName);
        GridTitle = CompareFilterWords(IndustryCode, GeoType);
        InitGrid(grid, Program, GridTitle);

        const bool format = frmPreferencesState.FormatFlag != 0;
        const int fieldCount = m_rs->fieldCount();
        int position = 1;
        for (int i = 0; i < fieldCount; ++i) {
            addFieldColumns(i, position, format);
            const int pct = ColumnProgress(i, fieldCount);
            if (pct > 5)
                SetMainProgress(pct - 5);
        }
        grid.ReBind();
        SetMainProgress(95);
        ShowStatus(QString());
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmCompare::addFieldColumns(int index, int& position, bool format)
{
    TDBGrid& grid = *TDBGCompare;
    const jet::Field field = m_rs->field(index);
    const FieldDescription f = DescribeCompareField(field.Name(), CurrentTblName, format);
    const CompareFieldColumns c = PlanCompareColumns(f, field.Type(), format);
    m_heads.add(f);

    Column& dataColumn = grid.Columns().Add(position++);
    dataColumn.setDataField(field.Name());
    dataColumn.setCaption(c.dataCaption);
    if (c.valueColumn) {
        dataColumn.setVisible(false);
        Column& value = grid.Columns().Add(position++);
        FormatNumericCol(value, f.fieldName, f.caption, f.decimals, true);
        value.setNumberFormat(c.valueFormat);
    } else {
        dataColumn.setWidth(1500);
        dataColumn.setAlignment(CellAlignment::Left);
        dataColumn.setVerticalAlignment(CellVerticalAlignment::Center);
        dataColumn.setFetchStyle(c.dataStyled);
        dataColumn.setVisible(c.dataVisible);
    }

    if (!c.stubColumn)
        return;
    Column& stub = grid.Columns().Add(position++);
    stub.setDataField(field.Name());
    stub.setCaption(f.stubCaption);
    stub.setWidth(2500);
    stub.setVisible(true);
    stub.setAlignment(CellAlignment::General);
    stub.setVerticalAlignment(CellVerticalAlignment::Center);
    stub.setWrapText(true);
    if (c.stubValueList) {
        LoadValueItems(this, f.stubTable, f.fieldName, f.stubCaption, Sector, grid);
    } else {
        stub.setNumberFormat(FormatTextEvent);
        m_stubTables.insert(f.fieldName.toUpper(), f.stubTable);
    }
}

void frmCompare::Form_Activate()
{
    // Each step on its own: one that fails leaves the next to run.
    SetPrefs(*TDBGCompare, QStringLiteral("1"));
    // The second edition opens no files from its windows.
    toolButton(QStringLiteral("Open"))->setVisible(!VKDFlag);
    try {
        SetChildMenus(this);
    } catch (const VbError& error) {
        ShowError(error);
    }
    // Help once: where the edition shows the Help-on submenu (all but the second), it stands
    // in for the plain entry.
    if (QAction* helpOn = MenuEntry(this, QStringLiteral("mnuHelpNelbo02")))
        helpOn->setVisible(VKDFlag);
    // The load left the progress bar at 95; the window is ready.
    SetMainProgress(0);
}

void frmCompare::closeEvent(QCloseEvent* event)
{
    // Closed while a job of it runs (a save, or one its dialog has just started): the job stops,
    // and the window closes once it has ended.
    if (CloseWaitsForJobs(this, [this] { unloadNow(); })) {
        event->ignore();
        return;
    }
    Form_QueryUnload(true);
    event->accept();
}

void frmCompare::Form_QueryUnload(bool byUserOrCode)
{
    if (m_unloading)
        return;
    m_unloading = true;
    ClearRecordPosition(this);
    try {
        // The connection stays open: it is the opener's, and the opener may still use it.
        ReleaseGridRecordsets(*TDBGCompare, m_rs, m_clone);
    } catch (const VbError&) {
    }
    if (byUserOrCode)
        CheckMainPanel(this);
}

void frmCompare::unloadNow()
{
    WindowFrame(this)->close();
}

frmCompare* ShowCompareWindow(const CompareRequest& request)
{
    auto* window = new frmCompare;
    window->SQLString = request.SQLString;
    window->gCurrentDBRef = request.gCurrentDBRef;
    window->setCurrentTblName(request.CurrentTblName);
    window->IndustryCode = request.IndustryCode;
    window->GeoType = request.GeoType;
    ShowGridWindow(window, [window] { window->Form_Activate(); });
    window->Form_Load();
    window->Form_Activate();
    return window;
}

} // namespace nelbo
