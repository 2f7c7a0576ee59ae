// The protocol of the load-on-demand model: the order of TreePrepare and TreeFetch, batches
// forwards and backwards, lists that end, the shared cursor, and the node collection.

#include "fakeloader.h"
#include "testsupport.h"

#include "platform/tree/sstreemodel.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace nelbo;
using nelbo::test::childTexts;
using nelbo::test::FakeLoader;
using nelbo::test::fetchAll;

// Each slot builds its own SSTreeModel. Most connect a FakeLoader whose events list records each
// TreePrepare as "P:" plus the node's text, and each TreeFetch as "F:" plus the parent's text, "@"
// and the text of the last node already loaded. Both texts are empty for the roots.
class TestSSTreeModel : public QObject {
    Q_OBJECT

private slots:
    void refreshRaisesPrepareThenFetchForTheRoots();
    void batchesContinueFromTheLastNodeUntilOneAddsNothing();
    void batchesContinueFromTheLastNodeUntilOneAddsNothing_data();
    void backwardsListsComeLastFirst();
    void aNodeWithoutChildrenLosesItsExpandMark();
    void leavesAreNeverAskedFor();
    void leavesAreNeverAskedFor_data();
    void anOpenListIsFinishedBeforeAnotherNodeIsPrepared();
    void anOpenListInAnotherTreeIsFinishedToo();
    void anOpenListOfATreeNotShownIsPutBack();
    void aFailingHandlerEndsTheListAndIsReported();
    void nodesByKeyAndByIndex();
    void duplicateKeysAreRefused();
    void directAddsWithoutLoadOnDemand();
    void levelParentAndRoot();
    void expandingFromCodeLoadsTheFirstBatch();
    void clearForgetsEverythingUntilRefresh();
    void modelTesterWhileTheWholeTreeLoads();
    void nodeLooks();
};

void TestSSTreeModel::refreshRaisesPrepareThenFetchForTheRoots()
{
    SSTreeModel model;
    FakeLoader loader;
    loader.connectTo(&model);
    // Before the first Refresh the invisible root has no list to load, so canFetchMore on an
    // invalid index is false.
    QVERIFY(!model.canFetchMore({})); // nothing before the first Refresh
    model.Refresh();
    // Refresh raises one prepare and one fetch for the roots, and that fetch names no last node
    // because nothing is loaded yet.
    QCOMPARE(loader.events, QStringList({"P:", "F:@"}));
    QCOMPARE(childTexts(model, nullptr), QStringList({"1", "2", "3"}));
    QCOMPARE(model.FirstNode()->Text(), QString("1"));
    QCOMPARE(model.FirstNode()->NodeKey(), QString("K1"));
    QCOMPARE(model.FirstNode()->Tag(), QString("T1"));
}

void TestSSTreeModel::batchesContinueFromTheLastNodeUntilOneAddsNothing_data()
{
    QTest::addColumn<int>("children");
    QTest::addColumn<int>("batch");
    QTest::addColumn<int>("extra");
    // Each row gives the number of children, the batch count set on the model, and how many nodes
    // the loader adds beyond each requested batch.
    QTest::newRow("exact multiple") << 30 << 5 << 5;
    QTest::newRow("ragged end") << 23 << 4 << 5;
    QTest::newRow("only what is asked") << 10 << 3 << 0;
    QTest::newRow("one child") << 1 << 10 << 0;
}

