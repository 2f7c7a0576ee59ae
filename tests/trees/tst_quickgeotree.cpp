// The quick-reports window's geography tree: its eight levels, batches of Count + 5 rows,
// and no font size on any node.

#include "geofixture.h"
#include "testsupport.h"
#include "treewalk.h"

#include "trees/dyntree.h"
#include "trees/quickgeotree.h"

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Root caption handed to QuickGeoFetch. Every path in levels_data starts with it.
const QString Topic = QStringLiteral("Geography (Grennick)");

// Owns an SSTreeModel whose TreePrepare and TreeFetch signals are wired to the quick-geography
// loaders. It also records how many nodes each fetch added.
struct QuickTree {
    explicit QuickTree(int batch)
    {
        QObject::connect(&model, &SSTreeModel::TreePrepare, &model,
                         [](TreeNode* node, bool& answer) { QuickGeoPrepare(node, answer); });
        // The lambda captures this, so a QuickTree stays where it was built: as a stack object in
        // one test or behind the unique_ptr member.
        QObject::connect(&model, &SSTreeModel::TreeFetch, &model, [this](FetchBuffer& buffer) {
            QuickGeoFetch(buffer, Topic);
            batchSizes << static_cast<int>(buffer.added().size());
        });
        // The batch count given here is the Count that batchesTakeCountPlusFive checks against: 1
        // asked for, 6 delivered.
        model.setBatchCount(batch);
    }
    SSTreeModel model;
    // One entry per TreeFetch, holding the buffer's added() size at the end of that fetch.
    QList<int> batchSizes;
};

} // namespace

class TestQuickGeoTree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void levels_data();
    void levels();
    void noNodeHasAFontSize();
    void batchesTakeCountPlusFive();

private:
    // Declared before tree, so the model is destroyed before the folder holding its data files.
    TempFolder folder;
    std::unique_ptr<QuickTree> tree;
};

void TestQuickGeoTree::initTestCase()
{
    // Writes the geography fixture files into folder before any loader runs.
    installGeoFixture(folder);
    // Collects error texts reported while the tree loads. If any appear, the check below fails and
    // prints them all, one per line.
    ReportedErrors reported;
    // Batch count 1 here. loadWholeTree then loads every level, so the shared tree is complete for
    // levels and noNodeHasAFontSize.
    tree = std::make_unique<QuickTree>(1);
    loadWholeTree(tree->model);
    QVERIFY2(reported.texts.isEmpty(), qPrintable(reported.texts.join('\n')));
}

