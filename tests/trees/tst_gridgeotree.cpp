// The geography filter tree over a data table: levels shown only when the table has rows of
// them, areas with their keys, tags and child states, batches in both directions, the island
// areas and the zip-code edition.

#include "filterfixture.h"
#include "geofixture.h"
#include "loaderwalk.h"
#include "testsupport.h"

#include "refdata/datalocation.h"
#include "refdata/georecs.h"
#include "trees/gridgeotree.h"

using namespace nelbo;
using namespace nelbo::test;

// Qt test class for the geography filter tree. It writes the geography fixture's areas as a data
// table, sets the window's level flags, and walks the tree built by GridGeoPrepare and
// GridGeoFetch, checking titles, keys, tags, level groups and batching.
class TestGridGeoTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void aTableWithTheNationOnly();
    void statesCountiesAndPlaces();
    void consolidatedCitiesAndRegions();
    void metropolitanGroups();
    void levelGroupsWithoutRowsAreHidden();
    void levelGroupsOfEachKindOfNode_data();
    void levelGroupsOfEachKindOfNode();
    void islandAreasOfferTheLevelsOfAState();
    void batchesNeitherSkipNorRepeat_data();
    void batchesNeitherSkipNorRepeat();
    void zipCodesInTheZipCodeEdition();
    void aFailedCountIsReportedAndTheFetchGoesOn();
    void withoutGeographyRecordsAnAreaShowsItsGeoId();

private:
    // Writes the data table (the fixture's areas less those named), opens it and walks it.
    void openTable(const QStringList& leaveOut = {}, const QList<QStringList>& extraRows = {});
    // batchCount sets how many nodes each fetch asks for, and backwards makes the walk read the
    // list from its end.
    LoaderWalk walk(int batchCount = 32, bool backwards = false);
    // at returns the node reached from the root by the path of keys, or nullptr if a key is
    // missing.
    TreeNode* at(LoaderWalk& w, const QStringList& path);

    std::unique_ptr<TempFolder> m_folder;
    // openTable sets m_data; tests that write their own table reopen it themselves.
    jet::ConnectionPtr m_data;
    TableWindow m_window;
};

namespace {

// These nine columns are the fixture's first eight fields plus ZIPCODE, which only the ZIP code
// edition fills.
const QStringList dataColumns = {"GEO_ID", "GEOTYPE", "ST", "COUNTY", "PLACE", "MSA", "CSA", "MD", "ZIPCODE"};
// Nashville's GEO_ID is not among the fixture rows. init gives it a geography record, and
// consolidatedCitiesAndRegions adds its data row.
const QString Nashville = QStringLiteral("17000US4752006");

} // namespace

void TestGridGeoTree::initTestCase()
{
    // fillGeoTypes runs once for the whole test case, before any init.
    fillGeoTypes();
}

void TestGridGeoTree::init()
{
    m_folder = std::make_unique<TempFolder>();
    // The fixture is installed first, and Nashville's record is added after it. ID_Title1 holds
    // the full title and ID_Title3 the short one; the test of consolidated cities expects the full
    // title.
    installGeoFixture(*m_folder);
    GeoRecClass city;
    city.GeoID = Nashville;
    city.ID_Title1 = QStringLiteral("Nashville-Davidson (balance), Tennessee");
    city.ID_Title3 = QStringLiteral("Nashville-Davidson");
    GeoRecs.Add(city);
    m_window = TableWindow();
    m_window.CurrentTblName = DataTable;
    m_window.Program = QStringLiteral("TL");
    forgetGridTree();
}

void TestGridGeoTree::cleanup()
{
    // ZIPFlag and ZipGeoRecs are set only by the ZIP code test, so they are cleared after every
    // test. The data connection is reset before the folder that holds its file.
    ZIPFlag = false;
    ZipGeoRecs.reset();
    m_data.reset();
    forgetGridTree();
    m_folder.reset();
}

void TestGridGeoTree::openTable(const QStringList& leaveOut, const QList<QStringList>& extraRows)
{
    QList<QStringList> rows;
    for (const char* line : geoFixtureRows) {
        // Each fixture line is split on '|', and its first field is the GEO_ID that leaveOut is
        // matched against.
        const QStringList f = QString::fromUtf8(line).split(QLatin1Char('|'));
        if (!leaveOut.contains(f.at(0)))
            rows << (f.mid(0, 8) << QString());
    }
    // extraRows are appended as given, so they must already have nine fields in the order of
    // dataColumns.
    rows << extraRows;
    const QString file = m_folder->file(QStringLiteral("data.mdb"));
    writeTextTable(file, DataTable, dataColumns, rows);
    m_data = openDataFile(file);
}

