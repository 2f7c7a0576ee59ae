// The first edition's search window on the sample disc: the selection after Load, each filter
// command answered through its picker running the chain in its order, Cancel running none,
// history and Reset all, the tabs, View Data and the description pane.

#include "searchwindowprobe.h"

#include "platform/browser/webbrowser.h"
#include "platform/grid/tdbgrid.h"
#include "refdata/datafile.h"
#include "search/frmflditems.h"
#include "search/frmgeographysearch.h"
#include "search/frmindprod.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "shell/childwindows.h"
#include "shell/helpservicespages.h"
#include "shell/searchstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

using namespace nelbo;

namespace {

// Returns the global selection the search window itself reads and writes, so a test can set it
// before a load or check it after a command.
DataSet02Selection& sel()
{
    return frmDataSet02Selection;
}

} // namespace

// Each test starts from a fresh search window (init), and cleanup fails the test if the dialog
// responder recorded any failure. View Data never opens a real table window here: the replaced
// factory only records what would have been opened.
class TestSearchWindow : public QObject {
    Q_OBJECT
    test::TempFolder folder;
    // CurrentFile at each table-window request, in order; captions holds the caption passed with
    // the same request.
    QStringList opened;
    QStringList captions;

private slots:
    // The whole case is skipped when the sample data cannot be loaded. The table-window factory is
    // swapped for a recorder, and the main form is shown at a fixed size so tab rectangles and
    // pane heights have real geometry.
    void initTestCase()
    {
        if (!test::loadSampleSearchData(folder))
            QSKIP("the sample disc has not been made beside the program");
        childWindows().openTableWindow = [this](const QString& caption) {
            opened << CurrentFile;
            captions << caption;
        };
        MainForm().resize(1200, 900);
        MainForm().show();
    }
    // A fresh window per test keeps filters, history and the chosen file from leaking between
    // tests.
    void init() { test::freshSearchWindow(); }
    // Any failure recorded by the responder fails the test that caused it.
    void cleanup() { QCOMPARE(DialogResponder::instance().failures(), QStringList()); }

    // The selection is dirtied first so the test shows that Load clears HistFlag and GeoCode
    // rather than keeping them.
    void loadResetsTheSelection()
    {
        sel().HistFlag = true;
        sel().GeoCode = "01000US";
        // Called again although init already did, because the dirty values were set after init's
        // load.
        frmDataSet02& w = test::freshSearchWindow();
        QCOMPARE(w.windowTitle(), QString("Search by Geographic Area, Industry, Product Line, or Data Item"));
        QCOMPARE(w.lblGeo->text(), QString("Any Geographic Area"));
        QCOMPARE(w.lblIndProd->text(), QString("Any Industry or Product"));
        QCOMPARE(w.lblFldType->text(), QString("Any Other Dimensions"));
        QCOMPARE(w.lblDataItems->text(), QString("Any Data Item"));
        QVERIFY(sel().GeoCode.isEmpty() && sel().IndCode.isEmpty() && sel().DataItem.isEmpty() && sel().dataType.isEmpty());
        QCOMPARE(int(sel().NaicsLevel), 0);
        QVERIFY(!sel().HistFlag);
        QCOMPARE(frmDataSet02State.NaicsFldName, QString("NAICS2002"));
        QCOMPARE(frmDataSet02State.FieldName, QString("NAICS2002"));
        // The census programme's all-sectors node is chosen and its files listed.
        QCOMPARE(w.ssSearchTree->SelectedItem()->Key(), QString("TL00"));
        // Only the first seven keys are compared; nodes beyond them are not checked.
        QCOMPARE(test::nodeKeys(*w.ssSearchTree).mid(0, 7),
                 QStringList({"GR", "IA", "JX", "PV", "QD", "TL", "WZ"}));
        // The count of four matches the four short names listed on the next line.
        QCOMPARE(w.lblDataSetCnt->text(), QString("4 files available and planned"));
        QCOMPARE(test::listedFiles(w), QStringList({"TL0200A1", "TL0200C1", "TL0200E1", "TL0200SL1"}));
        QCOMPARE(frmDataSet02State.ProgCode, QString("'TL'"));
        // The report clause uses braced table.field names, while ProgCode holds the programme
        // quoted for SQL.
        QCOMPARE(sel().CRSQLWhere, QString("({DD_CDAFFFILE.sector} = '00' and {DD_CDAFFFILE.program} = 'TL')"));
        // No file is chosen right after Load, so View Data starts disabled.
        QVERIFY(!w.cmdDataSet[0]->isEnabled());
    }

