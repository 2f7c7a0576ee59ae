// The table window's filter pane over the sample disc: the categories and the opening
// selection of each kind of data file, a click in a category's tree with the WHERE text it
// stores and the query it runs, the data-item comparisons, and Reset.

#include "tablefixture.h"

#include "platform/tree/sstree.h"
#include "search/pickerstate.h"
#include "tableview/openingquery.h"
#include "tableview/selectrows.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "refdata/sqltext.h"

#include <deque>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// The node of a key, the tree expanded as far as needed (four levels at most).
TreeNode* findNode(SSTree* tree, const QString& key)
{
    // Breadth-first search from the top-level nodes. Each entry carries its depth, so a key that
    // appears more than once is found at its shallowest level first.
    std::deque<std::pair<TreeNode*, int>> queue;
    SSTreeModel* nodes = tree->Nodes();
    // Items are numbered from 1 to Count(). Only nodes without a parent seed the queue.
    for (int i = 1; i <= nodes->Count(); ++i)
        if (!nodes->Item(i)->Parent())
            queue.emplace_back(nodes->Item(i), 0);
    while (!queue.empty()) {
        auto [node, depth] = queue.front();
        queue.pop_front();
        // A node that matches must have a parent, so category roots are never returned. Tests that
        // need a root click it through FirstNode() instead.
        if (node->NodeKey() == key && node->Parent())
            return node;
        // A node at depth 4 is still compared with the key, but it is not expanded. A node whose
        // ChildState is None has nothing to load.
        if (depth >= 4 || node->ChildState() == ChildStateNone)
            continue;
        node->setExpanded(true);
        // fetchBatch is drained until it reports no more, so every child is in the model before
        // Children() is read.
        while (nodes->fetchBatch(node)) {
        }
        for (int i = 0; i < node->Children(); ++i)
            queue.emplace_back(node->Child(i), depth + 1);
    }
    // click turns this null into a failed QVERIFY2 that names the key.
    return nullptr;
}

long countOf(frmGridView& w, const QString& where)
{
    // This counts the table's rows apart from the window, with the caller's text as the condition,
    // so that text carries its own " where ", e.g. " where (NAICS2002 = '21')".
    return GetTableCount(w.state().DataConn, SqlName(w.CurrentTblName), where);
}

} // namespace

// Each private slot is a Qt Test case. init and cleanup run around every case, and the _data slots
// feed one run per row to the case of the same name.
class TestTableFilter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void openingSelection_data();
    void openingSelection();
    void aNaicsPickAfterProductsFiltersTheNaicsColumn();
    void nodeClicks_data();
    void nodeClicks();
    void groupNodesRunNoQuery();
    void aRootClickRemovesOnlyItsCategory();
    void aMouseClickOnANodeFilters();
    void dataItemComparisons();
    void resetShowsTheWholeTable();
    void theChosenValueIsMarkedAgain();

private:
    // The QPointer turns null if the window object is destroyed, which is why tests check w before
    // using it.
    QPointer<frmGridView> open(const QString& table) { return m_fixture.open(table); }
    // choose and click drive the window by calling its handlers directly, in the order a user's
    // action would reach them.
    void choose(frmGridView& w, const QString& category);
    void click(frmGridView& w, const QString& key);
    // The fixture is shared by every case: loaded once, started and finished around each case, and
    // unloaded at the end.
    TableWindowFixture m_fixture;
};

void TestTableFilter::initTestCase()
{
    // Without the built sample disc every case is skipped rather than failed.
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
}

void TestTableFilter::init()
{
    m_fixture.start();
    // The picker state and NAICS flag are globals that openingSelection sets. They are reset here
    // so one row's pick cannot shape the next window's opening query.
    frmIndProdState = IndProdState();
    PickerNaicsFlag = false;
}

void TestTableFilter::cleanup()
{
    // Any problem the fixture reports on finishing makes the list non-empty and fails the case.
    QCOMPARE(m_fixture.finish(), QStringList());
}

void TestTableFilter::cleanupTestCase()
{
    m_fixture.unload();
}

void TestTableFilter::choose(frmGridView& w, const QString& category)
{
    w.cboCategory->setCurrentText(category);
    // Setting the text is followed by an explicit call to the click handler, which rebuilds the
    // tree for that category.
    w.cboCategory_Click();
}

