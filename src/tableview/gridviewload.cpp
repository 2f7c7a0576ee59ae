// The table window's load: opening the data file, the opening query from the search
// selection, the availability prompt for a selection without rows, the fetch, the filter
// slots, the catalogue row, and the grid columns built from the data dictionary (saying which
// meanings a damaged dictionary keeps from being shown).

#include "tableview/frmgridview.h"

#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "refdata/damageddisc.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "shell/availability.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "tableview/columnplan.h"
#include "tableview/displayprefs.h"
#include "tableview/filtercategories.h"
#include "tableview/gridcolumns.h"
#include "tableview/gridsetup.h"
#include "tableview/gridwindow.h"
#include "tableview/headcols.h"
#include "tableview/openingquery.h"
#include "tableview/painthold.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>

namespace nelbo {

namespace {

// The prompt for a selection without rows; true when the user takes the whole table.
bool offerWholeTable(const QString& table)
{
    AvailPrompt& prompt = Avail();
    prompt.MsgText = QStringLiteral("No records meet your selected criteria.\r\nPlease revise one or more of the menu "
                                    "options to the left");
    prompt.OpType = QStringLiteral("DATA");
    prompt.PubSer = table.mid(6, 1);
    prompt.form().cmdView->setEnabled(true);
    prompt.Show();
    return !prompt.Cancelled();
}

} // namespace

void frmGridView::Form_Load()
{
    MousePointerGuard hourglass;
    GridViewState& s = m_state;
    try {
        SetMainProgress(1);
        ColLeft = 0;
        s.LocalZIPFlag = ZIPFlag;
        s.LocalVKDFlag = VKDFlag;
        s.strFilter[35].clear();
        try {
            SetHelpIDs(this, QStringLiteral("CSH_DATA_TABLE_WINDOW"));
        } catch (const VbError&) {
        }

        if (MainFormLoaded()) {
            if (QAction* recent = MainForm().menuEntry(QStringLiteral("mnuFileMRU(0)")))
                recent->setVisible(true);
            // The filter tree takes the shared font before it is filled, so that its nodes are
            // sized against that font, not shifted to it afterwards.
            ssGridTree->setFont(MainForm().GlobalFont);
        }
        setCurrentTblName(CurrentTable);

        QString where;
        QStringList shop;
        if (!s.LocalVKDFlag) {
            where = ApplyOpeningSelection(ReadOpeningSelection(), s, shop);
            setShopTexts(shop);
        }
        const PaintHold hold(TDBGGridView);
        // The columns are built from the data dictionary below: the rows bind without
        // columns of their own.
        TDBGGridView->setHoldFields(true);
        // The rows fetched give their count: no pass of its own over the table.
        SQLString = SelectAllFrom(CurrentTblName, where);
        FetchGridAsync(*TDBGGridView, s.DataConn, s.rsData, s.rsDataClone, SQLString);
        setMaxRow(GetRSCount(s.rsData));
        if (MaxRow().toLongLong() < 1) {
            if (!offerWholeTable(CurrentTblName)) {
                setCancelled(true);
                SetMainProgress(0);
                return;
            }
            SQLString = SelectAllFrom(CurrentTblName);
            FetchGridAsync(*TDBGGridView, s.DataConn, s.rsData, s.rsDataClone, SQLString);
            setMaxRow(GetRSCount(s.rsData));
            ClearOpeningSelection(s, shop);
            setShopTexts(shop);
        }
        // Binding many rows takes a while: the windows answer once before the columns are built.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ShowStatus(QStringLiteral("Loading table..."), true);
        const QString fileKey = QFileInfo(CurrentFile).completeBaseName();
        LoadTreeFlds(s, s.LocalVKDFlag ? fileKey : CurrentTblName);
        if (s.LocalVKDFlag)
            setCurrentTblName(fileKey);
        GetFileInfo(*this, CurrentTblName);
        InitGrid(*TDBGGridView, Program, GridTitle);
        BuildColumns();
    } catch (const VbError& error) {
        // An open the user stopped leaves no window.
        if (error.number() == err::OperationCancelled) {
            ShowStatus(QStringLiteral("Opening %1 was stopped; no table was opened.").arg(QFileInfo(CurrentFile).fileName()));
            setCancelled(true);
            SetMainProgress(0);
            return;
        }
        ShowError(error);
    }
}

QStringList frmGridView::columnFields() const
{
    QStringList fields;
    const Columns& columns = TDBGGridView->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const Column& column = columns.Item(i);
        fields << (column.DataField().isEmpty() ? column.Tag() : column.DataField());
    }
    return fields;
}