LoaderWalk TestGridGeoTree::walk(int batchCount, bool backwards)
{
    // The prepare callback receives the current table name. The fetch callback gives "Geographic
    // Area" as the root's title and "GEO_ID" as the key column.
    return LoaderWalk(
        [this](TreeNode* node, bool& answer) { GridGeoPrepare(node, answer, m_window.CurrentTblName, m_window, m_data); },
        [this](FetchBuffer& buffer) {
            GridGeoFetch(buffer, QStringLiteral("Geographic Area"), QStringLiteral("GEO_ID"), m_window, m_data);
        },
        batchCount, backwards);
}

// The node reached from the root by NodeKeys, loading each list on the way.
TreeNode* TestGridGeoTree::at(LoaderWalk& w, const QStringList& path)
{
    // A node's children exist only after it has been expanded, so each step expands before it
    // looks up the next key; a key that is missing ends the walk with nullptr.
    TreeNode* node = w.start();
    for (const QString& key : path) {
        w.expand(node);
        node = LoaderWalk::child(node, key);
        if (!node)
            return nullptr;
    }
    return node;
}

void TestGridGeoTree::aTableWithTheNationOnly()
{
    // The whole fixture is written, but only HasUS is set, so the root offers only the nation.
    openTable({}, {});
    m_window.HasUS = true;
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    QCOMPARE(LoaderWalk::describe(root), QStringLiteral("Geographic Area|GEO_ID||1|0"));
    QCOMPARE(w.expand(root), QStringList{"United States|01000US|01000US|3|10"});
    // The model holds two nodes: the root and the nation.
    QCOMPARE(w.model().Count(), 2);
}

void TestGridGeoTree::statesCountiesAndPlaces()
{
    // Leaving out Alaska's only county makes Alaska differ from Alabama in the fourth field, and
    // its tag lacks the "02" that Alabama's tag starts with.
    openTable({QStringLiteral("05000US02020")}); // Alaska without its county
    m_window.HasUS = m_window.HasSt = m_window.HasCo = true;
    LoaderWalk w = walk();
    TreeNode* us = at(w, {"01000US"});
    QCOMPARE(LoaderWalk::describe(us), QStringLiteral("United States|01000US|01000US|1|10"));
    QCOMPARE(w.expand(us), QStringList{"States|04000US|04000US|1|10"});

    TreeNode* states = LoaderWalk::child(us, QStringLiteral("04000US"));
    const QStringList stateNodes = w.expand(states);
    // The fixture has nine states.
    QCOMPARE(stateNodes.size(), 9);
    QCOMPARE(stateNodes.at(0), QStringLiteral("Alabama|04000US01|0204000US01|1|10"));
    QCOMPARE(stateNodes.at(1), QStringLiteral("Alaska|04000US02|04000US02|3|10"));
    QCOMPARE(stateNodes.at(7), QStringLiteral("Puerto Rico|04000US72|0204000US72|1|10"));

    TreeNode* alabama = LoaderWalk::child(states, QStringLiteral("04000US01"));
    QCOMPARE(w.expand(alabama),
             (QStringList{"Counties|05000US01|05000US01|1|10", "Places|E6000US01|E6000US01|1|10"}));
    QCOMPARE(w.expand(LoaderWalk::child(alabama, QStringLiteral("05000US01"))),
             (QStringList{"Autauga County|05000US01001|05000US01001|3|10",
                          "Baldwin County|05000US01003|05000US01003|3|10"}));
    // Places are leaves; their tags still carry the type, since the table has counties.
    QCOMPARE(w.expand(LoaderWalk::child(alabama, QStringLiteral("E6000US01"))),
             (QStringList{"Bay Minette city|E6000US0104660|05E6000US0104660|3|10",
                          "Prattville city|E6000US0162328|05E6000US0162328|3|10"}));
    // Alaska has no expand mark, so nothing is asked of it.
    QVERIFY(w.expand(LoaderWalk::child(states, QStringLiteral("04000US02"))).isEmpty());
}

