// Printing the grid: pages for all rows or the selected rows, the page settings, columns too
// wide for one page, the page breaks, the question before many pages, a stopped print, the
// preview and the page set-up dialog (answered by the responder).

#include "filebytes.h"
#include "gridfixture.h"
#include "keyaudit.h"
#include "testsupport.h"

#include "platform/grid/gridpreview.h"
#include "platform/grid/gridprinter.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"

#include <QAction>
#include <QDir>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolButton>

#include <sys/stat.h>

using namespace nelbo;

// Each private slot runs as one QtTest test. cleanup runs after each of them, checking that the
// dialog responder recorded no failures and clearing any answers left queued.
class TestGridPrint : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;
    jet::ConnectionPtr m_many; // enough rows for more pages than a print takes without asking
    // Counts the PDFs printed under default names, so each gets a new file: print1.pdf, print2.pdf
    // and so on.
    int m_files = 0;

    // The caption is printed as the grid's header, which the tests find on the page as
    // "Establishments". An empty conn falls back to the 200-row database.
    void bind(TDBGrid& grid, const jet::ConnectionPtr& conn = {})
    {
        grid.setCaption(QStringLiteral("Establishments"));
        grid.setDataSource(test::openQuery(conn ? conn : m_conn, QStringLiteral("select * from Est")));
    }

    // Prints to a PDF file (a new one unless named) and opens it.
    std::unique_ptr<QPdfDocument> printToPdf(TDBGrid& grid, int rows, const QString& name = {},
                                             const WriteProgress& progress = {})
    {
        // m_files is raised before use, so the first default name is print1.pdf. A given name is
        // reused, replacing the earlier file.
        const QString path = m_folder.file(name.isEmpty() ? QStringLiteral("print%1.pdf").arg(++m_files) : name);
        QPrinter& printer = grid.PrintInfo().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The result of PrintData is ignored here. Callers see a print that wrote nothing through
        // the loaded document's status or page count.
        grid.PrintInfo().PrintData(rows, progress);
        auto pdf = std::make_unique<QPdfDocument>();
        pdf->load(path);
        return pdf;
    }

    static QString pageText(QPdfDocument& pdf, int page) { return pdf.getAllText(page).text(); }

    // The first and last row names on each page of a print.
    static QStringList pageRows(QPdfDocument& pdf)
    {
        // Built once for all calls. It captures the number after each "Name ".
        static const QRegularExpression name(QStringLiteral("Name (\\d+)"));
        QStringList pages;
        for (int page = 0; page < pdf.pageCount(); ++page) {
            QStringList found;
            for (auto m = name.globalMatch(pageText(pdf, page)); m.hasNext();)
                found << m.next().captured(1);
            // A page holding rows 1 to 47 gives "1-47". A page with no row names gives an empty
            // entry, so the list still has one entry per page.
            pages << (found.isEmpty() ? QString() : found.first() + QLatin1Char('-') + found.last());
        }
        return pages;
    }

    // Answers the next modal dialog, a print preview, with `look` and closes it.
    void previewWith(const std::function<void(GridPreview&)>& look)
    {
        // The lambda takes look by copy, so it stays valid after previewWith returns and the
        // dialog opens later.
        DialogResponder::instance().answer(DialogKind::Modal, [look](const DialogRequest& request) {
            auto* preview = qobject_cast<GridPreview*>(request.dialog);
            // Any other modal dialog throws here rather than being passed to look.
            if (!preview)
                throw std::runtime_error("not a print preview");
            look(*preview);
            // An answer that isn't accepted closes the preview without printing.
            return confirmed(false);
        });
    }

    static DialogReply confirmed(bool accepted)
    {
        DialogReply reply;
        reply.accepted = accepted;
        return reply;
    }

    static DialogReply pressed(int button)
    {
        DialogReply reply;
        reply.button = button;
        return reply;
    }

