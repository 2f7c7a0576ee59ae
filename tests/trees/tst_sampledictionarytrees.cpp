// The product, industry, product-line, revenue-line and valid-value trees walked on the
// sample disc with its reference data loaded as start-up loads it.

#include "linewalk.h"
#include "samplereference.h"
#include "testsupport.h"

#include "refdata/ddnames.h"
#include "trees/industrytree.h"
#include "trees/prodservtree.h"
#include "trees/searchhooks.h"

using namespace nelbo;
using namespace nelbo::test;

// Walks the dictionary-driven trees over the sample disc's first-edition reference data. The data
// is loaded once for the whole class and closed at the end.
class TestSampleDictionaryTrees : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void productsBySector();
    void naicsTrees_data();
    void naicsTrees();
    void naicsChildren();
    void businessOwnersIndustries();
    void productAndRevenueLines_data();
    void productAndRevenueLines();
    void validValues_data();
    void validValues();

private:
    SampleReference m_reference;
    // Names passed to the SetSearchPRODFldName hook, in call order. Each test clears it before the
    // calls it checks.
    QStringList m_prodFldNames;
};

void TestSampleDictionaryTrees::initTestCase()
{
    // Without the built sample disc every test is skipped, not failed.
    if (!m_reference.load(Edition::First))
        QSKIP("the sample disc has not been built");
    // Loading must report no error codes at all.
    QCOMPARE(m_reference.errors, QList<long>());
    // The hook captures this and is cleared in cleanupTestCase before the reference data is
    // closed.
    SetSearchPRODFldName = [this](const QString& name) { m_prodFldNames << name; };
}

void TestSampleDictionaryTrees::cleanupTestCase()
{
    SetSearchPRODFldName = nullptr;
    m_reference.close();
}

void TestSampleDictionaryTrees::productsBySector()
{
    QString column;
    // column is captured by reference, so it holds whatever ProdServPrepare last chose.
    LoaderWalk w([&column](TreeNode* node, bool& answer) { ProdServPrepare(node, answer, column); },
                 [](FetchBuffer& buffer) { ProdServFetch(buffer, QStringLiteral("Products and Services")); });
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("Products and Services|Title||2|0"));
    const QStringList sectors = w.expand(root);
    // The sample's sectors come in the same order as the fixture's, with IA last. Their captions
    // come from the sample lookups.
    QCOMPARE(codesOf(sectors), (QStringList{"21", "22", "31", "42", "44", "48", "51", "52", "53", "54", "55", "56",
                                            "61", "71", "72", "81", "IA"}));
    QCOMPARE(sectors.first(), QStringLiteral("Mining|21||2|0"));
    QCOMPARE(sectors.last(), QStringLiteral("Island Areas Tollaby|IA||2|0"));

    // Drops any earlier names, so only the retail expansion's hook call is compared.
    m_prodFldNames.clear();
    TreeNode* retail = LoaderWalk::child(root, QStringLiteral("44"));
    const QStringList lines = w.expand(retail);
    QCOMPARE(column, QStringLiteral("Sector44"));
    QCOMPARE(m_prodFldNames, QStringList{"PSCODE"});
    // Sector 44 has eight product lines. Only the first has children, so it shows child state 1,
    // and the second shows 3.
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines.first(), QStringLiteral("20100 Groceries and other foods for human consumption off the premises|"
                                           "20100|20100|1|0"));
    QCOMPARE(lines.at(1), QStringLiteral("20160 Automotive fuels|20160|20160|3|0"));
    QCOMPARE(w.expand(LoaderWalk::child(retail, QStringLiteral("20100"))),
             (QStringList{"201001 Fresh fruits and vegetables|201001|201001|3|0",
                          "201002 Meats, poultry, and seafood|201002|201002|3|0"}));

    TreeNode* islands = LoaderWalk::child(root, QStringLiteral("IA"));
    // The island areas mix five-digit lines with six-digit codes, drawn from several sectors.
    QCOMPARE(codesOf(w.expand(islands)), (QStringList{"20100", "20160", "311111", "312111", "72100", "72200"}));
    QCOMPARE(column, QStringLiteral("IA"));

    // Finer products of manufacturing, four levels down.
    TreeNode* manufacturing = LoaderWalk::child(root, QStringLiteral("31"));
    w.expand(manufacturing);
    // 311111 is a top-level line of sector 31. The next three expansions go one level deeper each:
    // 3111111, then 31111111, then 3111111101.
    TreeNode* petFood = LoaderWalk::child(manufacturing, QStringLiteral("311111"));
    QCOMPARE(codesOf(w.expand(petFood)), (QStringList{"3111111", "3111113", "3111115"}));
    TreeNode* canned = LoaderWalk::child(petFood, QStringLiteral("3111111"));
    // 31111111 expects child state 1 because it has the two ten-digit codes below it. 31111114
    // expects 3.
    QCOMPARE(w.expand(canned), (QStringList{"31111111 Dog food, canned|31111111|31111111|1|0",
                                            "31111114 Cat food, canned|31111114|31111114|3|0"}));
    QCOMPARE(codesOf(w.expand(LoaderWalk::child(canned, QStringLiteral("31111111")))),
             (QStringList{"3111111101", "3111111104"}));
}