void TestTableFilter::click(frmGridView& w, const QString& key)
{
    TreeNode* node = findNode(w.ssGridTree, key);
    QVERIFY2(node, qPrintable(key));
    // The node is selected before the click handler runs, as it would be after a mouse click.
    w.ssGridTree->setSelectedItem(node);
    w.ssGridTree_NodeClick(node);
}

void TestTableFilter::openingSelection_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("geo");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("naicsPick");
    QTest::addColumn<QString>("column"); // the picker's column
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("slot2");
    QTest::addColumn<QString>("slot3");
    QTest::addColumn<QStringList>("categories");
    // Both a geography and a code: the two conditions are joined with "and". Slot 2 holds the area
    // and slot 3 holds the code.
    QTest::newRow("area series, state and industry")
        << "TL0200A1" << "04000US36" << "42" << true << "NAICS2002"
        << "select * from [TL0200A1] where (geo_id = '04000US36') and NAICS2002 = '42'"
        << "(Geo_ID = '04000US36')" << "(NAICS2002 = '42')"
        << QStringList{"Geographic area", "Geography type", "NAICS code", "Tax status", "Data item by Value"};
    // A geography ending in % becomes a like condition rather than an equality.
    QTest::newRow("counties of a state")
        << "TL0244A1" << "05000US36%" << "44-45" << true << "NAICS2002"
        << "select * from [TL0244A1] where (geo_id like '05000US36%') and NAICS2002 = '44-45'"
        << "(geo_id like '05000US36%')" << "(NAICS2002 = '44-45')"
        << QStringList{"Geographic area", "Geography type", "NAICS code", "Data item by Value"};
    // No geography, so slot 2 stays empty. With naicsPick false the column goes to the product
    // field name.
    QTest::newRow("product lines by product")
        << "TL0200SL1" << "" << "20100" << false << "PSCODE"
        << "select * from [TL0200SL1] where PSCODE = '20100'" << "" << "(PSCODE = '20100')"
        << QStringList{"Geographic area", "Geography type", "Tax status", "NAICS code", "Product code",
                       "Data item by Value"};
    QTest::newRow("construction by kind of business")
        << "TL0223I1" << "01000US" << "01" << false << "CONKB"
        << "select * from [TL0223I1] where (geo_id = '01000US') and CONKB = '01'" << "(Geo_ID = '01000US')"
        << "(CONKB = '01')"
        << QStringList{"Geographic area", "Geography type", "NAICS code", "Kind of construction business",
                       "Type of construction", "Data item by Value"};
    QTest::newRow("comparative by a 1997 industry")
        << "TL0200C1" << "" << "21" << true << "NAICS1997"
        << "select * from [TL0200C1] where NAICS1997 = '21'" << "" << "(NAICS1997 = '21')"
        << QStringList{"Geographic area", "Geography type", "NAICS code", "1997 NAICS code", "2003 NAICS code",
                       "2002 bridge code", "1997 bridge code", "Data item by Value"};
    // Neither geography nor code: the whole table with both slots empty.
    QTest::newRow("owners, whole table")
        << "GR0200A1" << "" << "" << false << "" << "select * from [GR0200A1]" << "" << ""
        << QStringList{"Geographic area", "Geography type", "Tax status", "Owner group", "NAICS code",
                       "Data item by Value"};
}

