// The coded-column filter tree over a data table: footnotes, materials, valid values,
// geography types, bridges, the second edition's whole numbers, and products with their
// top-level rules, children in the table and the rule for large total lines.

#include "filterfixture.h"
#include "loaderwalk.h"
#include "testsupport.h"

#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "trees/gridcodetree.h"

using namespace nelbo;
using namespace nelbo::test;

// Qt test class for the coded-column filter tree. It writes a data table and the dictionary tables
// into a temporary folder, sets the shared lookups, and drives GridCodePrepare and GridCodeFetch
// through a LoaderWalk.
class TestGridCodeTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void valuesAndTheirTitles_data();
    void valuesAndTheirTitles();
    void validValuesAreLoadedWithTheRoot();
    void aColumnWithoutValuesHasNoChildren();
    void theSecondEditionListsWholeNumbers();
    void productsOfASector();
    void productsOfManufacturing();

private:
    // walk builds a LoaderWalk whose prepare and fetch callbacks read the current m_window and
    // m_data each time they run, so a test may change the window or reopen the data before it
    // expands.
    LoaderWalk walk(const QString& column, const QString& dictionaryTable);

    // m_folder owns the temporary files. cleanup releases it last, after every connection opened
    // on those files has been reset.
    std::unique_ptr<TempFolder> m_folder;
    jet::ConnectionPtr m_data;
    // The tree code reads CurrentTblName, Program, Sector and HasProd6 from m_window; init resets
    // the window so that no test sees the flags another test set.
    TableWindow m_window;
};

namespace {

// The order of these columns matches the fields of each row in codeRows.
const QStringList codeColumns = {"GEO_ID", "FOOTID", "MFCODE", "CONKB", "GEOTYPE", "NAICS1997", "PSCODE",
                                 "BROAD", "PRODTYPE"};

// The data table's rows: one coded value of each kind per row.
QList<QStringList> codeRows()
{
    // The rows hold the edge cases: FOOTID "003" has no footnote, CONKB "Z" is not a valid value,
    // GEOTYPE "15" and "99" have no valid value, and PSCODE "42'10" contains a quote and has no
    // product row. The table also holds 428050 and 429051, one child each of the two large total
    // lines.
    return {
        {"01000US", "001", "311005", "A", "01", "4211", "42100", "1", "1"},
        {"04000US01", "002", "311010", "B", "02", "4212", "421001", "0", "1"},
        {"04000US02", "003", "311005", "A", "15", "4211", "4210011", "0", "2"},
        {"04000US04", "001", "311010", "B", "99", "4219", "42200", "1", "2"},
        {"04000US05", "001", "311005", "Z", "02", "4211", "42800", "1", "1"},
        {"04000US06", "001", "311005", "A", "02", "4211", "428050", "0", "1"},
        {"04000US08", "001", "311005", "A", "02", "4211", "42900", "1", "1"},
        {"04000US09", "001", "311005", "A", "02", "4211", "429051", "0", "1"},
        {"04000US10", "001", "311005", "A", "02", "4211", "42'10", "1", "1"},
    };
}

// pscode|parent|plevel|title
QList<QStringList> productRows()
{
    // The top-level products are those with an empty parent. 42100 has its child 421001 in the
    // data table, while 42200's only child, 422001, is absent from it.
    QList<QStringList> rows = {
        {"42100", "", "5", "Wholesale of durable goods"},
        {"421001", "42100", "6", "Motor vehicles"},
        {"421002", "42100", "6", "Furniture"},
        {"4210011", "421001", "7", "Passenger cars"},
        {"42200", "", "5", "Wholesale of nondurable goods"},
        {"422001", "42200", "6", "Paper"},
        {"42800", "", "5", "Total other wholesale"},
        {"42900", "", "5", "Total wholesale"},
    };
    // Large total lines: fifty children under 42800, fifty-one under 42900, the last one in the table.
    for (int i = 1; i <= 50; ++i)
        rows << QStringList{QStringLiteral("4280%1").arg(i, 2, 10, QLatin1Char('0')), "42800", "5", "Other line"};
    // The loops add codes "428001" to "428050" under 42800 and "429001" to "429051" under 42900,
    // all at level 5; for example, i = 7 gives "428007". Only 42900 passes fifty children, which
    // is why it loses its expand mark in productsOfASector while 42800 keeps it.
    for (int i = 1; i <= 51; ++i)
        rows << QStringList{QStringLiteral("4290%1").arg(i, 2, 10, QLatin1Char('0')), "42900", "5", "Line"};
    return rows;
}

} // namespace

