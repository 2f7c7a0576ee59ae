// The table window's cells over the sample disc: values under their flags, row numbers,
// created columns, code titles, sector codes in bold blue, tips over cells and headings,
// scroll tips, the record position on the status bar, Ctrl+A and the footnote that follows
// the pointer over product-class and material codes.

#include "tablefixture.h"

#include "discdatabase.h"

#include "platform/grid/gridmodel.h"
#include "platform/jet/functions.h"
#include "refdata/datalocation.h"
#include "platform/tree/sstree.h"
#include "refdata/lookups.h"
#include "shell/documentwindow.h"
#include "shell/mainform.h"
#include "shell/statusbar.h"
#include "trees/treefont.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// The first row of the window's query that meets the criteria.
jet::Bookmark rowWhere(frmGridView& w, const QString& criteria)
{
    // Works on a clone so the search never moves the window's own recordset, and with it the
    // grid's current row.
    const jet::RecordsetPtr rows = w.state().rsData->Clone();
    rows->MoveFirst();
    // Find searches forward from the current row, so the clone is first put on the first row to
    // search the whole query.
    rows->Find(criteria);
    // 0 stands for "no such row"; callers check the result with mark > 0 before using it.
    return rows->EOF() ? 0 : rows->bookmark();
}

// Reads one field of the row at a bookmark, as text, through a clone so the grid's current row
// stays put.
QString fieldOf(frmGridView& w, jet::Bookmark mark, const QString& field)
{
    const jet::RecordsetPtr rows = w.state().rsData->Clone();
    rows->setBookmark(mark);
    return rows->text(field);
}

// The text the grid's column with this caption shows for the row at the bookmark.
QString cell(frmGridView& w, const QString& caption, jet::Bookmark mark)
{
    return w.TDBGGridView->Columns().Item(caption).CellText(mark);
}

// A point of the grid over the cell of a column in a display row (the row brought into view).
QPoint pointOf(frmGridView& w, int column, jet::Bookmark mark, int& displayRow)
{
    // Unlike the helpers above, this moves the window's own recordset to the row so the grid
    // scrolls it into view.
    TDBGrid& grid = *w.TDBGGridView;
    // Pending events are handled before and after the move and refresh, so the visible rows are
    // final when they are read.
    QCoreApplication::processEvents();
    w.state().rsData->setBookmark(mark);
    grid.Refresh();
    QCoreApplication::processEvents();
    // Scrolls the grid sideways so the wanted column is the first column shown.
    grid.setLeftCol(column);
    // Stays -1 if the row is not among the visible rows after the refresh; callers check it with
    // row >= 0.
    displayRow = -1;
    for (int r = 0; r < grid.VisibleRows(); ++r)
        if (grid.RowBookmark(r) == mark)
            displayRow = r;
    // Steps right one pixel at a time until x lies inside the column; if the column is never
    // found, x ends at the grid's width.
    int x = 0;
    while (x < grid.width() && grid.ColContaining(x) != column)
        ++x;
    // A few pixels in from the cell's left edge and the row's top, so the point falls inside the
    // cell rather than on its border.
    return {x + 2, grid.RowTop(displayRow) + 3};
}

// A created column at the end of the grid: its caption, operands and number format.
Column& addCreatedColumn(TDBGrid& grid, const QString& caption, const QString& tag, const QString& format)
{
    // Adding at index Count appends the column after every existing one.
    Column& created = grid.Columns().Add(grid.Columns().Count());
    created.setCaption(caption);
    created.setTag(tag);
    // Marks the column as computed, so its cells are worked out from the tag's operands rather
    // than read from a field.
    created.setComputed(true);
    created.setNumberFormat(format);
    return created;
}

// Payroll ($1,000) per employee, in dollars.
Column& addPayPerHead(TDBGrid& grid)
{
    // The tag reads field, operator, field, multiplier: payroll 5,000 ($1,000) over 100 employees
    // gives 1000 × 5000 / 100 = 50,000, shown as 50,000.00.
    return addCreatedColumn(grid, QStringLiteral("Pay per head"), QStringLiteral("PAYANT,/,EMP,1000"),
                            QStringLiteral("#,##0.00"));
}

} // namespace

