// The search window's filter commands: each shows its picker and, when the picked code
// changed, runs the filter chain in its fixed order: compile the programme list, build the
// catalogue clause, refresh the labels and the program tree, list the selected node's files.

#include "search/catalogueclause.h"
#include "search/filtercompile.h"
#include "search/frmdataset02.h"
#include "search/frmflditems.h"
#include "search/frmgeographysearch.h"
#include "search/frmindprod.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"

#include "platform/tree/sstree.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "refdata/ddnames.h"
#include "refdata/shellhooks.h"
#include "shell/searchstate.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

namespace nelbo {

namespace {

// Shows the field picker for opType; true when it changed `member` (the item or dimension).
bool fieldPicked(const QString& opType, const QString& member)
{
    const QString before = member;
    frmFldItemsState.OpType = opType;
    frmFldItems picker;
    showModal(picker);
    return member != before;
}

} // namespace

void frmDataSet02::runFilterChain()
{
    reportErrors([this] {
        CompileProgramCode();
        finishFilterChain();
    });
}

void frmDataSet02::finishFilterChain()
{
    BuildSQLWhere();
    RefreshFilterLabels();
    DoNodeClick();
}

void frmDataSet02::sscmdGeo_Click()
{
    const QString before = frmDataSet02Selection.GeoCode;
    frmGeographySearchState.OpType = QStringLiteral("SEARCH");
    {
        frmGeographySearch picker;
        showModal(picker);
    }
    if (frmDataSet02Selection.GeoCode != before)
        runFilterChain();
}

void frmDataSet02::sscmdFldType_Click()
{
    if (fieldPicked(QStringLiteral("OTHER"), frmDataSet02Selection.dataType))
        runFilterChain();
}

void frmDataSet02::sscmdDataItem_Click()
{
    if (fieldPicked(QStringLiteral("DATA"), frmDataSet02Selection.DataItem))
        runFilterChain();
}

void frmDataSet02::sscmdIndProd_Click()
{
    DataSet02Selection& sel = frmDataSet02Selection;
    const QString before = sel.IndCode;
    {
        frmIndProd picker;
        showModal(picker);
    }
    sel.IndProdFlag = PickerIndustryFlag;
    if (sel.IndCode == before)
        return;
    if (!sel.IndCode.isEmpty() && sel.IndProdFlag) {
        if (frmIndProdState.NaicsFileName.compare(TblVALIDVAL, Qt::CaseInsensitive) != 0) {
            // A data item that the user chose stays; the one a construction pick set goes.
            if (lblDataItems->text().contains(QLatin1String("Any")))
                sel.DataItem.clear();
        } else {
            sel.DataItem = frmIndProdState.NaicsFldName;
        }
        sel.NaicsFileName = frmIndProdState.NaicsFileName.mid(3);
        frmDataSet02State.NaicsFldName = frmIndProdState.NaicsFldName;
    }
    runFilterChain();
}

void frmDataSet02::sschkHistory_Click(short Value)
{
    DataSet02Selection& sel = frmDataSet02Selection;
    sel.HistFlag = Value != 0;
    // The clause and the program tree take the sector and the programmes of the filters, not
    // the ones the program tree and the file list have left since.
    sel.setSector(sel.FilterSector);
    frmDataSet02State.ProgCode = sel.FilterProgCode;
    reportErrors([this] { finishFilterChain(); });
}

void frmDataSet02::sscmdReset_Click()
{
    try {
        chkHistory->setChecked(false); // runs the history command when the box was ticked
        sstabAvail->setCurrentIndex(0);
        frmDataSet02Selection.resetFilters();
        setFileButtons(false, false);
        RefreshFilterLabels();
        SSTreeModel* nodes = ssSearchTree->Nodes();
        if (nodes->Count() < 3)
            return;
        try {
            ssSearchTree->setSelectedItem(nodes->Item(QStringLiteral("TL00")));
        } catch (const VbError& e) {
            if (e.number() != 35601)
                throw;
        }
        DoNodeClick();
    } catch (const VbError& e) {
        ShowError(e);
    }
}

} // namespace nelbo
