// The geography tree walked whole in both variants: the fixed group and pattern nodes at
// every level, the rows below each group, and the rules every node keeps.

#include "geofixture.h"
#include "sampledisc.h"
#include "testsupport.h"
#include "treewalk.h"

#include "shell/mainform.h"
#include "trees/treeload.h"

using namespace nelbo;
using namespace nelbo::test;

namespace {

// A tree whose events call the geography loaders, as the windows wire them.
struct GeoTree {
    // Wires the model's prepare and fetch events to the geography loaders. Each lambda captures
    // allNodes, which selects the variant. The model is also the receiver, so the connections end
    // when the model is destroyed.
    explicit GeoTree(bool allNodes, int batch = 2, bool backwards = false)
    {
        QObject::connect(&model, &SSTreeModel::TreePrepare, &model,
                         [allNodes](TreeNode* node, bool& answer) { GeoPrepare(node, answer, allNodes); });
        QObject::connect(&model, &SSTreeModel::TreeFetch, &model,
                         [allNodes](FetchBuffer& buffer) { GeoFetch(buffer, allNodes); });
        // The batch count and the fetch direction are the knobs the backwards test and the
        // sample-disc test change. The default batch count here is 2.
        model.setBatchCount(batch);
        model.setFetchBackwards(backwards);
    }
    SSTreeModel model;
};

// Node sizes checked by checkRules follow from this value: rows are expected at 12 and the root at
// 14.
constexpr double GlobalSize = 11.5; // the trees round it to 12

} // namespace

// Both tree variants are built and fully loaded once in initTestCase. The data-driven tests then
// read those shared trees rather than rebuilding them for each row.
class TestGeoTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fixedChildren_data();
    void fixedChildren();
    void rowsBelowGroups_data();
    void rowsBelowGroups();
    void everyNodeKeepsTheRules_data();
    void everyNodeKeepsTheRules();
    void backwardsBatchesGiveTheRowsInReverse();
    void anEmptyTreeGetsNoQuery();
    void theSampleDiscWalksWhole_data();
    void theSampleDiscWalksWhole();

private:
    void checkRules(const SSTreeModel& model, bool allNodes);
    // Holds the fixture files for the whole run. The trees in all and plain are loaded from it in
    // initTestCase.
    TempFolder folder;
    std::unique_ptr<GeoTree> all, plain;
    // The error texts reported while the two shared trees loaded. fixedChildren fails on these
    // first, so a bad load shows its messages instead of a missing node.
    QStringList errors;
};

void TestGeoTree::initTestCase()
{
    // The font size is set before any tree loads, since the node sizes that checkRules expects are
    // derived from it.
    MainForm().GlobalFont.setPointSizeF(GlobalSize);
    installGeoFixture(folder);
    // This object collects reported error texts only while it is alive, so it spans just the two
    // loads. Its texts are copied to errors before it goes out of scope.
    ReportedErrors reported;
    all = std::make_unique<GeoTree>(true);
    plain = std::make_unique<GeoTree>(false);
    // Both trees are loaded whole here, so every later test reads nodes that are already populated
    // instead of triggering fetches.
    loadWholeTree(all->model);
    loadWholeTree(plain->model);
    errors = reported.texts;
}

void TestGeoTree::cleanupTestCase()
{
    // Frees the main form whose font initTestCase changed, once every test has run.
    delete &MainForm();
}

