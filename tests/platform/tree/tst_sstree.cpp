// The tree control as a widget: what it fetches as nodes are expanded and scrolled into
// view, and the mouse and keyboard events that windows handle.

#include "fakeloader.h"
#include "testsupport.h"

#include "platform/tree/sstree.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace nelbo;
using nelbo::test::FakeLoader;

class TestSSTree : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aBatchAsksForAScreenful();
    void expandingByTheUserLoadsEnoughToFillTheView();
    void scrollingFetchesTheNextBatch();
    void anOpenListAboveOtherRowsIsFetchedWhenItsEndShows();
    void expandedAndEnsureVisibleFromCode();
    void clickingANodeRaisesNodeClickButNotOnItsExpandMark();
    void aClickLeftOfACaptionIsAClickOnItsNode();
    void keysRaiseKeyPressAndMovingRaisesNodeClick();
    void doubleClickAndHitTest();
    void multiSelect();
    void aPlainClickIsReportedWithTheSelectionItLeaves();
    void aDragOrSelectAllLeavesNothingChosenUnreported_data();
    void aDragOrSelectAllLeavesNothingChosenUnreported();
    void groupNodesAreNeverSelected();
    void nodesLoadedBeforeAFontChangeFollowIt();
    void aNodeWiderThanTheTreeScrollsSideways();

private:
    SSTree* tree = nullptr;
    FakeLoader* loader = nullptr;
    QPoint centreOf(TreeNode* node) { return tree->visualRect(tree->Nodes()->indexOf(node)).center(); }
};

void TestSSTree::init()
{
    tree = new SSTree;
    loader = new FakeLoader;
    loader->childCount = [](const QString&, int level) { return level == 0 ? 3 : 200; };
    loader->maxLevel = 3;
    loader->connectTo(tree->Nodes());
    tree->resize(240, 300);
    tree->show();
    QVERIFY(test::waitExposed(tree));
    tree->Refresh();
    QTest::qWait(1);
}

void TestSSTree::cleanup()
{
    delete tree;
    delete loader;
}

void TestSSTree::aBatchAsksForAScreenful()
{
    const int rows = tree->viewport()->height() / tree->fontMetrics().height();
    QCOMPARE(tree->Nodes()->batchCount(), rows + 1);
    tree->resize(240, 600);
    QTest::qWait(1);
    QVERIFY(tree->Nodes()->batchCount() > rows + 1);
}

void TestSSTree::expandingByTheUserLoadsEnoughToFillTheView()
{
    TreeNode* first = tree->Nodes()->FirstNode();
    tree->expand(tree->Nodes()->indexOf(first));
    QTest::qWait(1);
    QVERIFY(first->Expanded());
    const int fit = tree->viewport()->height() / tree->fontMetrics().height();
    QVERIFY2(first->Children() >= fit, qPrintable(QString::number(first->Children())));
    QVERIFY(first->Children() < 200);
    QCOMPARE(loader->wrongNodeFetches, 0);
}

void TestSSTree::scrollingFetchesTheNextBatch()
{
    TreeNode* last = tree->Nodes()->Item(3);
    tree->expand(tree->Nodes()->indexOf(last));
    QTest::qWait(1);
    const int loaded = last->Children();
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    QTest::qWait(1);
    QVERIFY(last->Children() > loaded);
    QCOMPARE(loader->wrongNodeFetches, 0);
}

void TestSSTree::anOpenListAboveOtherRowsIsFetchedWhenItsEndShows()
{
    TreeNode* first = tree->Nodes()->FirstNode();
    tree->expand(tree->Nodes()->indexOf(first));
    QTest::qWait(1);
    const int loaded = first->Children();
    // The roots 2 and 3 stay below the open list; its own end comes into view.
    tree->scrollTo(tree->Nodes()->indexOf(first->Child(loaded - 1)), QAbstractItemView::PositionAtTop);
    NELBO_TRY_VERIFY(first->Children() > loaded);
    QCOMPARE(loader->wrongNodeFetches, 0);
}

