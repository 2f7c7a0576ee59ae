/*
 * Checks DocumentWindow, which keeps a document's canvas, title and file as properties and builds
 * a frmFootnote form to show them. WEB, REPORT and PDF load a page into webText, while TEXT and
 * RichText put text into rtbText; setDispFile is the call that makes or reuses the form. Tests set
 * the canvas and title before the file, then check the box used, the toolbar buttons each canvas
 * enables, and where the form is placed. Placement is read from and written to the Settings
 * section of the registry in twips, so init deletes that section and gives each test its own
 * DocumentWindow.
 */
#include "platform/browser/webbrowser.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "shell/documentwindow.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"
#include "shell/windowlist.h"
#include "testsupport.h"

#include <QAction>
#include <QMenuBar>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextEdit>
#include <QToolBar>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Registry section for the FootLeft, FootTop, FootWidth and FootHeight placement values.
const QString Settings = QStringLiteral("Settings");

QString stored(const char* key)
{
    // "absent" comes back when the key was never written, which lets the REPORT and FTP tests
    // prove that closing stored nothing.
    return GetSetting(ProgramTitle(), Settings, QString::fromLatin1(key), QStringLiteral("absent"));
}

void writePdf(const QString& path)
{
    // Parent folders are made first. The painter, declared last, is destroyed first and ends the
    // painting when this function returns, which completes the PDF.
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    writer.setTitle(QStringLiteral("Map of Alabama"));
    QPainter painter(&writer);
    painter.drawText(100, 100, QStringLiteral("Alabama"));
}

// The first Save, Print and Preview states of the toolbar.
QList<bool> toolbarState(const frmFootnote& form)
{
    // The order is push-pin, Save, Print, Preview, matching the toolbar column in
    // webCanvases_data.
    return {form.button(QStringLiteral("PushPin"))->isEnabled(), form.button(QStringLiteral("Save"))->isEnabled(),
            form.button(QStringLiteral("Print"))->isEnabled(), form.button(QStringLiteral("Preview"))->isEnabled()};
}

} // namespace

class TestDocumentWindow : public QObject {
    Q_OBJECT

    TempFolder disc;
    // Absolute paths of the files written in initTestCase; pdf is the path of the map file.
    QString page;
    QString pdf;
    QString notes;

    // A document window of its own for each test, as the PDF-maps window makes them.
    std::unique_ptr<DocumentWindow> doc;

    // The main window's work area's top left corner on the screen, as twips turn it into pixels.
    static QPoint workAreaCorner()
    {
        // The corner goes to twips and back, so the same rounding the form's twip arithmetic
        // applies is repeated here and exact position comparisons hold.
        const QPoint corner = MainForm().centralWidget()->mapToGlobal(QPoint(0, 0));
        return {twipsToPixels(pixelsToTwips(corner.x())), twipsToPixels(pixelsToTwips(corner.y()))};
    }

    frmFootnote& open(const QString& canvas, const QString& title, const QString& file)
    {
        // The canvas is set before the file, because the file is read according to the canvas
        // already set; the returned form is the one setDispFile made.
        doc->setDispCanvas(canvas);
        doc->setDispTitle(title);
        doc->setDispFile(file);
        return *doc->form();
    }

private slots:
    void initTestCase()
    {
        AuxilPath = disc.path() + QStringLiteral("/Auxil/");
        disc.write(QStringLiteral("Auxil/Blank.htm"), "<html><body></body></html>");
        page = disc.write(QStringLiteral("Help/Html/contacts.htm"), "<html><title>Contacts</title>Call us</html>");
        notes = disc.write(QStringLiteral("notes.txt"), "Line one\nLine two\n");
        pdf = disc.file(QStringLiteral("Help/Html/Maps/04000US01A.pdf"));
        writePdf(pdf);
        // At 15 twips per pixel, the 800 by 600 main window is 12000 by 9000 twips; the placement
        // tests derive their expected sizes from these numbers.
        MainForm().resize(800, 600); // 12000 by 9000 twips
    }

    void init()
    {
        // Deleting the Settings section makes each test's first document open with the default
        // placement, and a fresh DocumentWindow keeps one test's properties out of the next.
        DeleteSetting(ProgramTitle(), Settings);
        DialogResponder::instance().clear();
        doc = std::make_unique<DocumentWindow>();
    }

    void cleanup()
    {
        // The form may already be gone, either closed by the test or never made; the pending check
        // fails any test that queued a dialog answer it never used.
        if (doc->form())
            doc->form()->close();
        QCOMPARE(DialogResponder::instance().pending(), 0);
    }

