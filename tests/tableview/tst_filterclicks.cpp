// The table window's filter tree under real mouse and keyboard events on the sample disc: the
// rows the grid shows after each click, counted again by SQLite itself on the disc's file (no
// part of the program's data layer), for multi-selections, group nodes, the Expand key and the
// NAICS levels, and on a copy of a table whose missing values are Null; and what the window
// shows around a requery (the record panel, the sort).

#include "tablefixture.h"

#include "platform/tree/sstree.h"
#include "shell/mainform.h"
#include "shell/statusbar.h"
#include "tableview/selectrows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// The node reached from the root through children with these keys, each list loaded whole.
TreeNode* nodeAt(SSTree* tree, const QStringList& keys)
{
    // Starts at the tree's first node, so the first key is matched among the root's children, not
    // against the root itself. If any key matches no child, `found` stays null, and the walk
    // returns null either on the next step or at the end.
    TreeNode* node = tree->Nodes()->FirstNode();
    for (const QString& key : keys) {
        if (!node)
            return nullptr;
        node->setExpanded(true);
        // Children arrive in batches, so `fetchBatch` is called until it returns false. Without
        // this, a key lying beyond the first batch would not be found.
        while (tree->Nodes()->fetchBatch(node)) {
        }
        TreeNode* found = nullptr;
        // The first child with the key wins; any later child with the same key is never reached.
        for (int i = 0; i < node->Children() && !found; ++i)
            if (node->Child(i)->NodeKey() == key)
                found = node->Child(i);
        node = found;
    }
    return node;
}

// A copy of a sample table (its SQLite twin) in `folder` whose empty values in `column` are
// Null, as a table keeps values it never had; empty when it cannot be made.
QString withNulls(const TempFolder& folder, const QString& table, const QString& column)
{
    // The copy is made from the SQLite twin, so SQLite can rewrite it here, and it keeps the
    // table's own `.mdb` name. `QFile::copy` does not overwrite, so an existing file of that name
    // makes this fail.
    const QString copy = folder.file(table + QStringLiteral(".mdb"));
    if (!QFile::copy(sqliteTwin(sampleDataFile(table)), copy))
        return {};
    sqlite3* db = nullptr;
    // Both `%2` take the column. For example, "TL0231I5" and "FOOTID" give `UPDATE "TL0231I5" SET
    // FOOTID = NULL WHERE FOOTID = ''`.
    const QByteArray sql = QStringLiteral("UPDATE \"%1\" SET %2 = NULL WHERE %2 = ''").arg(table, column).toUtf8();
    // The `&&` chain runs the update only on an opened file. It also demands at least one changed
    // row, so a column without empty values yields no copy rather than one identical to the
    // sample.
    const bool ok = sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) > 0;
    // Runs whether or not the open or the update succeeded; SQLite accepts a null handle here.
    sqlite3_close(db);
    return ok ? copy : QString();
}

// Keys come in the order `SelectedNodes` gives them, and the tests compare them in that order.
QStringList selectedKeys(SSTree* tree)
{
    QStringList keys;
    for (const TreeNode* node : tree->SelectedNodes())
        keys << node->NodeKey();
    return keys;
}

} // namespace

// Each test opens a sample table through `m_fixture` and clicks its filter tree. It then checks
// the grid's row count (`MaxRow`) against a count that SQLite makes on the same file with a
// matching WHERE clause.
class TestFilterClicks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void aPlainClickAfterAMultiSelectionFiltersByThatNodeAlone();
    void groupNodesNeverJoinASelection();
    void shiftDownStepsOverGroups();
    void groupsBelowAnAreaFilterNothing();
    void aHiddenExpandKeyIsReleased();
    void aCodeAddedToAllSectorsKeepsTheRanges();
    void theBlankNodeKeepsItsNullRowsAmongOthers();
    void everyNodeOfACategoryFiltersItsRows_data();
    void everyNodeOfACategoryFiltersItsRows();
    void theRecordPanelFollowsEveryRequery();
    void sortingSaysSoInTheStatusLine();

private:
    // A table of the disc, or the copy made of it with `nullColumn`'s empty values Null.
    QPointer<frmGridView> open(const QString& table, const QString& nullColumn = {});
    void choose(frmGridView& w, const QString& category);
    void click(frmGridView& w, TreeNode* node, Qt::KeyboardModifiers modifiers = {});
    // The rows SQLite counts in the window's table under a condition.
    long rowsWhere(frmGridView& w, const QString& condition);
    // `start` runs before each test and `finish` after it. `load` and `unload` bracket the whole
    // case.
    TableWindowFixture m_fixture;
    // Holds the Null copies; it is made only when a test asks for one and is removed after each
    // test.
    std::unique_ptr<TempFolder> m_copies;
    QString m_file; // the file of the window last opened
};