void TestSSTree::expandedAndEnsureVisibleFromCode()
{
    SSTreeModel* nodes = tree->Nodes();
    TreeNode* second = nodes->Item(2);
    second->setExpanded(true);
    QVERIFY(tree->isExpanded(nodes->indexOf(second)));
    TreeNode* child = second->Child(0);
    child->setExpanded(true);
    TreeNode* deep = child->Child(5);
    second->setExpanded(false);
    child->setExpanded(false);
    deep->EnsureVisible();
    QVERIFY(tree->isExpanded(nodes->indexOf(second)));
    QVERIFY(tree->isExpanded(nodes->indexOf(child)));
    QTest::qWait(1);
    QVERIFY(tree->viewport()->rect().intersects(tree->visualRect(nodes->indexOf(deep))));
    tree->collapse(nodes->indexOf(second));
    QVERIFY(!second->Expanded());
}

void TestSSTree::clickingANodeRaisesNodeClickButNotOnItsExpandMark()
{
    QSignalSpy clicks(tree, &SSTree::NodeClick);
    QSignalSpy downs(tree, &SSTree::MouseDown);
    TreeNode* second = tree->Nodes()->Item(2);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(second));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<TreeNode*>(), second);
    QCOMPARE(tree->SelectedItem(), second);
    QCOMPARE(downs.count(), 1);
    QCOMPARE(downs.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    TreeNode* third = tree->Nodes()->Item(3);
    const QRect row = tree->visualRect(tree->Nodes()->indexOf(third));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(row.left() - tree->indentation() / 2, row.center().y()));
    QCOMPARE(clicks.count(), 1);
    NELBO_TRY_VERIFY(third->Expanded());
    QCOMPARE(tree->SelectedItem(), second);
}

// The row is chosen by a click in its indent, left of the expand mark's column: so is the node.
void TestSSTree::aClickLeftOfACaptionIsAClickOnItsNode()
{
    TreeNode* first = tree->Nodes()->Item(1);
    first->setExpanded(true);
    NELBO_TRY_VERIFY(first->Children() > 0);
    TreeNode* child = first->Child(0);
    QSignalSpy clicks(tree, &SSTree::NodeClick);
    const QRect row = tree->visualRect(tree->Nodes()->indexOf(child));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - tree->indentation() * 3 / 2, row.center().y()));
    QCOMPARE(tree->SelectedItem(), child);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<TreeNode*>(), child);
}

void TestSSTree::keysRaiseKeyPressAndMovingRaisesNodeClick()
{
    QSignalSpy keys(tree, &SSTree::KeyPress);
    QSignalSpy clicks(tree, &SSTree::NodeClick);
    tree->setSelectedItem(tree->Nodes()->Item(1));
    QCOMPARE(clicks.count(), 0); // choosing from code raises nothing
    QTest::keyClick(tree, Qt::Key_Return);
    QTest::keyClick(tree, Qt::Key_A);
    QCOMPARE(keys.count(), 2);
    QCOMPARE(keys.at(0).at(0).toInt(), 13);
    QCOMPARE(keys.at(1).at(0).toInt(), int('a'));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).value<TreeNode*>(), tree->Nodes()->Item(2));
}

void TestSSTree::doubleClickAndHitTest()
{
    QSignalSpy doubles(tree, &SSTree::DblClick);
    TreeNode* second = tree->Nodes()->Item(2);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centreOf(second));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(tree->HitTest(centreOf(second)), second);
    QCOMPARE(tree->HitTest(QPoint(5, tree->viewport()->height() - 2)), nullptr);
}

void TestSSTree::multiSelect()
{
    tree->setMultiSelect(true);
    QVERIFY(tree->MultiSelect());
    TreeNode* one = tree->Nodes()->Item(1);
    TreeNode* three = tree->Nodes()->Item(3);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(three));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(one));
    QCOMPARE(tree->SelectedCount(), 2);
    QCOMPARE(tree->SelectedNodes(), QList<TreeNode*>({one, three}));
    QVERIFY(one->Selected() && three->Selected());
}

void TestSSTree::aPlainClickIsReportedWithTheSelectionItLeaves()
{
    tree->setMultiSelect(true);
    TreeNode* one = tree->Nodes()->Item(1);
    TreeNode* three = tree->Nodes()->Item(3);
    QList<QList<TreeNode*>> seen; // the selection each click is reported with
    connect(tree, &SSTree::NodeClick, tree, [&](TreeNode*) { seen << tree->SelectedNodes(); });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(one));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(three));
    // A plain click on one of the nodes chosen leaves that node alone.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(one));
    QCOMPARE(seen, (QList<QList<TreeNode*>>{{one}, {one, three}, {one}}));
    QCOMPARE(tree->SelectedNodes(), QList<TreeNode*>{one});
}