void TestGridGeoTree::consolidatedCitiesAndRegions()
{
    // The extra row gives Nashville geotype "04", state "47" and place "52006", with empty fields
    // for the rest.
    openTable({}, {{Nashville, "04", "47", "", "52006", "", "", "", ""}});
    m_window.HasUS = m_window.HasCons = m_window.HasCenRegion = true;
    LoaderWalk w = walk();
    TreeNode* us = at(w, {"01000US"});
    QCOMPARE(w.expand(us), (QStringList{"Consolidated Cities|17000US|17000US|1|10", "Regions|02000US|02000US|1|10"}));
    // A consolidated city shows its full title and is a leaf.
    QCOMPARE(w.expand(LoaderWalk::child(us, QStringLiteral("17000US"))),
             QStringList{"Nashville-Davidson (balance), Tennessee|17000US4752006|0417000US4752006|3|10"});
    TreeNode* regions = LoaderWalk::child(us, QStringLiteral("02000US"));
    QCOMPARE(w.expand(regions), (QStringList{"Northeast Region|02000US1|1202000US1|1|10",
                                             "South Region|02000US3|1202000US3|1|10"}));
    // A region has no level groups of its own.
    QVERIFY(w.expand(LoaderWalk::child(regions, QStringLiteral("02000US1"))).isEmpty());
}

void TestGridGeoTree::metropolitanGroups()
{
    openTable();
    // Every metropolitan flag is set, so the nation offers one "MSA" group that holds the four
    // metropolitan levels.
    m_window.HasUS = m_window.HasCSA = m_window.HasMeSA = m_window.HasMiSA = m_window.HasMD = true;
    LoaderWalk w = walk();
    TreeNode* metro = at(w, {"01000US", "MSA"});
    QVERIFY(metro);
    QCOMPARE(LoaderWalk::describe(metro), QStringLiteral("Metropolitan Areas and Components|MSA|MSA|1|10"));
    QCOMPARE(w.expand(metro), (QStringList{"Combined Statistical Areas|33000US|33000US|1|10",
                                           "Metropolitan Statistical Areas|32000US|32000US|1|10",
                                           "Micropolitan Statistical Areas|31000US|31000US|1|10",
                                           "Metropolitan Divisions|31400US|31400US|1|10"}));

    TreeNode* csas = LoaderWalk::child(metro, QStringLiteral("33000US"));
    const QStringList csaNodes = w.expand(csas);
    // The fixture has five combined areas, and Albany's comes first.
    QCOMPARE(csaNodes.size(), 5);
    QCOMPARE(csaNodes.first(), QStringLiteral("Albany-Schenectady-Amsterdam, NY|33000US104|0733000US104|1|10"));
    TreeNode* albany = LoaderWalk::child(csas, QStringLiteral("33000US104"));
    QCOMPARE(w.expand(albany), (QStringList{"Metropolitan Statistical Areas|32000US104|32000US104|1|10",
                                            "Micropolitan Statistical Areas|31000US104|31000US104|1|10"}));
    QVERIFY(w.expand(LoaderWalk::child(csas, QStringLiteral("33000US999"))).isEmpty());

    // A metropolitan area offers divisions only when it has some; a micropolitan one never.
    TreeNode* metros = LoaderWalk::child(albany, QStringLiteral("32000US104"));
    QCOMPARE(w.expand(metros), QStringList{"Albany-Schenectady-Troy, NY|32000US10580|0832000US10580|1|10"});
    TreeNode* troy = LoaderWalk::child(metros, QStringLiteral("32000US10580"));
    QCOMPARE(w.expand(troy), QStringList{"Counties|05000US10580|05000US10580|1|10"});
    QCOMPARE(w.expand(LoaderWalk::child(troy, QStringLiteral("05000US10580"))),
             QStringList{"Albany County|05000US36001|05000US36001|3|10"});
    TreeNode* micros = LoaderWalk::child(albany, QStringLiteral("31000US104"));
    QCOMPARE(w.expand(micros), QStringList{"Amsterdam, NY|31000US11220|0931000US11220|1|10"});
    QCOMPARE(w.expand(LoaderWalk::child(micros, QStringLiteral("31000US11220"))),
             QStringList{"Counties|05000US11220|05000US11220|1|10"});

    // New York's metropolitan area is reached through its combined area 408 and the group of
    // metropolitan areas below it.
    TreeNode* newYork = at(w, {"01000US", "MSA", "33000US", "33000US408", "32000US408", "32000US35620"});
    QVERIFY(newYork);
    QCOMPARE(w.expand(newYork), (QStringList{"Counties|05000US35620|05000US35620|1|10",
                                             "Metropolitan Divisions|31400US35620|31400US35620|1|10"}));
    QCOMPARE(w.expand(LoaderWalk::child(newYork, QStringLiteral("31400US35620"))),
             (QStringList{"Nassau-Suffolk, NY|31400US3562035004|1031400US3562035004|1|10",
                          "New York-White Plains-Wayne, NY-NJ|31400US3562035644|1031400US3562035644|1|10"}));

    // A division can also be reached from the top-level divisions group, and there it offers its
    // own counties.
    TreeNode* division = at(w, {"01000US", "MSA", "31400US", "31400US3562035004"});
    QVERIFY(division);
    QCOMPARE(w.expand(division), QStringList{"Counties|05000US3562035004|05000US3562035004|1|10"});
    QCOMPARE(w.expand(LoaderWalk::child(division, QStringLiteral("05000US3562035004"))),
             QStringList{"Nassau County|05000US36059|05000US36059|3|10"});
}

