// The table window's filter trees walked over the sample disc's data files, with each table's
// catalogue row read into the window's members: geography (the island areas included, and ZIP
// codes in the zip-code edition), NAICS industries and coded columns.

#include "loaderwalk.h"
#include "samplereference.h"
#include "testsupport.h"

#include "refdata/lookups.h"
#include "trees/gridcodetree.h"
#include "trees/gridgeotree.h"
#include "trees/gridnaicstree.h"
#include "trees/gridtree.h"

using namespace nelbo;
using namespace nelbo::test;

// Opens sample-disc tables the way a table window does. The window's members are filled from each
// table's catalogue row, and the matching filter tree is walked over the table's data file.
class TestSampleFilterTrees : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void geographyOfTheNation();
    void geographyOfTheMetropolitanAreas();
    void geographyOfTheIslandAreas_data();
    void geographyOfTheIslandAreas();
    void naicsLevelPatternsAndRanges();
    void naicsOfSeriesI();
    void naics1997OfAComparativeTable();
    void codedColumns_data();
    void codedColumns();
    void productsOfManufacturing();
    void productsOfAllSectors();
    void zipCodesInTheZipCodeEdition(); // last: it loads the zip-code edition's reference data

private:
    // Opens a table of the disc as a table window does; the walk runs its filter tree.
    LoaderWalk openTree(const QString& table, const QString& column, const QString& dictionary);

    SampleReference m_reference;
    // Reset and refilled by every openTree call. A test that opens two tables therefore sees only
    // the second table's members afterwards.
    TableWindow m_window;
    // Connection to the open table's data file. The walks capture this through this, so it must
    // stay open while they run. cleanup releases it.
    jet::ConnectionPtr m_data;
};

void TestSampleFilterTrees::initTestCase()
{
    // Without the built sample disc every test is skipped. Loading must report no errors.
    if (!m_reference.load(Edition::First))
        QSKIP("the sample disc has not been built");
    QCOMPARE(m_reference.errors, QList<long>());
}

void TestSampleFilterTrees::cleanup()
{
    // Drops the grid loaders' recordset and the data connection between tests, so each test opens
    // its own.
    rsGridTree.reset();
    m_data.reset();
}

void TestSampleFilterTrees::cleanupTestCase()
{
    m_reference.close();
}

LoaderWalk TestSampleFilterTrees::openTree(const QString& table, const QString& column, const QString& dictionary)
{
    // A default-constructed window, so no member carries over from a previously opened table
    // before PubSerUpperCase is set.
    m_window = TableWindow();
    m_window.PubSerUpperCase = true;
    // Fills m_window from the table's catalogue row and returns the data connection. A null
    // connection ends the whole run through qFatal.
    m_data = openSampleTable(table, table, m_window);
    if (!m_data)
        qFatal("no data file %s on the sample disc", qPrintable(table));
    // The upper-cased dictionary name chooses the tree. DD_GEOREF gives the geography tree.
    // DD_NAICS names give the NAICS tree unless they end in BDG. Everything else gives the
    // coded-values tree. For example, DD_NAICS2002BDG starts with DD_NAICS but ends with BDG, so
    // the bridge columns get the "Coded values" root.
    const QString kind = dictionary.toUpper();
    if (kind == QLatin1String("DD_GEOREF"))
        return LoaderWalk(
            [this](TreeNode* node, bool& answer) {
                // Reads the table name from m_window at call time, after openSampleTable has set
                // it.
                GridGeoPrepare(node, answer, m_window.CurrentTblName, m_window, m_data);
            },
            [this, column](FetchBuffer& buffer) {
                GridGeoFetch(buffer, QStringLiteral("Geographic Area"), column, m_window, m_data);
            },
            8);
    if (kind.startsWith(QLatin1String("DD_NAICS")) && !kind.endsWith(QLatin1String("BDG")))
        return LoaderWalk(
            [this, column, dictionary](TreeNode* node, bool& answer) {
                GridNaicsPrepare(node, answer, m_window.CurrentTblName, m_window, m_data, column, dictionary);
            },
            [this, column](FetchBuffer& buffer) {
                GridNaicsFetch(buffer, QStringLiteral("NAICS code"), column, m_window, m_data);
            },
            8);
    return LoaderWalk(
        [this, column](TreeNode* node, bool& answer) {
            // GridCodePrepare takes the column before the table name, the reverse of
            // GridNaicsPrepare's order.
            GridCodePrepare(node, answer, column, m_window.CurrentTblName, m_window, m_data);
        },
        [this, column, dictionary](FetchBuffer& buffer) {
            // Only the coded-values fetch gets the dictionary name, along with the fixed caption
            // "Coded values".
            GridCodeFetch(buffer, column, QStringLiteral("Coded values"), m_window, dictionary, m_data);
        },
        8);
}

