/*
 * Drives the report viewer widget through its public calls, toolbar actions, keys and group tree
 * against a file-list report built over a temporary catalogue. It checks page navigation, zoom,
 * group jumps, printing and export, tab order and failures. Each test builds its own viewer. The
 * DialogResponder singleton answers each dialog the viewer opens with a scripted reply: init
 * clears the scripts, and cleanup fails the test if the responder recorded any failure.
 * GetCurrentPageNumber counts pages from 1, while pageView()->page() counts from 0, so viewer page
 * 2 is view page 1.
 */
#include "platform/report/crviewer.h"
#include "platform/report/reportdesign.h"
#include "platform/report/reportpageview.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/errnums.h"
#include "reportfixture.h"
#include "keyaudit.h"
#include "testsupport.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPrinter>
#include <QSignalSpy>
#include <QToolBar>
#include <QTreeWidget>

using namespace nelbo;
using namespace nelbo::report;
using nelbo::test::FileListReport;
using nelbo::test::TempFolder;

namespace {

// Finds a toolbar action by its exact tool tip, so tests address buttons by the text a user reads;
// returns null when no tip matches.
QAction* action(const CRViewer& viewer, const QString& tip)
{
    for (QAction* a : viewer.toolbar()->actions())
        if (a->toolTip() == tip)
            return a;
    return nullptr;
}

// Flattens the group tree two levels deep in display order, prefixing each child with two spaces
// so the list can be compared with an indented expected list; deeper levels are not read.
QStringList treeTexts(const QTreeWidget& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        texts.append(item->text(0));
        for (int j = 0; j < item->childCount(); ++j)
            texts.append(QStringLiteral("  ") + item->child(j)->text(0));
    }
    return texts;
}

} // namespace

// QtTest creates one object and runs every slot on it, so the folder and catalogue below are built
// once and shared by all tests in the class.
class TestCRViewer : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // dir must stay declared before fixture: members are initialised in declaration order, and
    // makeCatalogue writes into dir.path().
    TempFolder dir;
    test::CatalogueFixture fixture = test::makeCatalogue(dir.path(), 20);

    // Builds a new report on each call, so a test that changes its report (orientation, table
    // location) leaves the other tests unaffected.
    std::shared_ptr<FileListReport> fileList()
    {
        auto report = std::make_shared<FileListReport>();
        test::locate(*report, fixture);
        report->setReportTitle(QStringLiteral("Files on the Disc"));
        return report;
    }