    // One click on the area command must update the selection, the label, the SQL clause, the
    // programme tree, the file list and its count together.
    void areaRunsTheChain()
    {
        frmDataSet02& w = *DataSet02Window();
        test::pickArea("Puerto", "States");
        w.sscmdGeo_Click();
        QCOMPARE(sel().GeoCode, QString("04000US72"));
        QCOMPARE(sel().GeoCodeLabel, QString("Puerto Rico"));
        QCOMPARE(w.lblGeo->text(), QString("Puerto Rico"));
        QCOMPARE(sel().lblGeoCaption, QString("Puerto Rico"));
        // For IA0200AP1 the eighth character of the short name is P, so that file passes the mid$
        // part of this clause.
        QCOMPARE(sel().SQLWhere, QString("(stflag=-1) and (mid$(cshrtname,8,1) = 'P')"));
        // Only the island-areas programme has data for Puerto Rico; its node lists its file.
        QCOMPARE(test::nodeKeys(*w.ssSearchTree), QStringList({"IA"}));
        QCOMPARE(w.ssSearchTree->SelectedItem()->Key(), QString("IA"));
        QCOMPARE(test::listedFiles(w), QStringList({"IA0200AP1"}));
        QCOMPARE(w.lblDataSetCnt->text(), QString("1 files available and planned"));
        QCOMPARE(frmDataSet02State.ProgCode, QString("'IA'"));
    }

    // The picker runs a real keyword search and is then cancelled; nothing of the window may
    // change afterwards.
    void cancelledPickerRunsNoChain()
    {
        frmDataSet02& w = *DataSet02Window();
        const int nodes = w.ssSearchTree->Nodes()->Count();
        w.ssFileNames->Nodes()->Clear(); // a chain would build the list again
        test::answerPicker<frmGeographySearch>([](frmGeographySearch& picker) {
            picker.txtKeyWord->setText("Alameda");
            picker.cmdGo_Click();
            picker.cmdCancel_Click();
        });
        w.sscmdGeo_Click();
        // GeoCode stays empty and the tree keeps its node count, so no filter was applied.
        QVERIFY(sel().GeoCode.isEmpty());
        QCOMPARE(w.ssSearchTree->Nodes()->Count(), nodes);
        QCOMPARE(w.ssFileNames->Nodes()->Count(), 0);
        // The picker's state still reads SEARCH after Cancel: the search ran inside the picker,
        // only the window's chain did not.
        QCOMPARE(frmGeographySearchState.OpType, QString("SEARCH"));
    }

    // The expected values pair the three-digit code 336 with NaicsLevel 3, the naics3 column and
    // the sector list '31','00'.
    void industryCodeRunsTheChain()
    {
        frmDataSet02& w = *DataSet02Window();
        test::pickIndustryCode("336");
        w.sscmdIndProd_Click();
        QCOMPARE(sel().IndCode, QString("336"));
        QVERIFY(sel().IndCodeLabel.startsWith("336 "));
        QVERIFY(sel().IndProdFlag);
        QVERIFY(PickerNaicsFlag);
        QCOMPARE(sel().NaicsFileName, QString("NAICS2002"));
        QCOMPARE(frmDataSet02State.NaicsFldName, QString("NAICS2002"));
        QCOMPARE(int(sel().NaicsLevel), 3);
        // The comparison is exact, so the leading space and the spacing inside the clause are part
        // of what is checked.
        QCOMPARE(sel().SQLWhere, QString(" naicsver = 'NAICS2002' and (sector in ('31','00') and naics3=-1)"));
        // The census programme shows only the industry's sector.
        TreeNode* census = w.ssSearchTree->Nodes()->Item(QString("TL"));
        census->setExpanded(true);
        QCOMPARE(census->Children(), 1);
        QCOMPARE(census->Child(0)->Key(), QString("TL31"));
        QVERIFY(census->Child(0)->Text().startsWith("31-33 "));
    }

    // Combo index 3 switches the picker to the CONKB classification; the chosen code then becomes
    // the data item and the product field, while the data-item label keeps its default text.
    void constructionSetsTheDataItem()
    {
        frmDataSet02& w = *DataSet02Window();
        test::answerPicker<frmIndProd>([](frmIndProd& picker) {
            picker.cboIndDtl->setCurrentIndex(3);
            QCOMPARE(frmIndProdState.NaicsFldName, QString("CONKB"));
            TreeNode* root = picker.ssIndProd->Nodes()->FirstNode();
            // NodeClick is emitted directly rather than clicked; the root's last child is taken,
            // whatever it is.
            emit picker.ssIndProd->NodeClick(root->Child(root->Children() - 1));
            picker.cmdOk_Click();
        });
        w.sscmdIndProd_Click();
        QCOMPARE(sel().DataItem, QString("CONKB"));
        QCOMPARE(w.lblDataItems->text(), QString("Any Data Item"));
        QCOMPARE(sel().PRODFldName, QString("CONKB"));
        QVERIFY(sel().IndProdFlag);
        QVERIFY(!PickerNaicsFlag);
        QVERIFY(sel().SQLWhere.contains("(cshrtname in ('TL0223I1'"));
    }

