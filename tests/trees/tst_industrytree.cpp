// The five trees over the industry, product and valid-value dictionaries: the NAICS industry
// tree with its exclusion lists, the business-owners tree, the product-line and revenue-line
// trees and the valid-value tree.

#include "filterfixture.h"
#include "linewalk.h"
#include "testsupport.h"

#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "trees/industrytree.h"
#include "trees/searchhooks.h"

using namespace nelbo;
using namespace nelbo::test;

class TestIndustryTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void naicsSectors_data();
    void naicsSectors();
    void childrenOfACodeAllInOneCall();
    void the1997Table();
    void businessOwners();
    void productLines_data();
    void productLines();
    void aProductLineRootWithoutRows();
    void validValues_data();
    void validValues();
    void validValuesInBatches();

private:
    // Temporary folder holding the NAICS, product and valid-value dictionaries.
    std::unique_ptr<TempFolder> m_folder;
    // Every name passed to the SetSearchPRODFldName hook, in call order.
    QStringList m_prodFldNames;
};

namespace {

// code|parent|level|short title
const char* const naicsRows[] = {
    "00||2|All sectors",         "000000||2|Total",          "11||2|Agriculture",  "21||2|Mining",
    "22||2|Utilities",           "23||2|Construction",       "31-33||2|Manufacturing", "42||2|Wholesale trade",
    "95||2|Auxiliaries",         "99||2|Unclassified",       "311|31-33|3|Food mfg", "312|31-33|3|Beverage mfg",
    "313|31-33|3|Textile mills", "314|31-33|3|",             "3111|311|4|Animal food mfg",
};

void writeNaics(const QString& file, const QString& year, const QString& suffix)
{
    QList<QStringList> rows;
    for (const char* line : naicsRows) {
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('|'));
        // An empty title stays empty in both years, so 314 gets no suffix; other titles become,
        // for example, "Food mfg 97".
        rows << QStringList{f.at(0), f.at(1), f.at(2), f.at(3).isEmpty() ? QString() : f.at(3) + suffix};
    }
    writeTextTable(file, "DD_NAICS" + year, {"NAICS" + year, "parent", "indlevel", "short_ttl"}, rows, true);
}

// Both callbacks get allSectors and the table. The batch count is 3, one fewer than the four
// children of 31-33.
LoaderWalk naicsWalk(bool allSectors, const QString& caption, const QString& column, const QString& table)
{
    return LoaderWalk(
        [=](TreeNode* node, bool& answer) { IndPrepare(node, answer, column, table, allSectors); },
        [=](FetchBuffer& buffer) { IndFetch(buffer, caption, table, allSectors); }, 3);
}

} // namespace

void TestIndustryTree::init()
{
    m_folder = std::make_unique<TempFolder>();
    SetDDNames(QString());
    writeNaics(m_folder->file(QStringLiteral("DD_NAICS2002.mdb")), QStringLiteral("2002"), QString());
    writeNaics(m_folder->file(QStringLiteral("DD_NAICS1997.mdb")), QStringLiteral("1997"), QStringLiteral(" 97"));
    DbNAICS2002 = openDataFile(m_folder->file(QStringLiteral("DD_NAICS2002.mdb")));
    DbNAICS1997 = openDataFile(m_folder->file(QStringLiteral("DD_NAICS1997.mdb")));

    const QString products = m_folder->file(QStringLiteral("DD_PRODSERV.mdb"));
    // Expected nodes keep the BLFLAG 1 PRODLINE rows for manufacturing and the BLFLAG 1 COMMLINE
    // and MRCHLINE rows for trade. Both REVLINE rows are kept whatever their flag, while 3111110
    // and 42150 appear in no list.
    writeTextTable(products, QStringLiteral("DD_PRODSERV"), {"PSCODE", "LSCNAME", "PLEVEL", "FLDNAME", "BLFLAG"},
                   {{"311111", "Dog and cat food", "6", "PRODLINE", "1"},
                    {"311119", "Other animal food", "6", "PRODLINE", "1"},
                    {"3111110", "Dog food", "7", "PRODLINE", "0"},
                    {"42100", "Durable goods", "5", "COMMLINE", "1"},
                    {"42150", "Durable goods detail", "5", "COMMLINE", "0"},
                    {"44100", "Motor vehicles", "5", "MRCHLINE", "1"},
                    {"48100", "Passenger transport", "5", "REVLINE", "0"},
                    {"48200", "Freight transport", "5", "REVLINE", "1"}});
    DbPRODSERV = openDataFile(products);

    const QString validValues = m_folder->file(QStringLiteral("DD_VALIDVAL.mdb"));
    // Each field has a title row, TITLE for CONKB and lower-case title for CONTYPE; neither is
    // expected as a node.
    writeTextTable(validValues, QStringLiteral("DD_VALIDVAL"), {"FLDNAME", "FLDVALUE", "LSCNAME"},
                   {{"CONKB", "A", "New single-family"},
                    {"CONKB", "B", "New multifamily"},
                    {"CONKB", "C", "New commercial"},
                    {"CONKB", "S", "Additions"},
                    {"CONKB", "TITLE", "Construction Kind of Business"},
                    {"CONKB", "U", "Maintenance"},
                    {"CONKB", "V", "Repair"},
                    {"CONKB", "W", "Other"},
                    {"CONTYPE", "B", "Buildings"},
                    {"CONTYPE", "H", "Highways"},
                    {"CONTYPE", "title", "Type of Construction"}});
    DbVALIDVAL = openDataFile(validValues);

    m_prodFldNames.clear();
    // Records each field name the search hook receives; validValues checks the last one.
    SetSearchPRODFldName = [this](const QString& name) { m_prodFldNames << name; };
    // Cleared so each test starts without an industry record set.
    rsIndTree.reset();
}