void TestSSTreeModel::batchesContinueFromTheLastNodeUntilOneAddsNothing()
{
    QFETCH(int, children);
    QFETCH(int, batch);
    QFETCH(int, extra);
    SSTreeModel model;
    FakeLoader loader;
    loader.extra = extra;
    // Level 0 is the root list: a single root whose children come from the row's count.
    loader.childCount = [&](const QString&, int level) { return level == 0 ? 1 : children; };
    loader.connectTo(&model);
    model.setBatchCount(batch);
    model.Refresh();
    TreeNode* root = model.FirstNode();
    loader.events.clear();

    int fetches = 0;
    while (model.canFetchMore(model.indexOf(root))) {
        const int before = root->Children();
        const TreeNode* last = before ? root->Child(before - 1) : nullptr;
        model.fetchMore(model.indexOf(root));
        ++fetches;
        // Each fetch must continue from the node that was last before it, or from nothing on the
        // first batch.
        QVERIFY(loader.events.last().endsWith('@' + (last ? last->Text() : QString())));
        QVERIFY(fetches < 100);
    }
    QStringList expected;
    for (int i = 1; i <= children; ++i)
        expected << QString("1.%1").arg(i);
    QCOMPARE(childTexts(model, root), expected);
    const int perBatch = batch + extra;
    // Each fetch adds batch + extra children, so loading takes the ceiling of children over that,
    // plus one final fetch that adds nothing and ends the list. For 23 children in batches of 4 +
    // 5 that is 3 + 1 = 4 fetches.
    QCOMPARE(fetches, (children + perBatch - 1) / perBatch + 1); // the last one adds nothing
    // The node is prepared once, not once per batch.
    QCOMPARE(loader.events.count(QStringLiteral("P:1")), 1);
    QCOMPARE(loader.wrongNodeFetches, 0);
    // An ended list raises nothing more.
    loader.events.clear();
    // After the ending fetch the list is closed, so fetchMore raises no event, yet the node keeps
    // its children and hasChildren stays true.
    model.fetchMore(model.indexOf(root));
    QVERIFY(loader.events.isEmpty());
    QVERIFY(model.hasChildren(model.indexOf(root)));
}

void TestSSTreeModel::backwardsListsComeLastFirst()
{
    auto load = [](bool backwards) {
        SSTreeModel model;
        FakeLoader loader;
        loader.childCount = [](const QString&, int level) { return level == 0 ? 1 : 17; };
        loader.connectTo(&model);
        model.setBatchCount(2);
        model.setFetchBackwards(backwards);
        int batches = 0;
        // Counts every TreeFetch and checks that each buffer carries the direction set on the
        // model.
        QObject::connect(&model, &SSTreeModel::TreeFetch, &model, [&](FetchBuffer& buffer) {
            QCOMPARE(buffer.Backwards(), backwards);
            ++batches;
        });
        model.Refresh();
        fetchAll(model, model.FirstNode());
        // QCOMPARE returns from the enclosing function on failure, which cannot compile inside a
        // lambda returning QStringList, so each check is wrapped in a void lambda that is called
        // at once.
        [&] { QCOMPARE(loader.wrongNodeFetches, 0); }();
        [&] { QCOMPARE(batches, 2 + 3 + 1); }(); // the roots and their end, 7 + 7 + 3, and the end
        return childTexts(model, model.FirstNode());
    };
    const QStringList forward = load(false);
    QStringList backward = load(true);
    QCOMPARE(forward.size(), 17);
    // A backwards load gives the same children in reverse order, so reversing it must match the
    // forward load.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(backward, forward);
}

void TestSSTreeModel::aNodeWithoutChildrenLosesItsExpandMark()
{
    SSTreeModel model;
    FakeLoader loader;
    // Only the node "2" answers with no children; every other node has two.
    loader.childCount = [](const QString& text, int) { return text == "2" ? 0 : 2; };
    loader.connectTo(&model);
    model.Refresh();
    fetchAll(model, nullptr);
    TreeNode* empty = model.Item(2);
    QCOMPARE(empty->Text(), QString("2"));
    const QModelIndex at = model.indexOf(empty);
    // Before it is prepared the node still shows an expand mark.
    QVERIFY(model.hasChildren(at));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    loader.events.clear();
    model.fetchMore(at);
    QCOMPARE(loader.events, QStringList({"P:2"})); // no fetch after a negative answer
    QVERIFY(!model.hasChildren(at));
    QVERIFY(!model.canFetchMore(at));
    // Dropping the mark is reported by a single dataChanged.
    QCOMPARE(changed.count(), 1);
}

void TestSSTreeModel::leavesAreNeverAskedFor_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("none") << int(ChildStateNone);
    QTest::newRow("unset") << int(ChildStateUnset);
}

