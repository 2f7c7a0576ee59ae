// The table window over the sample disc's data files: the columns the dictionary gives each
// kind of table, the opening query from the search selection, the availability prompt for a
// selection without rows, the filter categories, the column registry's life, and the
// window's commands through the dialog responder.

#include "tablefixture.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/numberformat.h"
#include "platform/grid/splitpane.h"
#include "platform/jet/jetwriter.h"
#include "platform/tree/sstree.h"
#include "refdata/shellhooks.h"
#include "shell/windowlist.h"
#include "shell/availability.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "tableview/comparehook.h"
#include "tableview/createcolumn.h"
#include "tableview/openingquery.h"
#include "tableview/sortdialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>

using namespace nelbo;
using namespace nelbo::test;

class TestTableWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void theAreaSeriesOpensWithItsDictionaryColumns();
    void theSearchSelectionNarrowsTheOpeningQuery();
    void aSelectionWithoutRowsOffersTheWholeTable();
    void cancellingThePromptClosesTheWindow();
    void anEmptyTableOpensAfterThePrompt();
    void aWideTableFillsEverySlotAndSaysSo();
    void aFieldMissingFromTheDictionaryIsAFlagField();
    void withoutTheFormatTheFilterPaneIsHidden();
    void theRegistryIsRemadeWhenTheLastTableWindowCloses();
    void gotoRecord_data();
    void gotoRecord();
    void sortThroughTheDialog();
    void aSortKeepsTheChosenRowsAndTheLayout();
    void createColumnThroughTheDialog();
    void theCategoryChoiceLoadsItsTree();
    void compareOpensOnTheWindowsConnection();
    void activationAppliesThePreferences();
    void theProgramFontSizesControlsButNotMenus();
    void escapeClosesTheWindow();
    void aColumnNamedRowidHidesNoRow();

private:
    QPointer<frmGridView> open(const QString& table);
    SampleReference m_reference;
    // A fresh recorder for each test, so errors and statuses are counted per test.
    std::unique_ptr<ShellRecorder> m_shell;
    // Every window opened through open(), so cleanup() can close each one even after a failure.
    QList<QPointer<frmGridView>> m_windows;
};

void TestTableWindow::initTestCase()
{
    if (!m_reference.load(Edition::First))
        QSKIP("the sample disc has not been built");
    QCOMPARE(m_reference.errors, QList<long>());
}

void TestTableWindow::init()
{
    m_shell = std::make_unique<ShellRecorder>();
    // Clears the opening state before each test, since tests set the search selection and the
    // preferences before opening.
    resetOpeningState();
}

void TestTableWindow::cleanup()
{
    // After the windows close, every queued answer must have been used and none may have failed. A
    // test that queues an answer the code never asks for fails here.
    for (QPointer<frmGridView>& window : m_windows)
        closeWindow(window);
    m_windows.clear();
    QCOMPARE(DialogResponder::instance().pending(), 0);
    QCOMPARE(DialogResponder::instance().failures(), QStringList());
    m_shell.reset();
}

void TestTableWindow::cleanupTestCase()
{
    m_reference.close();
}

QPointer<frmGridView> TestTableWindow::open(const QString& table)
{
    const QString path = sampleDataFile(table);
    // A table missing from the sample disc stops the whole run, unlike the skip used when the disc
    // was never built.
    if (path.isEmpty())
        qFatal("no data file %s on the sample disc", qPrintable(table));
    QPointer<frmGridView> window = openSampleWindow(path);
    m_windows << window;
    return window;
}