private slots:
    // Clears scripted answers before each test, so one test's leftover answers cannot reply to
    // another test's dialogs.
    void init() { responder.clear(); }
    // Failures the responder recorded while answering dialogs fail the test after it has run,
    // joined one per line.
    void cleanup() { QVERIFY2(responder.failures().isEmpty(), qPrintable(responder.failures().join(QLatin1Char('\n')))); }

    void pagesAreNavigated()
    {
        CRViewer viewer;
        viewer.resize(900, 700);
        viewer.show();
        // Before any report is viewed there is no current page (0) and the page text is empty.
        QCOMPARE(viewer.GetCurrentPageNumber(), 0);
        QCOMPARE(viewer.pageText(), QString());
        viewer.setReportSource(fileList());
        viewer.ViewReport();
        const int count = viewer.pageCount();
        // The catalogue is expected to fill at least four pages, enough to tell first, previous,
        // next and last apart.
        QVERIFY(count >= 4);
        QCOMPARE(viewer.GetCurrentPageNumber(), 1);
        QCOMPARE(viewer.pageText(), QStringLiteral("1 of %1").arg(count));
        QAction* first = action(viewer, QStringLiteral("First page"));
        QAction* previous = action(viewer, QStringLiteral("Previous page"));
        QAction* next = action(viewer, QStringLiteral("Next page"));
        QAction* last = action(viewer, QStringLiteral("Last page"));
        QVERIFY(first && previous && next && last);
        // On page 1 only the forward moves are enabled.
        QVERIFY(!first->isEnabled() && !previous->isEnabled() && next->isEnabled() && last->isEnabled());

        next->trigger();
        QCOMPARE(viewer.GetCurrentPageNumber(), 2);
        QCOMPARE(viewer.pageView()->page(), 1);
        last->trigger();
        QCOMPARE(viewer.pageText(), QStringLiteral("%1 of %1").arg(count));
        QVERIFY(first->isEnabled() && !next->isEnabled() && !last->isEnabled());
        // Moving past the last page leaves the viewer on it.
        viewer.ShowNextPage();
        QCOMPARE(viewer.GetCurrentPageNumber(), count);
        previous->trigger();
        QCOMPARE(viewer.GetCurrentPageNumber(), count - 1);
        first->trigger();
        QCOMPARE(viewer.GetCurrentPageNumber(), 1);

        // A page number typed in the toolbar; one beyond the end shows the last page.
        auto* box = viewer.toolbar()->findChild<QLineEdit*>();
        QVERIFY(box);
        box->setText(QStringLiteral("3"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(viewer.GetCurrentPageNumber(), 3);
        // 999 is clamped to count, and the box is rewritten to show the clamped number.
        box->setText(QStringLiteral("999"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(viewer.GetCurrentPageNumber(), count);
        QCOMPARE(box->text(), QString::number(count));

        // Page keys.
        QTest::keyClick(&viewer, Qt::Key_PageUp);
        // From the last page, PageUp moves back one page, and Ctrl+Home then goes to page 1.
        QCOMPARE(viewer.GetCurrentPageNumber(), count - 1);
        QTest::keyClick(&viewer, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(viewer.GetCurrentPageNumber(), 1);

        // Reading again stays on the page shown; viewing again starts at the first.
        viewer.ShowNthPage(2);
        viewer.Refresh();
        QCOMPARE(viewer.GetCurrentPageNumber(), 2);
        viewer.ViewReport();
        QCOMPARE(viewer.GetCurrentPageNumber(), 1);
    }

    void zoomScalesThePage()
    {
        CRViewer viewer;
        viewer.resize(900, 700);
        viewer.show();
        viewer.setReportSource(fileList());
        viewer.ViewReport();
        auto* sheet = viewer.pageView()->widget();
        auto* zoomBox = viewer.toolbar()->findChild<QComboBox*>();
        QVERIFY(zoomBox);

        viewer.Zoom(100);
        // Zoom 100 gives the reference width. At 75 the sheet less its 32-pixel border must be
        // three quarters of the paper, within 1 pixel of rounding.
        const int full = sheet->width();
        viewer.Zoom(75);
        QCOMPARE(viewer.zoom(), 75);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("75%"));
        const int paper = full - 32; // less the grey desk around the sheet
        // Example: if full is 832, paper is 800, so at 75% the sheet must be 600 + 32 = 632 wide,
        // give or take 1.
        QVERIFY(qAbs(sheet->width() - 32 - paper * 3 / 4) <= 1);

        // Out-of-range values are clamped: 1000 becomes 400.
        viewer.Zoom(1000);
        QCOMPARE(viewer.zoom(), 400);
        viewer.Zoom(33);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("33%"));

        // Page width follows the window.
        viewer.Zoom(CRViewer::ZoomPageWidth);
        QCOMPARE(zoomBox->currentText(), QStringLiteral("Page Width"));
        // effectiveZoom is the percentage actually applied, which changes with the window while
        // the page-width mode stays set.
        const int narrow = viewer.effectiveZoom();
        viewer.resize(1400, 700);
        // The resize takes effect through the event loop, so pending events are processed before
        // the zoom is read again.
        QCoreApplication::processEvents();
        QVERIFY2(viewer.effectiveZoom() > narrow, qPrintable(QStringLiteral("%1 %2").arg(narrow).arg(viewer.effectiveZoom())));
        QVERIFY(sheet->width() <= viewer.pageView()->viewport()->width());

        // Whole page: the sheet fits the height too.
        zoomBox->setCurrentIndex(zoomBox->findText(QStringLiteral("Whole Page")));
        // setCurrentIndex does not emit activated, which Qt fires only for a user's choice, so the
        // signal is emitted by hand to make the viewer act on the pick.
        emit zoomBox->activated(zoomBox->currentIndex());
        QCOMPARE(viewer.zoom(), int(CRViewer::ZoomWholePage));
        QVERIFY(sheet->height() <= viewer.pageView()->viewport()->height());
    }

    void groupTreeJumpsToTheGroup()
    {
        CRViewer viewer;
        viewer.resize(900, 700);
        viewer.show();
        // The group tree pane starts hidden and appears only when it is turned on.
        QVERIFY(!viewer.groupTree()->isVisible());
        auto report = fileList();
        viewer.setReportSource(report);
        viewer.ViewReport();
        viewer.setDisplayGroupTree(true);
        QVERIFY(viewer.groupTree()->isVisible());
        QCOMPARE(treeTexts(*viewer.groupTree()),
                 (QStringList{QStringLiteral("GR Grennick Survey of Business Owners"), QStringLiteral("  21"), QStringLiteral("  22"),
                              QStringLiteral("  23"), QStringLiteral("GX"), QStringLiteral("  21"), QStringLiteral("TL 2002 Tollaby"),
                              QStringLiteral("  21"), QStringLiteral("  22"), QStringLiteral("  23")}));

        // The page where TL, sector 23 starts; the last group is not on the first page.
        const int tl23 = report->pages()->groups.last().page + 1;
        QVERIFY(tl23 > 2);
        QTreeWidgetItem* tl = viewer.groupTree()->topLevelItem(2);
        // Emitting itemClicked for TL's third child acts as a click on sector 23.
        emit viewer.groupTree()->itemClicked(tl->child(2), 0);
        QCOMPARE(viewer.GetCurrentPageNumber(), tl23);
        // A programme item jumps too: GR starts on page 1.
        emit viewer.groupTree()->itemClicked(viewer.groupTree()->topLevelItem(0), 0);
        QCOMPARE(viewer.GetCurrentPageNumber(), 1);

        // The toolbar's button hides the pane; the switches hide the button and the toolbar.
        QAction* toggle = action(viewer, QStringLiteral("Show or hide the group tree"));
        QVERIFY(toggle && toggle->isChecked() && toggle->isVisible());
        toggle->trigger();
        QVERIFY(!viewer.DisplayGroupTree());
        QVERIFY(!viewer.groupTree()->isVisible());
        // Disabling the group tree hides its toolbar button, not just the pane.
        viewer.setEnableGroupTree(false);
        QVERIFY(!toggle->isVisible());
        viewer.setDisplayToolbar(false);
        QVERIFY(!viewer.toolbar()->isVisible());
    }

    void toolbarPrintsExportsAndAsksForHelp()
    {
        CRViewer viewer;
        viewer.show();
        auto report = fileList();
        viewer.setReportSource(report);
        viewer.ViewReport();

        QSignalSpy help(&viewer, &CRViewer::HelpClicked);
        action(viewer, QStringLiteral("Help"))->trigger();
        QCOMPARE(help.count(), 1);

        TempFolder out;
        // The next save-file dialog is answered with this path. The exported PDF must then load
        // and have one page per viewer page.
        responder.answerText(DialogKind::SaveFile, out.file(QStringLiteral("shown.pdf")));
        action(viewer, QStringLiteral("Export the report to a PDF or CSV file"))->trigger();
        QPdfDocument exported;
        QCOMPARE(exported.load(out.file(QStringLiteral("shown.pdf"))), QPdfDocument::Error::None);
        QCOMPARE(exported.pageCount(), viewer.pageCount());

        // The printer setup answer sends the printer's output to a PDF file, so the printed pages
        // can be counted by loading it.
        responder.answer(DialogKind::PrinterSetup, [&](const DialogRequest& request) {
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(out.file(QStringLiteral("printed.pdf")));
            return DialogReply{};
        });
        action(viewer, QStringLiteral("Print the report"))->trigger();
        QPdfDocument printed;
        QCOMPARE(printed.load(out.file(QStringLiteral("printed.pdf"))), QPdfDocument::Error::None);
        QCOMPARE(printed.pageCount(), viewer.pageCount());

        // A failure in a toolbar command is told in a message box.
        responder.answerText(DialogKind::SaveFile, out.file(QStringLiteral("no/folder/x.pdf")));
        responder.answer(DialogKind::Message, [](const DialogRequest& request) {
            // QVERIFY returns from the function it is in, so it runs inside a void lambda while
            // the answer itself still returns a DialogReply.
            [&] { QVERIFY(request.prompt.startsWith(QLatin1String("The report cannot be written to "))); }();
            return DialogReply{};
        });
        action(viewer, QStringLiteral("Export the report to a PDF or CSV file"))->trigger();
        // No scripted answer is left pending, so both the save dialog and the message box were
        // shown.
        QCOMPARE(responder.pending(), 0);

        // A turned paper shows at once.
        const int before = viewer.pageCount();
        responder.answer(DialogKind::PrinterSetup, [](const DialogRequest& request) {
            request.printer->setPageOrientation(QPageLayout::Landscape);
            return DialogReply{};
        });
        // Printer setup is called on the report, not the viewer. The viewer is expected to
        // repaginate at once: more pages in landscape and a sheet wider than tall.
        report->PrinterSetup();
        QVERIFY(viewer.pageCount() > before);
        QVERIFY(viewer.pageView()->widget()->width() > viewer.pageView()->widget()->height());
    }

    // Tab goes round the toolbar's fields, the group tree and the page, in reading order.
    void tabReachesTheGroupTreeAndThePage()
    {
        CRViewer viewer;
        viewer.resize(900, 700);
        viewer.show();
        viewer.setReportSource(fileList());
        viewer.ViewReport();
        viewer.setDisplayGroupTree(true);
        // The viewer is made the active window so that focus can move between its widgets while
        // tabFaults walks them.
        QApplication::setActiveWindow(&viewer);
        const QStringList faults = test::tabFaults(&viewer);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void viewingWithoutAReportFails()
    {
        CRViewer viewer;
        // With no source ViewReport raises ObjectNotSet. With a first table pointing at a missing
        // file it raises JetFileNotFound and leaves no pages.
        QVERIFY_VBERROR(viewer.ViewReport(), err::ObjectNotSet);
        auto report = fileList();
        report->Database().Tables(1).Location = dir.file(QStringLiteral("Gone.mdb"));
        viewer.setReportSource(report);
        QVERIFY_VBERROR(viewer.ViewReport(), err::JetFileNotFound);
        QCOMPARE(viewer.pageCount(), 0);
    }
};

NELBO_TEST_MAIN(TestCRViewer)
#include "tst_crviewer.moc"