void TestFilterClicks::initTestCase()
{
    // Without the sample disc every test is skipped, not failed.
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
}

void TestFilterClicks::init()
{
    m_fixture.start();
}

void TestFilterClicks::cleanup()
{
    // `finish` returns a list that must be empty; any entry fails the test that just ran. The
    // copies are removed only after it.
    QCOMPARE(m_fixture.finish(), QStringList());
    m_copies.reset();
}

void TestFilterClicks::cleanupTestCase()
{
    m_fixture.unload();
}

QPointer<frmGridView> TestFilterClicks::open(const QString& table, const QString& nullColumn)
{
    // `m_file` becomes whatever file the window reads, so `rowsWhere` always counts the rows
    // behind the grid.
    m_file = sampleDataFile(table);
    if (!nullColumn.isEmpty()) {
        m_copies = std::make_unique<TempFolder>();
        m_file = withNulls(*m_copies, table, nullColumn);
        // A copy that cannot be made stops the whole run, since the test would otherwise go on
        // with no file to open.
        if (m_file.isEmpty())
            qFatal("no copy of %s with Nulls in %s", qPrintable(table), qPrintable(nullColumn));
    }
    QPointer<frmGridView> w = m_fixture.openFile(m_file);
    // A fixed size, shown and exposed, so that mouse clicks land on nodes that are actually
    // painted.
    w->resize(1000, 700);
    w->show();
    (void)test::waitExposed(w);
    return w;
}

void TestFilterClicks::choose(frmGridView& w, const QString& category)
{
    // The category must exist in the box. The window's click handler is then called directly to
    // act on the new choice.
    QVERIFY2(w.cboCategory->findText(category) >= 0, qPrintable(category));
    w.cboCategory->setCurrentText(category);
    w.cboCategory_Click();
}

void TestFilterClicks::click(frmGridView& w, TreeNode* node, Qt::KeyboardModifiers modifiers)
{
    QVERIFY(node);
    // Scrolling first brings the node into the viewport, so its rectangle has a visible part to
    // click.
    const QModelIndex at = w.ssGridTree->Nodes()->indexOf(node);
    w.ssGridTree->scrollTo(at);
    // On the part of the node in view: a long node runs on past the tree's edge.
    const QRect shown = w.ssGridTree->visualRect(at).intersected(w.ssGridTree->viewport()->rect());
    QTest::mouseClick(w.ssGridTree->viewport(), Qt::LeftButton, modifiers, shown.center());
}

long TestFilterClicks::rowsWhere(frmGridView& w, const QString& condition)
{
    // The condition is pasted in as SQL text. For example, "OPTAX = 'A'" on TL0200A1 counts
    // `SELECT count(*) FROM "TL0200A1" WHERE OPTAX = 'A'`, and "1" counts every row.
    return sqliteCount(m_file,
                       QStringLiteral("SELECT count(*) FROM \"%1\" WHERE %2").arg(w.CurrentTblName, condition));
}

void TestFilterClicks::aPlainClickAfterAMultiSelectionFiltersByThatNodeAlone()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, QStringLiteral("Tax status"));
    TreeNode* a = nodeAt(w->ssGridTree, {"A"});
    TreeNode* b = nodeAt(w->ssGridTree, {"B"});
    click(*w, a);
    click(*w, b, Qt::ControlModifier);
    // A Ctrl-click adds B to A, giving an IN filter in slot 4 of `strFilter`.
    QCOMPARE(w->state().strFilter[4], QStringLiteral("(OPTAX in ('A', 'B'))"));
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "OPTAX IN ('A', 'B')"));
    // A plain click afterwards drops B. The query, the row count and the shown texts must then
    // hold A alone.
    click(*w, a);
    QCOMPARE(selectedKeys(w->ssGridTree), QStringList{"A"});
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1] where (OPTAX = 'A')"));
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "OPTAX = 'A'"));
    QCOMPARE(w->shopTexts(), QStringList{a->Text()});
}