void TestTableWindow::theAreaSeriesOpensWithItsDictionaryColumns()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1]"));
    QCOMPARE(w->MaxRow(), QString::number(sampleRowCount(QStringLiteral("TL0200A1"))));
    QCOMPARE(w->CurrentTblName, QStringLiteral("TL0200A1"));
    QCOMPARE(w->Program, QStringLiteral("TL"));
    QCOMPARE(m_shell->errors, QList<long>());
    const QStringList captions = columnCaptions(*w->TDBGGridView);
    // The first six captions, in order; the leading "-" is part of the caption text as the grid
    // shows it.
    const QStringList head{"-Row #",
                           "Geographic area",
                           "Meaning of Geographic area",
                           "-Geography type",
                           "Meaning of Geography type",
                           "State"};
    QCOMPARE(captions.mid(0, head.size()), head);
    QVERIFY(captions.contains(QStringLiteral("-Establishmentsish")));
    QVERIFY(captions.contains(QStringLiteral("-Flag: Establishments")));
    QVERIFY(captions.contains(QStringLiteral("Q1 payroll ($1,000)")));
    // The value column sits right after its twin, bound to nothing, with the field as Tag.
    const Columns& columns = w->TDBGGridView->Columns();
    const int twin = columns.IndexOf(QStringLiteral("Establishmentsish"));
    QCOMPARE(columns.Item(twin).DataField(), QStringLiteral("ESTAB"));
    const Column& value = columns.Item(twin + 1);
    QCOMPARE(value.Caption(), QStringLiteral("Establishments"));
    QCOMPARE(value.Tag(), QStringLiteral("ESTAB"));
    QVERIFY(value.DataField().isEmpty());
    QCOMPARE(value.NumberFormat(), QStringLiteral("#,##0"));
    QCOMPARE(value.Width(), 1250.0);
    QCOMPARE(value.Alignment(), CellAlignment::Right);
    // Stub columns: value items for the valid values, per-cell titles for the areas.
    const Column& level = columns.Item(QStringLiteral("Meaning of Geography type"));
    QVERIFY(level.ValueItems().Translate());
    QVERIFY(level.ValueItems().Count() > 5);
    QCOMPARE(columns.Item(QStringLiteral("Meaning of Geographic area")).NumberFormat(), FormatTextEvent);
    QVERIFY(columns.Item(QStringLiteral("NAICS code")).FetchStyle());
    // Categories in field order, the area's selected first; the registry knows every column.
    QStringList categories;
    for (int i = 0; i < w->cboCategory->count(); ++i)
        categories << w->cboCategory->itemText(i);
    // Slot 2 is the geographic area; the later tests use slot 2 for the area's filter, slot 3 for
    // NAICS and slot 35 for "Data item by Value".
    QCOMPARE(categories, (QStringList{"Geographic area", "Geography type", "NAICS code", "Tax status", "Data item by Value"}));
    QCOMPARE(w->cboCategory->currentText(), QStringLiteral("Geographic area"));
    QCOMPARE(w->state().CurrentSlot, 2);
    // The registry is keyed both by field and by caption, and holds the flag field and the long
    // heading of each entry.
    QVERIFY(FindHeadCol(QStringLiteral("ROW #")) && FindHeadCol(QStringLiteral("Rows")));
    QCOMPARE(FindHeadCol(QStringLiteral("EMP"))->FldFlag, QStringLiteral("EMP_F"));
    QCOMPARE(FindHeadCol(QStringLiteral("Q1 payroll ($1,000)"))->HeadName120,
             QStringLiteral("First-quarter payroll, January to March ($1,000)"));
    QCOMPARE(m_shell->statuses.last(), CurrentFile);
}

void TestTableWindow::theSearchSelectionNarrowsTheOpeningQuery()
{
    // The selection is set before opening, so the opening query is built from it.
    frmDataSet02Selection.GeoCode = QStringLiteral("04000US36");
    frmDataSet02Selection.IndCode = QStringLiteral("42");
    frmDataSet02Selection.lblGeoCaption = QStringLiteral("New York");
    frmDataSet02Selection.lblIndProdCaption = QStringLiteral("42 Wholesale trade");
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    QVERIFY(w && !w->Cancelled());
    // The query joins the area and NAICS pieces, while the stored filters keep each piece on its
    // own, with the field written as "Geo_ID" rather than "geo_id".
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1] where (geo_id = '04000US36') and NAICS2002 = '42'"));
    QCOMPARE(w->MaxRow(), QStringLiteral("1"));
    QCOMPARE(w->shopTexts(), (QStringList{"New York", "42 Wholesale trade"}));
    QCOMPARE(w->state().strFilter[2], QStringLiteral("(Geo_ID = '04000US36')"));
    QCOMPARE(w->state().strFilter[3], QStringLiteral("(NAICS2002 = '42')"));
    QCOMPARE(w->state().rsData->RecordCount(), 1L);
}