void TestSampleFilterTrees::geographyOfTheNation()
{
    // Records the errors shown during the walk. The test ends by requiring there are none.
    ShellRecorder shell;
    LoaderWalk w = openTree(QStringLiteral("TL0200A1"), QStringLiteral("GEO_ID"), QStringLiteral("DD_GEOREF"));
    TreeNode* root = w.start();
    // Geography roots show child state 1 and font size 0. Their key is the column name.
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("Geographic Area|GEO_ID||1|0"));
    QCOMPARE(w.expand(root), QStringList{"United States|01000US|01000US|1|10"});
    // The root has a single child, the nation, so Child(0) is it.
    TreeNode* us = root->Child(0);
    QCOMPARE(w.expand(us), (QStringList{"States|04000US|04000US|1|10",
                                        "Consolidated Cities|17000US|17000US|1|10",
                                        "Metropolitan Areas and Components|MSA|MSA|1|10"}));

    // Every state of the table, in batches; those with counties in the table are expandable.
    TreeNode* states = LoaderWalk::child(us, QStringLiteral("04000US"));
    const QStringList stateNodes = w.expand(states);
    // Fifty-one states arrive over several batches of 8 and are compared in order.
    QCOMPARE(stateNodes.size(), 51);
    // Alabama is a leaf (3). Alaska is expandable (1), and its third field carries a 02 in front
    // of its code.
    QCOMPARE(stateNodes.at(0), QStringLiteral("Alabama|04000US01|04000US01|3|10"));
    QCOMPARE(stateNodes.at(1), QStringLiteral("Alaska|04000US02|0204000US02|1|10"));
    QCOMPARE(stateNodes.last(), QStringLiteral("Wyoming|04000US56|04000US56|3|10"));

    TreeNode* alaska = LoaderWalk::child(states, QStringLiteral("04000US02"));
    // Alaska offers both a county group and a place group, each keyed by the level prefix plus the
    // state digits.
    QCOMPARE(w.expand(alaska), (QStringList{"Counties|05000US02|05000US02|1|10", "Places|E6000US02|E6000US02|1|10"}));
    QCOMPARE(w.expand(LoaderWalk::child(alaska, QStringLiteral("05000US02"))),
             (QStringList{"Anchorage Municipality|05000US02020|05000US02020|3|10",
                          "Fairbanks North Star Borough|05000US02090|05000US02090|3|10",
                          "Juneau City and Borough|05000US02110|05000US02110|3|10"}));
    // Place nodes carry 05 in front of their code in the third field, while their second field is
    // the plain code.
    QCOMPARE(w.expand(LoaderWalk::child(alaska, QStringLiteral("E6000US02"))),
             (QStringList{"Anchorage municipality|E6000US0203000|05E6000US0203000|3|10",
                          "Fairbanks city|E6000US0224230|05E6000US0224230|3|10",
                          "Juneau city and borough|E6000US0236400|05E6000US0236400|3|10"}));

    // Consolidated cities show their full titles and are leaves.
    QCOMPARE(w.expand(LoaderWalk::child(us, QStringLiteral("17000US"))),
             (QStringList{"Athens-Clarke County unified government, Georgia|17000US1303440|0417000US1303440|3|10",
                          "Augusta-Richmond County consolidated government, Georgia|17000US1304204|0417000US1304204|3|10"}));
    // Collected errors for the whole walk must be empty.
    QVERIFY(shell.errors.isEmpty());
}

