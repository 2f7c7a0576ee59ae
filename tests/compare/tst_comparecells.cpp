// What the compare window's cells show and explain on the sample disc: values under their
// flags, row numbers, code titles in the stub columns, styled sector codes, tips, the
// right-click explanations, the hover footnote and the select-all corner.

#include "comparefixture.h"

#include "platform/grid/style.h"
#include "quickreports/frmpdfmaps.h"
#include "refdata/datafile.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "shell/documentwindow.h"
#include "shell/mainform.h"

#include <QTableView>

using namespace nelbo;
using namespace nelbo::test;

// Each test starts from a new compare window opened from the TL0242A1 table on its row with
// industry code 42 at level 02, so every check reads the same 51 area rows. Cleanup closes that
// window, its table window and any maps window, and fails the test if an error message was
// recorded.
class TestCompareCells : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The reference data is loaded once for the whole case; without the disc every test is
        // skipped rather than failed.
        if (!m_disc.load())
            QSKIP("the sample disc has not been built");
        // The windows live in the main window's work area, as in the program.
        MainForm().show();
        // cellPoint returns a null point unless the grid's window is exposed, so the main window
        // that holds the work area must be exposed before any test computes a mouse position.
        QVERIFY(test::waitExposed(&MainForm()));
    }
    void init()
    {
        // A new shell recorder is installed and the dialog answers are cleared before the windows
        // open, so messages raised while opening count for this test only.
        m_disc.begin();
        // The recorder is owned by m_disc; this pointer is valid only between begin and end.
        m_shell = m_disc.shell.get();
        m_table = openSampleWindow(sampleDataFile(QStringLiteral("TL0242A1")));
        // compareFrom returns an empty pointer when the table has no row with code 42 at level 02,
        // and QVERIFY reports that case.
        m_window = compareFrom(*m_table, QStringLiteral("42"), QStringLiteral("02"));
        QVERIFY(m_window);
    }
    void cleanup()
    {
        // The compare window is closed before the table window it came from. Each close is skipped
        // when its QPointer has already turned null.
        closeCompare(m_window);
        closeFramed(m_table);
        // A right-click on an area opens the maps window, so it is closed here to keep later tests
        // from finding it open.
        if (frmPDFMaps* maps = PDFMapsWindow())
            maps->close();
        // Errors::None fails the test on any recorded error message, unless the test has already
        // failed; in that case end only resets the recorder and the responder.
        m_disc.end(DiscTests::Errors::None);
    }
    void cleanupTestCase() { m_disc.unload(); }

    void valuesUnderTheirFlags_data();
    void valuesUnderTheirFlags();
    void rowNumbersAndCodeTitles();
    void sectorCodesAreStyled();
    void tipsOverCells();
    void rightClickExplainsAFlag();
    void rightClickOnAHeadingShowsItsPage();
    void rightClickOnAnAreaShowsItsMap();
    void rightClickOnRowNumbersShowsNothing();
    void theCornerSelectsEveryRowAndCtrlADoesNot();
    void hoverShowsAProductFootnote();

private:
    // The row is found by GEO_ID in a clone of the window's recordset, so the window's current row
    // does not move. The result is "<no row>" when no row has that GEO_ID.
    QString cell(const QString& caption, const QString& geoId) const
    {
        return cellOf(*m_window, caption, QStringLiteral("GEO_ID"), geoId);
    }
    // Turns a caption and an area into a widget point for the mouse handlers. IndexOf gives the
    // column index that cellPoint scans for, and heading moves the point above row 0.
    QPoint pointAt(const QString& caption, const QString& geoId, bool heading = false)
    {
        const int col = m_window->TDBGCompare->Columns().IndexOf(caption);
        return cellPoint(*m_window->TDBGCompare, bookmarkOf(*m_window, QStringLiteral("GEO_ID"), geoId), col, heading);
    }

    DiscTests m_disc;
    ShellRecorder* m_shell = nullptr;
    // Both windows are held by QPointer, so the pointers turn null once a window is deleted;
    // closeFramed relies on this to skip windows that are already gone.
    QPointer<frmGridView> m_table;
    QPointer<frmCompare> m_window;
};