void TestIndustryTree::cleanup()
{
    // The hook captures this, so it is cleared before the fixture's members are reset.
    SetSearchPRODFldName = nullptr;
    rsIndTree.reset();
    DbNAICS2002.reset();
    DbNAICS1997.reset();
    DbPRODSERV.reset();
    DbVALIDVAL.reset();
    m_folder.reset();
}

void TestIndustryTree::naicsSectors_data()
{
    QTest::addColumn<bool>("allSectors");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("codes");
    // With allSectors true, every level-2 row is kept, the totals 00 and 000000 and the codes 95
    // and 99 included.
    QTest::newRow("the picker lists every sector")
        << true << "NAICS Industry 2002"
        << QStringList{"00", "000000", "11", "21", "22", "23", "31-33", "42", "95", "99"};
    // Without allSectors, 00, 000000, 11, 95 and 99 all drop out.
    QTest::newRow("quick reports leave out totals and the unpublished")
        << false << "NAICS Industry (Tollaby)" << QStringList{"21", "22", "23", "31-33", "42"};
    // This caption also drops 21, 23 and 31-33, leaving only 22 and 42.
    QTest::newRow("a caption naming mining leaves out the goods sectors")
        << false << "Products by Industry (Except Manufacturing, Mining and Construction)"
        << QStringList{"22", "42"};
}

void TestIndustryTree::naicsSectors()
{
    QFETCH(bool, allSectors);
    QFETCH(QString, caption);
    QFETCH(QStringList, codes);
    LoaderWalk w = naicsWalk(allSectors, caption, QStringLiteral("NAICS2002"), TblNAICS2002);
    TreeNode* root = w.start();
    // The root key is NAICS and its text is the caption, whichever table is passed.
    QCOMPARE(LoaderWalk::describe(root), caption + QStringLiteral("|NAICS||2|12"));
    const QStringList nodes = w.expand(root);
    QCOMPARE(codesOf(nodes), codes);
    // 22 is a leaf in every row because no row names it as parent. 31-33, parent of 311 to 314,
    // shows 1 wherever it is kept.
    QVERIFY(nodes.contains(QStringLiteral("22 Utilities|22|22|3|10")));
    QVERIFY(nodes.contains(QStringLiteral("31-33 Manufacturing|31-33|31-33|1|10")) || !codes.contains("31-33"));
}

void TestIndustryTree::childrenOfACodeAllInOneCall()
{
    LoaderWalk w = naicsWalk(true, QStringLiteral("NAICS Industry 2002"), QStringLiteral("NAICS2002"), TblNAICS2002);
    TreeNode* root = w.start();
    w.expand(root);
    TreeNode* manufacturing = LoaderWalk::child(root, QStringLiteral("31-33"));
    // fetches counts every fetch call, so the difference covers this expansion alone.
    const int before = w.fetches;
    // Four children though a batch asks for three; an empty title leaves the code and a blank.
    QCOMPARE(w.expand(manufacturing), (QStringList{"311 Food mfg|311|311|1|10", "312 Beverage mfg|312|312|3|10",
                                                   "313 Textile mills|313|313|3|10", "314 |314|314|3|10"}));
    QCOMPARE(w.fetches - before, 2);
    // 311 showed 1 because 3111 lies below it; 3111 itself is a leaf.
    QCOMPARE(w.expand(LoaderWalk::child(manufacturing, QStringLiteral("311"))),
             QStringList{"3111 Animal food mfg|3111|3111|3|10"});
}

void TestIndustryTree::the1997Table()
{
    LoaderWalk w = naicsWalk(true, QStringLiteral("NAICS Industry 1997"), QStringLiteral("NAICS1997"), TblNAICS1997);
    TreeNode* root = w.start();
    w.expand(root);
    // The 1997 table gives the same tree, with titles carrying the " 97" suffix.
    QCOMPARE(w.expand(LoaderWalk::child(root, QStringLiteral("31-33"))).first(),
             QStringLiteral("311 Food mfg 97|311|311|1|10"));
}

void TestIndustryTree::businessOwners()
{
    LoaderWalk w(
        [](TreeNode* node, bool& answer) {
            OwnerIndPrepare(node, answer, QStringLiteral("NAICS2002"), TblNAICS2002, true);
        },
        [](FetchBuffer& buffer) { OwnerIndFetch(buffer, QStringLiteral("ignored"), TblNAICS2002, true); });
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("NAICS Industry (Grennick)|NAICS||2|12"));
    // This tree keeps 00 and 99 but leaves out 000000 and 95, unlike the full NAICS picker.
    QCOMPARE(codesOf(w.expand(root)), (QStringList{"00", "11", "21", "22", "23", "31-33", "42", "99"}));
}