// An area code that matches no row brings up the availability prompt. Choosing View opens the
// whole table with no selection texts and empty filters.
void TestTableWindow::aSelectionWithoutRowsOffersTheWholeTable()
{
    frmDataSet02Selection.GeoCode = QStringLiteral("04000US99");
    frmDataSet02Selection.lblGeoCaption = QStringLiteral("Nowhere");
    QString shown;
    DialogResponder::instance().answer(DialogKind::Modal, [&shown](const DialogRequest& r) {
        auto* prompt = qobject_cast<frmAvail*>(r.dialog);
        shown = prompt->lblHeader->text();
        prompt->cmdView->click();
        return DialogReply{};
    });
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    QCOMPARE(shown, QStringLiteral("No records meet your selected criteria.\r\nPlease revise one or more of the menu "
                                   "options to the left"));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->SQLString, QStringLiteral("select * from [TL0200A1]"));
    QCOMPARE(w->MaxRow(), QString::number(sampleRowCount(QStringLiteral("TL0200A1"))));
    QVERIFY(w->shopTexts().isEmpty());
    QVERIFY(w->state().strFilter[0].isEmpty() && w->state().strFilter[2].isEmpty());
}

void TestTableWindow::cancellingThePromptClosesTheWindow()
{
    frmDataSet02Selection.GeoCode = QStringLiteral("04000US99");
    // Cancel is clicked and the reply is marked not accepted.
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        qobject_cast<frmAvail*>(r.dialog)->cmdCancel->click();
        DialogReply reply;
        reply.accepted = false;
        return reply;
    });
    QString field = QStringLiteral("KEEP");
    // A registry entry added before opening must survive the cancelled window.
    AddHeadCol(field, {}, {}, {}, QStringLiteral("Kept"), {}, 500, 0);
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The cancelled window is deleted only once deferred deletes are flushed.
    QVERIFY(w.isNull()); // unloaded at its first activation
    QVERIFY(FindHeadCol(QStringLiteral("KEEP"))); // a cancelled window leaves the registry alone
    QCOMPARE(m_shell->errors, QList<long>());
}

void TestTableWindow::anEmptyTableOpensAfterThePrompt()
{
    // This table has no rows, so the prompt comes up even without a search selection.
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        qobject_cast<frmAvail*>(r.dialog)->cmdView->click();
        return DialogReply{};
    });
    QPointer<frmGridView> w = open(QStringLiteral("TL0254C1"));
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->MaxRow(), QStringLiteral("0"));
    QVERIFY(w->TDBGGridView->Columns().Count() > 5);
    QCOMPARE(m_shell->errors, QList<long>());
    // With no rows, Sort shows no dialog; cleanup() would catch a dialog that nobody answered.
    // Going to row 0 on an empty table must not fail.
    w->mnuFSort_Click(); // no rows: nothing to sort, no dialog
    w->GotoRec(0);
}

void TestTableWindow::aWideTableFillsEverySlotAndSaysSo()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0223I2"));
    QVERIFY(w && !w->Cancelled());
    const GridViewState& s = w->state();
    // Filter slots 4 to 34 take CLS01 to CLS31, and then the slots run out and the status line
    // says so. CLS34 is still shown as a column.
    QCOMPARE(s.FilterFld[4], QStringLiteral("CLS01"));
    QCOMPARE(s.FilterFld[34], QStringLiteral("CLS31"));
    QVERIFY(m_shell->statuses.contains(
        QStringLiteral("Too many fields have showrow checked!  Not all filter trees being generated")));
    QCOMPARE(w->TDBGGridView->Columns().Item(QStringLiteral("Design-build contracts")).DataField(), QStringLiteral("CLS34"));
    // The combo holds 3 + 34 + 1 = 38 entries.
    QCOMPARE(w->cboCategory->count(), 3 + 34 + 1);
    QCOMPARE(m_shell->errors, QList<long>());
}