void TestSSTreeModel::leavesAreNeverAskedFor()
{
    QFETCH(int, state);
    SSTreeModel model;
    FakeLoader loader;
    loader.connectTo(&model);
    model.Refresh();
    TreeNode* node = model.FirstNode();
    node->setChildState(state);
    loader.events.clear();
    // Both None and Unset count as leaves: no expand mark, nothing to fetch, and neither fetchMore
    // nor setExpanded raises an event.
    QVERIFY(!model.hasChildren(model.indexOf(node)));
    QVERIFY(!model.canFetchMore(model.indexOf(node)));
    model.fetchMore(model.indexOf(node));
    node->setExpanded(true);
    QVERIFY(loader.events.isEmpty());
}

void TestSSTreeModel::anOpenListIsFinishedBeforeAnotherNodeIsPrepared()
{
    SSTreeModel model;
    FakeLoader loader;
    loader.childCount = [](const QString&, int level) { return level == 0 ? 2 : 40; };
    loader.connectTo(&model);
    model.setBatchCount(3);
    model.Refresh();
    // Two roots with 40 children each; with a batch count of 3, one fetch gives 8 children, which
    // leaves the first node's list open.
    TreeNode* first = model.Item(1);
    TreeNode* second = model.Item(2);
    model.fetchMore(model.indexOf(first));
    QCOMPARE(first->Children(), 8);
    // openList is static: a single cursor shared by every model.
    QCOMPARE(SSTreeModel::openList(), first);

    model.fetchMore(model.indexOf(second));
    // Preparing the second node first reads the rest of the first list to its end, so the first
    // node holds all 40 and has nothing more to fetch.
    QCOMPARE(first->Children(), 40);
    QVERIFY(!model.canFetchMore(model.indexOf(first)));
    QCOMPARE(second->Children(), 8);
    QCOMPARE(SSTreeModel::openList(), second);
    QCOMPARE(loader.wrongNodeFetches, 0);
    // Every fetch for the first node came before the second was prepared.
    const int prepareSecond = loader.events.indexOf("P:2");
    QVERIFY(prepareSecond > 0);
    for (int i = prepareSecond; i < loader.events.size(); ++i)
        QVERIFY(!loader.events.at(i).startsWith("F:1@"));
}

void TestSSTreeModel::anOpenListInAnotherTreeIsFinishedToo()
{
    // Two windows whose trees share one module of loaders.
    SSTreeModel one, two;
    FakeLoader loader;
    loader.childCount = [](const QString&, int level) { return level == 0 ? 1 : 25; };
    loader.connectTo(&one);
    loader.connectTo(&two);
    one.setBatchCount(2);
    two.setBatchCount(2);
    one.Refresh();
    // With a batch count of 2, one fetch leaves the 25 children partly loaded and the list open.
    one.fetchMore(one.indexOf(one.FirstNode()));
    QVERIFY(one.canFetchMore(one.indexOf(one.FirstNode())));
    two.Refresh();
    // Refreshing the other model finishes that open list first, since the cursor is shared across
    // models.
    QCOMPARE(one.FirstNode()->Children(), 25);
    QCOMPARE(loader.wrongNodeFetches, 0);
    two.fetchMore(two.indexOf(two.FirstNode()));
    // The second tree gets seven children after one batch, as the first did.
    QCOMPARE(two.FirstNode()->Children(), 7);
}

void TestSSTreeModel::anOpenListOfATreeNotShownIsPutBack()
{
    SSTreeModel hidden, shown;
    FakeLoader loader;
    loader.childCount = [](const QString&, int level) { return level == 0 ? 1 : 25; };
    loader.connectTo(&hidden);
    loader.connectTo(&shown);
    // setShown takes a callback; here it reports this model as not shown.
    hidden.setShown([] { return false; });
    hidden.setBatchCount(2);
    hidden.Refresh();
    TreeNode* node = hidden.FirstNode();
    // Expanding loads a first batch and fetchMore a second, 7 + 7 = 14 children; with the root,
    // Count is 15.
    node->setExpanded(true);
    hidden.fetchMore(hidden.indexOf(node));
    QCOMPARE(node->Children(), 14);
    QCOMPARE(hidden.Count(), 15);
    loader.events.clear();
    shown.Refresh();
    // Nothing more of the hidden list was read; it waits, closed, to be loaded again.
    QVERIFY(!loader.events.contains(QStringLiteral("F:1@1.14")));
    // The 14 loaded children are dropped from the node and from the collection, so the node can be
    // fetched again from its start.
    QCOMPARE(node->Children(), 0);
    QVERIFY(!node->Expanded());
    QCOMPARE(hidden.Count(), 1);
    QCOMPARE(hidden.Item(1), node);
    QVERIFY(hidden.canFetchMore(hidden.indexOf(node)));
    fetchAll(hidden, node);
    QCOMPARE(childTexts(hidden, node).size(), 25);
    QCOMPARE(childTexts(hidden, node).first(), QStringLiteral("1.1"));
    // Item counts positions across the whole collection: the root is 1 and its 25 children are 2
    // to 26.
    QCOMPARE(hidden.Item(26)->Text(), QStringLiteral("1.25"));
    QCOMPARE(loader.wrongNodeFetches, 0);
}