// Each row gives a caption, an area and the exact text the cell must show. A plain value shows
// with thousands separators, the range flag m replaces the number with its wording, X, Z and D
// replace it with the letter, and q is appended after the number.
void TestCompareCells::valuesUnderTheirFlags_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("geoId");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no flag, in the column's format") << "Establishments" << "04000US13" << "14,543";
    QTest::newRow("range flag m") << "Employees" << "04000US13" << "100,000 employees or more";
    QTest::newRow("other flag X") << "Annual payroll ($1,000)" << "04000US13" << "X";
    QTest::newRow("other flag Z") << "Sales ($1,000)" << "04000US13" << "Z";
    QTest::newRow("suffix flag q") << "Sales ($1,000)" << "04000US16" << "30,084,806q";
    QTest::newRow("flag D") << "Sales ($1,000)" << "04000US04" << "D";
}

void TestCompareCells::valuesUnderTheirFlags()
{
    QFETCH(QString, caption);
    QFETCH(QString, geoId);
    QTEST(cell(caption, geoId), "shown");
}

// The last row's Row # is 51, one per area at this level. The stub columns must show the titles
// from the loaded lookups, and the geography-type meaning must be a title, not the raw code 02.
void TestCompareCells::rowNumbersAndCodeTitles()
{
    // Moving a clone leaves the window's own current row where it was.
    const jet::RecordsetPtr rows = m_window->recordset()->Clone();
    rows->MoveLast();
    const Column& number = m_window->TDBGCompare->Columns().Item(QStringLiteral("Row #"));
    QCOMPARE(number.CellText(rows->bookmark()), QStringLiteral("51"));
    QCOMPARE(cell(QStringLiteral("Meaning of Geographic area"), QStringLiteral("04000US13")),
             GeoRecs.Item(QStringLiteral("04000US13"))->ID_Title1);
    QCOMPARE(cell(QStringLiteral("Meaning of NAICS code"), QStringLiteral("04000US13")),
             Naics2002Hash.Item(QStringLiteral("42")));
    const QString level = cell(QStringLiteral("Meaning of Geography type"), QStringLiteral("04000US13"));
    QVERIFY2(!level.isEmpty() && level != QLatin1String("02"), qPrintable(level));
}

// The style is fetched through the grid's style callback, as painting would fetch it. Code 42
// comes out blue and bold; code 423 gets an unset colour and no bold.
void TestCompareCells::sectorCodesAreStyled()
{
    const int col = m_window->TDBGCompare->Columns().IndexOf(QStringLiteral("NAICS code"));
    Style style;
    m_window->TDBGCompare_FetchCellStyle(col, bookmarkOf(*m_window, QStringLiteral("GEO_ID"), QStringLiteral("04000US13")),
                                         style);
    QCOMPARE(style.ForeColor, QColor(0, 0, 255));
    QVERIFY(style.Bold);

    // col comes from the first window's columns, which assumes that both windows, opened from the
    // same table, lay out the same columns.
    QPointer<frmCompare> industry = compareFrom(*m_table, QStringLiteral("423"), QStringLiteral("02"));
    Style plain;
    industry->TDBGCompare_FetchCellStyle(col, bookmarkOf(*industry, QStringLiteral("GEO_ID"), QStringLiteral("04000US13")),
                                         plain);
    QVERIFY(!plain.ForeColor.isValid() && !plain.Bold);
    // Cleanup closes only m_window, so this second window is closed here.
    closeCompare(industry);
}

