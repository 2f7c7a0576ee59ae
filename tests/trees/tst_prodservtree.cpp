// The products-and-services tree: the fixed sectors and the island areas, the product lines
// of each from the products dictionary, finer products below them, batches in both directions.

#include "filterfixture.h"
#include "loaderwalk.h"
#include "testsupport.h"

#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/lookups.h"
#include "trees/dyntree.h"
#include "trees/prodservtree.h"
#include "trees/searchhooks.h"

using namespace nelbo;
using namespace nelbo::test;

// Each test writes a fresh DD_PRODSERV table into a temporary folder, points the products
// dictionary and the sector and program lookups at it, and walks the products-and-services loaders
// over it with a LoaderWalk.
class TestProdServTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theRootHoldsTheSectorsAndTheIslandAreas();
    void aSectorListsItsProductLines_data();
    void aSectorListsItsProductLines();
    void finerProductsBelowAProduct();
    void aSectorWithoutProductsHasNoChildren();
    void batches_data();
    void batches();

private:
    // Builds a LoaderWalk around the two product loaders. The prepare callback stores the column
    // ProdServPrepare chooses in m_column, so a test can check which sector column was queried.
    // The fetch callback always uses the root caption "Products and Services". batchCount and
    // backwards are passed straight through to the walk.
    LoaderWalk walk(int batchCount = 32, bool backwards = false);

    // Created anew in init, so each test writes its own table file. cleanup drops it only after
    // the connection to that file is gone.
    std::unique_ptr<TempFolder> m_folder;
    // Output argument of ProdServPrepare. It is cleared in init, so a comparison sees only the
    // column picked during the current test's walk.
    QString m_column;
    // Every name handed to the SetSearchPRODFldName hook while the hook belongs to this object, in
    // call order.
    QStringList m_prodFldNames;
};

namespace {

// The order here sets both the order of the Sector flag columns and the order of SectorHash
// entries. theRootHoldsTheSectorsAndTheIslandAreas expects the root's children in this same order,
// with the island areas after them.
const QStringList sectors = {"21", "22", "31", "42", "44", "48", "51", "52",
                             "53", "54", "55", "56", "61", "71", "72", "81"};

// pscode|parent|blflag|sectors that publish it|title
const char* const productRows[] = {
    "21100||1|21|Crude petroleum and natural gas",
    "21110|21100|0||Crude petroleum",
    "21111|21110|0||Light crude",
    "21120|21100|0||Natural gas",
    "31100||1|31|Food products",
    "42100||1|42|Durable goods sales",
    "42200||1|42|Nondurable goods sales",
    "42300||1|42|Sales of farm products",
    "42400||1|42|Sales of chemicals",
    "42500||1|42,IA|Sales of petroleum products",
    "42110|42100|0||Motor vehicle sales",
    "72100||1|72,IA|Meals and beverages",
};

} // namespace

void TestProdServTree::init()
{
    m_folder = std::make_unique<TempFolder>();
    SetDDNames(QString());
    // The row built below must follow this column order: the four text columns, then one flag per
    // entry of sectors, then IA.
    QStringList columns = {"PSCODE", "parent", "BLFLAG", "LSCNAME"};
    QList<jet::ColumnDef> defs;
    for (const QString& c : columns)
        defs << textColumn(c, 60);
    for (const QString& s : sectors)
        defs << flagColumn("Sector" + s);
    defs << flagColumn(QStringLiteral("IA"));
    QList<QVariantList> rows;
    ProdServHash = Lookup();
    // Fields split on '|' are code, parent, blflag, publishers and title. For example,
    // "42500||1|42,IA|..." gives an empty parent and sets Sector42 and IA to true, with every
    // other flag false.
    for (const char* line : productRows) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('|'));
        const QStringList publishers = f.at(3).split(QLatin1Char(','));
        QVariantList row = {f.at(0), f.at(1), f.at(2), f.at(4)};
        for (const QString& s : sectors)
            row << publishers.contains(s);
        row << publishers.contains(QStringLiteral("IA"));
        rows << row;
        // ProdServHash maps each title to its code for all twelve rows, the finer products
        // included.
        ProdServHash.Add(f.at(4), f.at(0));
    }
    const QString file = m_folder->file(QStringLiteral("DD_PRODSERV.mdb"));
    writeTable(file, QStringLiteral("DD_PRODSERV"), defs, rows);
    // DbPRODSERV is the shared connection the loaders read. cleanup resets it before the folder is
    // removed.
    DbPRODSERV = openDataFile(file);
    SectorHash = Lookup();
    // Each sector gets the caption "Sector NN survey". The root expansion is expected to show
    // exactly these captions with the bare code as key.
    for (const QString& s : sectors)
        SectorHash.Add("Sector " + s + " survey", s);
    ProgramHash = Lookup();
    ProgramHash.Add(QStringLiteral("Island Areas"), QStringLiteral("IA"));
    m_column.clear();
    m_prodFldNames.clear();
    // The hook captures this. cleanup sets it back to nullptr, so it is never called on a
    // destroyed test object.
    SetSearchPRODFldName = [this](const QString& name) { m_prodFldNames << name; };
    // Clears any recordset a previous test left in rsDynTree, so the walk starts without state
    // from before.
    rsDynTree.reset();
}