void TestTableFilter::openingSelection()
{
    QFETCH(QString, table);
    QFETCH(QString, geo);
    QFETCH(QString, code);
    QFETCH(bool, naicsPick);
    QFETCH(QString, column);
    QFETCH(QString, sql);
    QFETCH(QString, slot2);
    QFETCH(QString, slot3);
    QFETCH(QStringList, categories);
    // This is a reference to the global search state that opening the window reads.
    DataSet02Selection& search = frmDataSet02Selection;
    search.GeoCode = geo;
    search.lblGeoCaption = QStringLiteral("The area");
    search.IndCode = code;
    search.lblIndProdCaption = QStringLiteral("The code");
    PickerNaicsFlag = naicsPick;
    frmIndProdState.NaicsFldName = column;
    // The flag decides where the column goes: to the data set's NAICS field when true, or to the
    // search's product field when false. The picker state gets it in every row.
    if (naicsPick)
        frmDataSet02State.NaicsFldName = column;
    else
        search.PRODFldName = column;
    QPointer<frmGridView> w = open(table);
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->SQLString, sql);
    const GridViewState& s = w->state();
    QCOMPARE(s.strFilter[2], slot2);
    QCOMPARE(s.strFilter[3], slot3);
    // Slot 0 expects the code's caption whenever there is a code. Otherwise it expects the
    // geography itself, which is empty for the owners row.
    QCOMPARE(s.strFilter[0], code.isEmpty() ? geo : QStringLiteral("The code"));
    QStringList shown;
    if (!geo.isEmpty())
        shown << QStringLiteral("The area");
    if (!code.isEmpty())
        shown << QStringLiteral("The code");
    QCOMPARE(w->shopTexts(), shown);
    QStringList listed;
    for (int i = 0; i < w->cboCategory->count(); ++i)
        listed << w->cboCategory->itemText(i);
    QCOMPARE(listed, categories);
    // Whatever the table, the opening category is Geographic area.
    QCOMPARE(w->cboCategory->currentText(), QStringLiteral("Geographic area"));
    // The rows counted are the rows the query shows, and a first requery keeps them.
    const long rows = w->MaxRow().toLong();
    QVERIFY(rows > 0);
    QCOMPARE(w->state().rsData->RecordCount(), rows);
    QStringList list;
    // GetWhereStr rebuilds the condition from the stored slots and shop texts. Counting with it
    // must give the window's own row count.
    QCOMPARE(countOf(*w, GetWhereStr(s.strFilter, s.strShopText, list)), rows);
    // No error numbers may reach the shell while opening.
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableFilter::aNaicsPickAfterProductsFiltersTheNaicsColumn()
{
    // Browsing products left the products' column behind; the pick itself was an industry.
    frmDataSet02Selection.PRODFldName = QStringLiteral("PSCODE");
    // The pick is industry 42 with the NAICS flag set. The expected query uses NAICS2002, not the
    // PSCODE column left from browsing.
    frmDataSet02Selection.IndCode = QStringLiteral("42");
    frmDataSet02Selection.lblIndProdCaption = QStringLiteral("42 Wholesale trade");
    frmIndProdState.NaicsFldName = QStringLiteral("NAICS2002");
    PickerNaicsFlag = true;
    QPointer<frmGridView> w = open(QStringLiteral("TL0200SL1"));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200SL1] where NAICS2002 = '42'"));
    QCOMPARE(w->state().strFilter[3], QStringLiteral("(NAICS2002 = '42')"));
    QVERIFY(w->MaxRow().toLong() > 0);
}

void TestTableFilter::nodeClicks_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<QString>("shown");
    // Slots by category: geography type 1, area 2, NAICS 3, tax status 4.
    QTest::newRow("a state") << "Geographic area" << "04000US36" << false << 2 << "(GEO_ID = '04000US36')"
                             << "New York";
    QTest::newRow("a level of areas") << "Geography type" << "02" << false << 1 << "(GEOTYPE = '02')" << "States";
    QTest::newRow("an industry") << "NAICS code" << "21" << false << 3 << "(NAICS2002 = '21')" << "21 Mining";
    // With Expand checked, the same industry becomes a prefix match: '21' turns into like '21%'.
    QTest::newRow("an industry and below") << "NAICS code" << "21" << true << 3 << "(NAICS2002 like '21%')"
                                           << "21 Mining";
    // The all-sectors node matches both two-digit codes and ranges such as 44-45.
    QTest::newRow("all sectors") << "NAICS code" << "__" << false << 3
                                 << "((NAICS2002 like '__' or NAICS2002 like '__-__'))" << "All Sectors (2-digit)";
    QTest::newRow("a tax status") << "Tax status" << "A" << false << 4 << "(OPTAX = 'A')"
                                  << "Establishments subject to federal income tax";
}

