// Printing the grid: pages for all rows or the selected rows, the page settings, columns too
// wide for one page, the preview and the page set-up dialog (answered by the responder).

#include "gridfixture.h"
#include "testsupport.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

using namespace nelbo;

class TestGridPrint : public QObject {
    Q_OBJECT

private:
    test::TempFolder m_folder;
    jet::ConnectionPtr m_conn;
    int m_files = 0;

    void bind(TDBGrid& grid)
    {
        grid.setCaption(QStringLiteral("Establishments"));
        grid.setDataSource(test::openQuery(m_conn, QStringLiteral("select * from Est")));
    }

    // Prints to a new PDF file and opens it.
    std::unique_ptr<QPdfDocument> printToPdf(TDBGrid& grid, int rows)
    {
        const QString path = m_folder.file(QStringLiteral("print%1.pdf").arg(++m_files));
        QPrinter& printer = grid.PrintInfo().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        grid.PrintInfo().PrintData(rows);
        auto pdf = std::make_unique<QPdfDocument>();
        pdf->load(path);
        return pdf;
    }

    static QString pageText(QPdfDocument& pdf, int page) { return pdf.getAllText(page).text(); }

    static DialogReply confirmed(bool accepted)
    {
        DialogReply reply;
        reply.accepted = accepted;
        return reply;
    }

private slots:
    void initTestCase()
    {
        m_conn = test::makeEstablishments(m_folder.file(QStringLiteral("print.db")), 200);
    }

    void cleanup()
    {
        QCOMPARE(DialogResponder::instance().failures(), QStringList());
        DialogResponder::instance().clear();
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
        grid.PrintInfo().RepeatColumnHeaders = true;
        grid.PrintInfo().RepeatGridHeader = true;
        auto repeated = printToPdf(grid, AllRows);
        QVERIFY(pageText(*repeated, 1).contains(QStringLiteral("CODE")));
        QVERIFY(pageText(*repeated, 1).contains(QStringLiteral("Establishments")));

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
        info.PageOrientation = 2;
        info.PageSize = 5; // Legal
        info.MarginLeft = 1440;
        auto pdf = printToPdf(grid, AllRows);
        QCOMPARE(pdf->pagePointSize(0).toSize(), QSize(1008, 612));
        const QMarginsF margins = info.Printer().pageLayout().margins(QPageLayout::Point);
        QCOMPARE(margins.left(), 72.0);
        QCOMPARE(margins.top(), 36.0);
    }

    void columnsTooWideGoOnFurtherPages()
    {
        TDBGrid grid;
        bind(grid);
        auto narrow = printToPdf(grid, AllRows);
        for (int c = 0; c < grid.Columns().Count(); ++c)
            grid.Columns().Item(c).setWidth(4000); // two columns across a Letter page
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

    void previewShowsThePages()
    {
        TDBGrid grid;
        bind(grid);
        grid.SelBookmarks().Add(3);
        int pages = -1;
        DialogResponder::instance().answer(DialogKind::Modal, [&](const DialogRequest& request) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(request.dialog);
            if (preview)
                if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) {
                    widget->updatePreview();
                    pages = widget->pageCount();
                }
            return confirmed(false);
        });
        grid.PrintInfo().PrintPreview(SelectedRows);
        QCOMPARE(pages, 1);
    }

    void pageSetupTakesTheUsersChoice()
    {
        TDBGrid grid;
        PrintInfo& info = grid.PrintInfo();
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