    // --- canvases ---
    void canvasIsStoredUpperCased()
    {
        doc->setDispCanvas(QStringLiteral("web"));
        // The canvas is kept upper-cased, so "Report" in mixed case later still selects the REPORT
        // behaviour.
        QCOMPARE(doc->DispCanvas(), QStringLiteral("WEB"));
        QVERIFY(!doc->form()); // setting the canvas makes no window
    }

    void webCanvases_data()
    {
        QTest::addColumn<QString>("canvas");
        QTest::addColumn<QList<bool>>("toolbar"); // push-pin, save, print, preview
        // All three web canvases enable the push-pin, Save and Print; only PDF disables Preview.
        QTest::newRow("web") << "WEB" << QList<bool>{true, true, true, true};
        QTest::newRow("report") << "Report" << QList<bool>{true, true, true, true};
        QTest::newRow("pdf") << "PDF" << QList<bool>{true, true, true, false};
    }
    void webCanvases()
    {
        QFETCH(QString, canvas);
        QFETCH(QList<bool>, toolbar);
        const QString file = canvas == QLatin1String("PDF") ? pdf : page;
        frmFootnote& form = open(canvas, QStringLiteral("A title"), file);
        QVERIFY(!form.isVisible()); // made hidden by DispFile
        doc->Show();
        QVERIFY(test::waitActive(&form)); // activation sets the toolbar
        QVERIFY(form.webText->isVisible());
        QVERIFY(!form.rtbText->isVisible());
        QCOMPARE(form.webText->LocationPath(), file);
        QCOMPARE(form.windowTitle(), QStringLiteral("A title"));
        QCOMPARE(toolbarState(form), toolbar);
        // Every web canvas tags the form "Notes". The canvas keeps a 100-twip margin left and
        // right and starts 500 twips down with 100 below, so its width is the form's minus 200
        // twips and its height minus 600.
        QCOMPARE(WindowTag(&form), QStringLiteral("Notes"));
        // The canvas fills the window below the toolbar.
        QCOMPARE(form.webText->geometry(),
                 QRect(twipsToPixels(100), twipsToPixels(500), twipsToPixels(pixelsToTwips(form.width()) - 200),
                       twipsToPixels(pixelsToTwips(form.height()) - 600)));
    }

    void missingPageShowsTheBlankPage()
    {
        frmFootnote& form = open(QStringLiteral("WEB"), QStringLiteral("Missing"), disc.file(QStringLiteral("no.htm")));
        // A missing page falls back to Blank.htm in the AuxilPath set by initTestCase, while the
        // title is still applied.
        QCOMPARE(form.webText->LocationPath(), AuxilPath + QStringLiteral("Blank.htm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Missing"));
    }

    void textCanvases_data()
    {
        QTest::addColumn<QString>("canvas");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("fillsWindow");
        // The same absolute file written with backslashes, to show that the TEXT canvas reads a
        // file named the Windows way; the next row's lower-case "text" is accepted too.
        const QString windowsStyle = QString(notes).replace(QLatin1Char('/'), QLatin1Char('\\'));
        QTest::newRow("text file by backslash path") << "TEXT" << windowsStyle << "Line one\nLine two\n" << true;
        QTest::newRow("text file by absolute path") << "text" << notes << "Line one\nLine two\n" << true;
        // A string that is not an existing file is shown as the text itself, slash included;
        // RichText shows "a\b" as written.
        QTest::newRow("plain text") << "TEXT" << "Withheld / suppressed" << "Withheld / suppressed" << true;
        QTest::newRow("rich text with a backslash") << "RichText" << "a\\b" << "a\\b" << false;
    }
    void textCanvases()
    {
        QFETCH(QString, canvas);
        QFETCH(QString, file);
        QFETCH(QString, shown);
        QFETCH(bool, fillsWindow);
        frmFootnote& form = open(canvas, QStringLiteral("Footnote: 1"), file);
        doc->Show();
        QVERIFY(form.rtbText->isVisible());
        QVERIFY(!form.webText->isVisible());
        QCOMPARE(form.rtbText->toPlainText(), shown);
        QVERIFY(form.rtbText->isReadOnly());
        // Only the TEXT canvas is laid out; other canvases keep the box's designed place.
        const QRect design(0, twipsToPixels(660), twipsToPixels(2715), twipsToPixels(1935));
        // The designed place is 0, 660 twips down, 2715 by 1935 twips; a TEXT box laid out to fill
        // the window ends up anywhere else, so the check is only whether it moved.
        QCOMPARE(form.rtbText->geometry() != design, fillsWindow);
    }