void TestGeoTree::fixedChildren_data()
{
    QTest::addColumn<bool>("allNodes");
    QTest::addColumn<QString>("path"); // below the root; "" for the root, "(roots)" for the empty tree
    QTest::addColumn<QStringList>("children");

    // Each child line reads caption|key|tag|child state, judging by the rows. Child state 2 marks
    // a node that can expand and 3 marks a leaf. A '%' at the end of a tag marks a pattern node.
    // Even the empty tree's single root differs between the variants in caption and key.
    QTest::newRow("empty tree, all nodes") << true << "(roots)" << QStringList{"Geography|Geography||2"};
    QTest::newRow("empty tree, plain") << false << "(roots)" << QStringList{"Geography (Tollaby)|Geo||2"};
    // The root's two children are the same in both variants.
    for (bool allNodes : {true, false})
        QTest::addRow("root, %s", allNodes ? "all nodes" : "plain")
            << allNodes << "" << QStringList{"United States|United States|01000US|2", "Island Areas|Island Areas||2"};
    // In the all-nodes variant the nation starts with the four nationwide pattern nodes for levels
    // 2, 3, 4 and 6, matching NationwideName, ahead of its groups. The plain variant also drops
    // Regions.
    QTest::newRow("nation, all nodes") << true << "United States"
                                       << QStringList{"All States Nationwide|All States Nationwide|04000US%|3",
                                                      "All Counties Nationwide|All Counties Nationwide|05000US%|3",
                                                      "All Consolidated Cities Nationwide|All Consolidated Cities Nationwide|17000US%|3",
                                                      "All Metropolitan Areas Nationwide|All Metropolitan Areas Nationwide|30000US%|3",
                                                      "States|States|04000US|2",
                                                      "Regions|Regions|02000US|2",
                                                      "Metropolitan Areas|Metropolitan Areas|33000US|2"};
    QTest::newRow("nation, plain") << false << "United States"
                                   << QStringList{"States|States|04000US|2", "Metropolitan Areas|Metropolitan Areas|33000US|2"};
    QTest::newRow("island areas, all nodes")
        << true << "Island Areas"
        << QStringList{"All Island Areas|All Island Areas|04000US61%|3",
                       "American Samoa|American Samoa|04000US60|2",
                       "Guam|Guam|04000US66|2",
                       "Commonweath of the Northern Mariana Islands|Commonweath of Northern Mariana Islands|04000US69|2",
                       "Puerto Rico|Puerto Rico|04000US72|2",
                       "US Virgin Islands|US Virgin Islands|04000US78|2"};
    // In the plain variant every island area except Puerto Rico is a leaf (state 3), because their
    // only children in the all-nodes variant are pattern nodes and their groups.
    QTest::newRow("island areas, plain")
        << false << "Island Areas"
        << QStringList{"American Samoa|American Samoa|04000US60|3",
                       "Guam|Guam|04000US66|3",
                       "Commonweath of the Northern Mariana Islands|Commonweath of Northern Mariana Islands|04000US69|3",
                       "Puerto Rico|Puerto Rico|04000US72|2",
                       "US Virgin Islands|US Virgin Islands|04000US78|3"};
    // The keys are checked exactly as listed, including the trailing digits, the leading blanks
    // and the empty key of Metropolitan Divisions.
    QTest::newRow("nation's metropolitan areas, all nodes")
        << true << "United States > Metropolitan Areas"
        << QStringList{"All Combined Statistical Areas|All Combined Statistical|33000US%|3",
                       "All Metropolitan Statistical Areas|All Metropolitan Statistical Areas1|32000US%|3",
                       "All Micropolitan Statistical Areas| All Micropolitan Statistical Areas2|31000US%|3",
                       "All Metropolitan Divisions|All Metropolitan Divisions|31400US%|3",
                       "Combined Statistical Areas|Combined Statistical Areas1|33000US|2",
                       "Metropolitan Statistical Areas|Metropolitan Statistical Areas3|32000US|2",
                       "Micropolitan Statistical Areas| Micropolitan Statistical Areas4|31000US|2",
                       "Metropolitan Divisions||31400US|2"};
    QTest::newRow("nation's metropolitan areas, plain")
        << false << "United States > Metropolitan Areas"
        << QStringList{"Combined Statistical Areas|Combined Statistical Areas1|33000US|2",
                       "Metropolitan Statistical Areas|Metropolitan Statistical Areas3|32000US|2",
                       "Micropolitan Statistical Areas| Micropolitan Statistical Areas4|31000US|2",
                       "Metropolitan Divisions||31400US|2"};
    QTest::newRow("American Samoa") << true << "Island Areas > American Samoa"
                                    << QStringList{"All Districts|All Districts|05000US60%|3", "All Counties|All Counties|E6000US60%|3",
                                                   "Districts|Districts|05000US60|2", "Counties|Counties|E6000US60|2"};
    QTest::newRow("Guam") << true << "Island Areas > Guam"
                          << QStringList{"All Election Districts|All Election Districts|05000US66%|3",
                                         "Election Districts|Election Districts|05000US66|2"};
    QTest::newRow("Northern Mariana Islands")
        << true << "Island Areas > Commonweath of the Northern Mariana Islands"
        << QStringList{"All Municipalities|All Municipalities|05000US69%|3", "Municipalities|Municipalities|05000US69|2"};
    QTest::newRow("Puerto Rico, all nodes")
        << true << "Island Areas > Puerto Rico"
        << QStringList{"All Municipios|All Municipios|05000US72%|3", "All Commercial Regions|All Commercial Regions|E2000US72%|3",
                       "All Metro Areas|All Metro Areas|70000US72%|3", "Municipios|Municipios|05000US72|2",
                       "Commercial Regions|Commercial Regions|E2000US72|2", "Metropolitan Areas|Metropolitan Areas|73000US72|2"};
    QTest::newRow("Puerto Rico, plain") << false << "Island Areas > Puerto Rico"
                                        << QStringList{"Municipios|Municipios|05000US72|2",
                                                       "Metropolitan Areas|Metropolitan Areas|73000US72|2"};
    QTest::newRow("US Virgin Islands")
        << true << "Island Areas > US Virgin Islands"
        << QStringList{"All Islands|All Islands|05000US78%|3", "All Villages|All Villages|E6000US78%|3",
                       "Islands|Islands|05000US78|2", "Villages|Villages|E6000US78|2"};
    // Puerto Rico's metropolitan groups are identical in both variants and have no pattern nodes.
    // Their tags use the 73000/72000/71000 prefixes instead of the nation's 33000/32000/31000.
    for (bool allNodes : {true, false})
        QTest::addRow("Puerto Rico's metropolitan areas, %s", allNodes ? "all nodes" : "plain")
            << allNodes << "Island Areas > Puerto Rico > Metropolitan Areas"
            << QStringList{"Combined Statistical Areas|Combined Statistical Areas2|73000US72|2",
                           "Metropolitan Statistical Areas|Metropolitan Statistical Areas5|72000US72|2",
                           "Micropolitan Statistical Areas| Micropolitan Statistical Areas6|71000US72|2"};
    // The state's first pattern caption comes from the CountyListPrefix wording: parishes for
    // Louisiana ("22"), boroughs and census areas for Alaska ("02"), and counties for any other
    // state.
    QTest::newRow("parishes") << true << "United States > States > Louisiana"
                              << QStringList{"All Parishes in Louisiana|All Parishes in Louisiana|05000US22%|3",
                                             "All Places in Louisiana|All Places in Louisiana|E6000US22%|3",
                                             "Counties|County|05000US22|2", "Places|Place|E6000US22|2"};
    QTest::newRow("boroughs") << true << "United States > States > Alaska"
                              << QStringList{"All Borough and Census Areas in Alaska|All Borough and Census Areas in Alaska|05000US02%|3",
                                             "All Places in Alaska|All Places in Alaska|E6000US02%|3",
                                             "Counties|County|05000US02|2", "Places|Place|E6000US02|2"};
    QTest::newRow("counties") << true << "United States > States > Alabama"
                              << QStringList{"All Counties in Alabama|All Counties in Alabama|05000US01%|3",
                                             "All Places in Alabama|All Places in Alabama|E6000US01%|3",
                                             "Counties|County|05000US01|2", "Places|Place|E6000US01|2"};
    QTest::newRow("a state, plain") << false << "United States > States > Louisiana"
                                    << QStringList{"Counties|County|05000US22|2", "Places|Place|E6000US22|2"};
    const QString nationCsa = "United States > Metropolitan Areas > Combined Statistical Areas > ";
    // A combined area only gets the pattern nodes and groups for the kinds of area found below it.
    // The tags append the combined area's code, here 104, to each kind's prefix.
    QTest::newRow("combined area with both kinds")
        << true << nationCsa + "Albany-Schenectady-Amsterdam, NY"
        << QStringList{"All Metropolitan Statistical Areas in Albany-Schenectady-Amsterdam, NY|All MeSA|32000US104%|3",
                       "All Micropolitan Statistical Areas in Albany-Schenectady-Amsterdam, NY|All MiSA|31000US104%|3",
                       "Metropolitan Statistical Areas|MeSA|32000US104|2", "Micropolitan Statistical Areas|MiSA|31000US104|2"};
    QTest::newRow("combined area without micropolitan areas")
        << true << nationCsa + "Atlanta-Sandy Springs-Gainesville, GA-AL"
        << QStringList{"All Metropolitan Statistical Areas in Atlanta-Sandy Springs-Gainesville, GA-AL|All MeSA|32000US122%|3",
                       "Metropolitan Statistical Areas|MeSA|32000US122|2"};
    QTest::newRow("combined area without micropolitan areas, plain")
        << false << nationCsa + "New York-Newark-Bridgeport, NY-NJ-CT-PA"
        << QStringList{"Metropolitan Statistical Areas|MeSA|32000US408|2"};
    // A combined area with neither kind gets no children at all. fixedChildren also checks that
    // the model reports none.
    QTest::newRow("combined area without either") << true << nationCsa + "Lonely Combined Area" << QStringList{};
    // The metropolitan area's own code, 35620, follows the county prefix 05000US. The pattern key
    // here is "MeSA" rather than a caption.
    QTest::newRow("nation's metropolitan area")
        << true << "United States > Metropolitan Areas > Metropolitan Statistical Areas > New York-Northern New Jersey-Long Island, NY-NJ-PA"
        << QStringList{"All Counties in New York-Northern New Jersey-Long Island, NY-NJ-PA|MeSA|05000US35620%|3",
                       "All Metropolitan Divisions in New York-Northern New Jersey-Long Island, NY-NJ-PA|All Metropolitan Divisions2|31400US35620%|3",
                       "Counties|County|05000US35620|2", "Metropolitan Divisions|Metropolitan Divisions2|31400US35620|2"};
    QTest::newRow("nation's metropolitan area without divisions")
        << true << "United States > Metropolitan Areas > Metropolitan Statistical Areas > Albany-Schenectady-Troy, NY"
        << QStringList{"All Counties in Albany-Schenectady-Troy, NY|MeSA|05000US10580%|3", "Counties|County|05000US10580|2"};
    QTest::newRow("nation's micropolitan area")
        << true << "United States > Metropolitan Areas > Micropolitan Statistical Areas > Daphne-Fairhope, AL"
        << QStringList{"All Counties in Daphne-Fairhope, AL|All Counties|05000US19300%|3", "Counties|County|05000US19300|2"};
    // A division's tag joins its metropolitan code and its division code: 35620 followed by 35004
    // gives 3562035004.
    QTest::newRow("nation's division")
        << true << "United States > Metropolitan Areas > Metropolitan Divisions > Nassau-Suffolk, NY"
        << QStringList{"All Counties in Nassau-Suffolk, NY|All Counties|05000US3562035004%|3",
                       "Counties|County|05000US3562035004|2"};
    // A county's places use the E6500US prefix with the state and county code 01001. The plain
    // variant keeps only the group.
    QTest::newRow("a county") << true << "United States > States > Alabama > Counties > Autauga County"
                              << QStringList{"All Places in Autauga County|ALLPlace|E6500US01001%|3", "Place|CouPlace|E6500US01001|2"};
    QTest::newRow("a county, plain") << false << "United States > States > Alabama > Counties > Autauga County"
                                     << QStringList{"Place|CouPlace|E6500US01001|2"};
    const QString prMetro = "Island Areas > Puerto Rico > Metropolitan Areas > ";
    QTest::newRow("Puerto Rico's combined area")
        << true << prMetro + "Combined Statistical Areas > San Juan-Caguas-Fajardo, PR"
        << QStringList{"All Metropolitan Statistical Areas in San Juan-Caguas-Fajardo, PR|All MeSA|72000US490%|3",
                       "All Micropolitan Statistical Areas in San Juan-Caguas-Fajardo, PR|All MiSA|71000US490%|3",
                       "Metropolitan Statistical Areas|MeSA|72000US490|2", "Micropolitan Statistical Areas|MiSA|71000US490|2"};
    QTest::newRow("Puerto Rico's metropolitan area")
        << true << prMetro + "Metropolitan Statistical Areas > San Juan-Caguas-Guaynabo, PR"
        << QStringList{"All Counties in San Juan-Caguas-Guaynabo, PR|MeSA|05000US41980%|3", "Counties|County|05000US41980|2"};
    QTest::newRow("Puerto Rico's micropolitan area")
        << true << prMetro + "Micropolitan Statistical Areas > Fajardo, PR"
        << QStringList{"All Counties in Fajardo, PR|All Counties|05000US21940%|3", "Counties|County|05000US21940|2"};
    QTest::newRow("metropolitan area in a combined area")
        << true << nationCsa + "New York-Newark-Bridgeport, NY-NJ-CT-PA > Metropolitan Statistical Areas > New York-Northern New Jersey-Long Island, NY-NJ-PA"
        << QStringList{"All Counties in New York-Northern New Jersey-Long Island, NY-NJ-PA|ALLCounties|05000US35620%|3",
                       "All Metropolitan Divisions in New York-Northern New Jersey-Long Island, NY-NJ-PA|All MD|31400US35620%|3",
                       "Counties|Counties|05000US35620|2", "Metropolitan Divisions|MD|31400US35620|2"};
    QTest::newRow("micropolitan area in a combined area")
        << true << nationCsa + "Albany-Schenectady-Amsterdam, NY > Micropolitan Statistical Areas > Amsterdam, NY"
        << QStringList{"All Counties in Amsterdam, NY|ALLCounties|05000US11220%|3", "Counties|Counties|05000US11220|2"};
    // A division reached through deeper paths, at level 7 here and at level 9 below, gets the same
    // children and tags as one reached directly. Only the keys of the fixed nodes differ.
    QTest::newRow("division at level 7")
        << true << "United States > Metropolitan Areas > Metropolitan Statistical Areas > New York-Northern New Jersey-Long Island, NY-NJ-PA > Metropolitan Divisions > Nassau-Suffolk, NY"
        << QStringList{"All Counties in Nassau-Suffolk, NY|ALLCounties|05000US3562035004%|3",
                       "Counties|Counties|05000US3562035004|2"};
    QTest::newRow("Puerto Rico's metropolitan area in a combined area")
        << true << prMetro + "Combined Statistical Areas > San Juan-Caguas-Fajardo, PR > Metropolitan Statistical Areas > San Juan-Caguas-Guaynabo, PR"
        << QStringList{"All Counties in San Juan-Caguas-Guaynabo, PR|ALLCounties|05000US41980%|3",
                       "Counties|Counties|05000US41980|2"};
    QTest::newRow("division at level 9")
        << true << nationCsa + "New York-Newark-Bridgeport, NY-NJ-CT-PA > Metropolitan Statistical Areas > New York-Northern New Jersey-Long Island, NY-NJ-PA > Metropolitan Divisions > Nassau-Suffolk, NY"
        << QStringList{"All Counties in Nassau-Suffolk, NY|ALLCounties|05000US3562035004%|3",
                       "Counties|Counties|05000US3562035004|2"};
}