// Each test opens sample tables through the shared fixture; init starts it and cleanup requires
// finish to report nothing, so any problem the fixture collects fails the test that caused it.
class TestTableCells : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void valuesShowTheirFlags_data();
    void valuesShowTheirFlags();
    void aSingleShowsItsDecimals();
    void rowNumbersCountTheRowsAsShown();
    void createdColumnsWorkRowByRow();
    void aFigureWithoutItsFlagFieldShowsItself();
    void figuresWrittenWithAnExponent_data();
    void figuresWrittenWithAnExponent();
    void codesShowTheirTitles();
    void sectorCodesAreBoldAndBlue();
    void tipsExplainCellsAndHeadings();
    void scrollTipsAndThePositionOnTheStatusBar();
    void theFilterTreeIsSizedInTheSharedFont();
    void ctrlASelectsEveryRow();
    void theFootnoteFollowsThePointer();
    void aRightClickExplainsWhatIsUnderThePointer();

private:
    QPointer<frmGridView> open(const QString& table) { return m_fixture.open(table); }
    TableWindowFixture m_fixture;
};

void TestTableCells::initTestCase()
{
    // Without the built sample disc every test is skipped rather than failed.
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
}

void TestTableCells::init()
{
    m_fixture.start();
}

void TestTableCells::cleanup()
{
    // Any entry in the returned list, such as a window left open or an error, fails the test.
    QCOMPARE(m_fixture.finish(), QStringList());
}

void TestTableCells::cleanupTestCase()
{
    m_fixture.unload();
}

void TestTableCells::valuesShowTheirFlags_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("shown"); // %1: the value in "#,##0"
    QTest::newRow("no flag") << "Employees" << "EMP" << "" << "%1";
    QTest::newRow("suffix p") << "Employees" << "EMP" << "p" << "%1p";
    QTest::newRow("suffix s") << "Employees" << "EMP" << "s" << "%1s";
    // Range flags replace the figure entirely with the text of the size class.
    QTest::newRow("range flag a") << "Employees" << "EMP" << "a" << "0 to 19 employees";
    QTest::newRow("range flag m") << "Employees" << "EMP" << "m" << "100,000 employees or more";
    // A withholding flag shows alone, with no figure beside it.
    QTest::newRow("D alone") << "Sales ($1,000)" << "RCPTOT" << "D" << "D";
    QTest::newRow("(D) alone") << "Sales ($1,000)" << "RCPTOT" << "(D)" << "(D)";
    QTest::newRow("N alone") << "Sales ($1,000)" << "RCPTOT" << "N" << "N";
}

void TestTableCells::valuesShowTheirFlags()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QString, flag);
    QFETCH(QString, shown);
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // An empty flag is matched as an empty string, so the row chosen has no flag at all.
    const QString criteria = flag.isEmpty() ? field + QStringLiteral("_F = ''")
                                            : field + QStringLiteral("_F = '") + flag + QLatin1Char('\'');
    jet::Bookmark mark = rowWhere(*w, criteria);
    // When no row has an empty EMP_F, the national row is used instead.
    if (flag.isEmpty() && mark == 0)
        mark = rowWhere(*w, QStringLiteral("GEO_ID = '01000US'"));
    QVERIFY(mark > 0);
    // The expected text puts the raw field, formatted as "#,##0", into the %1 of the shown
    // pattern; patterns without %1 are compared as they stand.
    const QString figure = jet::formatNumber(fieldOf(*w, mark, field).toDouble(), QStringLiteral("#,##0"));
    QCOMPARE(cell(*w, caption, mark), shown.contains(QLatin1String("%1")) ? shown.arg(figure) : shown);
    // The shell must not have recorded any error while the cell was worked out.
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCells::aSingleShowsItsDecimals()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200E1"));
    const QString caption = QStringLiteral("Payroll per employee ($1,000)");
    // The column's format carries one decimal place, unlike the whole-number figures of other
    // tables.
    QCOMPARE(w->TDBGGridView->Columns().Item(caption).NumberFormat(), QStringLiteral("#,##0.0"));
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    // Looks for the first row whose per-employee figure is present and has no flag, so the cell
    // shows a bare number.
    for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
        if (rows->text(QStringLiteral("PAYANPE_F")).isEmpty() && !rows->text(QStringLiteral("PAYANPE")).isEmpty())
            break;
    QVERIFY(!rows->EOF());
    const jet::Bookmark us = rows->bookmark();
    const double pay = rows->value(QStringLiteral("PAYANPE")).toDouble();
    QCOMPARE(cell(*w, caption, us), jet::formatNumber(pay, QStringLiteral("#,##0.0")));
    // Guards against a format that rounds the decimal away.
    QVERIFY(cell(*w, caption, us).contains(QLatin1Char('.')));
}