void TestGridCodeTree::init()
{
    m_folder = std::make_unique<TempFolder>();
    // The flags, dictionary names and lookups are globals, so each test resets them here.
    // FootnoteHash maps "002" to an empty text, which is shown as "n/a".
    VKDFlag = false;
    SetDDNames(QString());
    FootnoteHash = Lookup();
    FootnoteHash.Add(QStringLiteral("Includes secondary products."), QStringLiteral("001"));
    FootnoteHash.Add(QString(), QStringLiteral("002"));
    MatFuelHash = Lookup();
    MatFuelHash.Add(QStringLiteral("Corn, shelled"), QStringLiteral("311005"));
    MatFuelHash.Add(QStringLiteral("Wheat"), QStringLiteral("311010"));
    // FldValueHash starts empty, so validValuesAreLoadedWithTheRoot can show that preparing the
    // root fills it.
    FldValueHash = Lookup();

    const QString products = m_folder->file(QStringLiteral("DD_PRODSERV.mdb"));
    writeTextTable(products, QStringLiteral("DD_PRODSERV"), {"PSCODE", "parent", "plevel", "LSCNAME"}, productRows());
    DbPRODSERV = openDataFile(products);
    ProdServHash = Lookup();
    // ProdServHash takes each product's title under its code, read from the same rows as the
    // DD_PRODSERV table.
    for (const QStringList& row : productRows())
        ProdServHash.Add(row.at(3), row.at(0));

    const QString validValues = m_folder->file(QStringLiteral("DD_VALIDVAL.mdb"));
    // Each valid value carries one flag per sector. "B" is false for Sector31 and true for
    // Sector42, the sector set on the window below.
    writeTable(validValues, QStringLiteral("DD_VALIDVAL"),
               {textColumn("fldname"), textColumn("fldvalue"), textColumn("lscname"), flagColumn("Sector31"),
                flagColumn("Sector42")},
               {{"CONKB", "A", "Manufacturing kind", true, true},
                {"CONKB", "B", "Wholesale kind", false, true},
                {"GEOTYPE", "01", "United States", true, true},
                {"GEOTYPE", "02", "State", true, true}});
    // DD_VALIDVALVKD holds the valid values used by the second edition; the numbers are written as
    // text.
    writeTable(validValues, QStringLiteral("DD_VALIDVALVKD"), {textColumn("fldname"), textColumn("fldvalue"),
                                                             textColumn("lscname")},
               {{"TRIPS", "2", "Two trips"}, {"TRIPS", "9", "Nine trips"}, {"TRIPS", "10", "Ten trips"}});
    DbVALIDVAL = openDataFile(validValues);

    const QString data = m_folder->file(QStringLiteral("data.mdb"));
    writeTextTable(data, DataTable, codeColumns, codeRows());
    m_data = openDataFile(data);

    m_window = TableWindow();
    m_window.CurrentTblName = DataTable;
    m_window.Program = QStringLiteral("TL");
    m_window.Sector = QStringLiteral("42");
    // forgetGridTree drops any tree state a previous walk left behind; tests call it again before
    // starting a second walk.
    forgetGridTree();
}

void TestGridCodeTree::cleanup()
{
    VKDFlag = false;
    SetDDNames(QString());
    forgetGridTree();
    m_data.reset();
    DbPRODSERV.reset();
    DbVALIDVAL.reset();
    m_folder.reset();
}