void TestSSTreeModel::aFailingHandlerEndsTheListAndIsReported()
{
    QList<long> reported;
    // The error reporter is static and shared by all models. This one captures a local list, so it
    // is replaced with a no-op at the end, before that list goes out of scope.
    SSTreeModel::setErrorReporter([&](const VbError& e) { reported << e.number(); });
    SSTreeModel model;
    bool failPrepare = false;
    connect(&model, &SSTreeModel::TreePrepare, &model, [&](TreeNode*, bool&) {
        if (failPrepare)
            throw VbError(3078, "no such table");
    });
    connect(&model, &SSTreeModel::TreeFetch, &model, [&](FetchBuffer& buffer) {
        // A buffer with a last node is a continuation. Answering it with nothing ends the list, so
        // each parent gets only one batch.
        if (buffer.LastNode())
            return;
        if (!buffer.Parent()) {
            // Both roots are marked as having children, so fetchMore on them reaches TreePrepare.
            buffer.Add({}, "root")->setChildState(ChildStateHasChildren);
            buffer.Add({}, "other")->setChildState(ChildStateHasChildren);
            return;
        }
        buffer.Add({}, "kept");
        // Throwing from TreeFetch keeps the node added before the throw, ends that list and hands
        // the error to the reporter.
        throw VbError(err::InvalidCall, "bad row");
    });
    model.Refresh();
    model.fetchMore(model.indexOf(model.Item(1)));
    QCOMPARE(childTexts(model, model.Item(1)), QStringList({"kept"}));
    QVERIFY(!model.canFetchMore(model.indexOf(model.Item(1))));
    failPrepare = true;
    // Throwing from TreePrepare leaves the node without children.
    model.fetchMore(model.indexOf(model.Item(2)));
    QVERIFY(!model.hasChildren(model.indexOf(model.Item(2))));
    // Errors are reported in the order they occurred, the fetch failure first.
    QCOMPARE(reported, QList<long>({err::InvalidCall, 3078}));
    SSTreeModel::setErrorReporter([](const VbError&) {});
}

void TestSSTreeModel::nodesByKeyAndByIndex()
{
    SSTreeModel model;
    // With load on demand off, nodes come only from Add, whose first argument is either a parent
    // node or a relative's key.
    model.setLoadOnDemand(false);
    TreeNode* a = model.Add(nullptr, "TL", "Programme");
    // The relative key "tl" matches "TL" ignoring case.
    TreeNode* b = model.Add("tl", "TL00", "All sectors");
    model.Add(nullptr, {}, "no key");
    model.Add(nullptr, {}, "no key either");
    QCOMPARE(model.Count(), 4);
    QCOMPARE(model.Item(1), a);
    QCOMPARE(model.Item(2), b);
    // Item positions and Index are 1-based.
    QCOMPARE(b->Index(), 2);
    QCOMPARE(model.Item("tl00"), b);
    // Key keeps the case the node was added with.
    QCOMPARE(b->Key(), QString("TL00"));
    // Each case must throw VbError with TreeNodeNotFound, while find returns nullptr for a missing
    // key instead.
    struct Case {
        const char* name;
        std::function<void()> call;
    } absent[] = {
        {"key", [&] { model.Item("XX"); }},
        {"index 0", [&] { model.Item(0); }},
        {"index past the end", [&] { model.Item(5); }},
        {"relative key", [&] { model.Add("XX", "A", "a"); }},
    };
    for (const Case& c : absent) {
        try {
            c.call();
            QFAIL(c.name);
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::TreeNodeNotFound);
        }
    }
    QCOMPARE(model.find("XX"), nullptr);
}