void TestTableWindow::aFieldMissingFromTheDictionaryIsAFlagField()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200E1"));
    QVERIFY(w && !w->Cancelled());
    const Columns& columns = w->TDBGGridView->Columns();
    int recordId = -1;
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.Item(i).DataField() == QLatin1String("RECORDID"))
            recordId = i;
    // RECORDID has no dictionary entry, so it becomes a hidden column captioned "flag field" and
    // is registered with type "F".
    QVERIFY(recordId > 0);
    QCOMPARE(columns.Item(recordId).Caption(), QStringLiteral("flag field"));
    QVERIFY(!columns.Item(recordId).Visible());
    QCOMPARE(FindHeadCol(QStringLiteral("RECORDID"))->FldType, QStringLiteral("F"));
    // A single with one decimal.
    QCOMPARE(columns.Item(QStringLiteral("Payroll per employee ($1,000)")).NumberFormat(), QStringLiteral("#,##0.0"));
}

void TestTableWindow::withoutTheFormatTheFilterPaneIsHidden()
{
    // With the format off, the captions are the raw field names, no meaning columns are made, the
    // combo stays empty and the filter pane and the selection list are hidden.
    frmPreferencesState.FormatFlag = 0;
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    QVERIFY(w && !w->Cancelled());
    const QStringList captions = columnCaptions(*w->TDBGGridView);
    QCOMPARE(captions.mid(0, 4), (QStringList{"-Row #", "GEO_ID", "GEOTYPE", "ST"}));
    QVERIFY(captions.contains(QStringLiteral("-ESTABish")));
    QVERIFY(captions.contains(QStringLiteral("ESTAB_F")));
    QVERIFY(!captions.contains(QStringLiteral("Meaning of GEO_ID")));
    QCOMPARE(w->cboCategory->count(), 0);
    QVERIFY(w->cboCategory->isHidden() && w->lstShop->isHidden());
}

void TestTableWindow::theRegistryIsRemadeWhenTheLastTableWindowCloses()
{
    QPointer<frmGridView> first = open(QStringLiteral("TL0200A1"));
    QPointer<frmGridView> second = open(QStringLiteral("TL0244A1"));
    // The second window finds the first one's descriptors under the keys they share.
    QCOMPARE(FindHeadCol(QStringLiteral("Establishments"))->FldDesc, QStringLiteral("fields\\ESTAB.htm"));
    QVERIFY(FindHeadCol(QStringLiteral("Retail sales ($1,000)")));
    // Closing one of two windows keeps the registry; closing the last empties it, and the next
    // window fills it again.
    closeWindow(first);
    QVERIFY(FindHeadCol(QStringLiteral("ROW #")));
    closeWindow(second);
    QVERIFY(HeadColList.isEmpty());
    QPointer<frmGridView> third = open(QStringLiteral("TL0200A1"));
    QVERIFY(FindHeadCol(QStringLiteral("ROW #")));
}

void TestTableWindow::gotoRecord_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<long>("position");
    // A minus sign is dropped, 0 and anything past the end go to the last row, and 2.5 goes to row
    // 2. Text and a cancel both leave the row at 3 and show a message box.
    QTest::newRow("minus seven") << "-7" << 7L;
    const long rows = sampleRowCount(QStringLiteral("TL0200A1"));
    QTest::newRow("zero is the last row") << "0" << rows;
    QTest::newRow("two and a half") << "2.5" << 2L;
    QTest::newRow("past the last row") << "99999999999" << rows;
    QTest::newRow("text") << "ten" << 3L;
    QTest::newRow("cancel") << "" << 3L;
}