// A window acts on the nodes chosen when it is told of a click: a drag across nodes and Ctrl+A
// leave chosen only what the last click reported.
void TestSSTree::aDragOrSelectAllLeavesNothingChosenUnreported_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QList<int>>("dragged"); // the nodes a drag from the second to the third chooses
    QTest::newRow("one node at a time") << false << QList<int>{3};
    QTest::newRow("several nodes") << true << QList<int>{2, 3};
}

void TestSSTree::aDragOrSelectAllLeavesNothingChosenUnreported()
{
    QFETCH(bool, multi);
    QFETCH(QList<int>, dragged);
    tree->setMultiSelect(multi);
    QList<TreeNode*> draggedNodes;
    for (int item : dragged)
        draggedNodes << tree->Nodes()->Item(item);
    TreeNode* last = nullptr;
    QList<TreeNode*> reported; // the nodes chosen when the last click was reported
    connect(tree, &SSTree::NodeClick, tree, [&](TreeNode* node) {
        last = node;
        reported = tree->SelectedNodes();
    });
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(tree->Nodes()->Item(1)));
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, centreOf(tree->Nodes()->Item(2)));
    QTest::mouseMove(tree->viewport(), centreOf(tree->Nodes()->Item(3)));
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, centreOf(tree->Nodes()->Item(3)));
    QCOMPARE(tree->SelectedNodes(), draggedNodes);
    QCOMPARE(reported, draggedNodes);
    QCOMPARE(last, tree->Nodes()->Item(3));

    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(tree->SelectedNodes(), reported);
}

void TestSSTree::groupNodesAreNeverSelected()
{
    tree->setMultiSelect(true);
    TreeNode* one = tree->Nodes()->Item(1);
    TreeNode* group = tree->Nodes()->Item(2);
    TreeNode* three = tree->Nodes()->Item(3);
    group->setGroup(true);
    QSignalSpy clicks(tree, &SSTree::NodeClick);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(one));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(group));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(three));
    QCOMPARE(clicks.count(), 3); // the group's click is still reported, for the window to pass over
    QCOMPARE(tree->SelectedNodes(), (QList<TreeNode*>{one, three}));
    QVERIFY(!group->Selected());

    // Extending a selection with the keyboard steps over the group.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(one));
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(tree, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(tree->SelectedNodes(), (QList<TreeNode*>{one, three}));
    QCOMPARE(tree->SelectedCount(), 2);

    // Chosen from code, a group becomes current and nothing stays selected.
    tree->setSelectedItem(group);
    QCOMPARE(tree->SelectedItem(), group);
    QCOMPARE(tree->SelectedCount(), 0);
    group->setSelected(true);
    QVERIFY(!group->Selected());
}

// Nodes sized for the tree's font (a root two points larger) keep that relation when the
// tree's font changes after they were loaded; nodes without a size of their own follow the
// tree anyway.
void TestSSTree::nodesLoadedBeforeAFontChangeFollowIt()
{
    QFont font = tree->font();
    font.setPointSize(10);
    tree->setFont(font);
    TreeNode* root = tree->Nodes()->Item(1);
    root->setFontSize(12);
    TreeNode* plain = tree->Nodes()->Item(2);
    font.setPointSize(16);
    tree->setFont(font);
    QCOMPARE(tree->Nodes()->indexOf(root).data(Qt::FontRole).value<QFont>().pointSizeF(), 18.0);
    QVERIFY(tree->Nodes()->indexOf(plain).data(Qt::FontRole).isNull());
}

// A node's text is never cut at the tree's edge: the column takes the text's width and the
// tree scrolls sideways to it, at the tree's font and after a change to a larger one.
void TestSSTree::aNodeWiderThanTheTreeScrollsSideways()
{
    TreeNode* root = tree->Nodes()->Item(2);
    root->setText(QStringLiteral("Professional, scientific, and technical services of every establishment"));
    for (int points : {9, 18}) {
        QFont font = tree->font();
        font.setPointSize(points);
        tree->setFont(font);
        QTest::qWait(1);
        const QRect rect = tree->visualRect(tree->Nodes()->indexOf(root));
        const int textWidth = QFontMetrics(font).horizontalAdvance(root->Text());
        QVERIFY2(rect.width() >= textWidth, qPrintable(QString::number(points)));
        QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
    }
}

NELBO_TEST_MAIN(TestSSTree)
#include "tst_sstree.moc"