void frmGridView::BuildColumns()
{
    const int fieldCount = m_state.rsData->fieldCount();
    int p = 1;
    long sortOrder = 0;
    int geoEntry = -1;
    for (int i = 0; i < fieldCount; ++i)
        addFieldColumns(i, fieldCount, p, sortOrder, geoEntry);
    // Described from the data dictionary one by one, a table's columns take a while: the windows
    // answer once before they are bound.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (frmPreferencesState.FormatFlag != 0) {
        cboCategory->addItem(QStringLiteral("Data item by Value"));
        cboCategory->setCurrentIndex(geoEntry >= 0 ? geoEntry : 0);
        cboCategory_Click();
    } else {
        SetDataViewPanes(0, this);
    }
    TDBGGridView->ReBind();
    sayUnreadMeanings();
    SetMainProgress(96);
    ShowStatus(QString());
    ShowStatus(CurrentFile);
}

void frmGridView::sayUnreadMeanings()
{
    SayUnreadable(QStringLiteral("Some meanings cannot be shown: these columns show the codes instead."), m_unreadMeanings);
    m_unreadMeanings.clear();
}

void frmGridView::addFieldColumns(int index, int fieldCount, int& p, long& sortOrder, int& geoEntry)
{
    GridViewState& s = m_state;
    TDBGrid& grid = *TDBGGridView;
    ColumnContext context;
    context.CurrentTblName = CurrentTblName;
    context.vkd = s.LocalVKDFlag;
    context.zip = s.LocalZIPFlag;
    context.format = frmPreferencesState.FormatFlag != 0;
    const bool merge = frmPreferencesState.MergeColFlag != 0;

    const jet::Field field = s.rsData->field(index);
    const FieldDescription f = DescribeField(field.Name(), context, sortOrder);
    sortOrder = f.sortOrder;
    const FieldColumns c = PlanFieldColumns(f, field.Type(), context);
    QString registered = f.fieldName;
    AddHeadCol(registered, f.description, f.type, f.flagField, f.caption, f.longName, 500, 0);

    if (context.vkd)
        p = GetColNum(columnFields(), CurrentTblName, sortOrder);
    Column& dataColumn = grid.Columns().Add(p++);
    dataColumn.setDataField(field.Name());
    dataColumn.setCaption(c.dataCaption);
    dataColumn.setMerge(merge);
    if (c.dataIsText) {
        dataColumn.setAlignment(CellAlignment::Left);
        dataColumn.setVerticalAlignment(CellVerticalAlignment::Center);
        dataColumn.setWidth(1500);
        dataColumn.setFetchStyle(c.dataStyled);
    }
    if (c.valueColumn) {
        if (context.vkd)
            p = GetColNum(columnFields(), CurrentTblName, sortOrder);
        Column& value = grid.Columns().Add(p++);
        FormatNumericCol(value, f.fieldName, f.caption, f.decimals, c.valueVisible);
        value.setMerge(merge);
    }
    dataColumn.setVisible(c.dataVisible);

    if (c.category) {
        const QString heading = FieldHeadHash.Contains(f.fieldName) ? FieldHeadHash.Item(f.fieldName) : f.caption;
        if (!f.categoryCaption.isEmpty() && f.categoryCaption != heading) {
            for (int slot = 4; slot <= 34; ++slot) {
                if (!s.FilterFld[slot].isEmpty())
                    continue;
                s.FilterFld[slot] = f.fieldName;
                s.FilterCaption[slot] = f.categoryCaption;
                s.FilterTable[slot] = f.stubTable;
                cboCategory->addItem(f.categoryCaption);
                break;
            }
        } else {
            cboCategory->addItem(heading);
        }
        if (f.fieldName.toUpper() == QLatin1String("GEO_ID"))
            geoEntry = cboCategory->count() - 1;
    }

    if (c.stubColumn) {
        Column& stub = grid.Columns().Add(p++);
        stub.setCaption(f.stubCaption);
        stub.setWidth(2500);
        stub.setMerge(merge);
        stub.setVisible(true);
        stub.setDataField(field.Name());
        stub.setAlignment(CellAlignment::General);
        stub.setVerticalAlignment(CellVerticalAlignment::Center);
        stub.setWrapText(true);
        // Without its dictionary the column shows the codes, and the window says so once built.
        const QString unreadable = UnreadableDictionaryText(DictionaryHolding(f.stubTable));
        if (!unreadable.isEmpty())
            m_unreadMeanings[unreadable] << f.stubCaption;
        if (!c.stubValueList)
            stub.setNumberFormat(FormatTextEvent);
        else if (unreadable.isEmpty())
            LoadValueItems(this, f.stubTable, f.fieldName, f.stubCaption, Sector, grid);
    }

    const int pct = ColumnProgress(index, fieldCount);
    if (pct > 5)
        SetMainProgress(pct - 5);
}

} // namespace nelbo