void TestTableCells::rowNumbersCountTheRowsAsShown()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const jet::RecordsetPtr& rs = w->state().rsData;
    // Row # shows the 1-based position: absolute position 15 shows "15".
    rs->setAbsolutePosition(15);
    QCOMPARE(cell(*w, QStringLiteral("Row #"), rs->bookmark()), QStringLiteral("15"));
    // The sort dialog's answer is set up before the menu command runs, so the sort proceeds
    // without a person.
    answerSortByEmployeesDescending();
    w->mnuFSort_Click();
    rs->MoveFirst();
    // After sorting, the first row shows 1 and the last the row count, so the numbers follow the
    // order shown, not the order stored.
    QCOMPARE(cell(*w, QStringLiteral("Row #"), rs->bookmark()), QStringLiteral("1"));
    rs->MoveLast();
    QCOMPARE(cell(*w, QStringLiteral("Row #"), rs->bookmark()), QString::number(sampleRowCount(QStringLiteral("TL0200A1"))));
}

void TestTableCells::createdColumnsWorkRowByRow()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TDBGrid& grid = *w->TDBGGridView;
    Column& created = addPayPerHead(grid);
    // The computed column is made visible before its cells are read.
    created.setVisible(true);
    const jet::Bookmark us = rowWhere(*w, QStringLiteral("GEO_ID = '01000US'"));
    // The expected value divides single-precision values and widens the quotient before scaling by
    // 1000, and the comparison is digit for digit.
    const float pay = fieldOf(*w, us, QStringLiteral("PAYANT")).toFloat();
    const float heads = fieldOf(*w, us, QStringLiteral("EMP")).toFloat();
    QCOMPARE(cell(*w, created.Caption(), us), jet::formatNumber(1000.0 * double(pay / heads), QStringLiteral("#,##0.00")));
    // A true 0 cannot divide; a suppressed or size-class figure (stored as 0) shows its flag,
    // and two such flags that differ show N.
    for (const auto& [criteria, shown] :
         {std::pair{"EMP = 0 AND EMP_F = '' AND PAYANT_F = ''", "N"},
          std::pair{"EMP = 0 AND EMP_F = 'm' AND PAYANT_F = ''", "m"},
          std::pair{"EMP = 0 AND EMP_F = 'h' AND PAYANT_F = 'D'", "N"}}) {
        // QVERIFY2 reports the criteria when the sample holds no row for a case.
        const jet::Bookmark row = rowWhere(*w, QString::fromLatin1(criteria));
        QVERIFY2(row > 0, criteria);
        QCOMPARE(cell(*w, created.Caption(), row), QString::fromLatin1(shown));
    }
    // A value column whose caption holds "field" is still a value column.
    const QString employees = cell(*w, QStringLiteral("Employees"), us);
    QVERIFY(!employees.isEmpty());
    // Both captions get "in the field" inserted, to check that the word "field" in a caption does
    // not change how its cells are worked out.
    for (const char* caption : {"Employees", "Employeesish"}) {
        Column& column = grid.Columns().Item(grid.Columns().IndexOf(QLatin1String(caption)));
        column.setCaption(column.Caption().replace(QLatin1String("Employees"), QLatin1String("Employees in the field")));
    }
    // Rebinding makes the grid work out every cell again under the new captions.
    grid.ReBind(); // the cells are worked out again
    QCOMPARE(cell(*w, QStringLiteral("Employees in the field"), us), employees);
    // A created column is never offered among the data items.
    w->cboCategory->setCurrentText(QStringLiteral("Data item by Value"));
    w->cboCategory_Click();
    TreeNode* root = w->ssGridTree->Nodes()->FirstNode();
    // Created columns' tags hold commas (as in "PAYANT,/,EMP,1000"), so a comma in a node's tag
    // would mean a created column was offered.
    for (int i = 0; i < root->Children(); ++i)
        QVERIFY(!root->Child(i)->Tag().contains(QLatin1Char(',')));
}