// FetchCellTips receives the text the grid proposes and may replace or clear it. Row -1 is the
// heading: the Sales heading gets a longer description, while a stub heading keeps its caption.
void TestCompareCells::tipsOverCells()
{
    const Columns& columns = m_window->TDBGCompare->Columns();
    auto tipOf = [this, &columns](const QString& caption, int row, const QString& proposed) {
        QString tip = proposed;
        m_window->TDBGCompare_FetchCellTips(columns.IndexOf(caption), row, tip);
        return tip;
    };
    QCOMPARE(tipOf(QStringLiteral("Sales ($1,000)"), -1, QStringLiteral("Sales ($1,000)")),
             QStringLiteral("Sales of merchant wholesalers ($1,000)"));
    QCOMPARE(tipOf(QStringLiteral("Meaning of NAICS code"), -1, QStringLiteral("Meaning of NAICS code")),
             QStringLiteral("Meaning of NAICS code"));
    // A value without a flag gets an empty tip, which hides it; a flag letter gets its explanation
    // from SymbolHash.
    QCOMPARE(tipOf(QStringLiteral("Establishments"), 0, QStringLiteral("14,543")), QString());
    QCOMPARE(tipOf(QStringLiteral("Sales ($1,000)"), 0, QStringLiteral("Z")),
             SymbolHash.Item(SymbolKey(QStringLiteral("Z"))));
    // A numeric code has no tip here.
    QCOMPARE(tipOf(QStringLiteral("NAICS code"), 0, QStringLiteral("423")), QString());
    const QString title = Naics2002Hash.Item(QStringLiteral("42"));
    QCOMPARE(tipOf(QStringLiteral("Meaning of NAICS code"), 0, title), title);
    // CellTipsWidth becomes 4000 for a tip longer than 50 characters and 0 otherwise. The expected
    // value follows the title's length, and the 60-character text below always takes the wide
    // case.
    QCOMPARE(m_window->TDBGCompare->CellTipsWidth(), title.size() > 50 ? 4000.0 : 0.0);
    const QString longText(60, QLatin1Char('w'));
    QCOMPARE(tipOf(QStringLiteral("Geographic area"), 0, longText), longText);
    QCOMPARE(m_window->TDBGCompare->CellTipsWidth(), 4000.0);
    // Tips switched off leave the grid's own.
    frmPreferencesState.ToolTipsFlag = 0;
    // With ToolTipsFlag at 0 the handler leaves the proposed text as it was.
    QCOMPARE(tipOf(QStringLiteral("Establishments"), 0, QStringLiteral("14,543")), QStringLiteral("14,543"));
}

void TestCompareCells::rightClickExplainsAFlag()
{
    const QPoint point = pointAt(QStringLiteral("Annual payroll ($1,000)"), QStringLiteral("04000US13"));
    m_window->TDBGCompare_MouseDown(Qt::RightButton, {}, point);
    // Footnote is one shared document window; the right-click fills it with a TEXT canvas whose
    // body is the flag's SymbolHash explanation.
    DocumentWindow& doc = Footnote();
    QCOMPARE(doc.DispCanvas(), QStringLiteral("TEXT"));
    QCOMPARE(doc.DispTitle(), QStringLiteral("Flag symbol: X"));
    QCOMPARE(doc.DispFile(), SymbolHash.Item(SymbolKey(QStringLiteral("X"))));
    QVERIFY(doc.form() && doc.form()->isVisible());
}

void TestCompareCells::rightClickOnAHeadingShowsItsPage()
{
    const QPoint point = pointAt(QStringLiteral("Establishments"), QStringLiteral("04000US13"), true);
    // The point lies above row 0, so RowContaining gives -1. That heading case makes the handler
    // show a WEB page titled with the field name ESTAB and the file it shows.
    QCOMPARE(m_window->TDBGCompare->RowContaining(point.y()), -1);
    m_window->TDBGCompare_MouseDown(Qt::RightButton, {}, point);
    DocumentWindow& doc = Footnote();
    QCOMPARE(doc.DispCanvas(), QStringLiteral("WEB"));
    QVERIFY2(doc.DispTitle().startsWith(QStringLiteral("Field: ESTAB - ")), qPrintable(doc.DispTitle()));
    QCOMPARE(doc.DispTitle(), QStringLiteral("Field: ESTAB - ") + doc.DispFile());
}

void TestCompareCells::rightClickOnAnAreaShowsItsMap()
{
    // The maps window is open on another area: it turns to the area clicked.
    PDFMaps().DispMap = PDFMaps().CurrentMap = QStringLiteral("04000US01");
    // The maps window is put on another area and marked clean, so the click has to move both the
    // shown map and the current map to 04000US13.
    PDFMaps().Dirty = false;
    const QPoint point = pointAt(QStringLiteral("Geographic area"), QStringLiteral("04000US13"));
    m_window->TDBGCompare_MouseDown(Qt::RightButton, {}, point);
    QCOMPARE(PDFMaps().DispMap, QStringLiteral("04000US13"));
    QCOMPARE(PDFMaps().CurrentMap, QStringLiteral("04000US13"));
    QVERIFY(PDFMapsWindow());
}