void TestFilterClicks::groupNodesNeverJoinASelection()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TreeNode* newYork = nodeAt(w->ssGridTree, {"01000US", "04000US", "04000US36"});
    TreeNode* counties = nodeAt(w->ssGridTree, {"01000US", "04000US", "04000US36", "05000US36"});
    // The counties node is a group, which is what the next Ctrl-click tests.
    QVERIFY(counties && counties->Group());
    TreeNode* albany = nodeAt(w->ssGridTree, {"01000US", "04000US", "04000US36", "05000US36", "05000US36001"});
    click(*w, newYork);
    const QString afterNewYork = w->SQLString;
    click(*w, counties, Qt::ControlModifier);
    // A group filters nothing and stays out of the selection.
    QCOMPARE(w->SQLString, afterNewYork);
    QCOMPARE(selectedKeys(w->ssGridTree), QStringList{"04000US36"});
    click(*w, albany, Qt::ControlModifier);
    QCOMPARE(selectedKeys(w->ssGridTree), (QStringList{"04000US36", "05000US36001"}));
    // Slot 2 of `strFilter` holds the area filter. Albany's shown text is prefixed with its
    // state's abbreviation.
    QCOMPARE(w->state().strFilter[2], QStringLiteral("(GEO_ID in ('04000US36', '05000US36001'))"));
    QCOMPARE(w->shopTexts(), QStringList{"NY, " + albany->Text()});
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "GEO_ID IN ('04000US36', '05000US36001')"));
}

void TestFilterClicks::shiftDownStepsOverGroups()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TreeNode* states = nodeAt(w->ssGridTree, {"01000US", "04000US"});
    TreeNode* newYork = nodeAt(w->ssGridTree, {"01000US", "04000US", "04000US36"});
    QVERIFY(newYork);
    newYork->setExpanded(true);
    // New York open: its groups of counties and places stand between it and the next state.
    QCOMPARE(newYork->Children(), 2);
    TreeNode* next = nullptr;
    for (int i = 0; i + 1 < states->Children(); ++i)
        if (states->Child(i) == newYork)
            next = states->Child(i + 1);
    QVERIFY(next);
    click(*w, newYork);
    w->ssGridTree->setFocus();
    // The first two presses land on the groups and must leave the selection unchanged. Only the
    // third reaches the next state and adds it.
    QTest::keyClick(w->ssGridTree, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(w->ssGridTree, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selectedKeys(w->ssGridTree), QStringList{"04000US36"});
    QTest::keyClick(w->ssGridTree, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selectedKeys(w->ssGridTree), (QStringList{"04000US36", next->NodeKey()}));
    const QString both = QStringLiteral("GEO_ID in ('04000US36', '%1')").arg(next->NodeKey());
    QCOMPARE(w->state().strFilter[2], "(" + both + ")");
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, both));
}

void TestFilterClicks::groupsBelowAnAreaFilterNothing()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const QStringList csa{"01000US", "MSA", "33000US", "33000US218"};
    TreeNode* micropolitan = nodeAt(w->ssGridTree, csa + QStringList{"31000US218"});
    QVERIFY(micropolitan);
    QCOMPARE(micropolitan->Text(), QStringLiteral("Micropolitan Statistical Areas"));
    QVERIFY(micropolitan->Group());
    const QString whole = w->SQLString;
    // A group under a combined area leaves the query as it was. Its count is the whole table,
    // counted with the condition "1".
    click(*w, micropolitan);
    QCOMPARE(w->SQLString, whole);
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "1"));
    // The areas inside it filter as themselves.
    TreeNode* area = nodeAt(w->ssGridTree, csa + QStringList{"31000US218", "31000US35500"});
    click(*w, area);
    QCOMPARE(w->state().strFilter[2], QStringLiteral("(GEO_ID = '31000US35500')"));
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "GEO_ID = '31000US35500'"));
    // The area must exist in the table, so an empty filter cannot pass by matching zero rows on
    // both sides.
    QVERIFY(w->MaxRow().toLong() > 0);
}

void TestFilterClicks::aHiddenExpandKeyIsReleased()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200SL1"));
    choose(*w, QStringLiteral("NAICS code"));
    QAction* expand = w->toolButton(QStringLiteral("Expand"));
    QVERIFY(expand->isVisible());
    // Checked while the NAICS tree is shown. Switching to products must both hide it and release
    // it.
    expand->setChecked(true);
    choose(*w, QStringLiteral("Product code"));
    QVERIFY(!expand->isVisible());
    QVERIFY(!expand->isChecked());
    TreeNode* product = nodeAt(w->ssGridTree, {"20100"});
    click(*w, product);
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200SL1] where (PSCODE = '20100')"));
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "PSCODE = '20100'"));
    // Fewer rows than the prefix match shows that the released Expand key no longer widens a
    // product code to its sub-codes.
    QVERIFY(w->MaxRow().toLong() < rowsWhere(*w, "PSCODE LIKE '20100%'"));
}