// Checks the fixed children of one node, chosen by path, against the list in the row.
void TestGeoTree::fixedChildren()
{
    QFETCH(bool, allNodes);
    QFETCH(QString, path);
    QFETCH(QStringList, children);
    // Load errors are checked before any lookup, so the failure shows the reported texts.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const SSTreeModel& model = (allNodes ? all : plain)->model;
    const QString root = allNodes ? "Geography" : "Geography (Tollaby)";
    // The "(roots)" row compares the model's top-level nodes, which are read with a null parent.
    if (path == "(roots)") {
        QCOMPARE(childLines(model, nullptr), children);
        return;
    }
    // Every path is written below the variant's root caption. An empty path therefore means the
    // root itself.
    const TreeNode* node = nodeAt(model, path.isEmpty() ? root : root + " > " + path);
    QVERIFY2(node, qPrintable(path));
    QCOMPARE(childLines(model, node), children);
    // An empty child list alone could also mean children that were never loaded, so the model must
    // also report that the node has none.
    if (children.isEmpty())
        QVERIFY(!model.hasChildren(model.indexOf(node)));
}

// Rows read from the data show their short title as caption and their GEO_ID as both key and tag.
// The last field tells whether the row can expand.
void TestGeoTree::rowsBelowGroups_data()
{
    QTest::addColumn<bool>("allNodes");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("children");
    const QString nation = "United States > ";
    for (bool allNodes : {true, false})
        QTest::addRow("states, %s", allNodes ? "all nodes" : "plain")
            << allNodes << nation + "States"
            << QStringList{"Alabama|04000US01|04000US01|2", "Alaska|04000US02|04000US02|2", "Louisiana|04000US22|04000US22|2",
                           "New York|04000US36|04000US36|2"};
    QTest::newRow("regions") << true << nation + "Regions"
                             << QStringList{"Northeast Region|02000US1|02000US1|3", "South Region|02000US3|02000US3|3"};
    QTest::newRow("counties of a state")
        << true << nation + "States > Alabama > Counties"
        << QStringList{"Autauga County|05000US01001|05000US01001|2", "Baldwin County|05000US01003|05000US01003|2"};
    QTest::newRow("places of a state, by place code")
        << true << nation + "States > Alabama > Places"
        << QStringList{"Bay Minette city|E6000US0104660|E6000US0104660|3", "Prattville city|E6000US0162328|E6000US0162328|3"};
    // A county's place list holds whole places (E6000US) and county parts (E6500US, suffixed
    // "(part)") side by side.
    QTest::newRow("places of a county, with parts")
        << true << nation + "States > Alabama > Counties > Autauga County > Place"
        << QStringList{"Prattville city|E6000US0162328|E6000US0162328|3",
                       "Prattville city (part)|E6500US0100162328|E6500US0100162328|3"};
    // This row uses the plain variant. Puerto Rico's micropolitan area also appears in the
    // nation's list.
    QTest::newRow("micropolitan areas, Puerto Rico's among them")
        << false << nation + "Metropolitan Areas > Micropolitan Statistical Areas"
        << QStringList{"Amsterdam, NY|31000US11220|31000US11220|2", "Daphne-Fairhope, AL|31000US19300|31000US19300|2",
                       "Fajardo, PR|31000US21940|31000US21940|2"};
    QTest::newRow("divisions of a metropolitan area")
        << true << nation + "Metropolitan Areas > Metropolitan Statistical Areas > New York-Northern New Jersey-Long Island, NY-NJ-PA > Metropolitan Divisions"
        << QStringList{"Nassau-Suffolk, NY|31400US3562035004|31400US3562035004|2",
                       "New York-White Plains-Wayne, NY-NJ|31400US3562035644|31400US3562035644|2"};
    QTest::newRow("counties of a division")
        << true << nation + "Metropolitan Areas > Metropolitan Divisions > New York-White Plains-Wayne, NY-NJ > Counties"
        << QStringList{"New York County|05000US36061|05000US36061|3"};
    const QString inCombined = nation + "Metropolitan Areas > Combined Statistical Areas > New York-Newark-Bridgeport, NY-NJ-CT-PA > Metropolitan Statistical Areas > New York-Northern New Jersey-Long Island, NY-NJ-PA > ";
    // Under the same metropolitan area, the rows below the group keyed "MD" can expand, while the
    // rows below the group keyed "Counties" in the next case are leaves.
    QTest::newRow("divisions keyed MD can be expanded")
        << true << inCombined + "Metropolitan Divisions"
        << QStringList{"Nassau-Suffolk, NY|31400US3562035004|31400US3562035004|2",
                       "New York-White Plains-Wayne, NY-NJ|31400US3562035644|31400US3562035644|2"};
    QTest::newRow("counties keyed Counties are leaves")
        << true << inCombined + "Counties"
        << QStringList{"Nassau County|05000US36059|05000US36059|3", "New York County|05000US36061|05000US36061|3"};
    QTest::newRow("counties of a division at level 10")
        << true << inCombined + "Metropolitan Divisions > Nassau-Suffolk, NY > Counties"
        << QStringList{"Nassau County|05000US36059|05000US36059|3"};
    QTest::newRow("municipios") << false << "Island Areas > Puerto Rico > Municipios"
                                << QStringList{"Aguadilla Municipio|05000US72005|05000US72005|3",
                                               "Fajardo Municipio|05000US72053|05000US72053|3",
                                               "San Juan Municipio|05000US72127|05000US72127|3"};
    QTest::newRow("commercial regions") << true << "Island Areas > Puerto Rico > Commercial Regions"
                                        << QStringList{"Northern Commercial Region|E2000US7201|E2000US7201|3"};
    // American Samoa's Counties group holds rows tagged with the place prefix E6000US.
    QTest::newRow("American Samoa's counties are places")
        << true << "Island Areas > American Samoa > Counties" << QStringList{"Sa'ole County|E6000US6000100|E6000US6000100|3"};
    // US Virgin Islands rows can expand. Their villages appear below each island, as the next case
    // shows.
    QTest::newRow("islands can be expanded") << true << "Island Areas > US Virgin Islands > Islands"
                                             << QStringList{"St. Croix Island|05000US78010|05000US78010|2"};
    QTest::newRow("an island's villages") << true << "Island Areas > US Virgin Islands > Islands > St. Croix Island"
                                          << QStringList{"Christiansted town|E6000US7818000|E6000US7818000|3"};
    QTest::newRow("Puerto Rico's metropolitan areas")
        << true << "Island Areas > Puerto Rico > Metropolitan Areas > Metropolitan Statistical Areas"
        << QStringList{"Aguadilla-Isabela-San Sebastian, PR|32000US10380|32000US10380|2",
                       "San Juan-Caguas-Guaynabo, PR|32000US41980|32000US41980|2"};
    QTest::newRow("counties of Puerto Rico's area in a combined area")
        << true << "Island Areas > Puerto Rico > Metropolitan Areas > Combined Statistical Areas > San Juan-Caguas-Fajardo, PR > Metropolitan Statistical Areas > San Juan-Caguas-Guaynabo, PR > Counties"
        << QStringList{"San Juan Municipio|05000US72127|05000US72127|3"};
}