void TestTableWindow::gotoRecord()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    w->GotoRec(3);
    QFETCH(QString, answer);
    QFETCH(long, position);
    DialogResponder& responder = DialogResponder::instance();
    DialogRequest asked;
    responder.answer(DialogKind::Input, [answer, &asked](const DialogRequest& r) {
        asked = r;
        // The reply is accepted unless the answer is empty, which stands for Cancel.
        return DialogReply{!answer.isEmpty(), 0, answer, {}};
    });
    // Only the cases that stay at row 3 show the box, so only they get an OK queued.
    if (position == 3)
        responder.answerButton(vbOK);
    w->mnuFGRec_Click();
    QCOMPARE(asked.prompt, QStringLiteral("Enter row number to move to:"));
    QCOMPARE(asked.title, QStringLiteral("Jump to Record"));
    // The box suggests 1 even though the current row is 3.
    QCOMPARE(asked.initial, QStringLiteral("1"));
    QCOMPARE(w->state().rsData->AbsolutePosition(), position);
    if (position == 3)
        QCOMPARE(responder.shown().last().prompt, QStringLiteral("Type in the record number"));
}

void TestTableWindow::sortThroughTheDialog()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    answerSortByEmployeesDescending();
    w->mnuFSort_Click();
    // The sort key adds the flag field after EMP, both descending.
    QCOMPARE(frmSortState.SortKey, QStringLiteral("EMP DESC, EMP_F DESC"));
    const jet::RecordsetPtr& rs = w->state().rsData;
    QCOMPARE(rs->Sort(), QStringLiteral("EMP DESC, EMP_F DESC"));
    rs->MoveFirst();
    const double top = rs->value(QStringLiteral("EMP")).toDouble();
    rs->MoveNext();
    QVERIFY(top >= rs->value(QStringLiteral("EMP")).toDouble());
}

void TestTableWindow::aSortKeepsTheChosenRowsAndTheLayout()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // A normal window of known size must be exposed before any clicks, so the hit positions are
    // real.
    w->showNormal();
    w->resize(700, 500);
    QVERIFY(test::waitExposed(w));
    TDBGrid& grid = *w->TDBGGridView;
    const GridModel* model = grid.gridModel();
    QList<SplitPane*> panes = grid.findChildren<SplitPane*>();
    // Panes are ordered left to right: the leftmost holds the row selectors, the rightmost the
    // scrolling cells.
    std::sort(panes.begin(), panes.end(), [](SplitPane* a, SplitPane* b) { return a->x() < b->x(); });
    QTableView* view = panes.last()->view();
    QHeaderView* selectors = panes.first()->view()->verticalHeader();
    QVERIFY(selectors->isVisible());
    const int employees = grid.Columns().IndexOf(QStringLiteral("Employees"));
    QVERIFY(employees > 0);

    // The record a sort on the employees, largest first, puts on top.
    const jet::RecordsetPtr sorted = w->state().rsData->Clone();
    // A sorted clone finds the record that will come first. It must be a different row from row 1,
    // so the two chosen rows are two records.
    sorted->setSort(QStringLiteral("EMP DESC, EMP_F DESC"));
    const jet::Bookmark top = sorted->bookmark();
    const int topRow = int(model->rowOf(top));
    QVERIFY(topRow >= 0 && topRow != 1);

    // The user scrolls to the employees, picks a cell, then two rows by their selectors, the
    // second the record that goes on top, and widens the column.
    view->scrollTo(model->index(0, employees));
    // A click on a cell in row 3, then on row 1's selector, then a Ctrl-click on the top record's
    // selector: two rows are chosen and the top record's row is current.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(3, employees)).center());
    const auto selectorAt = [&](int row) {
        return QPoint(selectors->width() / 2, selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
    };
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, {}, selectorAt(1));
    view->scrollTo(model->index(topRow, employees));
    QTest::mouseClick(selectors->viewport(), Qt::LeftButton, Qt::ControlModifier, selectorAt(topRow));
    const QList<jet::Bookmark> chosen{model->bookmarkAt(1), top};
    QCOMPARE(grid.SelBookmarks().Count(), 2);
    QCOMPARE(view->currentIndex().row(), topRow);
    // The employees column is widened by 37 pixels.
    view->horizontalHeader()->resizeSection(employees, view->columnWidth(employees) + 37);
    QApplication::processEvents();
    QList<int> widths;
    for (int c = 0; c < model->columnCount(); ++c)
        widths << view->columnWidth(c);
    const int across = view->horizontalScrollBar()->value();
    // The view must already be scrolled across, so keeping that place after the sort means
    // something.
    QVERIFY(across > 0);
    const int current = view->currentIndex().column();
    // Then the user scrolls away from the current row.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QVERIFY(view->rowAt(0) > topRow);

    answerSortByEmployeesDescending();
    w->mnuFSort_Click();
    QApplication::processEvents();

    // The same rows stay chosen, shown where the sort put them; the columns keep their widths
    // and the view its place across; the first row becomes current, in the same column, and
    // is shown.
    QCOMPARE(grid.SelBookmarks().Count(), 2);
    for (jet::Bookmark mark : chosen) {
        QVERIFY(grid.SelBookmarks().contains(mark));
        // Each chosen record is found again by bookmark wherever the sort put it, and its
        // employees cell must paint with the highlight brush.
        QCOMPARE(model->data(model->index(int(model->rowOf(mark)), employees), Qt::BackgroundRole).value<QBrush>(),
                 QApplication::palette().brush(QPalette::Highlight));
    }
    QList<int> widthsAfter;
    for (int c = 0; c < model->columnCount(); ++c)
        widthsAfter << view->columnWidth(c);
    QCOMPARE(widthsAfter, widths);
    QCOMPARE(view->horizontalScrollBar()->value(), across);
    QCOMPARE(view->currentIndex(), model->index(0, current));
    QCOMPARE(view->verticalScrollBar()->value(), 0);
    QCOMPARE(w->state().rsData->AbsolutePosition(), 1L);
    QCOMPARE(model->bookmarkAt(0), top);
}