void TestGridGeoTree::levelGroupsWithoutRowsAreHidden()
{
    // The flags promise consolidated cities and combined areas that the table does not have.
    QStringList noCombined;
    for (const char* line : geoFixtureRows)
        if (QString::fromUtf8(line).startsWith(QLatin1String("33000US")))
            noCombined << QString::fromUtf8(line).section(QLatin1Char('|'), 0, 0);
    openTable(noCombined);
    m_window.HasUS = m_window.HasCons = m_window.HasCSA = m_window.HasMeSA = true;
    LoaderWalk w = walk();
    TreeNode* us = at(w, {"01000US"});
    w.expand(us);
    // After the expansion only the "MSA" group remains, and inside it only metropolitan areas,
    // because no row has a combined area or a consolidated city.
    QCOMPARE(LoaderWalk::keysOf(us), QStringList{"MSA"});
    QCOMPARE(w.expand(LoaderWalk::child(us, QStringLiteral("MSA"))),
             QStringList{"Metropolitan Statistical Areas|32000US|32000US|1|10"});
}

void TestGridGeoTree::levelGroupsOfEachKindOfNode_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("groups");
    // HasCons is not set in this test, so the nation offers states, regions and the metropolitan
    // group, but no consolidated cities.
    QTest::newRow("the nation")
        << QStringList{"01000US"}
        << QStringList{"States|04000US|04000US|1|10", "Regions|02000US|02000US|1|10",
                       "Metropolitan Areas and Components|MSA|MSA|1|10"};
    QTest::newRow("a state") << QStringList{"01000US", "04000US", "04000US36"}
                             << QStringList{"Counties|05000US36|05000US36|1|10", "Places|E6000US36|E6000US36|1|10"};
    QTest::newRow("the metropolitan group")
        << QStringList{"01000US", "MSA"}
        << QStringList{"Combined Statistical Areas|33000US|33000US|1|10",
                       "Metropolitan Statistical Areas|32000US|32000US|1|10",
                       "Micropolitan Statistical Areas|31000US|31000US|1|10",
                       "Metropolitan Divisions|31400US|31400US|1|10"};
    QTest::newRow("a combined area")
        << QStringList{"01000US", "MSA", "33000US", "33000US490"}
        << QStringList{"Metropolitan Statistical Areas|32000US490|32000US490|1|10",
                       "Micropolitan Statistical Areas|31000US490|31000US490|1|10"};
    QTest::newRow("a metropolitan area with divisions")
        << QStringList{"01000US", "MSA", "32000US", "32000US35620"}
        << QStringList{"Counties|05000US35620|05000US35620|1|10",
                       "Metropolitan Divisions|31400US35620|31400US35620|1|10"};
    QTest::newRow("a micropolitan area") << QStringList{"01000US", "MSA", "31000US", "31000US21940"}
                                         << QStringList{"Counties|05000US21940|05000US21940|1|10"};
    QTest::newRow("a division") << QStringList{"01000US", "MSA", "31400US", "31400US3562035644"}
                                << QStringList{"Counties|05000US3562035644|05000US3562035644|1|10"};
    // Regions get no level groups, whatever flags are set.
    QTest::newRow("a region") << QStringList{"01000US", "02000US", "02000US3"} << QStringList{};
}

void TestGridGeoTree::levelGroupsOfEachKindOfNode()
{
    QFETCH(QStringList, path);
    QFETCH(QStringList, groups);
    // Every test row uses the same table and flags; only the path and the expected groups change.
    openTable();
    m_window.HasUS = m_window.HasSt = m_window.HasCo = m_window.HasCenRegion = true;
    m_window.HasCSA = m_window.HasMeSA = m_window.HasMiSA = m_window.HasMD = true;
    LoaderWalk w = walk();
    TreeNode* node = at(w, path);
    QVERIFY(node);
    QCOMPARE(w.expand(node), groups);
}