void TestFilterClicks::aCodeAddedToAllSectorsKeepsTheRanges()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, QStringLiteral("NAICS code"));
    click(*w, nodeAt(w->ssGridTree, {"__"}));
    const long sectors = w->MaxRow().toLong();
    // The "__" node stands for all sectors: every two-character code plus ranges such as two
    // digits, a dash and two digits. The next line checks that the table has such ranges at all.
    QCOMPARE(sectors, rowsWhere(*w, "length(NAICS2002) = 2 OR NAICS2002 GLOB '[0-9][0-9]-[0-9][0-9]'"));
    QVERIFY(rowsWhere(*w, "NAICS2002 GLOB '[0-9][0-9]-[0-9][0-9]'") > 0);
    click(*w, nodeAt(w->ssGridTree, {"21", "211"}), Qt::ControlModifier);
    QCOMPARE(w->MaxRow().toLong(),
             rowsWhere(*w, "NAICS2002 = '211' OR length(NAICS2002) = 2 OR NAICS2002 GLOB '[0-9][0-9]-[0-9][0-9]'"));
    // Adding code 211 must keep the sectors and ranges and add its rows to them.
    QVERIFY(w->MaxRow().toLong() > sectors);
}

void TestFilterClicks::theBlankNodeKeepsItsNullRowsAmongOthers()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0231I5"), QStringLiteral("FOOTID"));
    choose(*w, QStringLiteral("Footnote on the product"));
    // The empty key is the node for missing values. On this copy those values are Null, not empty
    // text.
    TreeNode* none = nodeAt(w->ssGridTree, {""});
    QVERIFY(none);
    click(*w, none);
    const long missing = w->MaxRow().toLong();
    QCOMPARE(missing, rowsWhere(*w, "FOOTID IS NULL"));
    QVERIFY(missing > 0);
    click(*w, nodeAt(w->ssGridTree, {"001"}), Qt::ControlModifier);
    QCOMPARE(w->MaxRow().toLong(), rowsWhere(*w, "FOOTID IS NULL OR FOOTID = '001'"));
    // Adding footnote 001 must keep the Null rows, not replace them.
    QVERIFY(w->MaxRow().toLong() > missing);
}

void TestFilterClicks::everyNodeOfACategoryFiltersItsRows_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("column");
    // The walk expands nodes down to this level; nodes one level deeper are clicked but not
    // opened.
    QTest::addColumn<int>("depth"); // how far below the root the walk clicks
    QTest::addColumn<QString>("nullColumn"); // a column whose empty values the table holds as Null
    QTest::newRow("areas") << "TL0200A1" << "Geographic area" << "GEO_ID" << 5 << QString();
    QTest::newRow("levels of areas") << "TL0200A1" << "Geography type" << "GEOTYPE" << 1 << QString();
    QTest::newRow("industries") << "TL0200A1" << "NAICS code" << "NAICS2002" << 2 << QString();
    QTest::newRow("tax status") << "TL0200A1" << "Tax status" << "OPTAX" << 1 << QString();
    QTest::newRow("products") << "TL0200SL1" << "Product code" << "PSCODE" << 2 << QString();
    QTest::newRow("footnotes") << "TL0231I5" << "Footnote on the product" << "FOOTID" << 1 << QString();
    QTest::newRow("footnotes, missing ones Null") << "TL0231I5" << "Footnote on the product" << "FOOTID" << 1
                                                  << "FOOTID";
    QTest::newRow("commercial regions") << "WZ0200A1" << "Geographic area" << "GEO_ID" << 4 << QString();
}