// A copy of a table without the flag field that the dictionary names for Employees: the
// figures show as they are, in their own column and in a column made from them.
void TestTableCells::aFigureWithoutItsFlagFieldShowsItself()
{
    // The change is made on a copy in a temporary folder, leaving the sample file as it is.
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("TL0200A1.mdb"));
    QVERIFY(QFile::copy(sampleDataFile(QStringLiteral("TL0200A1")), path));
    auto table = jet::Connection::create();
    table->Open(makeChangeable(path), jet::adModeReadWrite);
    // Drops the flag field of Employees, so the window must show the figures with no flag to read.
    table->Execute(QStringLiteral("ALTER TABLE TL0200A1 DROP COLUMN EMP_F"));
    table->Close();

    // The window is opened on the changed copy rather than the sample table.
    QPointer<frmGridView> w = openSampleWindow(path);
    QVERIFY(w);
    TDBGrid& grid = *w->TDBGGridView;
    Column& created = addPayPerHead(grid);
    const jet::Bookmark us = rowWhere(*w, QStringLiteral("GEO_ID = '01000US'"));
    // The employee count is checked to be positive so the division below has a divisor.
    const double heads = fieldOf(*w, us, QStringLiteral("EMP")).toDouble();
    const float pay = fieldOf(*w, us, QStringLiteral("PAYANT")).toFloat();
    QVERIFY(heads > 0);
    QCOMPARE(cell(*w, QStringLiteral("Employees"), us), jet::formatNumber(heads, QStringLiteral("#,##0")));
    QCOMPARE(cell(*w, created.Caption(), us),
             jet::formatNumber(1000.0 * double(pay / float(heads)), QStringLiteral("#,##0.00")));
    closeWindow(w);
}

void TestTableCells::figuresWrittenWithAnExponent_data()
{
    QTest::addColumn<double>("pay");  // PAYANT of one row, its flag empty unless given
    QTest::addColumn<QString>("flag");
    QTest::addColumn<int>("employees"); // EMP of that row, found by it
    QTest::addColumn<QString>("tag");   // a created column's; empty: the payroll's own column
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("shown");
    // The figure 100 / 1500013, about 6.67E-05, or 2^51 (2.25179981368525E+15 in the general
    // number form) and 2^40 times 1000, shown under the column's format as any other.
    QTest::newRow("below 0.0001, whole") << 100.0 << "" << 1500013 << "PAYANT,/,EMP,1" << "#,##0" << "0";
    // Under four decimals the same figure rounds up to 0.0001, and its negative to -0.0001.
    QTest::newRow("below 0.0001, four decimals") << 100.0 << "" << 1500013 << "PAYANT,/,EMP,1" << "#,##0.0000"
                                                 << "0.0001";
    QTest::newRow("negative, below 0.0001") << -100.0 << "" << 1500013 << "PAYANT,/,EMP,1" << "#,##0.0000"
                                            << "-0.0001";
    // 33,554,432 × 67,108,864 = 2^51 = 2,251,799,813,685,248; kept to 15 significant digits it
    // becomes 2,251,799,813,685,250.
    QTest::newRow("from 1E15 up") << 33554432.0 << "" << 67108864 << "PAYANT,*,EMP,1" << "#,##0"
                                  << "2,251,799,813,685,250";
    // 1,048,576 × 1,048,576 × 1000 = 2^40 × 1000 = 1,099,511,627,776,000, exact within 15 digits,
    // so it shows in full.
    QTest::newRow("from 1E15 up by the multiplier") << 1048576.0 << "" << 1048576 << "PAYANT,*,EMP,1000"
                                                    << "#,##0.0" << "1,099,511,627,776,000.0";
    // A figure below 0.0001 with a suffix flag, in its own column.
    QTest::newRow("value with a suffix flag") << 0.00004 << "p" << 1500017 << "" << "" << "0p";
}