void TestTableFilter::nodeClicks()
{
    QFETCH(QString, category);
    QFETCH(QString, key);
    QFETCH(bool, expand);
    QFETCH(int, slot);
    QFETCH(QString, fragment);
    QFETCH(QString, shown);
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, category);
    // The button is set before the click because the stored condition depends on it.
    w->toolButton(QStringLiteral("Expand"))->setChecked(expand);
    click(*w, key);
    const GridViewState& s = w->state();
    QCOMPARE(s.strFilter[static_cast<size_t>(slot)], fragment);
    QCOMPARE(s.strShopText[static_cast<size_t>(slot)], shown);
    // Slot 0 records the key of the node last clicked.
    QCOMPARE(s.strFilter[0], key);
    // A single condition, so the query is the bare prefix followed by the fragment.
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1] where ") + fragment);
    QCOMPARE(w->shopTexts(), QStringList{shown});
    // The row count is checked against an independent count with the same fragment.
    QCOMPARE(w->MaxRow().toLong(), countOf(*w, QStringLiteral(" where ") + fragment));
    QCOMPARE(w->state().rsData->RecordCount(), w->MaxRow().toLong());
    QVERIFY(w->MaxRow().toLong() > 0);
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableFilter::groupNodesRunNoQuery()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const jet::RecordsetPtr before = w->state().rsData;
    const QString sql = w->SQLString;
    // A node that groups other nodes changes neither the query nor slot 0, and the row count stays
    // at the whole table.
    click(*w, QStringLiteral("04000US")); // the group of states
    QCOMPARE(w->SQLString, sql);
    QVERIFY(w->state().strFilter[0].isEmpty());
    // MaxRow is text, so the expected count is compared as its decimal string.
    QCOMPARE(w->MaxRow(), QString::number(sampleRowCount(QStringLiteral("TL0200A1"))));
}

void TestTableFilter::aRootClickRemovesOnlyItsCategory()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    click(*w, QStringLiteral("04000US36"));
    choose(*w, QStringLiteral("NAICS code"));
    click(*w, QStringLiteral("21"));
    // Conditions outlive the change of category; both hold.
    QCOMPARE(w->SQLString,
             QStringLiteral("select * from [TL0200A1] where (GEO_ID = '04000US36') and (NAICS2002 = '21')"));
    QCOMPARE(w->shopTexts(), (QStringList{"New York", "21 Mining"}));
    // Only one row is New York in sector 21.
    QCOMPARE(w->MaxRow(), QStringLiteral("1"));
    // The root of the current category, NAICS code, is clicked. Only the NAICS condition goes, and
    // the area condition stays.
    w->ssGridTree_NodeClick(w->ssGridTree->Nodes()->FirstNode());
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1] where (GEO_ID = '04000US36')"));
    QCOMPARE(w->shopTexts(), QStringList{"New York"});
}

void TestTableFilter::aMouseClickOnANodeFilters()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, QStringLiteral("Tax status"));
    // The window must be shown so the viewport has geometry for visualRect.
    w->show();
    TreeNode* node = findNode(w->ssGridTree, QStringLiteral("B"));
    QVERIFY(node);
    const QModelIndex at = w->ssGridTree->Nodes()->indexOf(node);
    // Scrolling first keeps the node's rectangle inside the viewport, so the click lands on it.
    w->ssGridTree->scrollTo(at);
    QTest::mouseClick(w->ssGridTree->viewport(), Qt::LeftButton, {}, w->ssGridTree->visualRect(at).center());
    // A real mouse click has to reach the same handler and store the same condition as a direct
    // call.
    QCOMPARE(w->state().strFilter[4], QStringLiteral("(OPTAX = 'B')"));
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1] where (OPTAX = 'B')"));
}