void TestCompareCells::rightClickOnRowNumbersShowsNothing()
{
    frmPreferencesState.ShowRowFlag = 1;
    // Row # is shown through the preference and SetPrefs. The footnote title is set to a marker,
    // so the test can tell that a right-click on a row number leaves the footnote as it was.
    m_window->SetPrefs(*m_window->TDBGCompare, QStringLiteral("1"));
    Footnote().setDispTitle(QStringLiteral("before"));
    const QPoint point = pointAt(QStringLiteral("Row #"), QStringLiteral("04000US13"));
    m_window->TDBGCompare_MouseDown(Qt::RightButton, {}, point);
    QCOMPARE(Footnote().DispTitle(), QStringLiteral("before"));
}

void TestCompareCells::theCornerSelectsEveryRowAndCtrlADoesNot()
{
    TDBGrid& grid = *m_window->TDBGCompare;
    // Starting on the last row lets the final check show that the corner click also moves back to
    // row 1.
    m_window->recordset()->MoveLast();
    // Keys reach the grid through its inner QTableView, so Ctrl+A is sent there.
    QTest::keyClick(grid.findChild<QTableView*>(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(grid.SelBookmarks().Count(), 0);
    // A left click on a cell selects nothing; one in the corner above the row selectors all rows.
    m_window->TDBGCompare_MouseDown(Qt::LeftButton, {}, pointAt(QStringLiteral("State"), QStringLiteral("04000US13")));
    QCOMPARE(grid.SelBookmarks().Count(), 0);
    // x = 1 and 2 pixels above the first row's top is the corner above the row selectors; clicking
    // there selects all 51 rows.
    m_window->TDBGCompare_MouseDown(Qt::LeftButton, {}, QPoint(1, grid.RowTop(0) - 2));
    QCOMPARE(grid.SelBookmarks().Count(), 51);
    QCOMPARE(m_window->recordset()->AbsolutePosition(), 1L);
}

void TestCompareCells::hoverShowsAProductFootnote()
{
    // This window has its own connection to TL0231I5, opened on code 311111 at level 01, because
    // the footnote comes from the product rows of that table.
    auto connection = jet::Connection::create();
    connection->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                     sampleDataFile(QStringLiteral("TL0231I5")) + QLatin1Char(';'));
    QPointer<frmCompare> products = ShowCompareWindow(
        {QStringLiteral("select * from [TL0231I5] where NAICS2002 = '311111' and geotype = '01'"), connection,
         QStringLiteral("TL0231I5"), QStringLiteral("311111"), QStringLiteral("01")});
    const int col = products->TDBGCompare->Columns().IndexOf(QStringLiteral("Product class"));
    const QPoint point = cellPoint(*products->TDBGCompare, bookmarkOf(*products, QStringLiteral("NPC"), QStringLiteral("3111111")),
                                   col);
    // A plain mouse move over product 3111111 shows its footnote text; the move over 311111 below
    // must keep that earlier title.
    products->TDBGCompare_MouseMove(Qt::NoButton, {}, point);
    DocumentWindow& doc = Footnote();
    QCOMPARE(doc.DispTitle(), QStringLiteral("Footnote: 3111111"));
    QCOMPARE(doc.DispFile(), QStringLiteral("Shipments of canned dog and cat food include private-label products."));
    QVERIFY(doc.form() && doc.form()->isVisible());
    // A code without footnote leaves the window as it was.
    const QPoint other = cellPoint(*products->TDBGCompare, bookmarkOf(*products, QStringLiteral("NPC"), QStringLiteral("311111")),
                                   col);
    products->TDBGCompare_MouseMove(Qt::NoButton, {}, other);
    QCOMPARE(doc.DispTitle(), QStringLiteral("Footnote: 3111111"));
    // Cleanup closes only m_window, so this window is closed here.
    closeCompare(products);
}

NELBO_TEST_MAIN(TestCompareCells)
#include "tst_comparecells.moc"