void TestSampleFilterTrees::geographyOfTheMetropolitanAreas()
{
    LoaderWalk w = openTree(QStringLiteral("TL0200A1"), QStringLiteral("GEO_ID"), QStringLiteral("DD_GEOREF"));
    TreeNode* root = w.start();
    w.expand(root);
    // The nation node must be expanded before its MSA group can be looked up.
    w.expand(root->Child(0));
    TreeNode* metro = LoaderWalk::child(root->Child(0), QStringLiteral("MSA"));
    // Four groups below the metropolitan node, all expandable.
    QCOMPARE(w.expand(metro), (QStringList{"Combined Statistical Areas|33000US|33000US|1|10",
                                           "Metropolitan Statistical Areas|32000US|32000US|1|10",
                                           "Micropolitan Statistical Areas|31000US|31000US|1|10",
                                           "Metropolitan Divisions|31400US|31400US|1|10"}));

    // A combined area offers the metropolitan and micropolitan areas it has.
    TreeNode* csas = LoaderWalk::child(metro, QStringLiteral("33000US"));
    // Nine combined areas in this table.
    QCOMPARE(w.expand(csas).size(), 9);
    TreeNode* desMoines = LoaderWalk::child(csas, QStringLiteral("33000US218"));
    QCOMPARE(w.expand(desMoines), (QStringList{"Metropolitan Statistical Areas|32000US218|32000US218|1|10",
                                               "Micropolitan Statistical Areas|31000US218|31000US218|1|10"}));
    TreeNode* micros = LoaderWalk::child(desMoines, QStringLiteral("31000US218"));
    QCOMPARE(w.expand(micros), (QStringList{"Newton, IA|31000US35500|0931000US35500|1|10",
                                            "Pella, IA|31000US37800|0931000US37800|1|10"}));
    // A micropolitan area never offers divisions.
    QCOMPARE(w.expand(LoaderWalk::child(micros, QStringLiteral("31000US35500"))),
             QStringList{"Counties|05000US35500|05000US35500|1|10"});

    // A metropolitan area with divisions offers them after its counties.
    TreeNode* metros = LoaderWalk::child(metro, QStringLiteral("32000US"));
    // Twenty-four metropolitan areas.
    QCOMPARE(w.expand(metros).size(), 24);
    TreeNode* newYork = LoaderWalk::child(metros, QStringLiteral("32000US35620"));
    QCOMPARE(w.expand(newYork), (QStringList{"Counties|05000US35620|05000US35620|1|10",
                                             "Metropolitan Divisions|31400US35620|31400US35620|1|10"}));
    TreeNode* divisions = LoaderWalk::child(newYork, QStringLiteral("31400US35620"));
    QCOMPARE(w.expand(divisions),
             (QStringList{"Nassau-Suffolk, NY|31400US3562035004|1031400US3562035004|1|10",
                          "New York-White Plains-Wayne, NY-NJ|31400US3562035644|1031400US3562035644|1|10"}));
    TreeNode* nassau = LoaderWalk::child(divisions, QStringLiteral("31400US3562035004"));
    // Counties of a division are keyed by the division code appended to 05000US. The counties
    // themselves use plain county codes.
    QCOMPARE(w.expand(nassau), QStringList{"Counties|05000US3562035004|05000US3562035004|1|10"});
    QCOMPARE(w.expand(LoaderWalk::child(nassau, QStringLiteral("05000US3562035004"))),
             (QStringList{"Nassau County|05000US36059|05000US36059|3|10",
                          "Suffolk County|05000US36103|05000US36103|3|10"}));
}

void TestSampleFilterTrees::geographyOfTheIslandAreas_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QStringList>("groups");
    // Puerto Rico offers counties and places. Guam offers only counties.
    QTest::newRow("Puerto Rico") << "IA0200AP1" << "Puerto Rico|04000US72|0204000US72|1|10"
                                 << QStringList{"Counties|05000US72|05000US72|1|10", "Places|E6000US72|E6000US72|1|10"};
    QTest::newRow("Guam") << "IA0200AG1" << "Guam|04000US66|0204000US66|1|10"
                          << QStringList{"Counties|05000US66|05000US66|1|10"};
}

