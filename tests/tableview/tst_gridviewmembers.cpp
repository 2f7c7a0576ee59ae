// The table window's member set: its starting values, its Tag, the catalogue reader writing
// it, and the filter-tree events handing the window's members, category and connection to
// the loader pair that the category's dictionary table chooses.

#include "../refdata/dictfixture.h"
#include "testsupport.h"

#include "platform/tree/sstreemodel.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "shell/windowlist.h"
#include "tableview/frmgridview.h"
#include "tableview/gridtreeevents.h"
#include "trees/gridtree.h"

using namespace nelbo;
using namespace nelbo::test;

// Tests a grid window's member set: its defaults, PubSer upper-casing, GetFileInfo copying a
// DD_CDAFFFILE catalogue row into the members, GridTreeKindOf mapping dictionary table names to
// loader kinds, and GridTreePrepare/GridTreeFetch filling a tree model from the window's state and
// data connection. Each test builds its databases in its own temporary folder with writeTable.
// Several globals (VKDFlag, DD names, the catalogue connection, rsGridTree, the lookup hashes) are
// shared with the code under test, so init and cleanup reset them to keep tests independent of run
// order. The tree tests wire an SSTreeModel's signals to the grid handlers through a small helper,
// then fetch batches until a node is fully loaded.
class TestGridViewMembers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aNewWindowStartsEmpty();
    void pubSerIsStoredUpperCased();
    void theCatalogueReaderWritesTheMembers();
    void theCategoryTableChoosesTheLoaders_data();
    void theCategoryTableChoosesTheLoaders();
    void theFilterTreeRunsOnTheWindowsMembersAndConnection();
    void theSecondEditionQueriesTheTableWithoutItsLastCharacter();

private:
    std::unique_ptr<TempFolder> m_folder;
};

void TestGridViewMembers::init()
{
    // A fresh folder per test keeps one test's database files from leaking into the next.
    m_folder = std::make_unique<TempFolder>();
    // Starts each test in the non-VKD edition with default DD names; only the last test switches
    // these on.
    VKDFlag = false;
    SetDDNames(QString());
}

void TestGridViewMembers::cleanup()
{
    VKDFlag = false;
    SetDDNames(QString());
    // The catalogue connection and rsGridTree are released before the folder is deleted, because
    // the catalogue file lives in that folder.
    DbCDAFFFILE.reset();
    rsGridTree.reset();
    m_folder.reset();
}

void TestGridViewMembers::aNewWindowStartsEmpty()
{
    frmGridView window;
    QCOMPARE(WindowTag(&window), QStringLiteral("GRID"));
    QVERIFY(!window.Cancelled());
    QVERIFY(!window.Saving);
    QVERIFY(window.MaxRow().isEmpty());
    QVERIFY(window.CurrentTblName.isEmpty());
    QVERIFY(window.Sector.isEmpty() && window.PubSer.isEmpty() && window.Program.isEmpty());
    QVERIFY(window.GridTitle.isEmpty() && window.SQLString.isEmpty());
    QVERIFY(!window.HasUS && !window.HasSt && !window.HasNAICS6 && !window.HasProd10);
    QCOMPARE(window.FootNotes, short(0));
    QCOMPARE(window.RowHeightFlag, short(0));
    QCOMPARE(window.ColLeft, 0L);
    const GridViewState& state = window.state();
    QVERIFY(!state.DataConn && !state.rsData && !state.rsDataClone);
    QVERIFY(!state.LocalVKDFlag && !state.LocalZIPFlag);
    QCOMPARE(state.CurrentSlot, 0);
    // FilterFld always has 36 slots, even on a new window; a test only fills the slot it uses.
    QCOMPARE(static_cast<int>(state.FilterFld.size()), 36);
    QVERIFY(std::all_of(state.strFilter.begin(), state.strFilter.end(), [](const QString& s) { return s.isEmpty(); }));
}

void TestGridViewMembers::pubSerIsStoredUpperCased()
{
    frmGridView window;
    window.setPubSer(QStringLiteral("a"));
    QCOMPARE(window.PubSer, QStringLiteral("A"));
}