void TestTableWindow::createColumnThroughTheDialog()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const int before = w->TDBGGridView->Columns().Count();
    // Only the operands, the multiplier, the decimals and the description are set; the operator is
    // left as the dialog offers it, which the Tag shows as "/".
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        auto* dialog = qobject_cast<frmCCol*>(r.dialog);
        dialog->cboColName1->setCurrentText(QStringLiteral("PAYANT"));
        dialog->cboColName2->setCurrentText(QStringLiteral("EMP"));
        dialog->cboMultiplier->setCurrentText(QStringLiteral("1000"));
        dialog->cboDecimal->setCurrentText(QStringLiteral(".01"));
        dialog->txtColDesc->setText(QStringLiteral("Pay per head"));
        dialog->cmdOK->click();
        return DialogReply{};
    });
    w->mnuFCCol_Click();
    QVERIFY(!frmCColState.Cancelled);
    const Columns& columns = w->TDBGGridView->Columns();
    QCOMPARE(columns.Count(), before + 1);
    const Column& created = columns.Item(before);
    // The new column is appended at the end, its caption gains " Field", its Tag holds the
    // operands, operator and multiplier, and ".01" gives two decimals.
    QCOMPARE(created.Caption(), QStringLiteral("Pay per head Field"));
    QCOMPARE(created.Tag(), QStringLiteral("PAYANT,/,EMP,1000"));
    QCOMPARE(created.NumberFormat(), QStringLiteral("#,##0.00"));
    QVERIFY(created.Visible() && created.DataField().isEmpty());
    // ColLeft is the column count minus 5: with 30 columns before, 31 - 5 gives 26.
    QCOMPARE(w->ColLeft, long(before + 1 - 5));
    QVERIFY(w->TDBGGridView->LeftCol() > 0); // scrolled towards the new column as far as the view goes
}