void TestSampleFilterTrees::geographyOfTheIslandAreas()
{
    QFETCH(QString, table);
    QFETCH(QString, area);
    QFETCH(QStringList, groups);
    LoaderWalk w = openTree(table, QStringLiteral("GEO_ID"), QStringLiteral("DD_GEOREF"));
    // The island-area tables' catalogue rows set the window's Program to IA.
    QCOMPARE(m_window.Program, QStringLiteral("IA"));
    TreeNode* root = w.start();
    // For island-area tables, the root holds an island-areas node in place of the nation.
    QCOMPARE(w.expand(root), QStringList{"Island Areas|04000IA|04000IA|1|10"});
    TreeNode* islands = root->Child(0);
    QCOMPARE(w.expand(islands), QStringList{area});
    // An island area offers the level groups of a state.
    TreeNode* island = islands->Child(0);
    QCOMPARE(w.expand(island), groups);
    const QStringList counties = w.expand(island->Child(0));
    QVERIFY(!counties.isEmpty());
    for (const QString& county : counties)
        QVERIFY2(county.section(QLatin1Char('|'), 1, 1).startsWith(QLatin1String("05000US") + area.section('|', 1, 1).mid(7)),
                 qPrintable(county));
}

void TestSampleFilterTrees::naicsLevelPatternsAndRanges()
{
    // The retail table, read with the 2002 dictionary.
    LoaderWalk w = openTree(QStringLiteral("TL0244A1"), QStringLiteral("NAICS2002"), QStringLiteral("DD_NAICS2002"));
    TreeNode* root = w.start();
    // The NAICS filter root shows child state 2, unlike the geography root's 1.
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("NAICS code|NAICS2002||2|0"));
    // The retail table's only two-character code is its range, at the head of the list.
    QCOMPARE(w.expand(root), (QStringList{"All Sectors (2-digit)|__|__|3|10",
                                          "All Subsectors (3-digit)|___|___|3|10",
                                          "All Industry Groups (4-digit)|____|____|3|10",
                                          "All Industries (5-digit)|_____|_____|3|10",
                                          "All US Industries (6-digit)|______|______|3|10",
                                          "44-45 Retail trade|44-45|44-45|1|0"}));
    TreeNode* retail = LoaderWalk::child(root, QStringLiteral("44-45"));
    // Only the subsectors present in the retail table appear below the range.
    QCOMPARE(codesOf(w.expand(retail)), (QStringList{"441", "442", "445", "447", "448", "452", "454"}));
    TreeNode* dealers = LoaderWalk::child(retail, QStringLiteral("441"));
    QCOMPARE(w.expand(dealers), (QStringList{"4411 Automobile dealers|4411|4411|1|10",
                                             "4413 Automotive parts, accessories, and tire stores|4413|4413|1|10"}));

    // The summary table starts with its total and its sectors, the ranges among them.
    LoaderWalk all = openTree(QStringLiteral("TL0200A1"), QStringLiteral("NAICS2002"), QStringLiteral("DD_NAICS2002"));
    // The second table reuses m_window and m_data, so from here on w refers to a replaced
    // connection and is not used again.
    const QStringList top = all.expand(all.start());
    QCOMPARE(top.size(), 5 + 19); // the level patterns, the total and the sectors
    // Index 5 is the first entry after the five level patterns: the total.
    QCOMPARE(top.at(5), QStringLiteral("00 Total for all sectors|00|00|3|10"));
    QVERIFY(top.contains(QStringLiteral("31-33 Manufacturing|31-33|31-33|1|10")));
    QVERIFY(top.contains(QStringLiteral("48-49 Transportation and warehousing|48-49|48-49|1|10")));
}

