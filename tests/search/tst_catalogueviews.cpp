// The program and sector tree, the catalogue file list and the texts the search builds from
// what it is given: node keys, texts, pictures and counts on a small catalogue, the list and
// formula texts per tab, ParseNode, the sector folding and the data file's path.

#include "searchfixture.h"

#include <QAbstractItemModelTester>


#include "platform/tree/sstreemodel.h"
#include "search/filedesc.h"
#include "search/filelist.h"
#include "search/programtree.h"

using namespace nelbo;

namespace {

// Loads the roots, and the children of the node keyed `expand` when given, through a loader.
QStringList treeKeys(SSTreeModel& model, ProgramTreeLoader& loader, const QString& expand = {})
{
    // With load on demand the model asks for a node's children only when it is expanded, through
    // TreePrepare and TreeFetch, so the loader fills each level as it is needed.
    model.setLoadOnDemand(true);
    // Every connection of the model is dropped first: programmeAndSectorNodes passes the same
    // model here three times, and without this each Refresh would run the loader once more for
    // each earlier call.
    QObject::disconnect(&model, nullptr, nullptr, nullptr);
    // The lambdas hold the loader by reference, so it must outlive the model's connections; in the
    // test both are locals of the same function. The bool the signal passes is left untouched.
    QObject::connect(&model, &SSTreeModel::TreePrepare, [&loader](TreeNode* parent, bool&) { loader.SearchPrepare(parent); });
    QObject::connect(&model, &SSTreeModel::TreeFetch, [&loader](FetchBuffer& buffer) { loader.SearchFetch(buffer); });
    // Refresh rebuilds the roots from the current frmDataSet02State.ProgCode, which is how the
    // later calls see the programme list shrink to none or to two.
    model.Refresh();
    // Expanding comes after Refresh because the node exists only once the roots are loaded; it
    // makes the model fetch that node's children so they are counted below.
    if (!expand.isEmpty())
        model.Item(expand)->setExpanded(true);
    QStringList keys;
    // Item counts from 1 to Count(); with TL expanded, the expected list shows its sectors TL00,
    // TL31 and TL42 right after TL.
    for (int i = 1; i <= model.Count(); ++i)
        keys << model.Item(i)->Key();
    return keys;
}

} // namespace

// The search dictionaries are installed into the temporary folder once for the run, and the shared
// search state (frmDataSet02Selection, frmDataSet02State) is reset before each case, since the
// functions under test read and write those globals.
class TestCatalogueViews : public QObject {
    Q_OBJECT
    test::TempFolder folder;

private slots:
    void initTestCase() { test::installSearchDictionaries(folder.file(QStringLiteral("Auxil"))); }
    void init() { test::resetSearchState(); }

