/*
 * Tests the file-list report's output: export to PDF or CSV through a save-file dialog, printing
 * through a printer-setup dialog, a fresh layout when the paper turns, and wrapped text that stays
 * inside its measured height at any resolution. Dialogs are answered by the shared
 * DialogResponder. Each test clears it in init, and cleanup fails the test on any failure it
 * collected, so checks made inside a dialog handler still count. Output is judged by reading the
 * written PDF back with QPdfDocument: its page count, the point size of its first page and the
 * text of that page.
 */
#include "platform/report/reportdesign.h"
#include "platform/report/reportpages.h"
#include "platform/report/reportpainter.h"
#include "platform/report/reportstyle.h"
#include "platform/report/textmeasure.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/errnums.h"
#include "reportfixture.h"
#include "testsupport.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QSignalSpy>

using namespace nelbo;
using namespace nelbo::report;
using nelbo::test::FileListReport;
using nelbo::test::TempFolder;

namespace {

// What readPdf takes from a file; the default value of 0 pages and an empty size stands for a file
// that could not be loaded, so a missing file fails the page comparisons instead of throwing.
struct Pdf {
    int pages = 0;
    QSizeF size; // points, of the first page
    QString firstPageText;
};

Pdf readPdf(const QString& path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    return {document.pageCount(), document.pagePointSize(0), document.getAllText(0).text()};
}

} // namespace

class TestReportOutput : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();