    void missingTextFileGoesToTheCaller()
    {
        doc->setDispCanvas(QStringLiteral("TEXT"));
        try {
            // This string is taken as a file name, and because no such file exists setDispFile
            // throws a VbError numbered FileNotFound to its caller instead of showing anything.
            doc->setDispFile(QStringLiteral("C:\\no\\such.txt"));
            QFAIL("no error");
        } catch (const VbError& error) {
            QCOMPARE(error.number(), err::FileNotFound);
        }
    }

    // --- toolbar ---
    void textCanvasToolbarPrintsTheText()
    {
        frmFootnote& form = open(QStringLiteral("TEXT"), QStringLiteral("Note"), QStringLiteral("Printed words"));
        // The form is never shown here, so setToolbarButtons is called directly to get the state
        // activation would set: for TEXT, push-pin and Print on, Save and Preview off.
        form.setToolbarButtons();
        QCOMPARE(toolbarState(form), (QList<bool>{true, false, true, false}));
        const QString out = disc.file(QStringLiteral("printed.pdf"));
        // Printing goes to a PDF file so the result can be checked by its size; where no default
        // printer exists, a printer setup dialog appears and is confirmed here.
        form.textPrinter().setOutputFormat(QPrinter::PdfFormat);
        form.textPrinter().setOutputFileName(out);
        if (QPrinterInfo::defaultPrinter().isNull())
            DialogResponder::instance().answer(DialogKind::PrinterSetup, DialogReply{}); // the PDF file aimed at, confirmed
        form.button(QStringLiteral("PushPin"))->trigger(); // prints like Print, never pins
        QVERIFY(QFileInfo(out).size() > 0);
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void pushPinKeepsTheWindowOnTop()
    {
        frmFootnote& form = open(QStringLiteral("WEB"), QStringLiteral("Pinned"), page);
        doc->Show();
        // Changing window flags hides a Qt window, so the form must show itself again after the
        // push-pin sets Qt::WindowStaysOnTopHint; a second press clears the flag.
        form.button(QStringLiteral("PushPin"))->trigger();
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.isVisible());
        form.button(QStringLiteral("PushPin"))->trigger();
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void saveAndUnknownButtons()
    {
        frmFootnote& form = open(QStringLiteral("WEB"), QStringLiteral("Save me"), page);
        const QString copy = disc.file(QStringLiteral("copy.htm"));
        // The save dialog is answered with a path and the page is copied there; the unknown button
        // then shows a message whose prompt is "nothing", answered with OK.
        DialogResponder::instance().answerText(DialogKind::SaveFile, copy);
        form.button(QStringLiteral("Save"))->trigger();
        QVERIFY(QFile::exists(copy));
        DialogResponder::instance().answerButton(vbOK);
        form.tbFootnote_ButtonClick(QStringLiteral("Other"));
        QCOMPARE(DialogResponder::instance().shown().last().prompt, QStringLiteral("nothing"));
    }

    // --- placement ---
    // The first document ever opens over the main window's work area, below its menu bar,
    // half as wide as the main window (never narrower than 4000 twips).
    void firstDocumentEverUsesTheDefaults_data()
    {
        // Widths traced: 800 px is 12000 twips, and half is 6000; 400 px is 6000 twips, and half
        // is 3000, under the 4000 floor, so 4000 twips is used.
        QTest::addColumn<QSize>("mainSize");
        QTest::addColumn<int>("width");
        QTest::newRow("wide main window: half its width") << QSize(800, 600) << twipsToPixels(6000);
        QTest::newRow("narrow main window: 4000 twips") << QSize(400, 600) << twipsToPixels(4000);
    }
    void firstDocumentEverUsesTheDefaults()
    {
        QFETCH(QSize, mainSize);
        QFETCH(int, width);
        MainForm().resize(mainSize);
        MainForm().show();
        test::settle();
        frmFootnote& form = open(QStringLiteral("WEB"), QStringLiteral("First"), page);
        // The main window gets back its usual size for later checks; the form's height is 80% of
        // the 9000-twip main height, 7200 twips, in both rows.
        MainForm().resize(800, 600);
        QCOMPARE(form.pos(), workAreaCorner());
        // The form's top, in screen coordinates, lies at or below the bottom edge of the main menu
        // bar.
        QVERIFY(form.y() >= MainForm().menuBar()->mapToGlobal(QPoint(0, MainForm().menuBar()->height())).y());
        QCOMPARE(form.size(), QSize(width, twipsToPixels(9000 * 0.8)));
    }

    void placementComesFromTheRegistryAndGoesBack()
    {
        const QString title = ProgramTitle();
        // Stored values are twips: at 15 twips per pixel 1500, 6000 and 4500 become 100, 400 and
        // 300 pixels, and FootTop "abc" reads as 0, giving the rectangle (100, 0, 400, 300).
        SaveSetting(title, Settings, QStringLiteral("FootLeft"), QStringLiteral("1500"));
        SaveSetting(title, Settings, QStringLiteral("FootTop"), QStringLiteral("abc")); // not a number: 0
        SaveSetting(title, Settings, QStringLiteral("FootWidth"), QStringLiteral("6000"));
        SaveSetting(title, Settings, QStringLiteral("FootHeight"), QStringLiteral("4500"));
        frmFootnote& form = open(QStringLiteral("PDF"), QStringLiteral("Map"), pdf);
        QCOMPARE(form.geometry(), QRect(100, 0, 400, 300));

        // A second document in the open window keeps its place and size.
        form.move(30, 45);
        // Changing canvas and file on an open form reuses that form and leaves its position alone.
        doc->setDispCanvas(QStringLiteral("WEB"));
        doc->setDispFile(page);
        QCOMPARE(form.pos(), QPoint(30, 45));
        form.close();
        // Closing writes the placement back in twips: the move to (30, 45) becomes 450 and 675,
        // while the untouched size stays 6000 by 4500.
        QCOMPARE(stored("FootLeft"), QStringLiteral("450"));
        QCOMPARE(stored("FootTop"), QStringLiteral("675"));
        QCOMPARE(stored("FootWidth"), QStringLiteral("6000"));
        QCOMPARE(stored("FootHeight"), QStringLiteral("4500"));

        // The properties outlive the window; the next document makes it anew from the registry.
        QVERIFY(!doc->form());
        QCOMPARE(doc->DispTitle(), QStringLiteral("Map"));
        // Only the file is set here; the kept canvas and title make a new form, placed from the
        // values just saved.
        doc->setDispFile(page);
        QCOMPARE(doc->form()->pos(), QPoint(30, 45));
    }

    void reportOpensAtTheCornerAndIsNotSaved()
    {
        frmFootnote& form = open(QStringLiteral("REPORT"), QStringLiteral("List of files"), page);
        // REPORT ignores the stored placement and opens at the work-area corner at 95% of the main
        // window, 11400 by 8550 twips or 760 by 570 pixels; closing it writes no placement.
        QCOMPARE(form.geometry(), QRect(workAreaCorner(), QSize(twipsToPixels(12000 * 0.95), twipsToPixels(9000 * 0.95))));
        form.move(50, 50);
        form.close();
        QCOMPARE(stored("FootLeft"), QStringLiteral("absent"));
    }

    void ftpPageOpensMaximisedAndIsNotSaved()
    {
        // The page named data_ftp.htm opens maximised, and closing it leaves the stored size
        // untouched.
        const QString ftp = disc.write(QStringLiteral("Help/Html/data_ftp.htm"), "<html>ftp</html>");
        frmFootnote& form = open(QStringLiteral("WEB"), QStringLiteral("Downloads"), ftp);
        doc->Show();
        QVERIFY(form.isMaximized());
        form.close();
        QCOMPARE(stored("FootWidth"), QStringLiteral("absent"));
    }

    void sharedInstance()
    {
        // Footnote() hands out one shared DocumentWindow. After its form is closed, form() is
        // polled until it turns null, while the title survives for the next document.
        Footnote().setDispCanvas(QStringLiteral("TEXT"));
        Footnote().setDispTitle(QStringLiteral("Flag symbol: D"));
        Footnote().setDispFile(QStringLiteral("Withheld"));
        QVERIFY(Footnote().form());
        QCOMPARE(&Footnote(), &Footnote());
        Footnote().form()->close();
        NELBO_TRY_VERIFY(!Footnote().form());
        QCOMPARE(Footnote().DispTitle(), QStringLiteral("Flag symbol: D"));
    }
};

NELBO_TEST_MAIN(TestDocumentWindow)
#include "tst_documentwindow.moc"