void TestGridGeoTree::islandAreasOfferTheLevelsOfAState()
{
    openTable();
    // Program "IA" without HasUS makes the root offer the group "Island Areas" where the nation
    // would be. HasSt and HasCo still give each island area its counties and places.
    m_window.Program = QStringLiteral("IA");
    m_window.HasSt = m_window.HasCo = true;
    LoaderWalk w = walk();
    TreeNode* root = w.start();
    QCOMPARE(w.expand(root), QStringList{"Island Areas|04000IA|04000IA|1|10"});
    TreeNode* islands = LoaderWalk::child(root, QStringLiteral("04000IA"));
    // Before it is expanded, the island group has no children.
    QCOMPARE(LoaderWalk::keysOf(islands), QStringList());
    QCOMPARE(w.expand(islands), (QStringList{"American Samoa|04000US60|0204000US60|1|10",
                                             "Guam|04000US66|0204000US66|1|10",
                                             "Northern Mariana Islands|04000US69|0204000US69|1|10",
                                             "Puerto Rico|04000US72|0204000US72|1|10",
                                             "Virgin Islands|04000US78|0204000US78|1|10"}));
    TreeNode* puertoRico = LoaderWalk::child(islands, QStringLiteral("04000US72"));
    QCOMPARE(w.expand(puertoRico),
             (QStringList{"Counties|05000US72|05000US72|1|10", "Places|E6000US72|E6000US72|1|10"}));
    // The fixture has three counties in Puerto Rico.
    QCOMPARE(w.expand(LoaderWalk::child(puertoRico, QStringLiteral("05000US72"))).size(), 3);
    QCOMPARE(w.expand(LoaderWalk::child(puertoRico, QStringLiteral("E6000US72"))),
             QStringList{"San Juan zona urbana|E6000US7276770|05E6000US7276770|3|10"});
}

void TestGridGeoTree::batchesNeitherSkipNorRepeat_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("forwards") << false;
    QTest::newRow("backwards") << true;
}

void TestGridGeoTree::batchesNeitherSkipNorRepeat()
{
    QFETCH(bool, backwards);
    openTable();
    m_window.HasUS = m_window.HasSt = m_window.HasCo = true;
    LoaderWalk whole = walk();
    TreeNode* allStates = at(whole, {"01000US", "04000US"});
    // A walk with the default batch of 32 reads all nine states in order, which gives the
    // reference list.
    const QStringList expected = whole.expand(allStates);
    QCOMPARE(expected.size(), 9);

    // The tree is dropped first, so the walk with batches of two starts from a fresh root.
    forgetGridTree();
    LoaderWalk batches = walk(2, backwards);
    TreeNode* states = at(batches, {"01000US", "04000US"});
    const int fetchesBefore = batches.fetches;
    QStringList shown = expected;
    // A backward walk must show the same nodes, in reverse.
    if (backwards)
        std::reverse(shown.begin(), shown.end()); // read from the end, shown as they come
    QCOMPARE(batches.expand(states), shown);
    QCOMPARE(batches.fetches - fetchesBefore, 6); // five batches of two, then one that ends the list
}