void TestTableCells::figuresWrittenWithAnExponent()
{
    QFETCH(double, pay);
    QFETCH(QString, flag);
    QFETCH(int, employees);
    QFETCH(QString, tag);
    QFETCH(QString, format);
    QFETCH(QString, shown);
    TempFolder folder;
    // Only the first stored row is changed, and its EMP value is chosen so the row can be found
    // again by it alone.
    const QString path = changedTable(
        folder, QStringLiteral("TL0200A1"),
        {QStringLiteral("UPDATE TL0200A1 SET PAYANT = %1, PAYANT_F = '%2', EMP = %3, EMP_F = '' "
                        "WHERE rowid = (SELECT min(rowid) FROM TL0200A1)")
             .arg(QString::number(pay, 'g', 17), flag)
             .arg(employees)});
    QVERIFY(!path.isEmpty());
    QPointer<frmGridView> w = m_fixture.openFile(path);
    QVERIFY(w);
    TDBGrid& grid = *w->TDBGGridView;
    // An empty tag means the payroll column itself is checked; otherwise a created column is added
    // under the given caption.
    const QString caption = tag.isEmpty() ? QStringLiteral("Annual payroll ($1,000)") : QStringLiteral("Figure FIELD");
    if (!tag.isEmpty())
        addCreatedColumn(grid, caption, tag, format);
    const jet::Bookmark row = rowWhere(*w, QStringLiteral("EMP = %1").arg(employees));
    QVERIFY(row > 0);
    QCOMPARE(cell(*w, caption, row), shown);
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCells::codesShowTheirTitles()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // The row of one state, found by its geographic id.
    const jet::Bookmark ny = rowWhere(*w, QStringLiteral("GEO_ID = '04000US36'"));
    QCOMPARE(cell(*w, QStringLiteral("Meaning of Geographic area"), ny), QStringLiteral("New York"));
    QCOMPARE(cell(*w, QStringLiteral("Meaning of Geography type"), ny), QStringLiteral("States"));
    // The meaning of the NAICS code is the title the NAICS lookup holds for the row's code.
    QCOMPARE(cell(*w, QStringLiteral("Meaning of NAICS code"), ny), Naics2002Hash.Item(fieldOf(*w, ny, "NAICS2002")));
    // The code column itself still shows the raw id, not its title.
    QCOMPARE(cell(*w, QStringLiteral("Geographic area"), ny), QStringLiteral("04000US36"));
}

void TestTableCells::sectorCodesAreBoldAndBlue()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TDBGrid& grid = *w->TDBGGridView;
    const int naics = grid.Columns().IndexOf(QStringLiteral("NAICS code"));
    auto styleOf = [&](const QString& code) {
        const jet::Bookmark mark = rowWhere(*w, QStringLiteral("NAICS2002 = '") + code + QLatin1Char('\''));
        // The style is read from the grid's model for the model row of the bookmark and the NAICS
        // code column.
        return grid.gridModel()->cellStyle(grid.gridModel()->rowOf(mark), naics);
    };
    // Both codes are expected in blue and bold, while the longer code 211 below is expected in
    // neither.
    for (const char* code : {"31-33", "21"}) {
        const Style style = styleOf(QLatin1String(code));
        QCOMPARE(style.ForeColor, QColor(0, 0, 255));
        QVERIFY(style.Bold);
    }
    const Style plain = styleOf(QStringLiteral("211"));
    // An invalid colour means no colour was set for the cell.
    QVERIFY(!plain.ForeColor.isValid() && !plain.Bold);
}