void TestTableFilter::dataItemComparisons()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, QStringLiteral("Data item by Value"));
    TreeNode* root = w->ssGridTree->Nodes()->FirstNode();
    // Employees is the root's second child, at index 1.
    TreeNode* employees = root->Child(1);
    QCOMPARE(employees->Text(), QStringLiteral("Employees"));
    // answer queues a reply for the next modal dialog: it picks the operator, types the value and
    // presses OK.
    auto answer = [](const QString& op, const QString& value) {
        DialogResponder::instance().answer(DialogKind::Modal, [op, value](const DialogRequest& r) {
            auto* dialog = qobject_cast<frmSelRow*>(r.dialog);
            dialog->cboOp->setCurrentText(op);
            dialog->txtDataItems->setText(value);
            dialog->cmdOk->click();
            return DialogReply{};
        });
    };
    answer(QStringLiteral("Greater than ( > )"), QStringLiteral("1000"));
    w->ssGridTree_NodeClick(employees);
    // The clicked item's tag, EMP, is stored in the row-selection state.
    QCOMPARE(frmSelRowState.DataItemsTag, QStringLiteral("EMP"));
    const GridViewState& s = w->state();
    // Data item conditions live in slot 35. FilterFld names their category in capitals.
    QCOMPARE(s.strFilter[35], QStringLiteral("(EMP > 1000)"));
    QCOMPARE(s.strFilter[0], QStringLiteral("EMP"));
    QCOMPARE(s.FilterFld[35], QStringLiteral("DATA ITEM BY VALUE"));
    // The shop text shows the condition indented by three spaces and marked with an asterisk.
    QCOMPARE(w->shopTexts(), QStringList{"   *(EMP > 1000)"});
    answer(QStringLiteral("Less than or equal to ( <= )"), QStringLiteral("5000"));
    w->ssGridTree_NodeClick(employees);
    // A second comparison on the same item is joined into the same slot with "and", so the query
    // keeps both.
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1] where (EMP > 1000) and (EMP <= 5000)"));
    // The independent count uses the same bounds without parentheses. 1000 < EMP <= 5000 must give
    // the window's count.
    QCOMPARE(w->MaxRow().toLong(), countOf(*w, QStringLiteral(" where EMP > 1000 and EMP <= 5000")));
    // Cancel queries again with the conditions as they were.
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        qobject_cast<frmSelRow*>(r.dialog)->cmdCancel->click();
        // The reply is built with false, unlike the OK replies above.
        return DialogReply{false};
    });
    w->ssGridTree_NodeClick(employees);
    // After Cancel, slot 35 still holds both comparisons unchanged.
    QCOMPARE(s.strFilter[35], QStringLiteral("(EMP > 1000) and (EMP <= 5000)"));
    // Clicking the root clears the slot and its field name, and the whole table returns.
    w->ssGridTree_NodeClick(root);
    QVERIFY(s.strFilter[35].isEmpty() && s.FilterFld[35].isEmpty());
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1]"));
    QCOMPARE(w->MaxRow(), QString::number(sampleRowCount(QStringLiteral("TL0200A1"))));
}

void TestTableFilter::resetShowsTheWholeTable()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, QStringLiteral("Tax status"));
    click(*w, QStringLiteral("A"));
    choose(*w, QStringLiteral("NAICS code"));
    click(*w, QStringLiteral("21"));
    // The two conditions must really narrow the rows, otherwise the reset check would prove
    // nothing.
    QVERIFY(w->MaxRow().toLong() < sampleRowCount(QStringLiteral("TL0200A1")));
    w->sscmdReset->click();
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1]"));
    QCOMPARE(w->MaxRow(), QString::number(sampleRowCount(QStringLiteral("TL0200A1"))));
    QVERIFY(w->shopTexts().isEmpty());
    // Reset also returns the category box to its first entry.
    QCOMPARE(w->cboCategory->currentIndex(), 0);
    // Every slot, including slot 0 and slot 35, must be empty after the reset.
    for (const QString& fragment : w->state().strFilter)
        QVERIFY(fragment.isEmpty());
    // The recordset's own filter is cleared too, not only the query text.
    QCOMPARE(w->state().rsData->Filter(), QString());
}

void TestTableFilter::theChosenValueIsMarkedAgain()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    choose(*w, QStringLiteral("NAICS code"));
    // Industry 22 is chosen, then the category is left and chosen again, which rebuilds the tree.
    click(*w, QStringLiteral("22"));
    choose(*w, QStringLiteral("Tax status"));
    choose(*w, QStringLiteral("NAICS code"));
    QStringList marked;
    for (const TreeNode* node : w->ssGridTree->SelectedNodes())
        marked << node->Text();
    // The rebuilt tree marks exactly one node, the value chosen before.
    QCOMPARE(marked, QStringList{"22 Utilities"});
}

NELBO_TEST_MAIN(TestTableFilter)
#include "tst_tablefilter.moc"