void TestProdServTree::cleanup()
{
    // Teardown goes from the hook, to the recordset, to the connection, to the folder. Each piece
    // is released before the thing it depends on.
    SetSearchPRODFldName = nullptr;
    rsDynTree.reset();
    DbPRODSERV.reset();
    m_folder.reset();
}

LoaderWalk TestProdServTree::walk(int batchCount, bool backwards)
{
    return LoaderWalk([this](TreeNode* node, bool& answer) { ProdServPrepare(node, answer, m_column); },
                      [](FetchBuffer& buffer) { ProdServFetch(buffer, QStringLiteral("Products and Services")); },
                      batchCount, backwards);
}

void TestProdServTree::theRootHoldsTheSectorsAndTheIslandAreas()
{
    // The root has 16 sectors plus the island areas, 17 children in all, against a batch count of
    // 4.
    LoaderWalk w = walk(4); // more nodes than a batch asks for, all in one call
    TreeNode* root = w.start();
    // The root shows the caption, the key "Title", child state 2 and font size 0.
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("Products and Services|Title||2|0"));
    QStringList expected;
    for (const QString& s : sectors)
        expected << "Sector " + s + " survey|" + s + "||2|0";
    expected << QStringLiteral("Island Areas|IA||2|0");
    QCOMPARE(w.expand(root), expected);
    // Listing the sectors and the island areas never reaches the product-field hook.
    QVERIFY(m_prodFldNames.isEmpty());
}

void TestProdServTree::aSectorListsItsProductLines_data()
{
    QTest::addColumn<QString>("sector");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("nodes");
    // Only 21100 has the Sector21 flag. Its children are not top-level product lines because their
    // publisher field is empty.
    QTest::newRow("mining") << "21" << "Sector21"
                            << QStringList{"21100 Crude petroleum and natural gas|21100|21100|1|0"};
    // 42100 expects child state 1 because 42110 names it as parent. The other lines have no
    // children, so they expect 3.
    QTest::newRow("wholesale") << "42" << "Sector42"
                               << QStringList{"42100 Durable goods sales|42100|42100|1|0",
                                              "42200 Nondurable goods sales|42200|42200|3|0",
                                              "42300 Sales of farm products|42300|42300|3|0",
                                              "42400 Sales of chemicals|42400|42400|3|0",
                                              "42500 Sales of petroleum products|42500|42500|3|0"};
    // The IA flag is set only on 42500 and 72100, so only those two appear, even though 42500 also
    // belongs to sector 42.
    QTest::newRow("island areas") << "IA" << "IA"
                                  << QStringList{"42500 Sales of petroleum products|42500|42500|3|0",
                                                 "72100 Meals and beverages|72100|72100|3|0"};
}

void TestProdServTree::aSectorListsItsProductLines()
{
    QFETCH(QString, sector);
    QFETCH(QString, column);
    QFETCH(QStringList, nodes);
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    // The root must be expanded first, or LoaderWalk::child would find no sector node to pick.
    w.expand(root);
    QCOMPARE(w.expand(LoaderWalk::child(root, sector)), nodes);
    QCOMPARE(m_column, column);
    // Expanding a sector calls the hook exactly once, with "PSCODE".
    QCOMPARE(m_prodFldNames, QStringList{"PSCODE"});
}

void TestProdServTree::finerProductsBelowAProduct()
{
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    w.expand(root);
    TreeNode* mining = LoaderWalk::child(root, QStringLiteral("21"));
    w.expand(mining);
    TreeNode* petroleum = LoaderWalk::child(mining, QStringLiteral("21100"));
    // 21110 gets child state 1 because 21111 names it as parent. 21120 has no child row, so it
    // gets 3.
    QCOMPARE(w.expand(petroleum), (QStringList{"21110 Crude petroleum|21110|21110|1|0",
                                               "21120 Natural gas|21120|21120|3|0"}));
    QCOMPARE(w.expand(LoaderWalk::child(petroleum, QStringLiteral("21110"))),
             QStringList{"21111 Light crude|21111|21111|3|0"});
}

void TestProdServTree::aSectorWithoutProductsHasNoChildren()
{
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    w.expand(root);
    // Names recorded during the root expansion are dropped, so only the expansion of sector 81 is
    // checked.
    m_prodFldNames.clear();
    QVERIFY(w.expand(LoaderWalk::child(root, QStringLiteral("81"))).isEmpty());
    // The column is still chosen for a sector with no flagged rows, but the hook is not called for
    // it.
    QCOMPARE(m_column, QStringLiteral("Sector81"));
    QVERIFY(m_prodFldNames.isEmpty());
}

void TestProdServTree::batches_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("forwards") << false;
    QTest::newRow("backwards") << true;
}

void TestProdServTree::batches()
{
    QFETCH(bool, backwards);
    // With batches of 2, the five wholesale lines take at least three fetches, so both the
    // batching and the direction are exercised.
    LoaderWalk w = walk(2, backwards);
    TreeNode* root = w.start();
    w.expand(root);
    QStringList codes;
    // Only the code field, the second '|'-separated field, is compared, so the order check ignores
    // captions and child states.
    for (const QString& line : w.expand(LoaderWalk::child(root, QStringLiteral("42"))))
        codes << line.section(QLatin1Char('|'), 1, 1);
    QStringList expected = {"42100", "42200", "42300", "42400", "42500"};
    if (backwards)
        std::reverse(expected.begin(), expected.end());
    QCOMPARE(codes, expected);
}

NELBO_TEST_MAIN(TestProdServTree)
#include "tst_prodservtree.moc"
