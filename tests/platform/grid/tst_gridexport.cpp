// The grid's delimited and HTML exports: which columns and rows, their text, quoting, and
// files that are replaced whole or not at all.

#include "gridfixture.h"
#include "../jet/fixture.h"
#include "testsupport.h"

#include "platform/grid/numberformat.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/ansi.h"
#include "platform/win/targetfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>
#include <thread>

using namespace nelbo;

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file differs from any non-empty
// expected content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// initTestCase builds one three-row data file and shares it; each test builds its own grid over
// it.
class TestGridExport : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;

    // PAY locked in a left split; CODE, EMP ("#,##0.0") and an unbound Note in the main split;
    // NAME hidden. Notes: row 2 `a "b"`, row 3 a tab inside.
    void build(TDBGrid& grid)
    {
        // Bound before fields are held, so the columns come from the query: CODE, NAME, EMP and
        // PAY at indexes 0 to 3. Holding the fields afterwards keeps that set in place for the
        // added column.
        grid.setDataSource(test::openQuery(m_conn, QStringLiteral("select * from Est")));
        grid.setHoldFields(true);
        grid.Columns().Item(1).setVisible(false);
        grid.Columns().Item(2).setNumberFormat(QStringLiteral("#,##0.0"));
        // Added at index 4, after the field columns. It has no data field, so it is unbound.
        Column& note = grid.Columns().Add(4);
        // In delimited files the caption's line break becomes a single space. In HTML it becomes
        // <br>, and < and & are escaped there only.
        note.setCaption(QStringLiteral("Note <1>\r\n& more"));
        note.setVisible(true);
        connect(&grid, &TDBGrid::UnboundColumnFetch, &grid, [](jet::Bookmark mark, int, QVariant& value) {
            // Rows C2 and C3 get a quoted note and a tab-containing note, and every other row gets
            // empty text.
            value = mark == 2 ? QStringLiteral("a \"b\"") : mark == 3 ? QStringLiteral("x\ty") : QString();
        });
        // Split 0 shows only PAY, column 3. Hiding PAY in the main split afterwards leaves it in
        // the left split, so exports list PAY first and then the main split's visible columns.
        Split& left = grid.Splits().Add(0);
        for (int c = 0; c < grid.Columns().Count(); ++c)
            left.setColumnVisible(c, c == 3);
        grid.Columns().Item(3).setVisible(false);
    }

