// The column chooser's lists and its answer applied to a table window's grid: the columns
// listed, the chosen order, locked columns in a left pane, a cancelled or empty answer, and the
// Columns command through the chooser.

#include "tablefixture.h"

#include "shell/mainmenus.h"
#include "tableview/columnlayout.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// entries renders each ColumnEntry as its text, with "-" in front when it is unticked. For
// example, a hidden "Geography type" becomes "-Geography type", so one string list carries both
// the caption and the tick.
QStringList entries(const SelColState& lists)
{
    QStringList texts;
    for (const ColumnEntry& entry : lists.lstColList)
        texts << (entry.ticked ? QString() : QStringLiteral("-")) + entry.text;
    return texts;
}

// The captions shown in a split, in display order.
QStringList shownIn(const TDBGrid& grid, int split)
{
    // Indexes of the columns visible in this split are gathered first, in column-index order.
    QList<int> shown;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        if (grid.Splits().Item(split).ColumnVisible(i))
            shown << i;
    // Sorting by Order() turns index order into display order. For example, index 5 with order 0
    // and index 2 with order 1 give [caption of 5, caption of 2].
    std::sort(shown.begin(), shown.end(),
              [&](int a, int b) { return grid.Columns().Item(a).Order() < grid.Columns().Item(b).Order(); });
    QStringList captions;
    for (int i : shown)
        captions << grid.Columns().Item(i).Caption();
    return captions;
}

// answer builds a SelColState as the chooser leaves it. lsttmp holds the chosen captions in
// display order, and lstLocked holds the locked ones; every other list keeps its default.
SelColState answer(const QStringList& chosen, const QStringList& locked = {})
{
    SelColState lists;
    lists.lsttmp = chosen;
    lists.lstLocked = locked;
    return lists;
}

} // namespace

// init opens a fresh TL0248I1 window for every slot. cleanup fails the slot if the shell recorded
// any error or if finish reports anything left over.
class TestColumnLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void theListsLeaveOutTwinsFlagsAndRowNumbers();
    void chosenColumnsShowInTheirOrder();
    void lockedColumnsStayAtTheLeft_data();
    void lockedColumnsStayAtTheLeft();
    void reopeningShowsTheLockedColumns();
    void anEmptyAnswerChangesNothing();
    void equalCaptionsAndLineBreaks();
    void theColumnsCommand();

private:
    TableWindowFixture m_fixture;
    QPointer<frmGridView> m_window;
};

void TestColumnLayout::initTestCase()
{
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
}

void TestColumnLayout::init()
{
    m_fixture.start();
    m_window = m_fixture.open(QStringLiteral("TL0248I1"));
    // frmSelColState is shared state that the chooser reads and writes. Resetting it stops a
    // layout left by one slot from reaching the next.
    frmSelColState = SelColState();
}

void TestColumnLayout::cleanup()
{
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    // finish must return an empty list for the slot to pass.
    QCOMPARE(m_fixture.finish(), QStringList());
}

void TestColumnLayout::cleanupTestCase()
{
    m_fixture.unload();
}

void TestColumnLayout::theListsLeaveOutTwinsFlagsAndRowNumbers()
{
    SelColState lists;
    // Filling from a grid with no locked columns must leave lstLocked and lsttmp empty, as the
    // last check confirms.
    FillColumnLists(*m_window->TDBGGridView, lists);
    const QStringList listed = entries(lists);
    QVERIFY(listed.contains(QStringLiteral("Establishments")));
    QVERIFY(listed.contains(QStringLiteral("Meaning of NAICS code")));
    QVERIFY(listed.contains(QStringLiteral("-Geography type"))); // hidden, listed unticked
    for (const QString& entry : listed) {
        QVERIFY2(!entry.endsWith(QLatin1String("ish")), qPrintable(entry));
        QVERIFY2(!entry.contains(QLatin1String("Row #")), qPrintable(entry));
        QVERIFY2(!entry.contains(QLatin1String("Flag")), qPrintable(entry));
    }
    QVERIFY(lists.lstLocked.isEmpty() && lists.lsttmp.isEmpty());
}