void TestFilterClicks::everyNodeOfACategoryFiltersItsRows()
{
    QFETCH(QString, table);
    QFETCH(QString, category);
    QFETCH(QString, column);
    QFETCH(int, depth);
    QFETCH(QString, nullColumn);
    QPointer<frmGridView> w = open(table, nullColumn);
    choose(*w, category);
    // Starts as the whole table; it carries over to each group click, which filters nothing.
    long shown = rowsWhere(*w, "1"); // what the grid shows before each click
    // A breadth-first walk from the root. The root, at level 1, is expanded but never clicked.
    QList<TreeNode*> pending{w->ssGridTree->Nodes()->FirstNode()};
    int clicked = 0;
    QStringList reached;
    while (!pending.isEmpty()) {
        TreeNode* node = pending.takeFirst();
        QVERIFY(node);
        if (node->Level() > 1) {
            QVERIFY2(!node->Text().trimmed().isEmpty(), qPrintable(node->NodeKey()));
            click(*w, node);
            ++clicked;
            const QString key = node->NodeKey();
            QString condition;
            // The expected rows follow the key's form. An empty key means '' or Null. A key with
            // underscores means a code length: "__" adds the ranges, and five underscores exclude
            // codes with a dash. Any other key is an exact value.
            if (node->Group())
                condition = QStringLiteral("1");
            else if (key.isEmpty())
                condition = column + " = '' OR " + column + " IS NULL";
            else if (key.contains(QLatin1Char('_')))
                condition = "length(" + column + ") = " + QString::number(key.size()) +
                            (key.size() == 2 ? " OR " + column + " GLOB '[0-9][0-9]-[0-9][0-9]'"
                                             : key.size() == 5 ? " AND " + column + " NOT LIKE '%-%'" : QString());
            else
                condition = column + " = '" + key + "'";
            // A group filters nothing: the rows of the last value stay.
            const long expected = node->Group() ? shown : rowsWhere(*w, condition);
            // A group expects the previous count. Every click must show rows; a node matching
            // nothing fails.
            QVERIFY2(w->MaxRow().toLong() == expected,
                     qPrintable(QStringLiteral("%1: %2 rows shown, %3 counted").arg(key, w->MaxRow()).arg(expected)));
            QVERIFY2(expected > 0, qPrintable(key));
            shown = expected;
            if (!node->Group())
                reached << key;
        }
        // Only nodes at or above `depth` with an expand mark are opened, and all their batches are
        // loaded before their children are queued.
        if (node->Level() <= depth && node->ChildState() != ChildStateNone) {
            node->setExpanded(true);
            while (w->ssGridTree->Nodes()->fetchBatch(node)) {
            }
            // The root and group nodes must actually hold children under their mark; other nodes
            // may show a mark over nothing.
            QVERIFY2(node->Children() > 0 || !(node->Level() == 1 || node->Group()),
                     qPrintable(node->Text() + " shows an expand mark over nothing"));
            for (int i = 0; i < node->Children(); ++i)
                pending << node->Child(i);
        }
    }
    QVERIFY(clicked > 0);
    // For commercial regions, every distinct area of the table must have been clicked as a
    // non-group node. A node reached twice counts twice.
    if (column == QLatin1String("GEO_ID") && table == QLatin1String("WZ0200A1"))
        QCOMPARE(reached.size(), static_cast<int>(sqliteCount(m_file,
                                                               "SELECT count(DISTINCT GEO_ID) FROM " + table)));
    // Errors that the fixture's shell recorded during the walk fail the test.
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestFilterClicks::theRecordPanelFollowsEveryRequery()
{
    MainForm().show();
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // The status bar's record panel reads "1 of N", where N is the rows after the latest requery.
    QLabel* records = MainForm().sbStatusBar()->Panel(QStringLiteral("pnlRecs"));
    auto panelShows = [&](const QString& condition) {
        return QStringLiteral("1 of %1").arg(rowsWhere(*w, condition));
    };
    click(*w, nodeAt(w->ssGridTree, {"01000US", "04000US", "04000US36"}));
    QCOMPARE(records->text(), panelShows("GEO_ID = '04000US36'"));
    choose(*w, QStringLiteral("Data item by Value"));
    // Every modal dialog is answered by choosing "greater than 1000" and pressing OK. The click on
    // the root's second child below relies on this answer.
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        auto* dialog = qobject_cast<frmSelRow*>(r.dialog);
        dialog->cboOp->setCurrentText(QStringLiteral("Greater than ( > )"));
        dialog->txtDataItems->setText(QStringLiteral("1000"));
        dialog->cmdOk->click();
        return DialogReply{};
    });
    click(*w, w->ssGridTree->Nodes()->FirstNode()->Child(1));
    // The value filter's count is taken from the grid, since no SQL condition is built here to
    // count it by.
    QCOMPARE(records->text(), QStringLiteral("1 of %1").arg(w->MaxRow()));
    w->sscmdReset->click();
    // After reset, N is the whole table.
    QCOMPARE(records->text(), panelShows("1"));
    closeWindow(w);
    // The main form was shown for this test only, so it is deleted after the window is closed.
    delete &MainForm();
}

void TestFilterClicks::sortingSaysSoInTheStatusLine()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    answerSortByEmployeesDescending();
    // Cleared so that only the statuses from this sort are compared.
    m_fixture.shell().statuses.clear();
    w->mnuFSort_Click();
    // The sort must set "Sorting…" and then clear the status line with an empty string.
    QCOMPARE(m_fixture.shell().statuses, (QStringList{QStringLiteral("Sorting…"), QString()}));
    QVERIFY(w->state().rsData->Sort().startsWith(QLatin1String("EMP DESC")));
}

NELBO_TEST_MAIN(TestFilterClicks)
#include "tst_filterclicks.moc"