void TestQuickGeoTree::levels_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("children");
    const QString us = Topic + " > United States";
    // "(roots)" is a marker, not a real path. levels turns it into a null node, which asks for the
    // model's top-level items.
    QTest::newRow("1 root") << "(roots)" << QStringList{Topic + "|Geo||2"};
    QTest::newRow("2 nation") << Topic << QStringList{"United States|United States|01000US|2"};
    QTest::newRow("3 groups of the nation")
        << us << QStringList{"States|States|04000US|2", "Metropolitan Areas|Metropolitan Areas|33000US|2"};
    QTest::newRow("4 states") << us + " > States"
                              << QStringList{"Alabama|04000US01|04000US01|2", "Alaska|04000US02|04000US02|2",
                                             "Louisiana|04000US22|04000US22|2", "New York|04000US36|04000US36|2"};
    QTest::newRow("4 groups of metropolitan areas")
        << us + " > Metropolitan Areas"
        << QStringList{"Combined Statistical Areas|Combined Statistical Areas|33000US|2",
                       "Metropolitan Statistical Areas|Metropolitan Statistical Areas|32000US|2",
                       "Micropolitan Statistical Areas| Micropolitan Statistical Areas|31000US|2"};
    QTest::newRow("5 combined areas are leaves")
        << us + " > Metropolitan Areas > Combined Statistical Areas"
        << QStringList{"Albany-Schenectady-Amsterdam, NY|33000US104|33000US104|3",
                       "Atlanta-Sandy Springs-Gainesville, GA-AL|33000US122|33000US122|3",
                       "New York-Newark-Bridgeport, NY-NJ-CT-PA|33000US408|33000US408|3",
                       "San Juan-Caguas-Fajardo, PR|33000US490|33000US490|3", "Lonely Combined Area|33000US999|33000US999|3"};
    QTest::newRow("5 micropolitan areas are leaves")
        << us + " > Metropolitan Areas > Micropolitan Statistical Areas"
        << QStringList{"Amsterdam, NY|31000US11220|31000US11220|3", "Daphne-Fairhope, AL|31000US19300|31000US19300|3",
                       "Fajardo, PR|31000US21940|31000US21940|3"};
    // Both of a state's groups use "Place" as their second field, and differ only in their third.
    QTest::newRow("5 groups of a state, both keyed Place")
        << us + " > States > Alabama" << QStringList{"Counties|Place|05000US01|2", "Places|Place|E6000US01|2"};
    QTest::newRow("6 counties can be expanded")
        << us + " > States > Alabama > Counties"
        << QStringList{"Autauga County|05000US01001|05000US01001|2", "Baldwin County|05000US01003|05000US01003|2"};
    QTest::newRow("6 places are leaves")
        << us + " > States > Alabama > Places"
        << QStringList{"Bay Minette city|E6000US0104660|E6000US0104660|3", "Prattville city|E6000US0162328|E6000US0162328|3"};
    // A county offers a single "Place" group keyed CouPlace, which in turn holds both whole places
    // and parts of places.
    QTest::newRow("7 a county's place group")
        << us + " > States > Alabama > Counties > Autauga County" << QStringList{"Place|CouPlace|E6500US01001|2"};
    QTest::newRow("8 the county's places")
        << us + " > States > Alabama > Counties > Autauga County > Place"
        << QStringList{"Prattville city|E6000US0162328|E6000US0162328|3",
                       "Prattville city (part)|E6500US0100162328|E6500US0100162328|3"};
}

void TestQuickGeoTree::levels()
{
    QFETCH(QString, path);
    QFETCH(QStringList, children);
    const SSTreeModel& model = tree->model;
    // nodeAt resolves the " > "-separated caption path. A null result for a real path fails with
    // that path as the message.
    const TreeNode* node = path == "(roots)" ? nullptr : nodeAt(model, path);
    QVERIFY2(path == "(roots)" || node, qPrintable(path));
    QCOMPARE(childLines(model, node), children);
}

void TestQuickGeoTree::noNodeHasAFontSize()
{
    int nodes = 0;
    int deepest = 0;
    // Visits every node of the fully loaded model, counting nodes and tracking the deepest
    // Level().
    forEachNode(tree->model, [&](const TreeNode* node) {
        ++nodes;
        deepest = std::max(deepest, node->Level());
        QCOMPARE(node->FontSize(), 0.0);
    });
    // The deepest level reached must be 8, matching the eight levels named in levels_data.
    QCOMPARE(deepest, 8);
    QVERIFY(nodes > 40);
}

void TestQuickGeoTree::batchesTakeCountPlusFive()
{
    // A separate tree with batch 1, so its batchSizes start empty and the shared tree stays
    // untouched.
    QuickTree one(1);
    // Refresh loads the root, so the first nodeAt call on Topic can find it.
    one.model.Refresh();
    // Open the way down to the nation's metropolitan areas, one level at a time.
    QString path = Topic;
    for (const char* caption : {"United States", "Metropolitan Areas", "Metropolitan Statistical Areas"}) {
        // fetchBatch is repeated until it returns false, so each level is fully loaded before its
        // child is looked up by caption.
        while (one.model.fetchBatch(nodeAt(one.model, path))) {
        }
        path += QString(" > ") + caption;
    }
    TreeNode* metro = nodeAt(one.model, path);
    QVERIFY(metro);
    // Drops the sizes recorded while opening the path, so only the metropolitan areas' fetches are
    // compared.
    one.batchSizes.clear();
    while (one.model.fetchBatch(metro)) {
    }
    // Eight metropolitan areas: one row asked for gives six, then the last two, then none.
    QCOMPARE(one.batchSizes, QList<int>({6, 2, 0}));
    // Eight children in total, the 6 and 2 added by the two non-empty fetches.
    QCOMPARE(metro->Children(), 8);
}

NELBO_TEST_MAIN(TestQuickGeoTree)
#include "tst_quickgeotree.moc"