void TestGeoTree::rowsBelowGroups()
{
    QFETCH(bool, allNodes);
    QFETCH(QString, path);
    QFETCH(QStringList, children);
    const SSTreeModel& model = (allNodes ? all : plain)->model;
    const TreeNode* node = nodeAt(model, (allNodes ? "Geography > " : "Geography (Tollaby) > ") + path);
    QVERIFY2(node, qPrintable(path));
    QCOMPARE(childLines(model, node), children);
}

void TestGeoTree::everyNodeKeepsTheRules_data()
{
    QTest::addColumn<bool>("allNodes");
    QTest::newRow("all nodes") << true;
    QTest::newRow("plain") << false;
}

void TestGeoTree::everyNodeKeepsTheRules()
{
    QFETCH(bool, allNodes);
    // Runs the same rule check over each shared tree once per variant.
    checkRules((allNodes ? all : plain)->model, allNodes);
}

// Pattern nodes are leaves captioned "All ..." (and only in the all-nodes variant); the root
// shows at the tree size + 2, rows at the tree size with their GEO_ID as key and tag and the
// short title as caption; fixed nodes keep the control's font; every node says 2 or 3.
void TestGeoTree::checkRules(const SSTreeModel& model, bool allNodes)
{
    int patterns = 0, rows = 0;
    forEachNode(model, [&](const TreeNode* node) {
        const QString line = nodeLine(node);
        // A '%' in the tag is what marks a pattern node. Such nodes must have no children and no
        // way to expand.
        if (node->Tag().contains('%')) {
            ++patterns;
            QVERIFY2(node->ChildState() == ChildStateNone && node->Children() == 0, qPrintable(line));
            QVERIFY2(node->Text().startsWith("All "), qPrintable(line));
            // A font size of 0 leaves the node in the control's font.
            QCOMPARE(node->FontSize(), 0.0);
        } else if (node->Level() == 1) {
            // The root sits at level 1 and is expected at 14, which is the rounded 12 plus 2.
            QCOMPARE(node->FontSize(), 14.0);
        } else if (node->FontSize() > 0) {
            ++rows;
            QCOMPARE(node->FontSize(), 12.0);
            QCOMPARE(node->NodeKey(), node->Tag());
            // The row's tag is looked up in GeoRecs, so every row's tag must exist there.
            QCOMPARE(node->Text(), GeoRecs.Item(node->Tag())->ID_Title3);
        }
        QVERIFY2(node->ChildState() == 2 || node->ChildState() == 3, qPrintable(line));
    });
    // Pattern nodes must appear in the all-nodes variant and must not appear in the plain one.
    QCOMPARE(patterns > 0, allNodes);
    QVERIFY(rows > 0);
}