void TestSampleDictionaryTrees::naicsTrees_data()
{
    QTest::addColumn<bool>("allSectors");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("sectors");
    // All 23 sector codes. published drops 00, 11, 95 and 99, leaving 19. services also drops 21,
    // 23 and 31-33, leaving 16.
    const QStringList every = {"00", "11", "21", "22", "23", "31-33", "42", "44-45", "48-49", "51", "52", "53",
                               "54", "55", "56", "61", "62", "71", "72", "81", "92", "95", "99"};
    QStringList published = every;
    for (const char* left : {"00", "11", "95", "99"})
        published.removeOne(QLatin1String(left));
    QStringList services = published;
    for (const char* left : {"21", "23", "31-33"})
        services.removeOne(QLatin1String(left));
    // Both picker rows pass allSectors true and expect every code. The quick-report rows pass
    // false and expect only the reduced lists.
    QTest::newRow("picker, 2002") << true << "NAICS Industry 2002" << "NAICS2002" << every;
    QTest::newRow("picker, 1997") << true << "NAICS Industry 1997" << "NAICS1997" << every;
    QTest::newRow("quick reports") << false << "NAICS Industry (Tollaby)" << "NAICS2002" << published;
    QTest::newRow("quick reports without mining")
        << false << "Products by Industry (Except Manufacturing, Mining and Construction)" << "NAICS2002" << services;
}

void TestSampleDictionaryTrees::naicsTrees()
{
    QFETCH(bool, allSectors);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    QFETCH(QStringList, sectors);
    // Any column other than NAICS1997 reads the 2002 table.
    const QString table = column == QLatin1String("NAICS1997") ? TblNAICS1997 : TblNAICS2002;
    LoaderWalk w([&](TreeNode* node, bool& answer) { IndPrepare(node, answer, column, table, allSectors); },
                 [&](FetchBuffer& buffer) { IndFetch(buffer, caption, table, allSectors); });
    TreeNode* root = w.start();
    // NAICS roots carry key "NAICS", child state 2 and font size 12, unlike the product root's 0.
    QCOMPARE(LoaderWalk::describe(root), caption + QStringLiteral("|NAICS||2|12"));
    const QStringList nodes = w.expand(root);
    QCOMPARE(codesOf(nodes), sectors);
    // 22 has subsectors, so it shows child state 1. 92 has none, so it shows 3. Both use font size
    // 10.
    QVERIFY(nodes.contains(QStringLiteral("22 Utilities|22|22|1|10")));
    QVERIFY(nodes.contains(QStringLiteral("92 Public administration|92|92|3|10")));
}

void TestSampleDictionaryTrees::naicsChildren()
{
    LoaderWalk w([](TreeNode* node, bool& answer) {
        // Same column, table and allSectors flag as the 1997 picker row of naicsTrees. Here the
        // walk goes below the sectors.
        IndPrepare(node, answer, QStringLiteral("NAICS1997"), TblNAICS1997, true);
    },
                 [](FetchBuffer& buffer) { IndFetch(buffer, QStringLiteral("NAICS Industry 1997"), TblNAICS1997, true); });
    TreeNode* root = w.start();
    w.expand(root);
    // The 1997 construction subsectors, below a sector queried like any code.
    TreeNode* construction = LoaderWalk::child(root, QStringLiteral("23"));
    QCOMPARE(w.expand(construction), (QStringList{"233 Building & general contracting|233|233|1|10",
                                                  "234 Heavy construction|234|234|1|10",
                                                  "235 Special trade contractors|235|235|1|10"}));
    TreeNode* manufacturing = LoaderWalk::child(root, QStringLiteral("31-33"));
    // The range key 31-33 returns its subsectors, beginning with 311.
    QCOMPARE(codesOf(w.expand(manufacturing)).first(), QStringLiteral("311"));
}