void TestSSTreeModel::duplicateKeysAreRefused()
{
    SSTreeModel model;
    connect(&model, &SSTreeModel::TreeFetch, &model, [](FetchBuffer& buffer) {
        if (buffer.LastNode())
            return;
        // "a" repeats "A" ignoring case.
        buffer.Add("A", "first");
        buffer.Add("a", "second");
    });
    QList<long> reported;
    SSTreeModel::setErrorReporter([&](const VbError& e) { reported << e.number(); });
    model.Refresh();
    // The duplicate is reported rather than thrown out of Refresh, and the second node is not
    // added.
    QCOMPARE(reported, QList<long>({err::TreeKeyNotUnique}));
    QCOMPARE(childTexts(model, nullptr), QStringList({"first"}));
    SSTreeModel::setErrorReporter([](const VbError&) {});
}

void TestSSTreeModel::directAddsWithoutLoadOnDemand()
{
    SSTreeModel model;
    FakeLoader loader;
    loader.connectTo(&model);
    model.setLoadOnDemand(false);
    model.Refresh();
    QVERIFY(loader.events.isEmpty());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TreeNode* cat = model.Add(nullptr, "C1", "Category");
    cat->setChildState(ChildStateHasChildren); // ignored: nothing is loaded on demand
    model.Add(cat, "S1", "Series");
    // Add takes a parent key, the node's key and text, then an image and a selected image.
    model.Add("S1", "F1", "File", 10, 3);
    QVERIFY(loader.events.isEmpty());
    // Level counts from 1 at the roots.
    QCOMPARE(model.Item("F1")->Level(), 3);
    QCOMPARE(model.Item("F1")->Image(), 10);
    QCOMPARE(model.Item("F1")->SelectedImage(), 3);
    QVERIFY(!model.hasChildren(model.indexOf(model.Item("F1"))));
}

void TestSSTreeModel::levelParentAndRoot()
{
    SSTreeModel model;
    FakeLoader loader;
    loader.connectTo(&model);
    model.Refresh();
    TreeNode* root = model.Item(2);
    fetchAll(model, root);
    // Child takes a 0-based position, so this is the second child, and the next line takes its
    // third child, "2.2.3".
    TreeNode* child = root->Child(1);
    fetchAll(model, child);
    TreeNode* grandchild = child->Child(2);
    QCOMPARE(root->Level(), 1);
    QCOMPARE(root->Parent(), nullptr);
    QCOMPARE(root->Root(), root);
    QCOMPARE(grandchild->Text(), QString("2.2.3"));
    QCOMPARE(grandchild->Level(), 3);
    QCOMPARE(grandchild->Parent(), child);
    QCOMPARE(grandchild->Root(), root);
    QCOMPARE(grandchild->ChildState(), int(ChildStateNone));
}

void TestSSTreeModel::expandingFromCodeLoadsTheFirstBatch()
{
    SSTreeModel model;
    FakeLoader loader;
    loader.childCount = [](const QString&, int level) { return level == 0 ? 1 : 50; };
    loader.connectTo(&model);
    model.setBatchCount(4);
    model.Refresh();
    QSignalSpy requested(&model, &SSTreeModel::expansionRequested);
    // Expanding from code loads the first batch (4 asked, 9 given) and emits expansionRequested
    // once.
    model.FirstNode()->setExpanded(true);
    QVERIFY(model.FirstNode()->Expanded());
    QCOMPARE(model.FirstNode()->Children(), 9);
    QCOMPARE(requested.count(), 1);
    model.FirstNode()->setExpanded(false);
    model.FirstNode()->setExpanded(true); // already loaded: no second first batch
    QCOMPARE(model.FirstNode()->Children(), 9);
}