private slots:
    void initTestCase()
    {
        // From the expectations below, 200 rows print on five pages. 30000 rows print on 613, past
        // the number at which printing asks first.
        m_conn = test::makeEstablishments(m_folder.file(QStringLiteral("print.db")), 200);
        m_many = test::makeEstablishments(m_folder.file(QStringLiteral("many.db")), 30000);
    }

    void cleanup()
    {
        // Comparing to an empty list shows each failure by name. Clearing then keeps answers a
        // test didn't use from answering the next test's dialogs.
        QCOMPARE(DialogResponder::instance().failures(), QStringList());
        DialogResponder::instance().clear();
    }

    // A new PDF file gets the permissions of any new file the user makes (as the umask
    // leaves them), as every other save does; a replaced one keeps its own.
    void aPdfFileHasTheUsualPermissions_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        // A new file starts from 0666 less the umask: 0666 with 022 cleared gives 0644, and with
        // 027 cleared gives 0640.
        QTest::newRow("umask 022") << 022 << 0644;
        QTest::newRow("umask 027") << 027 << 0640;
    }
    void aPdfFileHasTheUsualPermissions()
    {
        QFETCH(int, umask);
        QFETCH(int, mode);
        // The umask applies to the whole process. It is restored before the comparisons, so a
        // failed check can't leave it changed for later tests.
        const mode_t saved = ::umask(mode_t(umask));
        TDBGrid grid;
        bind(grid);
        const QString name = QStringLiteral("mode%1.pdf").arg(umask);
        const auto modeOf = [this, &name] {
            struct stat info {};
            ::stat(QFile::encodeName(m_folder.file(name)).constData(), &info);
            // Only the permission bits are compared, not the file-type bits of st_mode.
            return int(info.st_mode & 0777);
        };
        QCOMPARE(printToPdf(grid, AllRows, name)->status(), QPdfDocument::Status::Ready);
        const int made = modeOf();
        ::chmod(QFile::encodeName(m_folder.file(name)).constData(), 0604);
        printToPdf(grid, AllRows, name);
        const int replaced = modeOf();
        ::umask(saved);
        QCOMPARE(made, mode);
        QCOMPARE(replaced, 0604);
    }

    void allRowsOrTheSelectedRows()
    {
        TDBGrid grid;
        bind(grid);
        auto all = printToPdf(grid, AllRows);
        QCOMPARE(all->status(), QPdfDocument::Status::Ready);
        QVERIFY2(all->pageCount() >= 3, qPrintable(QString::number(all->pageCount())));
        QVERIFY(pageText(*all, 0).contains(QStringLiteral("Establishments")));
        QVERIFY(pageText(*all, 0).contains(QStringLiteral("Name 1")));
        QVERIFY(pageText(*all, all->pageCount() - 1).contains(QStringLiteral("Name 200")));
        // Headings on the first page only, unless they repeat.
        QVERIFY(pageText(*all, 0).contains(QStringLiteral("CODE")));
        QVERIFY(!pageText(*all, 1).contains(QStringLiteral("CODE")));
        // Both settings are turned on together, so the second page is expected to carry both the
        // headings and the grid caption.
        grid.PrintInfo().RepeatColumnHeaders = true;
        grid.PrintInfo().RepeatGridHeader = true;
        auto repeated = printToPdf(grid, AllRows);
        QVERIFY(pageText(*repeated, 1).contains(QStringLiteral("CODE")));
        QVERIFY(pageText(*repeated, 1).contains(QStringLiteral("Establishments")));

        // The bookmarks are added out of order, 150 before 7. The page still lists Name 7 first,
        // and the absence of Name 8 shows that only the selected rows print.
        grid.SelBookmarks().Add(150);
        grid.SelBookmarks().Add(7);
        auto selected = printToPdf(grid, SelectedRows);
        QCOMPARE(selected->pageCount(), 1);
        const QString text = pageText(*selected, 0);
        QVERIFY(text.contains(QStringLiteral("Name 7")) && text.contains(QStringLiteral("Name 150")));
        QVERIFY(!text.contains(QStringLiteral("Name 8")));
        QVERIFY(text.indexOf(QStringLiteral("Name 7")) < text.indexOf(QStringLiteral("Name 150")));
    }

    void pageSettingsReachThePaper()
    {
        TDBGrid grid;
        bind(grid);
        PrintInfo& info = grid.PrintInfo();
        // Orientation 2 is landscape, as pageSetupTakesTheUsersChoice also shows. Legal is 612 by
        // 1008 points, so turned it gives 1008 by 612. 1440 twips are 72 points.
        info.PageOrientation = 2;
        info.PageSize = 5; // Legal
        info.MarginLeft = 1440;
        auto pdf = printToPdf(grid, AllRows);
        QCOMPARE(pdf->pagePointSize(0).toSize(), QSize(1008, 612));
        const QMarginsF margins = info.Printer().pageLayout().margins(QPageLayout::Point);
        QCOMPARE(margins.left(), 72.0);
        // The top margin isn't set here and is expected at 36 points.
        QCOMPARE(margins.top(), 36.0);
    }

    void columnsTooWideGoOnFurtherPages()
    {
        TDBGrid grid;
        bind(grid);
        auto narrow = printToPdf(grid, AllRows);
        for (int c = 0; c < grid.Columns().Count(); ++c)
            grid.Columns().Item(c).setWidth(4000); // two columns across a Letter page
        // Each page of rows now needs a second page across for the columns that don't fit, so the
        // count doubles. A figure from a later column, "1.25", appears only on that second page.
        auto wide = printToPdf(grid, AllRows);
        QCOMPARE(wide->pageCount(), 2 * narrow->pageCount());
        QVERIFY(pageText(*wide, 0).contains(QStringLiteral("Name 1")));
        QVERIFY(!pageText(*wide, 0).contains(QStringLiteral("1.25")));
        QVERIFY(pageText(*wide, 1).contains(QStringLiteral("1.25")));
        // Hidden columns are not printed.
        grid.Columns().Item(2).setVisible(false);
        grid.Columns().Item(3).setVisible(false);
        QCOMPARE(printToPdf(grid, AllRows)->pageCount(), narrow->pageCount());
    }

    // A heading longer than its column, or a split caption longer than its columns, wraps onto
    // more lines rather than being cut short.
    void longHeadingsWrap()
    {
        TDBGrid grid;
        bind(grid);
        Column& column = grid.Columns().Item(1);
        column.setCaption(QStringLiteral("Meaning of the geographic area named by the code"));
        column.setWidth(1400);
        const QString splitCaption = QStringLiteral("Geographic Area Series: Wholesale Trade: Wholesale trade by state, "
                                                    "metropolitan area, county and place: 2002, with the changes since 1997");
        grid.Splits().Item(0).setCaption(splitCaption);
        auto pdf = printToPdf(grid, AllRows);
        const QString text = pageText(*pdf, 0).simplified();
        QVERIFY2(text.contains(QStringLiteral("Meaning of the geographic area named by the code")), qPrintable(text.left(300)));
        QVERIFY2(text.contains(splitCaption), qPrintable(text.left(300)));
        // U+2026 is the ellipsis character, so its absence shows that no heading was cut short.
        QVERIFY(!text.contains(QChar(0x2026)));
        // The layout is built while the long captions are set, and so measures wrapped headings.
        // oneLine is built after they are shortened.
        const GridPrinter wrapped(grid, grid.PrintInfo(), AllRows, grid.PrintInfo().Printer());
        column.setCaption(QStringLiteral("Meaning"));
        grid.Splits().Item(0).setCaption(QStringLiteral("Wholesale"));
        const GridPrinter oneLine(grid, grid.PrintInfo(), AllRows, grid.PrintInfo().Printer());
        // The taller headings leave room for fewer rows on the first page.
        QVERIFY(wrapped.rowsOn(0).count < oneLine.rowsOn(0).count);
        // Headings print on the first page only by default, so later pages hold as many rows
        // either way.
        QCOMPARE(wrapped.rowsOn(1).count, oneLine.rowsOn(1).count);
    }

    // A column narrower than its heading's longest word or its figures prints as wide as they
    // need, as the grid shows it.
    void narrowColumnsKeepWordsAndFiguresWhole()
    {
        TDBGrid grid;
        bind(grid);
        grid.Columns().Item(2).setCaption(QStringLiteral("Establishments"));
        // 150 twips is far narrower than the word "Establishments", and than the figures of the
        // later rows.
        grid.Columns().Item(2).setWidth(150);
        auto pdf = printToPdf(grid, AllRows);
        const QString text = pageText(*pdf, 0);
        // Row 45's cells, in column order, printed whole and separated.
        QVERIFY2(text.simplified().contains(QStringLiteral("C45 Name 45 450 45.25")), qPrintable(text.left(300)));
        QVERIFY(!text.contains(QChar(0x2026)));
        // The headings' line, after the grid's caption.
        const auto bounds = [&](const QString& word) {
            // Searching from the first "CODE" skips the grid caption, which also reads
            // "Establishments", and finds the word in the headings' line.
            const int at = int(text.indexOf(word, text.indexOf(QStringLiteral("CODE"))));
            return pdf->getSelectionAtIndex(0, at, int(word.size())).boundingRectangle();
        };
        // The widened heading must end before the next heading, PAY, starts, so the two don't
        // overlap.
        QVERIFY(bounds(QStringLiteral("Establishments")).right() < bounds(QStringLiteral("PAY")).left());
    }

    // A code longer than those of the first rows, further down, still prints whole.
    void aLongCodeFurtherDownPrintsWhole()
    {
        auto conn = test::makeEstablishments(m_folder.file(QStringLiteral("longcode.db")), 200);
        // Only row 180 gets the long code, well past the first rows, and the code column is then
        // made 300 twips wide.
        conn->Execute(QStringLiteral("update Est set CODE = 'E6500US1904983910' where NAME = 'Name 180'"));
        TDBGrid grid;
        bind(grid, conn);
        grid.Columns().Item(0).setWidth(300);
        auto pdf = printToPdf(grid, AllRows);
        QString text;
        for (int page = 0; page < pdf->pageCount(); ++page)
            text += pageText(*pdf, page);
        // On failure this shows the printed text from Name 179 on, where the long code should be.
        QVERIFY2(text.contains(QStringLiteral("E6500US1904983910")), qPrintable(text.mid(text.indexOf(QStringLiteral("Name 179")), 200)));
        QVERIFY(!text.contains(QChar(0x2026)));
    }

    // A text in a figure column past the rows measured ahead, a fraction of a pixel wider than
    // its cell, prints whole rather than cut short.
    void aFigureColumnsTextPastTheMeasuredRowsPrintsWhole()
    {
        TDBGrid grid;
        QPrinter& printer = grid.PrintInfo().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Metrics at the printer's resolution, so the widths measured match those on the page.
        const QFontMetricsF metrics(grid.font(), &printer);
        // A text whose width runs less than half a pixel past a whole pixel: one the cell's width
        // in whole pixels seemed to hold.
        QString text;
        double width = 0;
        // These give 100 candidates, one per pair of bounds. The first whose width in pixels has a
        // fraction between 0.1 and 0.4 is kept.
        const QStringList bounds{"1,000", "2,499", "2,500", "4,999", "5,000", "9,999", "10,000", "24,999", "25,000", "49,999"};
        for (const QString& low : bounds)
            for (const QString& high : bounds) {
                const QString candidate = low + QStringLiteral(" to ") + high + QStringLiteral(" employees");
                const double w = metrics.horizontalAdvance(candidate);
                if (text.isEmpty() && w - std::floor(w) > 0.1 && w - std::floor(w) < 0.4) {
                    text = candidate;
                    width = w;
                }
            }
        if (text.isEmpty())
            QSKIP("no size class has a width of the kind needed in this font");
        // 600 rows put C550 past the rows measured ahead, so only the cell width set below governs
        // its text.
        auto conn = test::makeEstablishments(m_folder.file(QStringLiteral("sizeclass.db")), 600);
        conn->Execute(QStringLiteral("update Est set NAME = '%1' where CODE = 'C550'").arg(text));
        bind(grid, conn);
        Column& names = grid.Columns().Item(1);
        names.setAlignment(CellAlignment::Right);
        const double dpi = printer.resolution();
        const double pad = dpi / 36;
        // With width 100.3 px at 72 dpi, pad is 2, so the cell is 100 + 0.15 + 4 = 104.15 px,
        // which is 2083 twips. That is 0.15 px narrower than text and padding.
        names.setWidth((std::floor(width) + (width - std::floor(width)) / 2 + 2 * pad) * 1440 / dpi);
        auto pdf = printToPdf(grid, AllRows);
        QString printed;
        for (int page = 0; page < pdf->pageCount(); ++page)
            printed += pageText(*pdf, page);
        QVERIFY2(printed.contains(text), qPrintable(printed.mid(printed.indexOf(QStringLiteral("C549")), 120)));
        QVERIFY(!printed.contains(QChar(0x2026)));
    }

    void pageBreaksOfAModerateTable_data()
    {
        QTest::addColumn<bool>("repeatHeadings");
        QTest::addColumn<QStringList>("pages");
        // Without repeated headings, later pages hold 49 rows against 47 on the first. With them
        // every page holds 47. The last page takes what is left.
        QTest::newRow("headings on the first page") << false << QStringList{"1-47", "48-96", "97-145", "146-194", "195-200"};
        QTest::newRow("headings on every page") << true << QStringList{"1-47", "48-94", "95-141", "142-188", "189-200"};
    }
    void pageBreaksOfAModerateTable()
    {
        QFETCH(bool, repeatHeadings);
        QFETCH(QStringList, pages);
        TDBGrid grid;
        bind(grid);
        grid.PrintInfo().RepeatColumnHeaders = repeatHeadings;
        grid.PrintInfo().RepeatGridHeader = repeatHeadings;
        auto pdf = printToPdf(grid, AllRows);
        QCOMPARE(pageRows(*pdf), pages);
        // The layout names the same rows without painting them.
        const GridPrinter layout(grid, grid.PrintInfo(), AllRows, grid.PrintInfo().Printer());
        QCOMPARE(layout.pageCount(), int(pages.size()));
        for (int page = 0; page < layout.pageCount(); ++page) {
            const GridPrinter::Rows rows = layout.rowsOn(page);
            QCOMPARE(QStringLiteral("%1-%2").arg(rows.first + 1).arg(rows.first + rows.count), pages[page]);
        }
    }

    void manyPagesAskFirst_data()
    {
        QTest::addColumn<bool>("many");
        QTest::addColumn<bool>("preview");
        QTest::newRow("print, few pages") << false << false;
        QTest::newRow("print, many pages") << true << false;
        QTest::newRow("preview, few pages") << false << true;
        QTest::newRow("preview, many pages") << true << true;
    }
    void manyPagesAskFirst()
    {
        QFETCH(bool, many);
        QFETCH(bool, preview);
        TDBGrid grid;
        bind(grid, many ? m_many : m_conn);
        DialogResponder& responder = DialogResponder::instance();
        int previewPages = 0;
        DialogRequest asked;
        // The question about many pages is caught and answered No, which must stop both the print
        // and the preview.
        if (many)
            responder.answer(DialogKind::Message, [&asked](const DialogRequest& request) {
                asked = request;
                return pressed(vbNo);
            });
        if (preview)
            previewWith([&previewPages](GridPreview& shown) { previewPages = shown.pageCount(); });
        const QString name = QStringLiteral("asked%1%2.pdf").arg(many).arg(preview);
        if (preview)
            grid.PrintInfo().PrintPreview(AllRows);
        else
            printToPdf(grid, AllRows, name);
        // pending counts the queued answers no dialog took.
        QCOMPARE(responder.pending(), preview && many ? 1 : 0); // No: the preview never opens
        responder.clear();
        if (many) {
            QCOMPARE(asked.style, int(vbYesNo | vbQuestion));
            QCOMPARE(asked.prompt, preview ? QStringLiteral("The preview has 613 pages. Show them?")
                                           : QStringLiteral("The grid prints on 613 pages. Print them all?"));
            // Answering No leaves no file behind.
            QVERIFY(!QFileInfo::exists(m_folder.file(name)));
        } else {
            QCOMPARE(preview ? previewPages > 0 : QFileInfo::exists(m_folder.file(name)), true);
        }
        if (many && preview) {
            // Yes shows the preview of every page.
            responder.answer(DialogKind::Message, pressed(vbYes));
            previewWith([&previewPages](GridPreview& shown) { previewPages = shown.pageCount(); });
            grid.PrintInfo().PrintPreview(AllRows);
            QVERIFY2(previewPages > PrintInfo::PagesToAsk, qPrintable(QString::number(previewPages)));
        }
    }

    void stoppedPrintLeavesTheFileThatWasThere()
    {
        TDBGrid grid;
        bind(grid);
        const QString name = QStringLiteral("stopped.pdf");
        const auto full = printToPdf(grid, AllRows, name);
        QCOMPARE(full->pageCount(), 5);
        // Closing the document lets the file be read as bytes and then replaced by the next print.
        full->close();
        const QByteArray before = test::fileBytes(m_folder.file(name));
        QList<qint64> told;
        // Called with pages done and the total. It returns true to go on, so it lets the first
        // page through and stops after the second, which gives 1, 5, 2, 5.
        const auto stopAfterTwo = [&told](qint64 done, qint64 total) {
            told << done << total;
            return done < 2;
        };
        QPrinter& printer = grid.PrintInfo().Printer();
        printer.setOutputFileName(m_folder.file(name));
        // A stopped print returns false and leaves the earlier file's bytes untouched. No other
        // file starting with its name is left in the folder, and the printer keeps its output
        // name.
        QVERIFY(!grid.PrintInfo().PrintData(AllRows, stopAfterTwo));
        QCOMPARE(told, (QList<qint64>{1, 5, 2, 5}));
        QCOMPARE(test::fileBytes(m_folder.file(name)), before);
        QCOMPARE(QDir(m_folder.path()).entryList({QStringLiteral("stopped.pdf*")}, QDir::Files),
                 QStringList{name});
        QCOMPARE(printer.outputFileName(), m_folder.file(name));
        // The next print runs to its end.
        grid.SelBookmarks().Add(9);
        // One selected row prints on one page. The callback sees done as 1, returns true, and the
        // print completes.
        QVERIFY(grid.PrintInfo().PrintData(SelectedRows, stopAfterTwo));
        QPdfDocument one;
        one.load(m_folder.file(name));
        QCOMPARE(one.pageCount(), 1);
        QVERIFY(pageText(one, 0).contains(QStringLiteral("Name 9")));
    }

    void previewPaintsThePagesAsPrinted()
    {
        TDBGrid grid;
        bind(grid);
        auto pdf = printToPdf(grid, AllRows);
        const QStringList printed = pageRows(*pdf);
        QStringList previewed;
        QImage first, last;
        previewWith([&](GridPreview& shown) {
            QCOMPARE(shown.pageCount(), pdf->pageCount());
            for (int page : {0, shown.pageCount() - 1}) {
                const GridPrinter::Rows rows = shown.layout().rowsOn(page);
                previewed << QStringLiteral("%1-%2").arg(rows.first + 1).arg(rows.first + rows.count);
            }
            QCOMPARE(shown.currentPage(), 0);
            // The preview's actions are found by name. Last then Previous must land on the last
            // page and the one before it.
            shown.action(QStringLiteral("Last"))->trigger();
            QCOMPARE(shown.currentPage(), shown.pageCount() - 1);
            shown.action(QStringLiteral("Previous"))->trigger();
            QCOMPARE(shown.currentPage(), shown.pageCount() - 2);
            // 425 by 550 keeps the page's proportions, as 612 by 792 points reduce to the same
            // ratio.
            first = shown.renderPage(0, QSize(425, 550));
            last = shown.renderPage(shown.pageCount() - 1, QSize(425, 550));
        });
        grid.PrintInfo().PrintPreview(AllRows);
        QCOMPARE(previewed, (QStringList{printed.first(), printed.last()}));
        // Ink where the rows are: the last page holds 6 rows, the first a full page.
        const auto inkedLines = [](const QImage& page) {
            int lines = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) {
                        ++lines;
                        break;
                    }
            return lines;
        };
        QVERIFY2(inkedLines(first) > 2 * inkedLines(last), qPrintable(QStringLiteral("%1 %2").arg(inkedLines(first)).arg(inkedLines(last))));
        QVERIFY(inkedLines(last) > 0);
    }

    void previewOfTheSelectedRows()
    {
        TDBGrid grid;
        bind(grid);
        grid.SelBookmarks().Add(3);
        // -1 tells a preview that never opened apart from one that showed no pages.
        int pages = -1;
        previewWith([&pages](GridPreview& shown) { pages = shown.pageCount(); });
        grid.PrintInfo().PrintPreview(SelectedRows);
        QCOMPARE(pages, 1);
    }

    // The preview opens at a page's reading size, but never taller or wider than the screen.
    void previewFitsTheScreen()
    {
        TDBGrid grid;
        bind(grid);
        QRect area, placed;
        previewWith([&](GridPreview& shown) {
            area = shown.screen()->availableGeometry();
            placed = shown.geometry();
        });
        grid.PrintInfo().PrintPreview(AllRows);
        QVERIFY2(placed.width() <= area.width() && placed.height() < area.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(placed.width()).arg(placed.height()).arg(area.width()).arg(area.height())));
        // It must be at least 600 pixels tall, or four-fifths of the screen height where that is
        // less.
        QVERIFY(placed.height() >= qMin(600, area.height() * 4 / 5));
    }

    // Tab reaches the toolbar's buttons, and each that shows a name has an access key of its own.
    void previewAnswersTheKeyboard()
    {
        TDBGrid grid;
        bind(grid);
        QStringList unreached, keys, clashes;
        previewWith([&](GridPreview& shown) {
            QApplication::setActiveWindow(&shown);
            const QList<QToolButton*> buttons = shown.findChildren<QToolButton*>();
            // Round the whole Tab chain once, however many pages it passes.
            QList<QWidget*> reached;
            // The cap of 1000 presses ends a Tab chain that never comes back to where it started.
            for (int presses = 0; presses < 1000; ++presses) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &shown, Qt::Key_Tab);
                if (!reached.isEmpty() && QApplication::focusWidget() == reached.first())
                    break;
                reached << QApplication::focusWidget();
            }
            for (QToolButton* button : buttons)
                if (button->defaultAction() && !button->defaultAction()->objectName().isEmpty()) {
                    if (button->isVisible() && button->isEnabled() && !reached.contains(button))
                        unreached << button->defaultAction()->objectName();
                    if (button->icon().isNull() && QKeySequence::mnemonic(button->text()).isEmpty())
                        keys << button->text();
                }
            clashes = test::keyClashes(&shown);
        });
        grid.PrintInfo().PrintPreview(AllRows);
        QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(QLatin1Char(' '))));
        QCOMPARE(keys, QStringList());
        QCOMPARE(clashes, QStringList());
    }

    void previewPrintsWhenAsked()
    {
        TDBGrid grid;
        bind(grid);
        const QString path = m_folder.file(QStringLiteral("fromPreview.pdf"));
        grid.PrintInfo().Printer().setOutputFormat(QPrinter::PdfFormat);
        grid.PrintInfo().Printer().setOutputFileName(path);
        DialogResponder& responder = DialogResponder::instance();
        // Inside the preview, Landscape turns the page before Print opens the printer set-up
        // dialog, which is answered below and writes the PDF named above.
        responder.answer(DialogKind::Modal, [](const DialogRequest& request) {
            auto* shown = qobject_cast<GridPreview*>(request.dialog);
            shown->action(QStringLiteral("Landscape"))->trigger();
            shown->action(QStringLiteral("Print"))->trigger();
            return confirmed(true);
        });
        responder.answer(DialogKind::PrinterSetup, confirmed(true));
        grid.PrintInfo().PrintPreview(AllRows);
        QPdfDocument pdf;
        pdf.load(path);
        // Letter is 612 by 792 points, so the landscape page is 792 by 612.
        QCOMPARE(pdf.pagePointSize(0).toSize(), QSize(792, 612)); // as the preview turned it
        QVERIFY(pageText(pdf, pdf.pageCount() - 1).contains(QStringLiteral("Name 200")));
    }

    void pageSetupTakesTheUsersChoice()
    {
        TDBGrid grid;
        PrintInfo& info = grid.PrintInfo();
        // At 20 twips to a point, 72 and 36 points give 1440 and 720. A4 in landscape reads back
        // as PageSize 9 and orientation 2.
        DialogResponder::instance().answer(DialogKind::PageSetup, [](const DialogRequest& request) {
            request.printer->setPageOrientation(QPageLayout::Landscape);
            request.printer->setPageSize(QPageSize(QPageSize::A4));
            request.printer->setPageMargins(QMarginsF(72, 36, 36, 36), QPageLayout::Point);
            return confirmed(true);
        });
        QVERIFY(info.PageSetup());
        QCOMPARE(info.MarginLeft, 1440.0);
        QCOMPARE(info.MarginTop, 720.0);
        QCOMPARE(info.PageOrientation, 2);
        QCOMPARE(info.PageSize, 9);

        // A cancelled dialog leaves the earlier margins, even though the printer was changed here.
        DialogResponder::instance().answer(DialogKind::PageSetup, [](const DialogRequest& request) {
            request.printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Point);
            return confirmed(false);
        });
        QVERIFY(!info.PageSetup());
        QCOMPARE(info.MarginLeft, 1440.0);
    }
};

NELBO_TEST_MAIN(TestGridPrint)
#include "tst_gridprint.moc"