void TestGridGeoTree::zipCodesInTheZipCodeEdition()
{
    // In the ZIP code edition titles come from ZipGeoRecs, using ID_Title3. Each record's GEO_ID
    // is "86000US" followed by the ZIP code.
    ZIPFlag = true;
    ZipGeoRecs = std::make_unique<GeoRecCols>();
    for (const char* zip : {"10001|New York, NY", "10013|New York, NY", "11201|Brooklyn, NY", "12207|Albany, NY"}) {
        GeoRecClass record;
        record.GeoID = "86000US" + QString::fromLatin1(zip).section(QLatin1Char('|'), 0, 0);
        record.ID_Title3 = QString::fromLatin1(zip).section(QLatin1Char('|'), 1);
        ZipGeoRecs->Add(record);
    }
    const QString file = m_folder->file(QStringLiteral("zip.mdb"));
    // Alabama has no ZIP rows, so unlike New York it cannot expand. New York has four ZIP rows,
    // all with geotype "14".
    writeTextTable(file, DataTable, dataColumns,
                   {{"01000US", "01", "", "", "", "", "", "", ""},
                    {"04000US01", "02", "01", "", "", "", "", "", ""},
                    {"04000US36", "02", "36", "", "", "", "", "", ""},
                    {"86000US10001", "14", "36", "", "", "", "", "", "10001"},
                    {"86000US10013", "14", "36", "", "", "", "", "", "10013"},
                    {"86000US11201", "14", "36", "", "", "", "", "", "11201"},
                    {"86000US12207", "14", "36", "", "", "", "", "", "12207"}});
    m_data = openDataFile(file);
    LoaderWalk w = walk();
    TreeNode* us = at(w, {"01000US"});
    QCOMPARE(LoaderWalk::describe(us), QStringLiteral("United States|01000US|01000US|1|10"));
    QCOMPARE(w.expand(us), QStringList{"States|04000US|04000US|1|10"});
    TreeNode* states = LoaderWalk::child(us, QStringLiteral("04000US"));
    // A state is expandable when it has ZIP codes.
    QCOMPARE(w.expand(states), (QStringList{"Alabama|04000US01|04000US01|3|10", "New York|04000US36|0204000US36|1|10"}));
    TreeNode* newYork = LoaderWalk::child(states, QStringLiteral("04000US36"));
    // The ZIP code group of a state is keyed "87000US" followed by the state code.
    QCOMPARE(w.expand(newYork), QStringList{"ZIP Codes|87000US36|87000US36|1|10"});
    TreeNode* zipGroups = LoaderWalk::child(newYork, QStringLiteral("87000US36"));
    // A group's key is no ZIP code's GEO_ID.
    QCOMPARE(w.expand(zipGroups), (QStringList{"100|87000US36100|87000US36100|1|10", "112|87000US36112|87000US36112|1|10",
                                               "122|87000US36122|87000US36122|1|10"}));
    QCOMPARE(w.expand(LoaderWalk::child(zipGroups, QStringLiteral("87000US36100"))),
             (QStringList{"10001 - New York, NY|86000US10001|86000US10001|3|10",
                          "10013 - New York, NY|86000US10013|86000US10013|3|10"}));
}

void TestGridGeoTree::aFailedCountIsReportedAndTheFetchGoesOn()
{
    // A table without the md column cannot count a division's counties.
    const QString file = m_folder->file(QStringLiteral("nomd.mdb"));
    // The table has no MD column, but HasMD is set, so counting a division's counties has no md
    // column to work on.
    writeTextTable(file, DataTable, {"GEO_ID", "GEOTYPE", "ST", "MSA", "CSA"},
                   {{"01000US", "01", "", "", ""},
                    {"32000US35620", "08", "36", "35620", "408"},
                    {"31400US3562035004", "10", "36", "35620", "408"},
                    {"31400US3562035644", "10", "36", "35620", "408"}});
    m_data = openDataFile(file);
    m_window.HasUS = m_window.HasMeSA = m_window.HasMD = true;
    ShellRecorder shell;
    LoaderWalk w = walk();
    TreeNode* divisions = at(w, {"01000US", "MSA", "31400US"});
    QVERIFY(divisions);
    // Each area is still listed, as a leaf, and the failure is reported once.
    QCOMPARE(w.expand(divisions), (QStringList{"Nassau-Suffolk, NY|31400US3562035004|31400US3562035004|3|10",
                                               "New York-White Plains-Wayne, NY-NJ|31400US3562035644|31400US3562035644|3|10"}));
    // There are two divisions, yet only one error is recorded, and both divisions are still
    // listed.
    QCOMPARE(shell.errors.size(), 1);
}

void TestGridGeoTree::withoutGeographyRecordsAnAreaShowsItsGeoId()
{
    // The second edition loads no geography records, not even the fallback one.
    openTable();
    // The records from init, including Nashville's, are cleared, so each title falls back to the
    // area's GEO_ID.
    GeoRecs = GeoRecCols();
    m_window.HasUS = m_window.HasSt = true;
    LoaderWalk w = walk();
    TreeNode* states = at(w, {"01000US", "04000US"});
    QVERIFY(states);
    // The nation, parent of the states group, takes "01000US" as its title.
    QCOMPARE(LoaderWalk::describe(states->Parent()), QStringLiteral("01000US|01000US|01000US|1|10"));
    QCOMPARE(w.expand(states).first(), QStringLiteral("04000US01|04000US01|0204000US01|1|10"));
}

NELBO_TEST_MAIN(TestGridGeoTree)
#include "tst_gridgeotree.moc"