void TestTableWindow::theCategoryChoiceLoadsItsTree()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // The combo's text is set and the click handler is called directly, as a user's choice would
    // call it.
    w->cboCategory->setCurrentText(QStringLiteral("NAICS code"));
    w->cboCategory_Click();
    QCOMPARE(w->state().CurrentSlot, 3);
    QVERIFY(w->toolButton(QStringLiteral("Expand"))->isVisible());
    QVERIFY(w->ssGridTree->Nodes()->Count() > 0);
    w->cboCategory->setCurrentText(QStringLiteral("Data item by Value"));
    w->cboCategory_Click();
    // The value category uses slot 35 and offers no Expand. Its tree has one root, written "Data
    // Item by Value", whose children's tags are the value fields in field order.
    QCOMPARE(w->state().CurrentSlot, 35);
    QVERIFY(!w->toolButton(QStringLiteral("Expand"))->isVisible());
    SSTreeModel* nodes = w->ssGridTree->Nodes();
    QCOMPARE(nodes->FirstNode()->Text(), QStringLiteral("Data Item by Value"));
    QStringList items;
    for (int i = 0; i < nodes->FirstNode()->Children(); ++i)
        items << nodes->FirstNode()->Child(i)->Tag();
    QCOMPARE(items, (QStringList{"ESTAB", "EMP", "PAYQTR1", "PAYANT", "RCPTOT"}));
}

void TestTableWindow::compareOpensOnTheWindowsConnection()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    CompareRequest seen;
    // The hook takes the request instead of opening a window, and it is cleared right after the
    // command.
    OpenCompareWindow = [&seen](const CompareRequest& request) { seen = request; };
    const jet::RecordsetPtr& rs = w->state().rsData;
    rs->MoveFirst();
    rs->Find(QStringLiteral("NAICS2002 = '42'"));
    const QString geotype = rs->text(QStringLiteral("GEOTYPE"));
    w->mnuFCompare_Click();
    OpenCompareWindow = nullptr;
    // The compare query is built from the current record's NAICS code and geography type, on the
    // window's own connection.
    QCOMPARE(seen.SQLString, QStringLiteral("select * from [TL0200A1] where NAICS2002 = '42' and geotype = '") + geotype +
                                 QLatin1Char('\''));
    QCOMPARE(seen.gCurrentDBRef, w->state().DataConn);
    QCOMPARE(seen.CurrentTblName, QStringLiteral("TL0200A1"));
}

void TestTableWindow::activationAppliesThePreferences()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TDBGrid& grid = *w->TDBGGridView;
    // The row-number column starts hidden. The preferences take effect only at the next
    // activation.
    QVERIFY(!grid.Columns().Item(0).Visible());
    frmPreferencesState.ShowRowFlag = 1;
    frmPreferencesState.GreenLineFlag = 1;
    frmPreferencesState.GridLineFlag = 0;
    frmPreferencesState.MergeColFlag = 1;
    frmPreferencesState.ToolTipsFlag = 0;
    w->Form_Activate();
    QVERIFY(grid.Columns().Item(0).Visible());
    QVERIFY(grid.AlternatingRowStyle());
    QCOMPARE(grid.RowDividerStyle(), 0);
    QVERIFY(grid.Columns().Item(3).Merge());
    QCOMPARE(grid.CellTips(), int(CellTipsNone));
    // Compare is offered for the series A only, and Expand waits for a NAICS category.
    QVERIFY(w->toolButton(QStringLiteral("Compare"))->isVisible());
    QVERIFY(!w->toolButton(QStringLiteral("Expand"))->isVisible());
    // Setting the series to "c" hides Compare at the next activation.
    w->setPubSer(QStringLiteral("c"));
    w->Form_Activate();
    QVERIFY(!w->toolButton(QStringLiteral("Compare"))->isVisible());
}

void TestTableWindow::theProgramFontSizesControlsButNotMenus()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const QFont before = MainForm().GlobalFont;
    // Font size 21 only during the activation, then restored. The grid, the tree and the header
    // take it; every menu and the window's menu bar keep their own size.
    MainForm().GlobalFont.setPointSizeF(21);
    w->Form_Activate();
    MainForm().GlobalFont = before;
    QCOMPARE(w->TDBGGridView->font().pointSizeF(), 21.0);
    QCOMPARE(w->ssGridTree->font().pointSizeF(), 21.0);
    QCOMPARE(w->lblHeader->font().pointSizeF(), 21.0);
    const QList<QMenu*> menus = w->findChildren<QMenu*>();
    QVERIFY(!menus.isEmpty());
    for (const QMenu* menu : menus)
        QCOMPARE_NE(menu->font().pointSizeF(), 21.0);
    QCOMPARE_NE(ChildMenuBar(w)->font().pointSizeF(), 21.0);
}