private slots:
    void initTestCase()
    {
        m_conn = test::makeEstablishments(m_folder.file(QStringLiteral("export.db")), 3);
    }

    void delimited_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("delim");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QByteArray>("expected");
        // With a quote string set, every field is quoted and any quote inside is doubled. The tab
        // in row C3 stays inside its quotes.
        QTest::newRow("csv, all rows") << int(AllRows) << "," << "\""
                                       << QByteArray("\"PAY\",\"CODE\",\"EMP\",\"Note <1> & more\"\r\n"
                                                     "\"1.25\",\"C1\",\"10.0\",\"\"\r\n"
                                                     "\"2.25\",\"C2\",\"20.0\",\"a \"\"b\"\"\"\r\n"
                                                     "\"3.25\",\"C3\",\"30.0\",\"x\ty\"\r\n");
        // The same quoting as the CSV row, with a space as the only difference.
        QTest::newRow("txt, all rows") << int(AllRows) << " " << "\""
                                       << QByteArray("\"PAY\" \"CODE\" \"EMP\" \"Note <1> & more\"\r\n"
                                                     "\"1.25\" \"C1\" \"10.0\" \"\"\r\n"
                                                     "\"2.25\" \"C2\" \"20.0\" \"a \"\"b\"\"\"\r\n"
                                                     "\"3.25\" \"C3\" \"30.0\" \"x\ty\"\r\n");
        // Unquoted values are quoted where a quote or the delimiter would split them.
        QTest::newRow("xls, all rows") << int(AllRows) << "\t" << ""
                                       << QByteArray("PAY\tCODE\tEMP\tNote <1> & more\r\n"
                                                     "1.25\tC1\t10.0\t\r\n"
                                                     "2.25\tC2\t20.0\t\"a \"\"b\"\"\"\r\n"
                                                     "3.25\tC3\t30.0\t\"x\ty\"\r\n");
        // Only bookmarks 1 and 3, as selected in delimited(), appear.
        QTest::newRow("csv, selected rows") << int(SelectedRows) << "," << "\""
                                            << QByteArray("\"PAY\",\"CODE\",\"EMP\",\"Note <1> & more\"\r\n"
                                                          "\"1.25\",\"C1\",\"10.0\",\"\"\r\n"
                                                          "\"3.25\",\"C3\",\"30.0\",\"x\ty\"\r\n");
        QTest::newRow("xls, selected rows") << int(SelectedRows) << "\t" << ""
                                            << QByteArray("PAY\tCODE\tEMP\tNote <1> & more\r\n"
                                                          "1.25\tC1\t10.0\t\r\n3.25\tC3\t30.0\t\"x\ty\"\r\n");
    }

    void delimited()
    {
        QFETCH(int, rows);
        QFETCH(QString, delim);
        QFETCH(QString, quote);
        QFETCH(QByteArray, expected);
        TDBGrid grid;
        build(grid);
        // Selected in another order than the grid's: the file keeps the grid's order.
        grid.SelBookmarks().Add(3);
        grid.SelBookmarks().Add(1);
        const QString path = m_folder.file(QStringLiteral("out.txt"));
        grid.ExportToDelimitedFile(path, rows, delim, quote, quote);
        QCOMPARE(readAll(path), expected);
    }

    // ANSI while every character fits; UTF-8 with a byte-order mark from the first one that
    // does not, the text before it included.
    void delimitedTextEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");
        // toAnsi gives the expected bytes in the platform's ANSI code page, where ñ fits.
        QTest::newRow("ansi") << QStringLiteral("Añasco") << toAnsi(QStringLiteral("\"N\"\r\n\"Añasco\"\r\n"));
        // Ω and ✓ do not fit in ANSI, so the whole file, caption line included, is UTF-8 after the
        // byte-order mark EF BB BF.
        QTest::newRow("utf-8") << QStringLiteral("Ω ✓ ß")
                               << QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"N\"\r\n\"Ω ✓ ß\"\r\n").toUtf8();
    }

    void delimitedTextEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        TDBGrid grid;
        grid.setHoldFields(true);
        Column& column = grid.Columns().Add(0);
        column.setVisible(true);
        column.setCaption(QStringLiteral("N"));
        connect(&grid, &TDBGrid::UnboundColumnFetch, &grid, [text](jet::Bookmark, int, QVariant& value) { value = text; });
        // Only the row with EMP 10 matches, so the file holds the caption and a single line.
        grid.setDataSource(test::openQuery(m_conn, QStringLiteral("select CODE from Est where EMP = 10")));
        const QString path = m_folder.file(QStringLiteral("encoded.csv"));
        grid.ExportToDelimitedFile(path, AllRows, QStringLiteral(","), QStringLiteral("\""), QStringLiteral("\""));
        QCOMPARE(readAll(path), expected);
    }

    // A stop asked for through the progress leaves the earlier file and no scratch beside it.
    void stoppedExportKeepsTheOldFile()
    {
        TDBGrid grid;
        build(grid);
        const QString path = m_folder.write(QStringLiteral("stopped/kept.csv"), "old content");
        qint64 reported = -1;
        // Returning false asks the save to stop; done is recorded to show where the stop came.
        const WriteProgress stop = [&](qint64 done, qint64) {
            reported = done;
            return false;
        };
        // Both export kinds stop with error 18.
        QCOMPARE(test::errorOf([&] { grid.ExportToDelimitedFile(path, AllRows, QStringLiteral(","), {}, {}, stop); }), 18L);
        QCOMPARE(test::errorOf([&] { grid.ExportToFile(path, false, AllRows, stop); }), 18L);
        // The last progress report before the stop counted 3, the data file's row count.
        QCOMPARE(reported, 3);
        QCOMPARE(readAll(path), QByteArray("old content"));
        // Hidden files are listed too, so a leftover scratch file of any name would show beside
        // kept.csv.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.csv"}));
    }

    void htmlIsEscaped()
    {
        TDBGrid grid;
        build(grid);
        // The grid caption becomes the page title, escaped.
        grid.setCaption(QStringLiteral("Pay & <staff>"));
        grid.SelBookmarks().Add(2);
        const QString path = m_folder.file(QStringLiteral("out.htm"));
        grid.ExportToFile(path, false, SelectedRows);
        const QString html = QString::fromUtf8(readAll(path));
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<title>Pay &amp; &lt;staff&gt;</title>")));
        // PAY comes first, from the left split, and the caption's CRLF becomes <br>.
        QVERIFY(html.contains(QStringLiteral("<th>PAY</th><th>CODE</th><th>EMP</th><th>Note &lt;1&gt;<br>&amp; more</th>")));
        // Number cells are right-aligned, and the quotes in row C2's note become &quot;.
        QVERIFY(html.contains(QStringLiteral("<tr><td align=\"right\">2.25</td><td>C2</td><td align=\"right\">20.0</td>"
                                             "<td>a &quot;b&quot;</td></tr>")));
        // Only bookmark 2 was selected, so C1 does not appear.
        QVERIFY(!html.contains(QStringLiteral("C1")));

        // Appending adds a further table to the same page.
        grid.ExportToFile(path, true, AllRows);
        const QString both = QString::fromUtf8(readAll(path));
        // The second table goes inside the existing body, before its single closing tag.
        QCOMPARE(both.count(QStringLiteral("<table")), 2);
        QCOMPARE(both.count(QStringLiteral("</body>")), 1);
        QVERIFY(both.indexOf(QStringLiteral("C3")) < both.indexOf(QStringLiteral("</body>")));

        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // Without xmllint, the checks on the text above stand alone and the test is reported as
        // skipped.
        if (xmllint.isEmpty())
            QSKIP("xmllint is not installed; the page was checked by its text only");
        // --noout suppresses the parsed output, so any text on errors, or a non-zero exit, fails
        // the test.
        const test::ProgramRun check = test::runProgram(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), path});
        QVERIFY2(check.exitCode == 0 && check.errors.isEmpty(), qPrintable(check.report()));
    }

    // Decimals of 16 to 19 digits, as text and under a number format, on the screen and in a
    // save: every digit, as stored.
    void decimalsShowEveryDigit()
    {
        const auto conn = test::createDatabase(m_folder.file(QStringLiteral("decimals.db")));
        // NUMERIC with precision 19 and scale 0 holds more digits than a double keeps exactly.
        jet::CreateTable(conn, QStringLiteral("D"), {{QStringLiteral("Big"), jet::adNumeric, 0, 19, 0}});
        test::run(conn, {QStringLiteral("insert into D values (999999999999999999)"),
                         QStringLiteral("insert into D values (-9007199254740993)")});
        TDBGrid grid;
        // No fields are held here, so the query's two fields become columns 0 and 1.
        grid.setDataSource(test::openQuery(conn, QStringLiteral("select Big, Big as Grouped from D")));
        grid.Columns().Item(1).setNumberFormat(QStringLiteral("#,##0"));
        // Bookmarks 1 and 2 are the two inserted rows, in order.
        QCOMPARE(grid.Columns().Item(0).CellText(1), QStringLiteral("999999999999999999"));
        // Grouping has to work on the exact digits. Through a double, 2^53 + 1 would read as
        // ...992.
        QCOMPARE(grid.Columns().Item(1).CellText(2), QStringLiteral("-9,007,199,254,740,993"));
        const QString path = m_folder.file(QStringLiteral("decimals.csv"));
        grid.ExportToDelimitedFile(path, AllRows, QStringLiteral(","), QStringLiteral("\""), QStringLiteral("\""));
        QCOMPARE(readAll(path), QByteArray("\"Big\",\"Grouped\"\r\n"
                                           "\"999999999999999999\",\"999,999,999,999,999,999\"\r\n"
                                           "\"-9007199254740993\",\"-9,007,199,254,740,993\"\r\n"));
    }

    void aFailedSaveKeepsTheOldFile()
    {
        TDBGrid grid;
        build(grid);
        const QString path = m_folder.write(QStringLiteral("kept.csv"), "old content");
        // Every FormatText call throws, so the save fails on its first event-formatted cell.
        connect(&grid, &TDBGrid::FormatText, &grid, [](int, QString&) {
            throw VbError(13, QStringLiteral("Type mismatch"));
        });
        grid.Columns().Item(0).setNumberFormat(QStringLiteral("FormatText Event"));
        grid.Columns().Item(0).setVisible(true);
        // The handler's error number, 13, comes out of the export unchanged, and the target keeps
        // its old content.
        QCOMPARE(test::errorOf([&] { grid.ExportToDelimitedFile(path, AllRows, QStringLiteral(",")); }), 13L);
        QCOMPARE(readAll(path), QByteArray("old content"));

        const QString nowhere = m_folder.file(QStringLiteral("no/such/folder/out.csv"));
        // A folder that does not exist gives error 76, and no file is created.
        QCOMPARE(test::errorOf([&] { grid.ExportToFile(nowhere); }), 76L);
        QVERIFY(!QFile::exists(nowhere));
    }

    // A failed save gives its scratch file up without letting the window's events run: a
    // handler failing then, while the save's error unwinds, would end the program. The disk is
    // kept busy (its syncs held) from the failure on, and another save's scratch file is still
    // listed as unfinished, so that giving the file up waits on the disk to write that list.
    void aFailedSaveGivesItsFileUpWithoutEvents()
    {
        // The test needs the sync-watching library loaded at start. Without it, the test hands
        // over to a run with that library preloaded.
        if (!test::preloaded(NELBO_SYNCWATCH_LIBRARY))
            return test::passInRunPreloading(NELBO_SYNCWATCH_LIBRARY);
        // Another save's scratch file stays unfinished for the whole test.
        const TargetFile unfinished(m_folder.file(QStringLiteral("unfinished.csv")));
        TDBGrid grid;
        build(grid);
        grid.Columns().Item(0).setNumberFormat(FormatTextEvent);
        grid.Columns().Item(0).setVisible(true);
        QCoreApplication::processEvents(); // laid out before the save
        const QString path = m_folder.write(QStringLiteral("held/kept.csv"), "old content");
        const QString hold = m_folder.file(QStringLiteral("hold"));
        // The environment variable names the hold file to the preloaded library; the handler below
        // creates that file.
        const test::ScopedEnvironment holding("NELBO_TEST_SYNC_HOLD", QFile::encodeName(hold));
        // A joinable thread marks that the hold is already set. std::jthread joins when the test
        // returns.
        std::jthread letThrough;
        connect(&grid, &TDBGrid::FormatText, &grid, [&](int, QString&) {
            // Only the first call sets up the hold; later calls only throw.
            if (!letThrough.joinable()) {
                // The disk is busy for a while, and the grid is to show its cells anew.
                QFile(hold).open(QIODevice::WriteOnly);
                // Another thread lifts the hold after 300 ms, while the main thread is still
                // unwinding the failed save.
                letThrough = std::jthread([hold] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    QFile::remove(hold);
                });
                // Refresh makes the grid ask to show its cells again. If events ran while the file
                // was given up, this handler would fail again during the unwinding.
                grid.Refresh();
            }
            // The handler throws on every call, the first included.
            throw VbError(13, QStringLiteral("Type mismatch"));
        });
        QCOMPARE(test::errorOf([&] { grid.ExportToDelimitedFile(path, AllRows, QStringLiteral(",")); }), 13L);
        QCOMPARE(readAll(path), QByteArray("old content"));
        // No scratch file is left beside kept.csv.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.csv"});
    }
};

NELBO_TEST_MAIN(TestGridExport)
#include "tst_gridexport.moc"