void TestSampleDictionaryTrees::businessOwnersIndustries()
{
    LoaderWalk w([](TreeNode* node, bool& answer) {
        OwnerIndPrepare(node, answer, QStringLiteral("NAICS2002"), TblNAICS2002, true);
    },
                 [](FetchBuffer& buffer) { OwnerIndFetch(buffer, QString(), TblNAICS2002, true); });
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("NAICS Industry (Grennick)|NAICS||2|12"));
    const QStringList nodes = w.expand(root);
    // Like the full picker list, but without 95: 22 codes.
    QCOMPARE(codesOf(nodes), (QStringList{"00", "11", "21", "22", "23", "31-33", "42", "44-45", "48-49", "51", "52",
                                          "53", "54", "55", "56", "61", "62", "71", "72", "81", "92", "99"}));
    // The all-sectors entry 00 is a leaf (child state 3).
    QCOMPARE(nodes.first(), QStringLiteral("00 All sectors|00|00|3|10"));
    QCOMPARE(w.expand(LoaderWalk::child(root, QStringLiteral("11"))),
             QStringList{"113 Forestry and logging|113|113|1|10"});
}

void TestSampleDictionaryTrees::productAndRevenueLines_data()
{
    QTest::addColumn<int>("kind"); // 0 manufacturing, 1 trade, 2 revenue
    QTest::addColumn<QString>("root");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("manufacturing and mining")
        << 0 << "Industry by Products (Manufacturing and Mining Sectors)|ProdSer||2|12"
        << QStringList{"201001", "201002", "211111", "212221", "212312", "311111", "311211", "312111", "312120",
                       "324110", "334111", "336111", "336112", "501001", "501002", "541001", "541002"};
    QTest::newRow("wholesale and retail")
        << 1 << "Industry by Products (Wholesale, Retail, and Accommodation and Food Services Sectors)|ProdSer||2|12"
        << QStringList{"20100", "20160", "20220", "20240", "20300", "20400", "20420", "20560",
                       "50100", "50200", "50430", "51410", "51480", "51710"};
    QTest::newRow("revenue lines")
        << 2 << "Industry by Products (All Other Sectors (Except Construction))|ProdSer||2|12"
        << QStringList{"22100", "48100", "48200", "51100", "51110", "51200", "52100", "53100",
                       "54100", "541001", "541002", "54200", "54300", "54400", "55100", "56100",
                       "61100", "62100", "62200", "71100", "72100", "72200", "72300", "81100"};
}

void TestSampleDictionaryTrees::productAndRevenueLines()
{
    QFETCH(int, kind);
    QFETCH(QString, root);
    QFETCH(QStringList, codes);
    // The root is compared with the caption row. Every line below it must end in "|0|0".
    LoaderWalk w = productLineWalk(kind, 4);
    TreeNode* top = w.start();
    QCOMPARE(LoaderWalk::describe(top), root);
    const QStringList lines = w.expand(top);
    // Lines mix five- and six-digit codes, in the order the loader returns them.
    QCOMPARE(codesOf(lines), codes);
    // Leaves without a child state or a font size of their own.
    for (const QString& line : lines)
        QVERIFY2(line.endsWith(QLatin1String("|0|0")), qPrintable(line));
}

void TestSampleDictionaryTrees::validValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("nodes");
    // All eight construction kinds are leaves with font size 0.
    QTest::newRow("CONKB") << "CONKB" << "Construction Kind of Business"
                           << QStringList{"01 Single-family housing|01|01|3|0",
                                          "02 Multifamily housing|02|02|3|0",
                                          "03 Industrial buildings|03|03|3|0",
                                          "04 Commercial and institutional buildings|04|04|3|0",
                                          "05 Highways, streets, and bridges|05|05|3|0",
                                          "06 Water and sewer lines|06|06|3|0",
                                          "07 Electrical work|07|07|3|0",
                                          "08 Plumbing and HVAC work|08|08|3|0"};
    QTest::newRow("CONTYPE") << "CONTYPE" << "Type of Construction"
                             << QStringList{"1 New construction|1|1|3|0",
                                            "2 Additions, alterations, or reconstruction|2|2|3|0",
                                            "3 Maintenance and repair|3|3|3|0", "9  |9|9|3|0"};
}

void TestSampleDictionaryTrees::validValues()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QStringList, nodes);
    m_prodFldNames.clear();
    LoaderWalk w([&](TreeNode* node, bool& answer) { ValidValPrepare(field, node, answer); },
                 [&](FetchBuffer& buffer) { ValidValFetch(buffer, caption); }, 2);
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), caption + QStringLiteral("|Title||2|0"));
    QCOMPARE(w.expand(root), nodes);
    // The last hook call names the field whose valid values were listed.
    QCOMPARE(m_prodFldNames.last(), field);
}

NELBO_TEST_MAIN(TestSampleDictionaryTrees)
#include "tst_sampledictionarytrees.moc"