LoaderWalk TestGridCodeTree::walk(const QString& column, const QString& dictionaryTable)
{
    return LoaderWalk(
        [this, column](TreeNode* node, bool& answer) {
            // In the second edition the last character of the catalogue key is dropped, so
            // "AA0200N" reads the table "AA0200".
            const QString table = VKDFlag ? m_window.CurrentTblName.chopped(1) : m_window.CurrentTblName;
            GridCodePrepare(node, answer, column, table, m_window, m_data);
        },
        [this, column, dictionaryTable](FetchBuffer& buffer) {
            GridCodeFetch(buffer, column, QStringLiteral("Coded values"), m_window, dictionaryTable, m_data);
        },
        4); // a batch smaller than the lists: each fetch still reads them to the end
}

void TestGridCodeTree::valuesAndTheirTitles_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QStringList>("nodes");
    QTest::newRow("footnotes, an empty text and a missing one")
        << "FOOTID" << "DD_FOOTNOTES"
        << QStringList{"Includes secondary products.|001|001|3|0", "n/a|002|002|3|0", "003|003|003|3|0"};
    QTest::newRow("materials") << "MFCODE" << "DD_MATFUEL"
                               << QStringList{"311005 - Corn, shelled|311005|311005|3|0",
                                              "311010 - Wheat|311010|311010|3|0"};
    QTest::newRow("a bridge without titles of its own")
        << "NAICS1997" << "DD_NAICS2002BDG"
        << QStringList{"4211|4211|4211|3|0", "4212|4212|4212|3|0", "4219|4219|4219|3|0"};
}

void TestGridCodeTree::valuesAndTheirTitles()
{
    QFETCH(QString, column);
    QFETCH(QString, dictionary);
    QFETCH(QStringList, nodes);
    ShellRecorder shell;
    LoaderWalk w = walk(column, dictionary);
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), "Coded values|" + column + "||1|0");
    const int before = w.fetches;
    QCOMPARE(w.expand(root), nodes);
    // Each fetch asks for batches of four, but the whole list comes back in the first call, which
    // shows the fetch reads past the batch size.
    QCOMPARE(w.fetches - before, 2); // all values in one call, then a call that adds nothing
    QVERIFY(shell.errors.isEmpty());
}

void TestGridCodeTree::validValuesAreLoadedWithTheRoot()
{
    LoaderWalk conkb = walk(QStringLiteral("CONKB"), QStringLiteral("DD_VALIDVAL"));
    TreeNode* root = conkb.start();
    // The hash was emptied in init, so finding "B" right after start shows that the valid values
    // are read when the root is prepared.
    QCOMPARE(FldValueHash.Item(QStringLiteral("B")), QStringLiteral("Wholesale kind"));
    // "Z" is not a valid value of the field: it is shown as it stands.
    QCOMPARE(conkb.expand(root), (QStringList{"Manufacturing kind|A|A|3|0", "Wholesale kind|B|B|3|0", "Z|Z|Z|3|0"}));

    // Only the types below "15" are listed, titled from the field's own values.
    forgetGridTree();
    // The CONKB tree is dropped first, so this walk starts from a fresh root.
    LoaderWalk types = walk(QStringLiteral("GEOTYPE"), QStringLiteral("DD_VALIDVAL"));
    QCOMPARE(types.expand(types.start()), (QStringList{"United States|01|01|3|0", "State|02|02|3|0"}));
}

void TestGridCodeTree::aColumnWithoutValuesHasNoChildren()
{
    const QString data = m_folder->file(QStringLiteral("empty.mdb"));
    // The same table with no rows: the root expands to nothing, and the check below shows no
    // recordset is left open in rsGridTree.
    writeTextTable(data, DataTable, codeColumns, {});
    m_data = openDataFile(data);
    LoaderWalk w = walk(QStringLiteral("FOOTID"), QStringLiteral("DD_FOOTNOTES"));
    TreeNode* root = w.start();
    QVERIFY(w.expand(root).isEmpty());
    QVERIFY(!rsGridTree);
}