void TestSSTreeModel::clearForgetsEverythingUntilRefresh()
{
    SSTreeModel model;
    FakeLoader loader;
    loader.childCount = [](const QString&, int level) { return level == 0 ? 1 : 50; };
    loader.connectTo(&model);
    model.setBatchCount(2);
    model.Refresh();
    model.fetchMore(model.indexOf(model.FirstNode()));
    QVERIFY(SSTreeModel::openList());
    // Clear also drops the shared open list that pointed into this model.
    model.Clear();
    QCOMPARE(SSTreeModel::openList(), nullptr);
    QCOMPARE(model.Count(), 0);
    QCOMPARE(model.FirstNode(), nullptr);
    // Nothing can be fetched until the next Refresh, which starts again from the roots.
    QVERIFY(!model.canFetchMore({}));
    loader.events.clear();
    model.Refresh();
    QCOMPARE(loader.events, QStringList({"P:", "F:@"}));
    // Indices restart at 1 after Clear.
    QCOMPARE(model.Item(1)->Index(), 1);
}

void TestSSTreeModel::modelTesterWhileTheWholeTreeLoads()
{
    SSTreeModel model;
    // The tester checks the model's signals and structure during every fetch of the walk below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    FakeLoader loader;
    // Nodes whose text ends in '2' have no children; others have seven.
    loader.childCount = [](const QString& text, int) { return text.endsWith('2') ? 0 : 7; };
    loader.connectTo(&model);
    model.setBatchCount(2);
    model.Refresh();
    // walk loads each node's list to its end, then descends into every child, starting from the
    // invisible root.
    std::function<void(TreeNode*)> walk = [&](TreeNode* node) {
        fetchAll(model, node);
        const int n = node ? node->Children() : model.rowCount();
        for (int i = 0; i < n; ++i)
            walk(node ? node->Child(i) : model.nodeOf(model.index(i, 0)));
    };
    walk(nullptr);
    // Seven roots, six of them with seven children, and six of each seven with seven more: 7 + 42
    // + 252 = 301 nodes.
    QCOMPARE(model.Count(), 7 + 6 * 7 + 6 * 6 * 7);
    QCOMPARE(loader.wrongNodeFetches, 0);
    // The same tree loaded last-first must reach the same count.
    model.setFetchBackwards(true);
    model.Refresh();
    walk(nullptr);
    QCOMPARE(model.Count(), 7 + 6 * 7 + 6 * 6 * 7);
}

void TestSSTreeModel::nodeLooks()
{
    SSTreeModel model;
    model.setLoadOnDemand(false);
    QPixmap red(4, 4), blue(4, 4);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // The image list holds a red icon, then a blue one.
    model.setImageList({QIcon(red), QIcon(blue)});
    TreeNode* node = model.Add(nullptr, "N", "Node", 1, 2);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    node->setFontSize(12);
    node->setFontBold(true);
    node->setForeColor(QColor(0, 0, 255));
    // Each of the three setters emits one dataChanged.
    QCOMPARE(changed.count(), 3);
    const QModelIndex at = model.indexOf(node);
    const QFont font = at.data(Qt::FontRole).value<QFont>();
    QCOMPARE(font.pointSizeF(), 12.0);
    QVERIFY(font.bold());
    QCOMPARE(at.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    // Image 1 picks the first icon, red, while the node is not selected.
    QCOMPARE(at.data(Qt::DecorationRole).value<QIcon>().pixmap(4, 4).toImage().pixelColor(0, 0), QColor(Qt::red));
    node->setSelected(true);
    QVERIFY(node->Selected());
    QCOMPARE(model.SelectedItem(), node);
    // Once selected, the node shows SelectedImage 2, the blue icon.
    QCOMPARE(at.data(Qt::DecorationRole).value<QIcon>().pixmap(4, 4).toImage().pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(!model.index(0, 0).data(Qt::FontRole).isNull());
    TreeNode* plain = model.Add(nullptr, {}, "plain");
    // A node whose font was never set reports no FontRole data.
    QVERIFY(model.indexOf(plain).data(Qt::FontRole).isNull());
}

NELBO_TEST_MAIN(TestSSTreeModel)
#include "tst_sstreemodel.moc"
