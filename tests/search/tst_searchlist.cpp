// The search window's file list always shows what the filters admit, on the sample disc, with
// the user's mouse: the history box keeps the filters' programmes, filters that leave no
// programme leave no file to open, a data item that no file holds lists no file, View Data
// waits for a chosen file, Print File List prints the files shown, industry labels show their
// text as it is, and the NAICS 1997 text search finds its titles on a disc as shipped. Counts
// and lists are checked against SQLite's own reading of the disc's catalogue.

#include "searchwindowprobe.h"

#include "platform/report/selectionformula.h"
#include "search/pickerstate.h"
#include "search/searchselection.h"
#include "shell/childwindows.h"
#include "shell/searchstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

using namespace nelbo;

namespace {

DataSet02Selection& sel()
{
    return frmDataSet02Selection;
}

// Clicks a node of a tree with the mouse, opening its parents first.
void clickNode(SSTree& tree, TreeNode* node)
{
    QVERIFY(node);
    for (TreeNode* up = node->Parent(); up; up = up->Parent())
        up->setExpanded(true);
    const QModelIndex index = tree.Nodes()->indexOf(node);
    tree.scrollTo(index);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
}

void clickCentre(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList rootKeys(const SSTree& tree)
{
    QStringList keys;
    for (int i = 1; i <= tree.Nodes()->Count(); ++i)
        if (tree.Nodes()->Item(i)->Level() == 1)
            keys << tree.Nodes()->Item(i)->Key();
    return keys;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The catalogue's files (by short name) that a printed file-list formula selects.
QStringList printedFiles(const QString& formula)
{
    const report::SelectionFormula selection = report::SelectionFormula::parse(formula);
    const QStringList columns = {"program", "sector", "progress", "cshrtname"};
    QStringList printed;
    for (const QString& row : test::discQuery("DD_CDAFFFILE", "select program || '|' || sector || '|' || progress || '|' || "
                                                             "cshrtname from DD_CDAFFFILE")) {
        const QStringList values = row.split('|');
        const bool selected = selection.matches([&](const QString& field) {
            const int at = int(columns.indexOf(field.section('.', 1).toLower()));
            return at < 0 ? QVariant() : QVariant(values.at(at));
        });
        if (selected)
            printed << values.at(3);
    }
    return printed;
}

} // namespace

class TestSearchList : public QObject {
    Q_OBJECT
    test::TempFolder folder;
    QStringList opened;
    QStringList printFormulas;

private slots:
    void initTestCase()
    {
        if (!test::loadSampleSearchData(folder))
            QSKIP("the sample disc has not been made beside the program");
        childWindows().openTableWindow = [this](const QString&) { opened << CurrentFile; };
        childWindows().showFileListReport = [this](const QString& formula, const QString&) { printFormulas << formula; };
        MainForm().resize(1200, 900);
        MainForm().show();
    }
    void init()
    {
        opened.clear();
        printFormulas.clear();
        test::freshSearchWindow();
        test::settle();
    }
    void cleanup() { QCOMPARE(DialogResponder::instance().failures(), QStringList()); }

    // Ticking the history box after a click on a programme lists the filters' programmes again,
    // not only the one clicked, and the census files with history.
    void historyKeepsTheFiltersProgrammes_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("programmes");
        QTest::addColumn<QString>("files");
        QTest::newRow("no filter") << "" << "select distinct program from DD_CDAFFFILE order by program"
                                   << "select cshrtname from DD_CDAFFFILE where program = 'TL' and yrhist = -1";
        QTest::newRow("a state") << "California"
                                 << "select distinct program from DD_CDAFFFILE where program in ('PV','JX','TL','QD','GR') "
                                    "order by program"
                                 << "select cshrtname from DD_CDAFFFILE where program = 'TL' and stflag = -1 and yrhist = -1";
    }
    void historyKeepsTheFiltersProgrammes()
    {
        QFETCH(QString, area);
        QFETCH(QString, programmes);
        QFETCH(QString, files);
        frmDataSet02& w = *DataSet02Window();
        if (!area.isEmpty()) {
            test::pickArea(area, "States");
            w.sscmdGeo_Click();
        }
        clickNode(*w.ssSearchTree, w.ssSearchTree->Nodes()->Item(QString("JX")));
        QCOMPARE(test::listedFiles(w), test::discQuery("DD_CDAFFFILE", "select cshrtname from DD_CDAFFFILE where program = 'JX'"));
        QCOMPARE(frmDataSet02State.ProgCode, QString("'JX'"));

        clickCentre(w.chkHistory);
        QVERIFY(sel().HistFlag);
        QCOMPARE(rootKeys(*w.ssSearchTree), test::discQuery("DD_CDAFFFILE", programmes));
        QCOMPARE(w.ssSearchTree->SelectedItem()->Key(), QString("TL"));
        const QStringList expected = test::discQuery("DD_CDAFFFILE", files);
        QCOMPARE(sorted(test::listedFiles(w)), sorted(expected));
        QCOMPARE(w.lblDataSetCnt->text(), QString::number(expected.size()) + " files available and planned");
    }

    // Filters that no programme serves empty the tree; the list empties with it, and nothing
    // of the last list can be opened or printed.
    void noProgrammeLeavesNoFile()
    {
        frmDataSet02& w = *DataSet02Window();
        test::pickArea("Puerto", "States");
        w.sscmdGeo_Click();
        TreeNode* file = w.ssFileNames->Nodes()->Item(QString("IA0200AP1"));
        clickNode(*w.ssFileNames, file);
        QVERIFY(w.cmdDataSet[0]->isEnabled());

        test::pickField("FIRMS"); // a data item of the census, owners and company programmes only
        w.sscmdDataItem_Click();
        QCOMPARE(sel().DataItem, QString("FIRMS"));
        QCOMPARE(w.ssSearchTree->Nodes()->Count(), 0);
        QCOMPARE(w.ssFileNames->Nodes()->Count(), 1);
        QCOMPARE(w.ssFileNames->Nodes()->FirstNode()->Text(), QString("No files found"));
        QCOMPARE(w.lblDataSetCnt->text(), QString("0 files available and planned"));
        QVERIFY(!w.cmdDataSet[0]->isEnabled());
        w.cmdDataSet_Click(0);
        QVERIFY(opened.isEmpty());
        clickCentre(w.cmdDataSet[3]);
        QCOMPARE(printFormulas.size(), 1);
        QCOMPARE(printedFiles(printFormulas.first()), QStringList());
        // Another tab keeps the empty list, with its own count text.
        w.sstabAvail->setCurrentIndex(2);
        QCOMPARE(w.lblDataSetCnt->text(), QString("0 files planned"));
    }

    // A data item that the dictionary knows but no file holds admits no file.
    void dataItemNoFileHoldsListsNoFile()
    {
        QCOMPARE(test::discQuery("DD_CDAFFFILEFLD", "select count(*) from DD_CDAFFFILEFLD where fldname = 'PAYQTR4'"),
                 QStringList("0"));
        frmDataSet02& w = *DataSet02Window();
        test::pickField("PAYQTR4");
        w.sscmdDataItem_Click();
        QCOMPARE(sel().DataItem, QString("PAYQTR4"));
        QCOMPARE(w.ssSearchTree->SelectedItem()->Key(), QString("TL"));
        QCOMPARE(test::listedFiles(w), QStringList());
        QCOMPARE(w.lblDataSetCnt->text(), QString("0 files available and planned"));
        TreeNode* census = w.ssSearchTree->SelectedItem();
        census->setExpanded(true);
        QCOMPARE(census->Children(), 0);
    }

    // View Data is enabled only while a file of the list shown is chosen.
    void viewDataWaitsForAChosenFile()
    {
        frmDataSet02& w = *DataSet02Window();
        clickNode(*w.ssFileNames, w.ssFileNames->Nodes()->Item(QString("TL0200A1")));
        QVERIFY(w.cmdDataSet[0]->isEnabled());
        clickNode(*w.ssSearchTree, w.ssSearchTree->Nodes()->Item(QString("JX")));
        QVERIFY(!w.ssFileNames->SelectedItem());
        QVERIFY(!w.cmdDataSet[0]->isEnabled());

        clickNode(*w.ssFileNames, w.ssFileNames->Nodes()->Item(QString("JX0200N1")));
        QVERIFY(w.cmdDataSet[0]->isEnabled());
        QTest::mouseClick(w.sstabAvail, Qt::LeftButton, {}, w.sstabAvail->tabRect(1).center());
        QCOMPARE(w.sstabAvail->currentIndex(), 1);
        QVERIFY(!w.cmdDataSet[0]->isEnabled());

        clickNode(*w.ssFileNames, w.ssFileNames->Nodes()->Item(QString("JX0200N1")));
        clickCentre(w.cmdDataSet[0]);
        QCOMPARE(opened, QStringList({DataPath + "JXW/JX0200N1.mdb"}));
    }

    // Print File List prints the files the list shows, filtered or not, on every tab.
    void printFileListPrintsTheListShown_data()
    {
        QTest::addColumn<int>("scenario");
        QTest::newRow("no filter, all sectors") << 0;
        QTest::newRow("a state, the census programme") << 1;
        QTest::newRow("an industry, its sector") << 2;
        QTest::newRow("history, available files") << 3;
    }
    void printFileListPrintsTheListShown()
    {
        QFETCH(int, scenario);
        frmDataSet02& w = *DataSet02Window();
        switch (scenario) {
        case 1:
            test::pickArea("California", "States");
            w.sscmdGeo_Click();
            break;
        case 2:
            test::pickIndustryCode("336");
            w.sscmdIndProd_Click();
            clickNode(*w.ssSearchTree, w.ssSearchTree->Nodes()->Item(QString("TL31")));
            break;
        case 3:
            clickCentre(w.chkHistory);
            QTest::mouseClick(w.sstabAvail, Qt::LeftButton, {}, w.sstabAvail->tabRect(1).center());
            break;
        default: break;
        }
        const QStringList listed = test::listedFiles(w);
        QVERIFY(scenario == 3 || !listed.isEmpty());
        clickCentre(w.cmdDataSet[3]);
        QCOMPARE(printFormulas.size(), 1);
        QCOMPARE(sorted(printedFiles(printFormulas.first())), sorted(listed));
    }

    // An industry title with an ampersand shows it once in the filter label.
    void industryLabelShowsItsText()
    {
        frmDataSet02& w = *DataSet02Window();
        test::answerPicker<frmIndProd>([](frmIndProd& picker) {
            TreeNode* node = picker.ssIndProd->Nodes()->FirstNode();
            for (const QString& code : {QString("23"), QString("237")}) {
                node->setExpanded(true);
                TreeNode* child = nullptr;
                for (int i = 0; i < node->Children() && !child; ++i)
                    if (node->Child(i)->Tag() == code)
                        child = node->Child(i);
                QVERIFY(child);
                node = child;
            }
            emit picker.ssIndProd->NodeClick(node);
            picker.cmdOk_Click();
        });
        w.sscmdIndProd_Click();
        QCOMPARE(sel().IndCode, QString("237"));
        QCOMPARE(w.lblIndProd->text(), QString("237 Heavy & civil engineering"));
    }

    // The disc's synonym database holds no NAICS 1997 table of its own: start-up links it, and
    // a text search in that vintage finds what SQLite finds.
    void naics1997TextSearch()
    {
        QCOMPARE(test::discQuery("DD_VALSYN", "select count(*) from sqlite_master where name = 'DD_NAICS1997'"),
                 QStringList("0"));
        const QString expected = test::discQuery("DD_VALSYN", "select count(*) from DD_VALSYN where fldname = 'NAICS1997' "
                                                              "and val_synonym like '%housing%'")
                                     .value(0);
        QVERIFY(expected.toInt() > 0);
        frmDataSet02& w = *DataSet02Window();
        test::answerPicker<frmIndProd>([expected](frmIndProd& picker) {
            picker.cboIndDtl->setCurrentIndex(1);
            QCOMPARE(picker.cboIndDtl->currentText(), QString("NAICS Industry 1997"));
            picker.optSearch[0]->setChecked(true);
            picker.txtProdInd->setText("housing");
            picker.cmdGo_Click();
            QCOMPARE(picker.lblRecCnt->text(), "Records Found: " + expected);
            picker.TDBGrid2_RowClick(picker.TDBGrid2->RowTop(0) + 2);
            picker.cmdOk_Click();
        });
        w.sscmdIndProd_Click();
        QVERIFY(!sel().IndCode.isEmpty());
        QCOMPARE(sel().NaicsFileName, QString("NAICS1997"));
    }
};

NELBO_TEST_MAIN(TestSearchList)
#include "tst_searchlist.moc"