    // Combo index 4 clears PickerIndustryFlag inside the picker; rejecting the picker must restore
    // the NAICS2002 classification of the code already chosen.
    void cancelKeepsTheClassificationOfTheChosenCode()
    {
        frmDataSet02& w = *DataSet02Window();
        test::pickIndustryCode("4541");
        w.sscmdIndProd_Click();
        QCOMPARE(sel().IndCode, QString("4541"));
        // Saved so the history step can be checked as an exact suffix on the industry clause.
        const QString where = sel().SQLWhere;
        test::answerPicker<frmIndProd>([](frmIndProd& picker) {
            picker.cboIndDtl->setCurrentIndex(4);
            QVERIFY(!PickerIndustryFlag);
            picker.reject();
        });
        w.sscmdIndProd_Click();
        QVERIFY(sel().IndProdFlag);
        QVERIFY(PickerNaicsFlag);
        QCOMPARE(frmIndProdState.NaicsFldName, QString("NAICS2002"));
        // A history click afterwards builds the industry's clause, with the filters' sector.
        w.chkHistory->setChecked(true);
        QCOMPARE(sel().SQLWhere, where + " and (yrhist=-1)");
    }

    // The same field-items picker serves both commands, told apart by its title. Ok stays disabled
    // until a grid row is clicked.
    void dataItemAndOtherDimension()
    {
        frmDataSet02& w = *DataSet02Window();
        test::answerPicker<frmFldItems>([](frmFldItems& picker) {
            QCOMPARE(picker.windowTitle(), QString("Select Data Items"));
            QVERIFY(!picker.cmdOk->isEnabled());
            picker.txtKeyWords->setText("EMP");
            picker.cmdGo_Click();
            QCOMPARE(picker.lblFldItems->text(), QString("Records Found: 1"));
            QVERIFY(picker.cmdReset->isEnabled());
            // The search found exactly one record, so a grid click chooses it.
            emit picker.TDBgrdFldItems->Click();
            QVERIFY(picker.cmdOk->isEnabled());
            picker.cmdOk_Click();
        });
        w.sscmdDataItem_Click();
        QCOMPARE(sel().DataItem, QString("EMP"));
        QCOMPARE(w.lblDataItems->text(), QString("Number of paid employees"));
        QVERIFY(sel().SQLWhere.startsWith(" (cshrtname in ('"));

        test::answerPicker<frmFldItems>([](frmFldItems& picker) {
            QCOMPARE(picker.windowTitle(), QString("Select Other Dimension"));
            picker.txtKeyWords->setText("OPTAX");
            picker.cmdGo_Click();
            emit picker.TDBgrdFldItems->Click();
            picker.cmdOk_Click();
        });
        w.sscmdFldType_Click();
        QCOMPARE(sel().dataType, QString("OPTAX"));
        QCOMPARE(w.lblFldType->text(), QString("Tax status of establishments"));
        // The dimension's rtype/xtab test comes first and the data item's cshrtname list stays
        // after it.
        QVERIFY(sel().SQLWhere.startsWith(" ((rtype = 'OPTAX') or (xtab1 = 'OPTAX') or (xtab2 = 'OPTAX')) and (cshrtname in ("));
    }

    // History alone gives a bare yrhist clause and one census file; an area adds its flag in front
    // of it; Reset all clears every filter and returns to the load state of TL00 with four files.
    void historyAndResetAll()
    {
        frmDataSet02& w = *DataSet02Window();
        w.chkHistory->setChecked(true);
        QVERIFY(sel().HistFlag);
        QCOMPARE(sel().SQLWhere, QString(" (yrhist=-1)"));
        QCOMPARE(test::listedFiles(w), QStringList({"TL0200C1"}));
        test::pickArea("Alameda", "Counties");
        w.sscmdGeo_Click();
        QCOMPARE(sel().SQLWhere, QString("(cntyflag=-1) and (yrhist=-1)"));
        w.sscmdReset_Click();
        QVERIFY(!w.chkHistory->isChecked());
        QVERIFY(!sel().HistFlag);
        QVERIFY(sel().SQLWhere.isEmpty());
        QVERIFY(sel().GeoCode.isEmpty());
        QCOMPARE(w.lblGeo->text(), QString("Any Geographic Area"));
        QCOMPARE(w.ssSearchTree->SelectedItem()->Key(), QString("TL00"));
        QCOMPARE(w.lblDataSetCnt->text(), QString("4 files available and planned"));
    }