void TestTableWindow::escapeClosesTheWindow()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    w->activateWindow();
    w->TDBGGridView->setFocus();
    // An Esc as the opening ends stops the opening only: this one comes later.
    waitOutTheMomentAfterJobs();
    // The key goes to the focused widget, or to the window when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    // The last table window is gone, so the registry is empty.
    QVERIFY(HeadColList.isEmpty());
}

NELBO_TEST_MAIN(TestTableWindow)
#include "tst_tablewindow.moc"

// A Jet file whose table has a column named as SQLite names a row's id, holding whole numbers
// that run backwards: the window shows every row once, each with its own values.
void TestTableWindow::aColumnNamedRowidHidesNoRow()
{
    const QString table = QStringLiteral("TL0200A1");
    auto source = jet::Recordset::create();
    jet::ConnectionPtr sourceFile = jet::Connection::create();
    sourceFile->Open(sampleDataFile(table), jet::adModeRead);
    source->Open(QStringLiteral("select * from ") + table, sourceFile, jet::adOpenStatic, jet::adLockReadOnly);
    // ROWID comes first as an integer, followed by a copy of each source field with its type and
    // size.
    QList<jet::ColumnDef> columns{{QStringLiteral("ROWID"), jet::adInteger}};
    for (int c = 0; c < source->fieldCount(); ++c)
        columns.append({source->field(c).Name(), source->field(c).Type(), source->field(c).DefinedSize()});
    const long rows = source->RecordCount();
    // The table must have more than 1000 rows.
    QVERIFY(rows > 1000);
    TempFolder folder;
    const QString file = folder.file(table + QStringLiteral(".mdb"));
    QStringList expected;
    {
        // The writer lives only in this block, so the file is committed and the writer destroyed
        // before the window opens it.
        jet::JetWriter writer(file);
        const int written = writer.addTable(table, columns);
        for (long r = 0; r < rows; ++r, source->MoveNext()) {
            // ROWID runs backwards, from the row count down to 1. Each row's expected text is its
            // source fields joined by '|'.
            QVariantList values{qlonglong(rows - r)};
            QStringList texts;
            for (int c = 0; c < source->fieldCount(); ++c) {
                values << source->value(c);
                texts << source->text(c);
            }
            writer.addRow(written, values);
            expected << texts.join(QLatin1Char('|'));
        }
        writer.commit();
    }
    source->Close();
    sourceFile->Close();

    QPointer<frmGridView> w = openSampleWindow(file);
    m_windows << w;
    QVERIFY(w && !w->Cancelled());
    QCOMPARE(w->MaxRow(), QString::number(rows));
    const jet::RecordsetPtr& rs = w->state().rsData;
    QCOMPARE(rs->field(0).Name(), QStringLiteral("ROWID"));
    const Columns& shown = w->TDBGGridView->Columns();
    const Column* rowidColumn = nullptr;
    for (int i = 0; i < shown.Count(); ++i)
        if (shown.Item(i).DataField() == QLatin1String("ROWID"))
            rowidColumn = &shown.Item(i);
    QVERIFY(rowidColumn);
    long r = 0;
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext(), ++r) {
        QStringList texts;
        // Field 0 is ROWID, so the comparison starts at field 1. Rows must come back in the order
        // they were written.
        for (int c = 1; c < rs->fieldCount(); ++c)
            texts << rs->text(c);
        QCOMPARE(texts.join(QLatin1Char('|')), expected.value(r));
        // The ROWID cell is checked on the first and last 100 rows only: row r must show rows - r,
        // so the first row shows the row count and the last shows 1.
        if (r < 100 || r >= rows - 100)
            QCOMPARE(rowidColumn->CellText(rs->bookmark()), QString::number(rows - r));
    }
    // The count of rows walked must equal the count written, so no row is lost or repeated.
    QCOMPARE(r, rows);
    QCOMPARE(m_shell->errors, QList<long>());
}