void TestGridViewMembers::theCatalogueReaderWritesTheMembers()
{
    const QString file = m_folder->file(QStringLiteral("DD_CDAFFFILE.mdb"));
    // The catalogue table gets six text columns plus 23 boolean flag columns, one for each entry
    // in flags.
    QList<jet::ColumnDef> columns = {textColumn("cshrtname"), textColumn("sector"), textColumn("series"),
                                     textColumn("program"), textColumn("longname"), textColumn("availprd")};
    const QStringList flags = {"usflag", "stflag",  "cntyflag", "conscity", "offflag", "placeflag", "csaflag",
                               "mesaflag", "misaflag", "mdflag", "cenregion", "comregion", "zipflag", "naics2",
                               "naics3", "naics4", "naics5", "naics6", "prod5", "prod6", "prod7", "prod8", "prod10"};
    QVariantList row = {"TL0231A1", "31", "a", "TL", "Manufacturing: Geographic Area Series: Industry Statistics", "2002"};
    for (const QString& flag : flags) {
        columns << flagColumn(flag);
        // Only stflag, naics3, prod6 and conscity are true. The checks below show that conscity
        // lands in HasCons, so flag and member names do not always match one to one.
        row << (flag == "stflag" || flag == "naics3" || flag == "prod6" || flag == "conscity");
    }
    writeTable(file, QStringLiteral("DD_CDAFFFILE"), columns, {row});
    DbCDAFFFILE = jet::Connection::create();
    DbCDAFFFILE->Open(file);

    frmGridView window;
    // The row is looked up by its cshrtname value. Its lower-case series "a" comes back as "A",
    // the same upper-casing setPubSer applies.
    GetFileInfo(window, QStringLiteral("TL0231A1"));
    QCOMPARE(window.Sector, QStringLiteral("31"));
    QCOMPARE(window.PubSer, QStringLiteral("A"));
    QCOMPARE(window.Program, QStringLiteral("TL"));
    QCOMPARE(window.GridTitle, QStringLiteral("Manufacturing: Geographic Area Series: Industry Statistics"));
    QVERIFY(window.HasSt && window.HasNAICS3 && window.HasProd6 && window.HasCons);
    QVERIFY(!window.HasUS && !window.HasCo && !window.HasNAICS2 && !window.HasProd7);
}

void TestGridViewMembers::theCategoryTableChoosesTheLoaders_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("kind");
    const int geo = static_cast<int>(GridTreeKind::Geography);
    const int naics = static_cast<int>(GridTreeKind::Naics);
    const int codes = static_cast<int>(GridTreeKind::Codes);
    const int none = static_cast<int>(GridTreeKind::None);
    QTest::newRow("geography") << "DD_GEOREF" << geo;
    // This row checks that the table name is matched without regard to case.
    QTest::newRow("geography in lower case") << "dd_georef" << geo;
    QTest::newRow("NAICS 2002") << "DD_NAICS2002" << naics;
    QTest::newRow("NAICS 1997") << "DD_NAICS1997" << naics;
    QTest::newRow("NAICS 2003") << "DD_NAICS2003" << naics;
    QTest::newRow("footnotes") << "DD_FOOTNOTES" << codes;
    QTest::newRow("materials") << "DD_MATFUEL" << codes;
    QTest::newRow("valid values") << "DD_VALIDVAL" << codes;
    QTest::newRow("products") << "DD_PRODSERV" << codes;
    // The bridge tables start with DD_NAICS but are expected to give Codes, so a NAICS prefix
    // alone does not choose the Naics loader.
    QTest::newRow("2002 bridge") << "DD_NAICS2002BDG" << codes;
    QTest::newRow("1997 bridge") << "DD_NAICS1997BDG" << codes;
    QTest::newRow("zip codes have no loader") << "DD_ZIPREF" << none;
    // An empty table name falls to None, like a dictionary without a loader.
    QTest::newRow("no table") << "" << none;
}

void TestGridViewMembers::theCategoryTableChoosesTheLoaders()
{
    QFETCH(QString, table);
    QFETCH(int, kind);
    QCOMPARE(static_cast<int>(GridTreeKindOf(table)), kind);
}

namespace {

// The lambdas hold the window by reference, so the window must outlive the tree. The category is
// copied into the fetch handler.
struct FilterTree {
    FilterTree(frmGridView& window, const QString& category)
    {
        QObject::connect(&model, &SSTreeModel::TreePrepare, &model, [&window](TreeNode* node, bool& answer) {
            GridTreePrepare(window, window.state(), node, answer);
        });
        QObject::connect(&model, &SSTreeModel::TreeFetch, &model, [&window, category](FetchBuffer& buffer) {
            GridTreeFetch(window, window.state(), category, buffer);
        });
    }
    QStringList load(TreeNode* node)
    {
        // fetchBatch returns true while more rows remain, so the empty loop drains every batch
        // before children are read.
        while (model.fetchBatch(node)) {
        }
        QStringList texts;
        for (int i = 0; i < node->Children(); ++i)
            texts << node->Child(i)->Text() + "|" + node->Child(i)->NodeKey();
        return texts;
    }
    SSTreeModel model;
};

} // namespace