void TestGeoTree::backwardsBatchesGiveTheRowsInReverse()
{
    // A third tree is built with batches of one, fetched backwards, and compared node by node with
    // the shared all-nodes tree.
    GeoTree backwards(true, 1, true);
    loadWholeTree(backwards.model);
    int rowLists = 0;
    forEachNode(all->model, [&](const TreeNode* node) {
        QStringList forward = childLines(all->model, node);
        // The node's path is rebuilt from its captions up to the root and joined with " > ", the
        // form nodeAt reads, so the matching node can be found in the backwards tree.
        const TreeNode* mirror = nodeAt(backwards.model, [&] {
            QStringList path;
            for (const TreeNode* up = node; up; up = up->Parent())
                path.prepend(up->Text());
            return path.join(" > ");
        }());
        QVERIFY(mirror);
        // A child list counts as rows when its first child has a positive font size. Only those
        // lists are expected reversed, while fixed children keep their order in either direction.
        const bool rows = node->Children() > 0 && node->Child(0)->FontSize() > 0;
        if (rows) {
            ++rowLists;
            std::reverse(forward.begin(), forward.end());
        }
        QCOMPARE(childLines(backwards.model, mirror), forward);
    });
    // Requiring more than ten reversed lists ensures the comparison actually covered fetched rows
    // and not just fixed nodes.
    QVERIFY(rowLists > 10);
}