void TestSampleFilterTrees::naicsOfSeriesI()
{
    // Series "I": every code at the top level, all leaves but a range at the head of a batch.
    LoaderWalk w = openTree(QStringLiteral("TL0248I1"), QStringLiteral("NAICS2002"), QStringLiteral("DD_NAICS2002"));
    // The series-I table's catalogue row sets PubSer to "I".
    QCOMPARE(m_window.PubSer, QStringLiteral("I"));
    TreeNode* root = w.start();
    const QStringList top = w.expand(root);
    // The range follows the five patterns and is the one expandable entry. Every entry after it
    // must be a leaf with font size 10.
    QCOMPARE(top.at(5), QStringLiteral("48-49 Transportation and warehousing|48-49|48-49|1|0"));
    for (const QString& line : top.mid(6))
        QVERIFY2(line.endsWith(QLatin1String("|3|10")), qPrintable(line));
    QCOMPARE(codesOf(w.expand(LoaderWalk::child(root, QStringLiteral("48-49")))),
             (QStringList{"481", "484", "492", "493"}));

    // Without sectors or ranges the list starts with the shortest codes and no level patterns.
    LoaderWalk materials = openTree(QStringLiteral("TL0231I8"), QStringLiteral("NAICS2002"), QStringLiteral("DD_NAICS2002"));
    const QStringList codes = materials.expand(materials.start());
    // This table's first entry is a three-digit leaf, with no pattern entries ahead of it.
    QCOMPARE(codes.first(), QStringLiteral("311 Food manufacturing|311|311|3|10"));
}

void TestSampleFilterTrees::naics1997OfAComparativeTable()
{
    // Cleared first, so the check below shows that opening the 1997 tree is what fills it.
    Naics1997Hash.reset();
    LoaderWalk w = openTree(QStringLiteral("TL0200C1"), QStringLiteral("NAICS1997"), QStringLiteral("DD_NAICS1997"));
    TreeNode* root = w.start();
    w.expand(root);
    QVERIFY(Naics1997Hash);
    TreeNode* construction = LoaderWalk::child(root, QStringLiteral("23"));
    // Construction's 1997 subsectors come from the comparative table's own codes.
    QCOMPARE(codesOf(w.expand(construction)), (QStringList{"233", "234", "235"}));
    TreeNode* building = LoaderWalk::child(construction, QStringLiteral("233"));
    QCOMPARE(w.expand(building), (QStringList{"2331 Land subdivision and land development|2331|2331|1|10",
                                              "2332 Residential building construction|2332|2332|1|10"}));
}

void TestSampleFilterTrees::codedColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("dictionary");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("footnotes") << "TL0231I5" << "FOOTID" << "DD_FOOTNOTES"
                               << QStringList{"No footnote|||3|0",
                                              "Includes data for establishments that reported products of this class "
                                              "as secondary.|001|001|3|0"}
                               << 6;
    // Material captions put the code and " - " before the text.
    QTest::newRow("materials") << "TL0231I8" << "MATFUEL" << "DD_MATFUEL"
                               << QStringList{"311005 - Corn, shelled|311005|311005|3|0", "311010 - Wheat|311010|311010|3|0"}
                               << 14;
    QTest::newRow("kind of business") << "TL0223I1" << "CONKB" << "DD_VALIDVAL"
                                      << QStringList{"Single-family housing|01|01|3|0", "Multifamily housing|02|02|3|0"}
                                      << 8;
    QTest::newRow("type of construction") << "TL0223I1" << "CONTYPE" << "DD_VALIDVAL"
                                          << QStringList{"New construction|1|1|3|0",
                                                         "Additions, alterations, or reconstruction|2|2|3|0"}
                                          << 4;
    QTest::newRow("geography types below 15") << "TL0200A1" << "GEOTYPE" << "DD_VALIDVAL"
                                              << QStringList{"United States|01|01|3|0", "States|02|02|3|0"} << 10;
    // Bridge columns list codes with the code itself as caption.
    QTest::newRow("2002 bridge") << "TL0200C1" << "NAICS02BDG" << "DD_NAICS2002BDG"
                                 << QStringList{"00|00|00|3|0", "21|21|21|3|0"} << -1;
    QTest::newRow("1997 bridge") << "TL0200C1" << "NAICS97BDG" << "DD_NAICS1997BDG"
                                 << QStringList{"00|00|00|3|0", "21|21|21|3|0"} << -1;
}