void TestIndustryTree::productLines_data()
{
    QTest::addColumn<int>("kind"); // 0 manufacturing, 1 trade, 2 revenue
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("nodes");
    QTest::newRow("manufacturing and mining")
        << 0 << "Industry by Products (Manufacturing and Mining Sectors)"
        << QStringList{"311111 Dog and cat food|311111|311111|0|0", "311119 Other animal food|311119|311119|0|0"};
    QTest::newRow("wholesale and retail")
        << 1 << "Industry by Products (Wholesale, Retail, and Accommodation and Food Services Sectors)"
        << QStringList{"42100 Durable goods|42100|42100|0|0", "44100 Motor vehicles|44100|44100|0|0"};
    QTest::newRow("revenue lines")
        << 2 << "Industry by Products (All Other Sectors (Except Construction))"
        << QStringList{"48100 Passenger transport|48100|48100|0|0", "48200 Freight transport|48200|48200|0|0"};
}

void TestIndustryTree::productLines()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, nodes);
    LoaderWalk w = productLineWalk(kind, 1); // batches of Count + 1: two lines in one call
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), caption + QStringLiteral("|ProdSer||2|12"));
    const int before = w.fetches;
    // Each list holds only the lines of its own kind, and every entry ends in 0|0, unlike the
    // NAICS nodes.
    QCOMPARE(w.expand(root), nodes);
    QCOMPARE(w.fetches - before, 2);
}

void TestIndustryTree::aProductLineRootWithoutRows()
{
    const QString empty = m_folder->file(QStringLiteral("empty.mdb"));
    // Same columns with no rows, opened in place of the product dictionary.
    writeTextTable(empty, QStringLiteral("DD_PRODSERV"), {"PSCODE", "LSCNAME", "PLEVEL", "FLDNAME", "BLFLAG"}, {});
    DbPRODSERV = openDataFile(empty);
    LoaderWalk w([](TreeNode* node, bool& answer) { ProdLinePrepare(node, answer, TblPRODSERV, true); },
                 [](FetchBuffer& buffer) { ProdLineFetch(buffer, true); });
    // An empty product table leaves the root with no children.
    QVERIFY(w.expand(w.start()).isEmpty());
}

void TestIndustryTree::validValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("nodes");
    QTest::newRow("construction kind of business")
        << "CONKB" << "Construction Kind of Business"
        << QStringList{"A New single-family|A|A|3|0", "B New multifamily|B|B|3|0", "C New commercial|C|C|3|0",
                       "S Additions|S|S|3|0",          "U Maintenance|U|U|3|0",     "V Repair|V|V|3|0",
                       "W Other|W|W|3|0"};
    QTest::newRow("type of construction")
        << "CONTYPE" << "Type of Construction" << QStringList{"B Buildings|B|B|3|0", "H Highways|H|H|3|0"};
}

void TestIndustryTree::validValues()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QStringList, nodes);
    LoaderWalk w([field](TreeNode* node, bool& answer) { ValidValPrepare(field, node, answer); },
                 [caption](FetchBuffer& buffer) { ValidValFetch(buffer, caption); });
    TreeNode* root = w.start();
    // The root text is the caption, keyed Title.
    QCOMPARE(LoaderWalk::describe(root), caption + QStringLiteral("|Title||2|0"));
    // Preparing the root does not expand it; the nodes come only from expand.
    QVERIFY(!root->Expanded());
    QCOMPARE(w.expand(root), nodes);
    // Preparing passes the field to the search hook, so it must be the last name recorded.
    QVERIFY(!m_prodFldNames.isEmpty());
    QCOMPARE(m_prodFldNames.last(), field);
}

void TestIndustryTree::validValuesInBatches()
{
    // Batches of Count + 5 = 6 records; the "Title" row counts but shows nothing.
    LoaderWalk w([](TreeNode* node, bool& answer) { ValidValPrepare(QStringLiteral("CONKB"), node, answer); },
                 [](FetchBuffer& buffer) { ValidValFetch(buffer, QStringLiteral("Construction Kind of Business")); },
                 1);
    TreeNode* root = w.start();
    // The first batch of six reads A, B, C, S, TITLE and U, showing five.
    QVERIFY(w.fetchOneBatch(root));
    QCOMPARE(codesOf(LoaderWalk::describeChildren(root)), (QStringList{"A", "B", "C", "S", "U"}));
    // Only V and W remain, so the second batch is short.
    QVERIFY(w.fetchOneBatch(root));
    QCOMPARE(codesOf(LoaderWalk::describeChildren(root)), (QStringList{"A", "B", "C", "S", "U", "V", "W"}));
    // Nothing is left, so a third batch reports false.
    QVERIFY(!w.fetchOneBatch(root));
}

NELBO_TEST_MAIN(TestIndustryTree)
#include "tst_industrytree.moc"