    // setSector keeps the first sector of a combined range: 32 and 33 are stored as 31, 45 as 44
    // and 49 as 48, while a range written out, such as 31-33, and the all-sectors code 00 are
    // stored as given.
    void sectorFolds_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("stored");
        QTest::newRow("33") << "33" << "31";
        QTest::newRow("32") << "32" << "31";
        QTest::newRow("45") << "45" << "44";
        QTest::newRow("49") << "49" << "48";
        QTest::newRow("range") << "31-33" << "31-33";
        QTest::newRow("all") << "00" << "00";
    }
    void sectorFolds()
    {
        QFETCH(QString, given);
        frmDataSet02Selection.setSector(given);
        QTEST(frmDataSet02Selection.Sector(), "stored");
    }

    // With no node, SearchPrepareSQL builds the programme query, narrowed by ProgCode when it
    // lists codes; with a programme node it builds that programme's sector query, appending
    // SQLWhere after an and and, for an industry (IndProdFlag true), the sector its code falls in.
    void treeQueries_data()
    {
        QTest::addColumn<QString>("progCode");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("indCode");
        QTest::addColumn<bool>("industry");
        QTest::addColumn<bool>("programme");
        QTest::addColumn<QString>("sql");
        QTest::newRow("all programmes") << "" << "" << "" << true << false
                                        << "select distinct program from DD_CDAFFFILE order by program";
        QTest::newRow("two programmes") << "'TL','JX'" << "" << "" << true << false
                                        << "select distinct program from DD_CDAFFFILE where program in ('TL','JX') order "
                                           "by program ";
        QTest::newRow("sectors") << "" << "" << "" << true << true
                                 << "Select distinct sector, program from DD_CDAFFFILE where program='TL' order by sector";
        QTest::newRow("sectors with clause") << "" << " (yrhist=-1)" << "" << true << true
                                             << "Select distinct sector, program from DD_CDAFFFILE where program='TL' and "
                                                "(yrhist=-1) order by sector";
        // The industry 336 adds sector = '31', the stored form that sectorFolds gives for 33.
        QTest::newRow("sector of the industry") << "" << " (naics3=-1)" << "336" << true << true
                                                << "Select distinct sector, program from DD_CDAFFFILE where program='TL' "
                                                   "and (naics3=-1) and sector = '31' order by sector";
        // For a product (IndProdFlag false) the code adds no sector term, so the text matches the
        // plain sectors row.
        QTest::newRow("product") << "" << "" << "3111000" << false << true
                                 << "Select distinct sector, program from DD_CDAFFFILE where program='TL' order by sector";
    }
    void treeQueries()
    {
        QFETCH(QString, progCode);
        QFETCH(QString, where);
        QFETCH(QString, indCode);
        QFETCH(bool, industry);
        QFETCH(bool, programme);
        frmDataSet02State.ProgCode = progCode;
        frmDataSet02Selection.SQLWhere = where;
        frmDataSet02Selection.IndCode = indCode;
        frmDataSet02Selection.IndProdFlag = industry;
        SSTreeModel model;
        // The model key and the node key are both TL, matching program='TL' in the expected sector
        // queries.
        TreeNode* census = model.Add(nullptr, "TL", "2002 Tollaby");
        census->setNodeKey("TL");
        // Only rows with programme true pass the node; the others ask for the root query.
        QTEST(SearchPrepareSQL(programme ? census : nullptr), "sql");
    }

    // With ProgCode cleared every programme of the catalogue is loaded; the checks cover texts
    // taken from the programme and sector names, the bold census node with its sun picture, and a
    // programme without children.
    void programmeAndSectorNodes()
    {
        frmDataSet02State.ProgCode.clear();
        SSTreeModel model;
        QAbstractItemModelTester tester(&model);
        ProgramTreeLoader loader;
        // Roots come in code order, and expanding TL adds its three sector nodes after it.
        QCOMPARE(treeKeys(model, loader, "TL"), QStringList({"GR", "IA", "JX", "TL", "TL00", "TL31", "TL42"}));
        TreeNode* census = model.Item(QString("TL"));
        QCOMPARE(census->Text(), QString("2002 Tollaby"));
        QVERIFY(census->FontBold());
        QCOMPARE(census->SelectedImage(), int(imgSun));
        QCOMPARE(model.Item(QString("JX"))->ChildState(), int(ChildStateNone));
        QCOMPARE(model.Item(QString("GR"))->Text(), QString()); // not in ProgramHash
        QCOMPARE(model.Item(QString("TL00"))->Text(), QString("00 All Sectors"));
        QCOMPARE(model.Item(QString("TL31"))->Text(), QString("31-33 Manufacturing"));
        QCOMPARE(model.Item(QString("TL42"))->Text(), QString()); // not in SectorHash
        QVERIFY(!model.Item(QString("TL31"))->FontBold());

        // ProgCode is a quoted, comma-separated list placed in an in (...) clause: 'XX' names no
        // programme, so no roots load, and two codes give just those two, in code order whatever
        // order they were listed in.
        frmDataSet02State.ProgCode = "'XX'";
        QCOMPARE(treeKeys(model, loader), QStringList());
        frmDataSet02State.ProgCode = "'TL','JX'";
        QCOMPARE(treeKeys(model, loader), QStringList({"JX", "TL"}));
    }

    // ParseNode returns the trimmed part at a zero-based index, the last part keeping any
    // delimiters after it: index 2 of a:b:c:d gives c:d. An index past the end gives the last part
    // and lowers the index to it (a: b at 2 gives b and 1); text without the delimiter comes back
    // whole with the index set to 0.
    void parseNode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("indexAfter");
        QTest::newRow("third keeps the rest") << "a:b:c:d" << 2 << "c:d" << 2;
        QTest::newRow("past the last part") << "a: b " << 2 << "b" << 1;
        QTest::newRow("no delimiter") << "  whole  " << 0 << "whole" << 0;
        QTest::newRow("no delimiter, index 2") << "whole" << 2 << "whole" << 0;
    }
    void parseNode()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        // ParseNode takes the index as a short it may rewrite, so a local short is passed and read
        // back after the call.
        short i = short(index);
        QTEST(ParseNode(text, ":", i), "part");
        QTEST(int(i), "indexAfter");
    }

    // FileListSelection splits the key into its programme (the first two characters) and sector;
    // tab 0 lists all files, tab 1 adds progress <> '3' and tab 2 progress = '3', and those two
    // tabs sort by progress before file name. The formula carries the same filter with braced
    // field names.
    void listQueries_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("indCode");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("formula");
        const QString select = "Select progress, longname as [File Description], cshrtname as [File Name], dbdir, cdnum, "
                               "series, sector from DD_CDAFFFILE";
        // A key with no sector matches every sector through like '%' and leaves the sector out of
        // the formula.
        QTest::newRow("programme, all files")
            << "TL" << 0 << "" << "" << select + " where program='TL' and sector like '%' order by sector, series, cshrtname, progress"
            << "( {DD_CDAFFFILE.program} = 'TL')";
        // Sector 33 from the key is stored as 31, as sectorFolds shows, in both the SQL and the
        // formula.
        QTest::newRow("sector 33, available")
            << "TL33" << 1 << " (yrhist=-1)" << ""
            << select + " where program='TL' and sector = '31' and progress <> '3' and  (yrhist=-1) order by sector, "
                        "series, progress, cshrtname"
            << "({DD_CDAFFFILE.sector} = '31' and {DD_CDAFFFILE.program} = 'TL') and ({DD_CDAFFFILE.progress} <> '3')";
        QTest::newRow("planned") << "JX" << 2 << "" << ""
                                 << select + " where program='JX' and sector like '%' and progress = '3' order by sector, "
                                             "series, progress, cshrtname"
                                 << "( {DD_CDAFFFILE.program} = 'JX') and ({DD_CDAFFFILE.progress} = '3')";
        // When an industry is chosen, SQLWhere already holds the sector terms, so the SQL takes it
        // in place of the key's sector while the formula still names sector 31.
        QTest::newRow("industry: no node sector")
            << "TL31" << 0 << " naicsver = 'NAICS2002' and (sector in ('31','00') and naics3=-1)" << "336"
            << select + " where program='TL' and  naicsver = 'NAICS2002' and (sector in ('31','00') and naics3=-1) order "
                        "by sector, series, cshrtname, progress"
            << "({DD_CDAFFFILE.sector} = '31' and {DD_CDAFFFILE.program} = 'TL')";
    }
    void listQueries()
    {
        QFETCH(QString, key);
        QFETCH(int, tab);
        QFETCH(QString, where);
        QFETCH(QString, indCode);
        frmDataSet02Selection.SQLWhere = where;
        frmDataSet02Selection.IndCode = indCode;
        const FileListQuery query = FileListSelection(key, tab);
        QTEST(query.sql, "sql");
        QTEST(query.formula, "formula");
        // FileListSelection also sets ProgCode to the key's programme, quoted.
        QCOMPARE(frmDataSet02State.ProgCode, "'" + key.left(2) + "'");
    }

    // LoadFileNames fills the files tree for a programme node and returns the count sentence; for
    // a whole programme it sets the sector to % and puts the files under a ROOT node titled like
    // the programme, with categories, series and files below it, each file keyed by its short
    // name.
    void programmeFileTree()
    {
        SSTreeModel files;
        SSTreeModel programs;
        TreeNode* census = programs.Add(nullptr, "TL", "2002 Tollaby");
        census->setNodeKey("TL");
        QCOMPARE(LoadFileNames(files, *census, 0), QString("6 files available and planned"));
        QCOMPARE(frmDataSet02Selection.Sector(), QString("%"));
        TreeNode* root = files.Item(QString("ROOT"));
        QCOMPARE(root->Text(), QString("2002 Tollaby"));
        QVERIFY(root->Expanded());
        // Categories by sector, keyed with their counter; series keyed by title, counter and code.
        QCOMPARE(root->Children(), 3);
        // The key is the category title plus its counter 1, while the text puts the sector code 00
        // in front of the title.
        QCOMPARE(root->Child(0)->Key(), QString("Geographic Area Series1"));
        QCOMPARE(root->Child(0)->Text(), QString("00 Geographic Area Series"));
        QCOMPARE(root->Child(1)->Text(), QString("31-33 Industry Series"));
        QVERIFY(!root->Child(1)->Expanded());
        // A series key is its category's key with the series code appended, here A.
        TreeNode* series = files.Item(QString("Geographic Area Series1A"));
        QCOMPARE(series->Text(), QString("Summary Statistics"));
        QCOMPARE(series->ForeColor(), QColor(0, 0, 255));
        // Without a title in PubSerHash, a series is keyed by counter and code alone, as 1C and
        // 3X.
        QVERIFY(files.find("1C")); // a series missing from PubSerHash
        QVERIFY(files.find("3X"));
        TreeNode* file = files.Item(QString("TL0200A1"));
        QCOMPARE(file->Text(), QString("TL0200A1 Summary for states"));
        // The tag is the sector folder that DataFilePath puts between the data folder and the file
        // name.
        QCOMPARE(file->Tag(), QString("Sector00"));
        // The picture follows the file's progress: a check when available, imgInProgress when
        // partly available, a red X when unavailable.
        QCOMPARE(file->Image(), int(imgCheck));
        QCOMPARE(files.Item(QString("TL0231I8"))->Image(), int(imgInProgress));
        QCOMPARE(files.Item(QString("TL0231I8"))->Text(), QString("TL0231I8 Materials: by kind"));
        QCOMPARE(files.Item(QString("TL0200C1"))->Image(), int(imgRedX));
        QCOMPARE(files.Item(QString("TL0242X1"))->Text(), QString("TL0242X1 Wholesale")); // two parts
        // FileNodeTip picks its sentence by the node's state and names the file; on the root with
        // 1 as the second argument it describes the programme's list.
        QCOMPARE(FileNodeTip(*files.Item(QString("TL0231I8")), 0),
                 QString("Only some of the data is currently available.  More will be added at a later date"));
        QCOMPARE(FileNodeTip(*file, 0), QString("The file TL0200A1 is currently available"));
        QCOMPARE(FileNodeTip(*files.Item(QString("TL0200C1")), 0), QString("The file TL0200C1 is currently unavailable"));
        QCOMPARE(FileNodeTip(*root, 1), QString("List of files available available for 2002 Tollaby"));
    }

    // In programme GR each new category text starts a category, keyed by its text and counter.
    void sectorAndGroupedCategories()
    {
        SSTreeModel files;
        SSTreeModel programs;
        TreeNode* owners = programs.Add(nullptr, "GR", "Owners");
        owners->setNodeKey("GR");
        QCOMPARE(LoadFileNames(files, *owners, 0), QString("2 files available and planned"));
        // In GR a new category text starts a category; "00" shows only in TL.
        QVERIFY(files.find("Owners1"));
        QVERIFY(files.find("Owners by race2"));
        QCOMPARE(files.Item(QString("Owners1"))->Text(), QString("Owners"));

        SSTreeModel sectorFiles;
        TreeNode* census = programs.Add(nullptr, "TL", "2002 Tollaby");
        TreeNode* manufacturing = programs.Add(census, "TL31", "31-33 Manufacturing");
        manufacturing->setNodeKey("TL31");
        QCOMPARE(LoadFileNames(sectorFiles, *manufacturing, 0), QString("2 files available and planned"));
        // A sector node gets no ROOT node: its categories form the top level, the first one open.
        QVERIFY(!sectorFiles.find("ROOT"));
        QCOMPARE(sectorFiles.FirstNode()->Key(), QString("Industry Series1"));
        QVERIFY(sectorFiles.FirstNode()->Expanded());

        SSTreeModel none;
        TreeNode* empty = programs.Add(nullptr, "ZZ", "No program value");
        empty->setNodeKey("ZZ");
        // A programme with no files gives a count of 0 and a single red No files found node.
        QCOMPARE(LoadFileNames(none, *empty, 0), QString("0 files available and planned"));
        QCOMPARE(none.Count(), 1);
        QCOMPARE(none.FirstNode()->Text(), QString("No files found"));
        QCOMPARE(none.FirstNode()->ForeColor(), QColor(255, 0, 0));
    }

    // DataFilePath joins the data folder, the tag and the key with .mdb; a backslash ending the
    // tag and blanks around tag or key are dropped, so all three rows give one path.
    void dataFilePath_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("path");
        QTest::newRow("tag") << "Sector00" << "TL0200A1" << "/d/Data/Sector00/TL0200A1.mdb";
        QTest::newRow("tag with slash") << "Sector00\\" << "TL0200A1" << "/d/Data/Sector00/TL0200A1.mdb";
        QTest::newRow("blanks") << "  Sector00" << " TL0200A1 " << "/d/Data/Sector00/TL0200A1.mdb";
    }
    void dataFilePath()
    {
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QTEST(DataFilePath("/d/Data/", tag, key), "path");
    }
};

NELBO_TEST_MAIN(TestCatalogueViews)
#include "tst_catalogueviews.moc"