void TestGeoTree::anEmptyTreeGetsNoQuery()
{
    // A fresh recordset is set first, so the test can see GeoPrepare clear it. With a null node,
    // GeoPrepare is expected to set the query text to "NONE", drop the recordset and leave answer
    // true.
    rsGeoTree = jet::Recordset::create();
    bool answer = true;
    GeoPrepare(nullptr, answer, true);
    QCOMPARE(GeoTreeSQL, QString("NONE"));
    QVERIFY(!rsGeoTree);
    QVERIFY(answer);
}

void TestGeoTree::theSampleDiscWalksWhole_data()
{
    // Uses the same two rows, one per variant, as everyNodeKeepsTheRules.
    everyNodeKeepsTheRules_data();
}

void TestGeoTree::theSampleDiscWalksWhole()
{
    QFETCH(bool, allNodes);
    // The test is skipped, not failed, when the sample data cannot be installed.
    if (!installSampleGeoref())
        QSKIP("the sample disc has not been built next to the program");
    ReportedErrors reported;
    // A larger batch count of 40 is used, since the sample data holds far more rows than the
    // fixture.
    GeoTree tree(allNodes, 40);
    loadWholeTree(tree.model);
    QVERIFY2(reported.texts.isEmpty(), qPrintable(reported.texts.join('\n')));
    // The sample tree must load without reported errors and keep the same node rules as the
    // fixture trees.
    checkRules(tree.model, allNodes);
    // The fixed levels read as they do over any dictionary.
    const SSTreeModel& fixture = (allNodes ? all : plain)->model;
    for (const char* path : {"United States", "Island Areas", "United States > Metropolitan Areas",
                             "Island Areas > Puerto Rico", "Island Areas > Puerto Rico > Metropolitan Areas"}) {
        const QString full = (allNodes ? "Geography > " : "Geography (Tollaby) > ") + QString(path);
        QVERIFY2(nodeAt(tree.model, full), path);
        // The fixed levels must match the fixture tree of the same variant line for line. Only the
        // rows below them come from the data.
        QCOMPARE(childLines(tree.model, nodeAt(tree.model, full)), childLines(fixture, nodeAt(fixture, full)));
    }
}

NELBO_TEST_MAIN(TestGeoTree)
#include "tst_geotree.moc"