void TestSampleFilterTrees::codedColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, dictionary);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    ShellRecorder shell;
    LoaderWalk w = openTree(table, column, dictionary);
    TreeNode* root = w.start();
    // Coded-values roots carry child state 1, font size 0 and the column as key.
    QCOMPARE(LoaderWalk::describe(root), "Coded values|" + column + "||1|0");
    // The count is taken after start, so the difference measures only the root's expansion.
    const int before = w.fetches;
    const QStringList nodes = w.expand(root);
    QCOMPARE(w.fetches - before, 2); // every value in one call
    QCOMPARE(nodes.mid(0, first.size()), first);
    // Bridge rows pass -1, so their length is not compared.
    if (count >= 0)
        QCOMPARE(nodes.size(), count);
    if (column == QLatin1String("FOOTID"))
        QVERIFY(nodes.contains(QStringLiteral("n/a|004|004|3|0")));
    // Opening and expanding the table must show no errors.
    QVERIFY(shell.errors.isEmpty());
}

void TestSampleFilterTrees::productsOfManufacturing()
{
    // An industry-series table lists all its products; every one counts its children.
    LoaderWalk w = openTree(QStringLiteral("TL0231I5"), QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    TreeNode* root = w.start();
    const QStringList top = w.expand(root);
    // At the top of a product filter tree the third field is empty. The child state shows whether
    // children exist.
    QCOMPARE(top.first(), QStringLiteral("00000000 Total value of product shipments|00000000||3|0"));
    QVERIFY(top.contains(QStringLiteral("311111 Dog and cat food|311111||1|0")));
    QVERIFY(top.contains(QStringLiteral("3111111101 Dog food, canned, in containers of 1 pound or less|3111111101||3|0")));
    // ProdChildSQL is left holding the child query for the last top-level code, selecting pscode
    // and plevel by parent.
    QCOMPARE(ProdChildSQL, "SELECT pscode,plevel from DD_PRODSERV where parent = '" + codesOf(top).last() + "'");
    TreeNode* petFood = LoaderWalk::child(root, QStringLiteral("311111"));
    // The canned entry is expandable (1). The dry and semimoist entries are leaves (3).
    QCOMPARE(w.expand(petFood), (QStringList{"3111111 Dog and cat food, canned|3111111||1|0",
                                             "3111113 Dog and cat food, dry|3111113||3|0",
                                             "3111115 Dog and cat food, semimoist|3111115||3|0"}));

    // The mining summary shows its one total; the vehicle table its six-digit lines.
    LoaderWalk mining = openTree(QStringLiteral("TL0221SX11"), QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    QCOMPARE(mining.expand(mining.start()),
             QStringList{"00000001 Total value of shipments and receipts for services|00000001||3|0"});
    LoaderWalk vehicles = openTree(QStringLiteral("PV0331VS101"), QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    // The vehicle table lists only its two six-digit lines, both leaves.
    QCOMPARE(vehicles.expand(vehicles.start()),
             (QStringList{"336111 Automobiles|336111||3|0", "336112 Light trucks and utility vehicles|336112||3|0"}));
}

void TestSampleFilterTrees::productsOfAllSectors()
{
    // The census's all-sector product table: broad lines and six-digit codes at the top.
    LoaderWalk w = openTree(QStringLiteral("TL0200SL1"), QStringLiteral("PSCODE"), QStringLiteral("DD_PRODSERV"));
    TreeNode* root = w.start();
    const QStringList top = w.expand(root);
    // The first broad line is expandable, and its third field is still empty at the top.
    QCOMPARE(top.first(),
             QStringLiteral("20100 Groceries and other foods for human consumption off the premises|20100||1|0"));
    QVERIFY(top.contains(QStringLiteral("20160 Automotive fuels|20160||3|0")));
    QVERIFY(top.contains(QStringLiteral("201001 Fresh fruits and vegetables|201001||3|0")));
    // Below the top, codes of six to nine characters are marked expandable.
    TreeNode* groceries = LoaderWalk::child(root, QStringLiteral("20100"));
    // One level down, the third field repeats the code, and six-digit codes are marked expandable.
    QCOMPARE(w.expand(groceries), (QStringList{"201001 Fresh fruits and vegetables|201001|201001|1|0",
                                               "201002 Meats, poultry, and seafood|201002|201002|1|0"}));
    TreeNode* petFood = LoaderWalk::child(root, QStringLiteral("311111"));
    // Each level is expanded in turn so the next child can be found.
    w.expand(petFood);
    TreeNode* canned = LoaderWalk::child(petFood, QStringLiteral("3111111"));
    w.expand(canned);
    TreeNode* dogFood = LoaderWalk::child(canned, QStringLiteral("31111111"));
    // The ten-digit codes are leaves.
    QCOMPARE(w.expand(dogFood),
             (QStringList{"3111111101 Dog food, canned, in containers of 1 pound or less|3111111101|3111111101|3|0",
                          "3111111104 Dog food, canned, in containers of more than 1 pound|3111111104|3111111104|3|0"}));
}

void TestSampleFilterTrees::zipCodesInTheZipCodeEdition()
{
    // A separate folder for the zip-code edition's reference files, removed when the test ends.
    TempFolder zipFolder;
    {
        // Scoped to this block, so the errors reported during loading are not counted against the
        // walk below.
        ShellRecorder shell; // the zip-code edition's start-up reports its footnotes (a known quirk)
        // Closes the first edition's dictionaries before the zip-code edition is loaded in their
        // place.
        CloseDictionaries();
        QVERIFY(loadSampleReferenceData(zipFolder, Edition::Zip));
    }
    // A new recorder for the walk alone, checked at the end.
    ShellRecorder shell;
    LoaderWalk w = openTree(QStringLiteral("TL0200Z1"), QStringLiteral("GEO_ID"), QStringLiteral("DD_GEOREF"));
    TreeNode* root = w.start();
    QCOMPARE(w.expand(root), QStringList{"United States|01000US|01000US|1|10"});
    QCOMPARE(w.expand(root->Child(0)), QStringList{"States|04000US|04000US|1|10"});
    TreeNode* states = root->Child(0)->Child(0);
    // This table has three states. Each is expandable, with 02 in front of its code in the third
    // field.
    QCOMPARE(w.expand(states), (QStringList{"California|04000US06|0204000US06|1|10", "Iowa|04000US19|0204000US19|1|10",
                                            "New York|04000US36|0204000US36|1|10"}));
    TreeNode* newYork = LoaderWalk::child(states, QStringLiteral("04000US36"));
    // A state in this edition offers only a ZIP Code Areas group.
    QCOMPARE(w.expand(newYork), QStringList{"ZIP Code Areas|87000US36|87000US36|1|10"});
    TreeNode* zips = newYork->Child(0);
    // Three-digit ZIP prefixes group the codes, each keyed 87000US plus state and prefix.
    QCOMPARE(w.expand(zips), (QStringList{"100|87000US36100|87000US36100|1|10", "112|87000US36112|87000US36112|1|10",
                                          "122|87000US36122|87000US36122|1|10"}));
    // Five-digit ZIP codes use the 86000US prefix and are leaves.
    QCOMPARE(w.expand(LoaderWalk::child(zips, QStringLiteral("87000US36100"))),
             (QStringList{"10001 - New York, NY|86000US10001|86000US10001|3|10",
                          "10013 - New York, NY|86000US10013|86000US10013|3|10"}));
    QVERIFY(shell.errors.isEmpty());
    // Closes the zip-code edition and clears ZIPFlag once the walk has passed.
    CloseDictionaries();
    ZIPFlag = false;
}

NELBO_TEST_MAIN(TestSampleFilterTrees)
#include "tst_samplefiltertrees.moc"