void TestColumnLayout::chosenColumnsShowInTheirOrder()
{
    TDBGrid& grid = *m_window->TDBGGridView;
    const QStringList chosen{"Sales ($1,000)", "NAICS code", "Establishments"};
    // Captions are applied in the chosen order, not in column order, and with nothing locked a
    // single split remains.
    SetCols(grid, answer(chosen));
    QCOMPARE(shownIn(grid, 0), chosen);
    QCOMPARE(grid.Splits().Count(), 1);
    // Applying the same answer again must give the same layout, so the result depends only on the
    // answer and not on the layout already shown.
    SetCols(grid, answer(chosen)); // twice: the same layout
    QCOMPARE(shownIn(grid, 0), chosen);
    // The row-number column stays first for when its preference shows it again.
    QCOMPARE(grid.Columns().Item(QStringLiteral("Row #")).Order(), 0);
}

// Rows give the locked captions with the left split's expected size mode and size. One or three
// locked columns size the pane by number of columns, with a size of 1 or 3. Four locked columns
// switch it to Scalable with a size of 2. The right pane is expected to have a size of 5 in every
// row.
void TestColumnLayout::lockedColumnsStayAtTheLeft_data()
{
    QTest::addColumn<QStringList>("locked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("size");
    QTest::newRow("one") << QStringList{"Geographic area"} << int(SplitSizeMode::NumberOfColumns) << 1.0;
    QTest::newRow("three") << QStringList{"Geographic area", "NAICS code", "Meaning of NAICS code"}
                           << int(SplitSizeMode::NumberOfColumns) << 3.0;
    QTest::newRow("four") << QStringList{"Geographic area", "NAICS code", "Meaning of NAICS code", "State"}
                          << int(SplitSizeMode::Scalable) << 2.0;
}

void TestColumnLayout::lockedColumnsStayAtTheLeft()
{
    QFETCH(QStringList, locked);
    QFETCH(int, mode);
    QFETCH(double, size);
    TDBGrid& grid = *m_window->TDBGGridView;
    QStringList marked;
    // Each locked caption gets LockedSuffix, as the chooser marks it. The chosen list puts these
    // marked captions first, then two unlocked ones.
    for (const QString& entry : locked)
        marked << entry + LockedSuffix;
    SetCols(grid, answer(marked + QStringList{"Establishments", "Employees"}, marked));
    QCOMPARE(grid.Splits().Count(), 2);
    const Split& left = grid.Splits().Item(0);
    QCOMPARE(int(left.SizeMode()), mode);
    QCOMPARE(left.Size(), size);
    QCOMPARE(grid.Splits().Item(1).Size(), 5.0);
    // The left pane must show exactly the locked columns, in any order. The right pane must show
    // the unlocked ones in their chosen order.
    QCOMPARE(shownIn(grid, 0).size(), locked.size());
    for (const QString& entry : locked)
        QVERIFY(shownIn(grid, 0).contains(entry));
    QCOMPARE(shownIn(grid, 1), (QStringList{"Establishments", "Employees"}));
    // Unlocking all again returns to one pane.
    SetCols(grid, answer({"Establishments"}));
    // A later answer with nothing locked must merge the panes back into one.
    QCOMPARE(grid.Splits().Count(), 1);
    QCOMPARE(shownIn(grid, 0), QStringList{"Establishments"});
}

void TestColumnLayout::reopeningShowsTheLockedColumns()
{
    TDBGrid& grid = *m_window->TDBGGridView;
    const QStringList locked{"Geographic area (Locked)", "NAICS code (Locked)"};
    SetCols(grid, answer(locked + QStringList{"Employees"}, locked));
    frmSelColState = SelColState();
    // Refilling from the locked grid puts the plain captions, without the suffix, into lstLocked.
    FillColumnLists(grid, frmSelColState);
    QCOMPARE(frmSelColState.lstLocked, (QStringList{"Geographic area", "NAICS code"}));
    QStringList shown;
    // The handler reads the first two chooser rows, adding "?" for an unticked row, then cancels
    // so that nothing is applied. The expected list has the suffix on both, no "?", and "NAICS
    // code" before "Geographic area", the reverse of the answer's order.
    DialogResponder::instance().answer(DialogKind::Modal, [&shown](const DialogRequest& r) {
        auto* chooser = qobject_cast<frmSelCol*>(r.dialog);
        for (int i = 0; i < 2; ++i)
            shown << chooser->lstColList->item(i)->text() +
                         (chooser->lstColList->item(i)->checkState() == Qt::Checked ? QString() : QStringLiteral("?"));
        chooser->cmdCancel->click();
        return DialogReply{false};
    });
    ShowColumnChooser();
    QCOMPARE(shown, (QStringList{"NAICS code (Locked)", "Geographic area (Locked)"}));
}

void TestColumnLayout::anEmptyAnswerChangesNothing()
{
    TDBGrid& grid = *m_window->TDBGGridView;
    const QStringList locked{"Geographic area (Locked)"};
    SetCols(grid, answer(locked + QStringList{"Employees"}, locked));
    // OK with nothing chosen: the window's own entries are still in lstLocked.
    SetCols(grid, answer({}, {"Geographic area"}));
    // The panes stay as the first answer left them: two splits, with only Employees on the right.
    QCOMPARE(grid.Splits().Count(), 2);
    QCOMPARE(shownIn(grid, 1), QStringList{"Employees"});
}

void TestColumnLayout::equalCaptionsAndLineBreaks()
{
    TDBGrid& grid = *m_window->TDBGGridView;
    // The added column gets the same caption as an existing one, to check that both are shown when
    // that caption is chosen.
    Column& twin = grid.Columns().Add(grid.Columns().Count());
    twin.setCaption(QStringLiteral("Employees"));
    Column& broken = grid.Columns().Add(grid.Columns().Count());
    // The CRLF caption is listed with a space in its place ("Paid employees") and unticked, and
    // the plain-text answer still finds the column.
    broken.setCaption(QStringLiteral("Paid\r\nemployees"));
    SelColState lists;
    FillColumnLists(grid, lists);
    QVERIFY(entries(lists).contains(QStringLiteral("-Paid employees")));
    SetCols(grid, answer({"Employees", "Paid employees", "State"}));
    // Choosing "Employees" shows both columns with that caption, and the drawn caption keeps its
    // line break.
    QCOMPARE(shownIn(grid, 0), (QStringList{"Employees", "Employees", "Paid\r\nemployees", "State"}));
}

void TestColumnLayout::theColumnsCommand()
{
    TDBGrid& grid = *m_window->TDBGGridView;
    // ColSelFlag is set beforehand so the handler can see whether the command clears it while the
    // chooser is open. The test then expects it set again afterwards.
    ColSelFlag = true;
    bool clearedBefore = false;
    DialogResponder::instance().answer(DialogKind::Modal, [&clearedBefore](const DialogRequest& r) {
        auto* chooser = qobject_cast<frmSelCol*>(r.dialog);
        clearedBefore = !ColSelFlag;
        // Only Employees and NAICS code stay ticked. NAICS code is made the current row so the
        // Lock button applies to it before OK is pressed.
        for (int i = 0; i < chooser->lstColList->count(); ++i) {
            QListWidgetItem* item = chooser->lstColList->item(i);
            const bool keep = item->text() == QLatin1String("Employees") || item->text() == QLatin1String("NAICS code");
            item->setCheckState(keep ? Qt::Checked : Qt::Unchecked);
            if (item->text() == QLatin1String("NAICS code"))
                chooser->lstColList->setCurrentRow(i);
        }
        chooser->cmdLockCol->click();
        chooser->cmdOK->click();
        return DialogReply{};
    });
    MenuEntry(m_window, QStringLiteral("mnuFSelectCol"))->trigger();
    QVERIFY(clearedBefore && ColSelFlag);
    QCOMPARE(grid.Splits().Count(), 2);
    // The locked column is alone in the left pane, and the other ticked column is in the right.
    QCOMPARE(shownIn(grid, 0), QStringList{"NAICS code"});
    QCOMPARE(shownIn(grid, 1), QStringList{"Employees"});
    // A cancelled chooser changes nothing.
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        qobject_cast<frmSelCol*>(r.dialog)->cmdCancel->click();
        return DialogReply{false};
    });
    // With the chooser cancelled, the two panes set by the first command must remain.
    MenuEntry(m_window, QStringLiteral("mnuFSelectCol"))->trigger();
    QCOMPARE(grid.Splits().Count(), 2);
    QCOMPARE(shownIn(grid, 1), QStringList{"Employees"});
}

NELBO_TEST_MAIN(TestColumnLayout)
#include "tst_columnlayout.moc"