private slots:
    // Drops answers and failures left over from the previous test.
    void init() { responder.clear(); }
    // Joins the responder's collected failures one per line, so a failed check inside a dialog
    // handler shows up as this test's failure.
    void cleanup() { QVERIFY2(responder.failures().isEmpty(), qPrintable(responder.failures().join(QLatin1Char('\n')))); }

    void exportAsksWhereAndWritesPdf()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 20);
        FileListReport report;
        test::locate(report, fixture);
        report.setReportTitle(QStringLiteral("Files: 2002/Tollaby"));
        // The page count is taken from the report's own layout, so the exported PDF can be
        // compared with it page for page.
        const int pages = report.refresh()->pageCount();
        QVERIFY(pages > 1);

        const QString path = dir.file(QStringLiteral("files.pdf"));
        // The handler checks what the export asks with: both PDF and CSV are offered, and the
        // suggested name comes from the title, with "Files: 2002/Tollaby" becoming "Files 2002
        // Tollaby.pdf".
        responder.answer(DialogKind::SaveFile, [&](const DialogRequest& request) {
            // QCOMPARE and QVERIFY return from the function they sit in, so they need a void
            // lambda here because the handler itself returns a DialogReply.
            [&] {
                QCOMPARE(request.title, QStringLiteral("Export Report"));
                QVERIFY(request.prompt.contains(QLatin1String("*.pdf")));
                QVERIFY(request.prompt.contains(QLatin1String("*.csv")));
                QVERIFY2(request.initial.endsWith(QLatin1String("Files 2002 Tollaby.pdf")), qPrintable(request.initial));
            }();
            return DialogReply{true, 0, path, {}};
        });
        report.Export();
        // No answer is left queued, which shows the export did open the dialog.
        QCOMPARE(responder.pending(), 0);
        const Pdf pdf = readPdf(path);
        QCOMPARE(pdf.pages, pages);
        // 612 by 792 points is US Letter in portrait at 72 points to the inch.
        QCOMPARE(pdf.size.toSize(), QSize(612, 792));
        QVERIFY2(pdf.firstPageText.contains(QLatin1String("Files: 2002/Tollaby")), qPrintable(pdf.firstPageText));
        // The footer counts over the whole report, so the first page reads "Page 1 of" the total.
        QVERIFY(pdf.firstPageText.contains(QStringLiteral("Page 1 of %1").arg(pages)));
        QCOMPARE(report.exportPath(), path);

        // Without a prompt the export goes where the last one went.
        QFile::remove(path);
        // With no prompt the export reuses exportPath; the file was removed first, so reading it
        // again proves a second write.
        report.Export(false);
        QCOMPARE(readPdf(path).pages, pages);
    }

    void exportWritesDetailLinesAsCsv()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        FileListReport report;
        test::locate(report, fixture);
        // The upper-case extension still picks CSV, so the format is chosen by extension without
        // regard to case.
        const QString path = dir.file(QStringLiteral("files.CSV"));
        responder.answerText(DialogKind::SaveFile, path);
        report.Export();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Lines end in CRLF; the last line also ends in one, which leaves an empty final entry
        // after the split.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 1 + 7 + 1); // headings, the files, the empty text after the last line end
        // Only a field holding a comma is quoted, as "Receipts ($1,000)" is, while the apostrophe
        // in O'Hare's is written as it stands.
        QCOMPARE(lines.at(0), QStringLiteral("File,Description,Establish-ments,\"Receipts ($1,000)\",Count"));
        QCOMPARE(lines.at(1), QStringLiteral("GR2101,\"Selected statistics of sector 21, file 1 of the series\",50,7.5,1"));
        QCOMPARE(lines.at(4), QStringLiteral("GX2101,O'Hare's file,5,0.5,1"));
    }

    void cancelledOrFailedExportsWriteNothing()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 1);
        FileListReport report;
        test::locate(report, fixture);
        // A cancelled dialog must leave the folder without any .pdf or .csv file.
        responder.answerCancel(DialogKind::SaveFile);
        report.Export();
        QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.pdf"), QStringLiteral("*.csv")}).isEmpty());

        // A path inside a folder that does not exist makes Export raise PathFileAccessError rather
        // than fail silently.
        responder.answerText(DialogKind::SaveFile, dir.file(QStringLiteral("no/such/folder/files.pdf")));
        QVERIFY_VBERROR(report.Export(), err::PathFileAccessError);
    }

    void printOutAsksForThePrinter()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 20);
        FileListReport report;
        test::locate(report, fixture);
        const int pages = report.refresh()->pageCount();

        // The print dialog, where the user picks a PDF file as the printer.
        const QString all = dir.file(QStringLiteral("all.pdf"));
        // The handler points the dialog's printer at a PDF file, so the printed pages can be read
        // back like an export.
        responder.answer(DialogKind::PrinterSetup, [&](const DialogRequest& request) {
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(all);
            return DialogReply{};
        });
        report.PrintOut();
        QCOMPARE(readPdf(all).pages, pages);

        // Pages 2 and 3 without asking, on the printer as last set up.
        const QString some = dir.file(QStringLiteral("some.pdf"));
        report.printer().setOutputFileName(some);
        // Pages 2 to 3 print without a dialog; the first page printed still reads "Page 2 of" the
        // total, so page numbers come from the whole report.
        report.PrintOut(false, 1, true, 2, 3);
        const Pdf part = readPdf(some);
        QCOMPARE(part.pages, 2);
        QVERIFY2(part.firstPageText.contains(QStringLiteral("Page 2 of %1").arg(pages)), qPrintable(part.firstPageText));

        // Cancel prints nothing, and so do pages beyond the end.
        const QString none = dir.file(QStringLiteral("none.pdf"));
        report.printer().setOutputFileName(none);
        responder.answerCancel(DialogKind::PrinterSetup);
        report.PrintOut();
        // A range that starts past the last page prints nothing, so neither call may create the
        // file.
        report.PrintOut(false, 1, true, pages + 1, pages + 5);
        QVERIFY(!QFile::exists(none));
    }

    // A printer set-up that turns the paper lays the report out again for the wider page.
    void printerSetupChangesThePaper()
    {
        TempFolder dir;
        const auto fixture = test::makeCatalogue(dir.path(), 20);
        FileListReport report;
        test::locate(report, fixture);
        const int portrait = report.refresh()->pageCount();
        QSignalSpy changed(&report, &ReportDesign::pagesChanged);

        responder.answerCancel(DialogKind::PrinterSetup);
        // A cancelled set-up returns false and leaves the layout alone, so no pagesChanged is
        // emitted.
        QVERIFY(!report.PrinterSetup());
        QCOMPARE(changed.count(), 0);

        responder.answer(DialogKind::PrinterSetup, [](const DialogRequest& request) {
            request.printer->setPageOrientation(QPageLayout::Landscape);
            return DialogReply{};
        });
        QVERIFY(report.PrinterSetup(nullptr));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(report.pageLayout().orientation(), QPageLayout::Landscape);
        const auto pages = report.pages();
        // A landscape Letter page is shorter, so the same rows need more pages than in portrait.
        QVERIFY2(pages->pageCount() > portrait, qPrintable(QStringLiteral("%1 %2").arg(pages->pageCount()).arg(portrait)));

        const QString path = dir.file(QStringLiteral("wide.pdf"));
        responder.answerText(DialogKind::SaveFile, path);
        report.Export();
        const Pdf pdf = readPdf(path);
        QCOMPARE(pdf.pages, pages->pageCount());
        // The exported pages take the new paper, 792 by 612 points.
        QCOMPARE(pdf.size.toSize(), QSize(792, 612));

        // The same paper again changes nothing.
        responder.answer(DialogKind::PrinterSetup, DialogReply{});
        // Accepting with the paper unchanged still returns true, but no second pagesChanged
        // follows.
        QVERIFY(report.PrinterSetup());
        QCOMPARE(changed.count(), 1);
    }
    // A growing text is as tall as its measured lines; drawn at any resolution (the viewer's
    // zooms, the printer) it takes no more lines than that, so it never runs into the row below.
    void wrappedTextsKeepTheirMeasuredLines()
    {
        const QString text = QStringLiteral("Administrative and support and waste management and remediation services");
        Style style;
        style.size = 8;
        ReportPages pages;
        pages.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
        pages.fontFamily = QStringLiteral("Sans Serif");
        const QFont font = styleFont(style, pages.fontFamily);
        QStringList overflows;
        // Widths run from 60 to 240 points in steps of 1.5, so the text breaks at many different
        // places.
        for (double width = 60; width <= 240; width += 1.5) {
            PageItem item;
            item.text = text;
            item.style = style;
            item.wrap = true;
            // The box is the measured wrapped height plus 1 point, so any extra line drawn would
            // land in the band checked below.
            item.rect = QRectF(36, 36, width, wrappedHeight(text, font, width) + 1);
            pages.pages = {ReportPage{{item}}};
            for (const double dpi : {72.0, 96.0, 120.0, 144.0}) {
                const QImage image = pageImage(pages, 0, dpi);
                // Pixels per point; the layout is in points at 72 to the inch.
                const double scale = dpi / 72;
                // The first pixel row wholly below the box: a bottom at 50 pt drawn at 96 dpi is
                // 66.67 px, so ceil gives 67 and the scan starts at 68.
                const int below = int(std::ceil(item.rect.bottom() * scale)) + 1;
                bool ink = false;
                // Scans a band 20 points tall across the full width; any pixel darker than grey
                // 160 counts as ink that overflowed.
                for (int y = below; y < below + int(20 * scale) && !ink; ++y)
                    for (int x = 0; x < image.width() && !ink; ++x)
                        ink = qGray(image.pixel(x, y)) < 160;
                if (ink)
                    overflows << QStringLiteral("%1 pt at %2 dpi").arg(width).arg(dpi);
            }
        }
        QVERIFY2(overflows.isEmpty(), qPrintable(overflows.join(QStringLiteral(", "))));
    }
};

NELBO_TEST_MAIN(TestReportOutput)
#include "tst_reportoutput.moc"