void TestTableCells::tipsExplainCellsAndHeadings()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TDBGrid& grid = *w->TDBGGridView;
    // The handler receives the text the grid proposes and may change it; the lambda returns what
    // is left, and row -1 stands for the heading.
    auto tip = [&](const QString& caption, int row, const QString& proposed) {
        QString text = proposed;
        w->TDBGGridView_FetchCellTips(grid.Columns().IndexOf(caption), row, text);
        return text;
    };
    // A plain figure gets no tip at all.
    QCOMPARE(tip(QStringLiteral("Employees"), 0, QStringLiteral("1,234")), QString());
    // A figure with a suffix gets the meaning of its suffix's symbol.
    QCOMPARE(tip(QStringLiteral("Employees"), 0, QStringLiteral("120,660s")), SymbolHash.Item(SymbolKey("s")));
    QCOMPARE(tip(QStringLiteral("Sales ($1,000)"), 0, QStringLiteral("D")), SymbolHash.Item(QStringLiteral("68")));
    QCOMPARE(tip(QStringLiteral("NAICS code"), 0, QStringLiteral("211")), Naics2002Hash.Item(QStringLiteral("211")));
    QCOMPARE(tip(QStringLiteral("Year"), 0, QStringLiteral("2002")), QString());
    // A heading's tip is the header lookup's longer name for the column's field.
    QCOMPARE(tip(QStringLiteral("Meaning of NAICS code"), -1, QStringLiteral("Meaning of NAICS code")),
             FindHeadCol(QStringLiteral("NAICS code"))->HeadName120);
    QCOMPARE(grid.CellTipsWidth(), 0.0);
    // With tool tips turned off in the preferences the proposed text is left as it is.
    frmPreferencesState.ToolTipsFlag = 0;
    QCOMPARE(tip(QStringLiteral("Employees"), 0, QStringLiteral("1,234")), QStringLiteral("1,234"));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCells::scrollTipsAndThePositionOnTheStatusBar()
{
    // Creates the main form first, so its status bar exists for the record panel; it is deleted at
    // the end.
    MainForm();
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const jet::RecordsetPtr& rs = w->state().rsData;
    const jet::RecordsetPtr rows = rs->Clone();
    rows->setAbsolutePosition(15);
    QString tip;
    Style style;
    // The vertical scroll tip for a bookmark reads "Record: n of total" in blue.
    w->TDBGGridView_FetchScrollTips(0, rows->bookmark(), 2, tip, style);
    const long rowCount = sampleRowCount(QStringLiteral("TL0200A1"));
    QCOMPARE(tip, QStringLiteral("Record: 15 of %1").arg(rowCount));
    QCOMPARE(style.ForeColor, QColor(0, 0, 255));
    // The window's own recordset ends at the row of the tip, 15.
    QCOMPARE(rs->AbsolutePosition(), 15L);
    Style across;
    // The horizontal scroll tip names the caption of the column scrolled to.
    w->TDBGGridView_FetchScrollTips(2, 0, 1, tip, across);
    QCOMPARE(tip, w->TDBGGridView->Columns().Item(2).Caption());
    QCOMPARE(across.ForeColor, QColor(0, 0, 255));
    rs->setAbsolutePosition(230);
    // A row change writes the record position to the status bar's records panel.
    w->TDBGGridView_RowColChange();
    QLabel* records = MainForm().sbStatusBar()->Panel(QStringLiteral("pnlRecs"));
    QCOMPARE(records->text(), QStringLiteral("230 of %1").arg(rowCount));
    // A window closing leaves its position to the window that wrote one since, or nothing.
    QPointer<frmGridView> other = open(QStringLiteral("TL0244A1"));
    other->TDBGGridView_RowColChange();
    const QString others = records->text();
    // The other window writes its own position, ending in its row count.
    QVERIFY(others.endsWith(QStringLiteral(" of ") + other->MaxRow()));
    closeWindow(w);
    QCOMPARE(records->text(), others);
    closeWindow(other);
    QCOMPARE(records->text(), QString());
    delete &MainForm();
}

// The filter tree's nodes are sized against the shared font from the start: the root, which
// has no size of its own, is as large as the groups below it.
void TestTableCells::theFilterTreeIsSizedInTheSharedFont()
{
    // The shared font is made larger than the application font, so the size the tree nodes are
    // given can be told apart from the default.
    MainForm().GlobalFont.setPointSize(QApplication::font().pointSize() + 5);
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // Activation is run so the window applies the shared font before its nodes are read.
    w->Form_Activate();
    SSTreeModel& nodes = *w->ssGridTree->Nodes();
    TreeNode* root = nodes.FirstNode();
    QVERIFY(root && root->Children() > 0);
    const auto pointsOf = [&](TreeNode* node) {
        const QVariant font = nodes.indexOf(node).data(Qt::FontRole);
        // A node with no font of its own falls back to the tree's font.
        return font.isNull() ? w->ssGridTree->font().pointSizeF() : font.value<QFont>().pointSizeF();
    };
    QCOMPARE(pointsOf(root), MainForm().GlobalFont.pointSizeF());
    QCOMPARE(pointsOf(root->Child(0)), pointsOf(root));
    closeWindow(w);
    delete &MainForm();
}