void TestGridCodeTree::theSecondEditionListsWholeNumbers()
{
    VKDFlag = true;
    SetDDNames(QStringLiteral("VKD"));
    const QString data = m_folder->file(QStringLiteral("vkd.mdb"));
    // The catalogue key carries one character more than the table.
    writeTextTable(data, QStringLiteral("AA0200"), {"TRIPS"}, {{"10"}, {"9"}, {"2"}, {"9"}});
    m_data = openDataFile(data);
    m_window.CurrentTblName = QStringLiteral("AA0200N");
    LoaderWalk w = walk(QStringLiteral("TRIPS"), QStringLiteral("DD_VALIDVALVKD"));
    QCOMPARE(w.expand(w.start()), (QStringList{"Two trips|2|2|3|0", "Nine trips|9|9|3|0", "Ten trips|10|10|3|0"}));
}

void TestGridCodeTree::productsOfASector()
{
    ShellRecorder shell;
    LoaderWalk w = walk(QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    TreeNode* root = w.start();
    // Top-level products carry no tag; they are expandable when a child occurs in the table,
    // except a total line of more than fifty children of level 5.
    QCOMPARE(w.expand(root), (QStringList{"42'10|42'10||3|0",
                                          "42100 Wholesale of durable goods|42100||1|0",
                                          "42200 Wholesale of nondurable goods|42200||3|0",
                                          "42800 Total other wholesale|42800||1|0",
                                          "42900 Total wholesale|42900||3|0"}));
    // ProdChildSQL keeps the last child query built, the one for 42900, the last top-level product
    // in DD_PRODSERV.
    QCOMPARE(ProdChildSQL, QStringLiteral("SELECT pscode,plevel from DD_PRODSERV where parent = '42900'"));
    QVERIFY(shell.errors.isEmpty());

    // Below the top: the children in the table, expandable by the length of their codes.
    TreeNode* durable = LoaderWalk::child(root, QStringLiteral("42100"));
    // Below the top level each node's tag equals its code.
    QCOMPARE(w.expand(durable), QStringList{"421001 Motor vehicles|421001|421001|1|0"});
    TreeNode* vehicles = LoaderWalk::child(durable, QStringLiteral("421001"));
    QCOMPARE(w.expand(vehicles), QStringList{"4210011 Passenger cars|4210011|4210011|1|0"});
    QVERIFY(w.expand(LoaderWalk::child(vehicles, QStringLiteral("4210011"))).isEmpty());
}

void TestGridCodeTree::productsOfManufacturing()
{
    // Manufacturing needs sector 31 and a table whose name matches CurrentTblName, so the same
    // rows are written under "TL0231A1".
    m_window.Sector = QStringLiteral("31");
    m_window.CurrentTblName = QStringLiteral("TL0231A1");
    const QString data = m_folder->file(QStringLiteral("mfg.mdb"));
    QList<QStringList> rows = codeRows();
    writeTextTable(data, QStringLiteral("TL0231A1"), codeColumns, rows);
    m_data = openDataFile(data);

    // Without six-digit products the top level is product type 2.
    LoaderWalk typeTwo = walk(QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    // The rows with PRODTYPE 2 carry 4210011 and 42200, the two nodes listed here.
    QCOMPARE(typeTwo.expand(typeTwo.start()), (QStringList{"4210011 Passenger cars|4210011||3|0",
                                                         "42200 Wholesale of nondurable goods|42200||3|0"}));

    forgetGridTree();
    m_window.HasProd6 = true;
    LoaderWalk w = walk(QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    TreeNode* root = w.start();
    // Before it is expanded, the root has no children.
    QCOMPARE(LoaderWalk::keysOf(root), QStringList());
    QCOMPARE(w.expand(root).size(), 7);
    // In manufacturing every level counts its children in the table and leaves the tag unset.
    TreeNode* durable = LoaderWalk::child(root, QStringLiteral("42100"));
    QCOMPARE(w.expand(durable), QStringList{"421001 Motor vehicles|421001||1|0"});
    TreeNode* vehicles = LoaderWalk::child(durable, QStringLiteral("421001"));
    // 4210011 has no children in DD_PRODSERV, so it differs from the nodes above it in the fourth
    // field.
    QCOMPARE(w.expand(vehicles), QStringList{"4210011 Passenger cars|4210011||3|0"});
}

NELBO_TEST_MAIN(TestGridCodeTree)
#include "tst_gridcodetree.moc"