void TestGridViewMembers::theFilterTreeRunsOnTheWindowsMembersAndConnection()
{
    const QString file = m_folder->file(QStringLiteral("TL0200A1.mdb"));
    writeTable(file, QStringLiteral("TL0200A1"), {textColumn("GEO_ID"), textColumn("GEOTYPE"), textColumn("ST")},
               {{"01000US", "01", ""}, {"04000US01", "02", "01"}});
    // GeoRecs holds only the US record, which supplies the title for GEO_ID 01000US.
    GeoRecs = GeoRecCols();
    GeoRecClass us;
    us.GeoID = QStringLiteral("01000US");
    us.ID_Title3 = QStringLiteral("United States");
    GeoRecs.Add(us);
    GeoTypeHash = Lookup();
    for (const char* name : {"United States", "States"})
        GeoTypeHash.Add(QLatin1String(name), QStringLiteral("0%1").arg(GeoTypeHash.Count() + 1));

    frmGridView window;
    window.CurrentTblName = QStringLiteral("TL0200A1");
    window.HasUS = window.HasSt = true;
    GridViewState& state = window.state();
    state.DataConn = jet::Connection::create();
    state.DataConn->Open(file);
    // Slot 2 is used rather than 0, so the handlers must read CurrentSlot. The lower-case
    // dd_georef still selects the geography loader.
    state.CurrentSlot = 2;
    state.FilterFld[2] = QStringLiteral("GEO_ID");
    state.FilterTable[2] = QStringLiteral("dd_georef");

    FilterTree tree(window, QStringLiteral("Geographic Area"));
    tree.model.Refresh();
    TreeNode* root = tree.model.FirstNode();
    QVERIFY(root);
    // The root's text is the category passed to FilterTree, and its key is the current slot's
    // filter field.
    QCOMPARE(root->Text() + "|" + root->NodeKey(), QStringLiteral("Geographic Area|GEO_ID"));
    QCOMPARE(tree.load(root), QStringList{"United States|01000US"});
    // Under the US node the loader yields one "States" node keyed 04000US, the table's state
    // GEO_ID 04000US01 without its trailing state code.
    QCOMPARE(tree.load(root->Child(0)), QStringList{"States|04000US"});
}

void TestGridViewMembers::theSecondEditionQueriesTheTableWithoutItsLastCharacter()
{
    VKDFlag = true;
    // Turns on the VKD edition both globally and in the window state (below), and the dictionary
    // name carries the VKD suffix.
    SetDDNames(QStringLiteral("VKD"));
    const QString file = m_folder->file(QStringLiteral("AA0200N.mdb"));
    // The file is named AA0200N.mdb, but the table inside is AA0200. The query only succeeds if
    // the last character of CurrentTblName is dropped.
    writeTable(file, QStringLiteral("AA0200"), {textColumn("TRIPS")}, {{"2"}, {"10"}});
    FldValueHash = Lookup();
    FldValueHash.Add(QStringLiteral("Two"), QStringLiteral("2"));
    // Display texts come from FldValueHash keyed by each row's TRIPS value. The expected order,
    // Two then Ten, follows the table rows.
    FldValueHash.Add(QStringLiteral("Ten"), QStringLiteral("10"));

    frmGridView window;
    window.CurrentTblName = QStringLiteral("AA0200N");
    GridViewState& state = window.state();
    state.LocalVKDFlag = true;
    state.DataConn = jet::Connection::create();
    state.DataConn->Open(file);
    state.FilterFld[0] = QStringLiteral("TRIPS");
    state.FilterTable[0] = QStringLiteral("DD_NAICS2002BDGVKD");

    // ShellRecorder collects shell error messages, so an empty list shows the query ran without
    // reporting a failure.
    ShellRecorder shell;
    FilterTree tree(window, QStringLiteral("Trips"));
    tree.model.Refresh();
    QCOMPARE(tree.load(tree.model.FirstNode()), (QStringList{"Two|2", "Ten|10"}));
    QVERIFY(shell.errors.isEmpty());
}

NELBO_TEST_MAIN(TestGridViewMembers)
#include "tst_gridviewmembers.moc"