void TestTableCells::ctrlASelectsEveryRow()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0244A1"));
    TDBGrid& grid = *w->TDBGGridView;
    // Keys go to the table view inside the grid, where the shortcuts are handled.
    QTableView* view = grid.findChild<QTableView*>();
    QVERIFY(view);
    // Plain A and Ctrl+B must select nothing.
    QTest::keyClick(view, Qt::Key_A);
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(grid.SelBookmarks().Count(), 0);
    const int rows = int(sampleRowCount(QStringLiteral("TL0244A1")));
    QVERIFY(rows > 40);
    // The current row is moved first to show that selecting every row also returns to the first
    // record.
    w->state().rsData->setAbsolutePosition(40);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid.SelBookmarks().Count(), rows);
    QCOMPARE(w->state().rsData->AbsolutePosition(), 1L);
    // A left click in the corner above the record selectors does the same; a right one nothing.
    grid.SelBookmarks().Clear();
    // The point (1, 1) lies in the corner above the record selectors.
    w->TDBGGridView_MouseDown(Qt::RightButton, {}, QPoint(1, 1));
    QCOMPARE(grid.SelBookmarks().Count(), 0);
    w->TDBGGridView_MouseDown(Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(grid.SelBookmarks().Count(), rows);
}

void TestTableCells::theFootnoteFollowsThePointer()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0231I5"));
    // A normal, wide, exposed window so the point worked out for a cell is really on screen.
    w->showNormal();
    w->resize(1600, 700);
    QVERIFY(test::waitExposed(w));
    TDBGrid& grid = *w->TDBGGridView;
    const int npc = grid.Columns().IndexOf(QStringLiteral("Product class"));
    QVERIFY(npc > 0);
    int row = -1;
    // A product class that has a footnote.
    const QPoint over = pointOf(*w, npc, rowWhere(*w, QStringLiteral("NPC = '3111111'")), row);
    QVERIFY(row >= 0);
    w->TDBGGridView_MouseMove(Qt::NoButton, {}, over);
    DocumentWindow& document = Footnote();
    // The footnote window takes the code's title and shows its text as rich text.
    QCOMPARE(document.DispTitle(), QStringLiteral("Footnote: 3111111"));
    QCOMPARE(document.DispCanvas(), QStringLiteral("RICHTEXT"));
    QCOMPARE(document.DispFile(), QStringLiteral("Shipments of canned dog and cat food include private-label products."));
    QVERIFY(document.form() && document.form()->isVisible());
    // A code without a footnote leaves the window as it was.
    const QPoint other = pointOf(*w, npc, rowWhere(*w, QStringLiteral("NPC = '3111113'")), row);
    w->TDBGGridView_MouseMove(Qt::NoButton, {}, other);
    QCOMPARE(document.DispTitle(), QStringLiteral("Footnote: 3111111"));
    document.form()->close();
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCells::aRightClickExplainsWhatIsUnderThePointer()
{
    // The help path points into the sample disc so the field's help page can be named.
    HtmlPath = sampleDisc() + QStringLiteral("/Help/Html/");
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    w->showNormal();
    w->resize(1600, 700);
    TDBGrid& grid = *w->TDBGGridView;
    const int sales = grid.Columns().IndexOf(QStringLiteral("Sales ($1,000)"));
    int row = -1;
    // A sales cell withheld under the D flag.
    const QPoint withheld = pointOf(*w, sales, rowWhere(*w, QStringLiteral("RCPTOT_F = 'D'")), row);
    w->TDBGGridView_MouseDown(Qt::RightButton, {}, withheld);
    DocumentWindow& document = Footnote();
    QCOMPARE(document.DispTitle(), QStringLiteral("Flag symbol: D"));
    QCOMPARE(document.DispCanvas(), QStringLiteral("TEXT"));
    QVERIFY(document.form() && document.form()->isVisible());
    // Four pixels above the first row lands in the column heading, which explains the field.
    w->TDBGGridView_MouseDown(Qt::RightButton, {}, QPoint(withheld.x(), grid.RowTop(0) - 4));
    QVERIFY(document.DispTitle().startsWith(QStringLiteral("Field: RCPTOT - ")));
    QVERIFY(document.DispFile().endsWith(QStringLiteral("fields/RCPTOT.htm")));
    document.form()->close();
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

// Runs the tests of TestTableCells as the test executable's entry point.
NELBO_TEST_MAIN(TestTableCells)
#include "tst_tablecells.moc"