    // The current tab's caption is wrapped in angle brackets, and the count text depends on the
    // tab: index 2 says planned, index 1 available, index 0 available and planned.
    void tabsMarkTheChosenTab()
    {
        frmDataSet02& w = *DataSet02Window();
        w.sstabAvail->setCurrentIndex(2);
        QCOMPARE(w.sstabAvail->tabText(2), QString("<Planned Files>"));
        QCOMPARE(w.lblDataSetCnt->text(), QString("0 files planned"));
        QCOMPARE(w.ssFileNames->Nodes()->FirstNode()->Text(), QString("No files found"));
        w.sstabAvail->setCurrentIndex(1);
        QCOMPARE(w.sstabAvail->tabText(2), QString("Planned Files"));
        QCOMPARE(w.sstabAvail->tabText(1), QString("<Available Files>"));
        QCOMPARE(w.lblDataSetCnt->text(), QString("4 files available"));
    }

    // setSelectedItem followed by an emitted NodeClick stands for a user click: it loads the
    // file's .htm page and enables View Data.
    void viewDataOpensTheChosenFile()
    {
        frmDataSet02& w = *DataSet02Window();
        opened.clear();
        captions.clear();
        TreeNode* file = w.ssFileNames->Nodes()->Item(QString("TL0200A1"));
        w.ssFileNames->setSelectedItem(file);
        emit w.ssFileNames->NodeClick(file);
        QVERIFY(w.cmdDataSet[0]->isEnabled());
        QVERIFY(w.wbFileDesc->LocationPath().endsWith("TL0200A1.htm", Qt::CaseInsensitive));
        w.cmdDataSet[0]->click();
        QCOMPARE(opened, QStringList({DataPath + "Sector00/TL0200A1.mdb"}));
        QCOMPARE(captions, QStringList({file->Text()})); // the window takes the file's title
        // The recorded path must name a file that really exists on the sample disc.
        QVERIFY(QFile::exists(opened.first()));
        QCOMPARE(frmDataSet02State.GridTitle, file->Text());
        QVERIFY(!w.cmdDataSet[0]->isEnabled());
        // A series node has no tag: nothing opens.
        w.ssFileNames->setSelectedItem(file->Parent());
        // The handler is called directly because View Data is disabled after the open above, and
        // click() on a disabled button does nothing.
        w.cmdDataSet_Click(0);
        QCOMPARE(opened.size(), 1);
    }

    // The census node is expanded and TL72 chosen; DoNodeClick rebuilds the file list for it. A
    // file drawn with imgRedX is planned, and choosing it leaves View Data disabled.
    void plannedFileCannotBeOpened()
    {
        frmDataSet02& w = *DataSet02Window();
        TreeNode* census = w.ssSearchTree->Nodes()->Item(QString("TL"));
        census->setExpanded(true);
        w.ssSearchTree->setSelectedItem(w.ssSearchTree->Nodes()->Item(QString("TL72")));
        w.DoNodeClick();
        TreeNode* planned = w.ssFileNames->Nodes()->Item(QString("TL0272Z1"));
        QCOMPARE(planned->Image(), int(imgRedX));
        emit w.ssFileNames->NodeClick(planned);
        QVERIFY(!w.cmdDataSet[0]->isEnabled());
        QCOMPARE(w.lblDataSetCnt->text(), QString("1 files available and planned"));
    }

    // TL0200E1 has no description page, so the pane shows the shared not-found page, whose text
    // names the file.
    void descriptionNotFound()
    {
        frmDataSet02& w = *DataSet02Window();
        TreeNode* file = w.ssFileNames->Nodes()->Item(QString("TL0200E1"));
        emit w.ssFileNames->NodeClick(file);
        QCOMPARE(w.wbFileDesc->LocationPath(), NotFoundPagePath());
        QFile page(NotFoundPagePath());
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().contains("No description available for: TL0200E1"));
    }

    // "hide" collapses the filters pane, any other argument leaves it as it is, and the button
    // toggles it back; the ampersand marks the button's mnemonic.
    void toggleSearch()
    {
        frmDataSet02& w = *DataSet02Window();
        w.ToggleSearch("hide");
        QCOMPARE(w.cmdSearch->text(), QString("Show all Fil&ters"));
        const int collapsed = w.paneHeight(0);
        w.ToggleSearch("nothing");
        QCOMPARE(w.cmdSearch->text(), QString("Show all Fil&ters"));
        QCOMPARE(w.paneHeight(0), collapsed);
        w.cmdSearch->click();
        QCOMPARE(w.cmdSearch->text(), QString("Hide all Fil&ters"));
        QVERIFY(w.paneHeight(0) > collapsed);
    }
};

NELBO_TEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
