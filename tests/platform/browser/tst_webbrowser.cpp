/*
 * Tests the WebBrowser pane. It checks how addresses are sorted into kinds, how local paths are
 * found regardless of case, and how page bytes are decoded; it then covers navigation to pages,
 * PDFs, pictures, text, missing files and web addresses, and saving, printing and previewing
 * through ExecWB. Each test builds its own Pages folder and WebBrowser, and canvasOf and pdfViewOf
 * find the child widget that shows the document. Dialogs are answered through the shared
 * DialogResponder, which init clears and cleanup requires to hold no pending answers. For the
 * whole test case, http and https addresses handed to QDesktopServices land in external through
 * openUrl.
 */
#include "platform/browser/documentkind.h"
#include "platform/browser/pagetext.h"
#include "platform/browser/webbrowser.h"
#include "platform/win/dialogresponder.h"
#include "testsupport.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTextBrowser>

using namespace nelbo;
using nelbo::test::TempFolder;

namespace {

// A 1x1 GIF picture.
const QByteArray kGif = QByteArray::fromHex("474946383961" "01000100" "800000" "000000ffffff"
                                            "21f90401000000002c" "000000000100010000" "02024401003b");

// Encodes a 4x3 red image as PNG in memory; the 4x3 size is what the tests later check to prove
// that this very picture was loaded.
QByteArray pngPicture()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes a PDF with the given number of pages into memory; isPdfFile and the page counts expected
// by the print and preview tests rest on this count.
QByteArray pdfDocument(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // The title is what LocationName reports while the PDF is shown.
    writer.setTitle(QStringLiteral("State Map"));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // QPdfWriter already starts on a first page, so a new page begins only before the second
        // and later ones; with pages = 2 this gives exactly two pages.
        if (page > 1)
            writer.newPage();
        painter.drawText(200, 400, QStringLiteral("Map page %1").arg(page));
    }
    // Ending the painter finishes the PDF in the buffer, so the returned bytes form a complete
    // document.
    painter.end();
    return bytes;
}

// The pages of a small help folder, as a disc copied from Windows has them: mixed case,
// links and pictures named in another case, ANSI text.
struct Pages {
    // Under a folder of that name inside the temporary one, when one is given.
    explicit Pages(const QString& under = {}) : base(under.isEmpty() ? QString() : under + QLatin1Char('/')) {}
    // Declared first so the folder exists before the file members below are initialized, since
    // members are initialized in declaration order.
    TempFolder dir;
    // Prefix for every file written here; it is declared before the file members because their
    // initializers read it.
    QString base;
    // The page asks for its picture with a backslash and in another case, and its links name
    // OTHER.HTM and maps/st01.pdf in cases other than the files written below, so following them
    // needs a lookup that ignores case.
    QString page = dir.write(base + QStringLiteral("Html/Page.htm"),
                             "<html><head><title>Reading a Table</title></head><body>"
                             "<h1>Tables</h1><img src=\"Images\\LOGO.PNG\">"
                             "<a href=\"OTHER.HTM#part2\">other</a> <a href=\"maps/st01.pdf\">map</a>"
                             "<p>caf\xe9 \x93quoted\x94</p></body></html>");
    // Holds the part2 anchor that the links with a fragment point to.
    QString other = dir.write(base + QStringLiteral("Html/other.htm"),
                              "<html><head><title>Other page</title></head><body><a name=\"part2\">x</a></body></html>");
    // Written in lower case, while the page asks for Images\LOGO.PNG.
    QString logo = dir.write(base + QStringLiteral("Html/images/logo.png"), pngPicture());
    // Written in upper case with two pages, while the page links to maps/st01.pdf.
    QString pdf = dir.write(base + QStringLiteral("Html/Maps/ST01.PDF"), pdfDocument(2));
    QString gif = dir.write(base + QStringLiteral("Html/Maps/ST02a.gif"), kGif);
    // Ends in CRLF, which the text test trims away before comparing.
    QString text = dir.write(base + QStringLiteral("Html/readme.txt"), "plain words\r\n");
};

// The first QTextBrowser child, which shows pages, pictures and text; tests compare currentWidget
// against it to learn which view is showing.
QTextBrowser* canvasOf(WebBrowser& browser)
{
    return browser.findChild<QTextBrowser*>();
}

// Null until a PDF has been shown, as pdfShowsInThePdfView checks.
QPdfView* pdfViewOf(WebBrowser& browser)
{
    return browser.findChild<QPdfView*>();
}

// The picture the page loaded for src, as the page's layout decoded it.
QImage loadedPicture(QTextBrowser* canvas, const QUrl& src)
{
    // The document's resource may be raw bytes, a QPixmap or a QImage, so each form is turned into
    // a QImage; when no resource is found, the last conversion gives a null image.
    const QVariant resource = canvas->document()->resource(QTextDocument::ImageResource, src);
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    if (resource.typeId() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    return resource.value<QImage>();
}

bool isPdfFile(const QString& path, int pages)
{
    // True only when QtPdf loads the file without error and finds exactly the expected page count.
    QPdfDocument document;
    return document.load(path) == QPdfDocument::Error::None && document.pageCount() == pages;
}

} // namespace

// Each slot makes its own Pages and WebBrowser, so no test depends on another's files or
// navigation; only external and the responder's queue outlive a test, and init resets both.
class TestWebBrowser : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // Filled by openUrl; tests compare it to show that web addresses leave the pane instead of
    // showing in it.
    QList<QUrl> external;

public slots:
    // Web addresses handed to the desktop land here.
    void openUrl(const QUrl& url) { external.append(url); }

private slots:
    void initTestCase()
    {
        // Routes http and https to this object's openUrl slot, so no outside browser opens during
        // the run; other schemes such as mailto are not routed here.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "openUrl");
    }
    void cleanupTestCase()
    {
        // Removes the handlers before this object goes away, so nothing calls it afterwards.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void init()
    {
        responder.clear();
        external.clear();
    }
    // A test that leaves a dialog answer pending fails here, which catches an expected dialog that
    // never came up.
    void cleanup() { QCOMPARE(responder.pending(), 0); }

    // --- addresses ---
    void kindOfAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind");
        // Empty, blanks-only and about:blank addresses all mean the blank page.
        QTest::newRow("empty") << "" << int(DocumentKind::Blank);
        QTest::newRow("blanks") << "  " << int(DocumentKind::Blank);
        QTest::newRow("about:blank") << "about:blank" << int(DocumentKind::Blank);
        QTest::newRow("htm") << "/d/Html/a.htm" << int(DocumentKind::Html);
        // The extension is matched without regard to case and with the fragment ignored.
        QTest::newRow("HTML with fragment") << "/d/a.HTML#top" << int(DocumentKind::Html);
        QTest::newRow("PDF in capitals") << "/d/Maps/ST01.PDF" << int(DocumentKind::Pdf);
        QTest::newRow("gif") << "/d/Maps/ST01a.gif" << int(DocumentKind::Image);
        QTest::newRow("jpg") << "/d/vkd_logo.JPG" << int(DocumentKind::Image);
        QTest::newRow("txt") << "/d/notes.txt" << int(DocumentKind::Text);
        QTest::newRow("file url") << "file:///d/a.htm" << int(DocumentKind::Html);
        QTest::newRow("LocationURL form") << "file:////d/a.pdf" << int(DocumentKind::Pdf);
        // Any scheme other than file, mailto included, counts as External.
        QTest::newRow("http") << "http://www.example.gov/econ/" << int(DocumentKind::External);
        QTest::newRow("https page") << "HTTPS://www.example.gov/a.htm" << int(DocumentKind::External);
        QTest::newRow("mailto") << "mailto:help@example.gov" << int(DocumentKind::External);
    }
    void kindOfAddress()
    {
        QFETCH(QString, address);
        QFETCH(int, kind);
        QCOMPARE(int(documentKindOf(address)), kind);
    }

    void localPathsResolveWithoutRegardToCase()
    {
        Pages p;
        // Every folder and file name here differs in case from what was written, yet the path as
        // written on disk comes back.
        QCOMPARE(localPathOf(p.dir.file(QStringLiteral("HTML/MAPS/st01.pdf"))), p.pdf);
        // A relative path with backslashes is resolved against a base folder that is itself given
        // in the wrong case.
        QCOMPARE(localPathOf(QStringLiteral("Maps\\st01.pdf"), p.dir.file(QStringLiteral("html"))), p.pdf);
        QCOMPARE(localPathOf(QStringLiteral("file:///") + p.pdf), p.pdf);
        QCOMPARE(localPathOf(QStringLiteral("file:///") + p.pdf.mid(1)), p.pdf);
        // LocationURL's form takes the path as it stands: "%41" is part of the name, not an "A".
        const QString odd = p.dir.write(QStringLiteral("Html/a b%41.htm"));
        QCOMPARE(localPathOf(QStringLiteral("file:///") + odd), odd);
        // A path that matches no file comes back unchanged rather than empty.
        const QString missing = p.dir.file(QStringLiteral("Html/none.htm"));
        QCOMPARE(localPathOf(missing), missing);
    }

    // A disc copied to "Disc #2" and the like: a plain path, a path with an anchor, a file URL
    // and LocationURL's form each reach the page, its picture and its links.
    void namesThatAddressesEncode_data()
    {
        QTest::addColumn<QString>("folder");
        // Each name holds a character a URL parser would treat specially: # would start a
        // fragment, % and %41 look like escapes, and ? would start a query; blanks and non-ASCII
        // letters would be percent-encoded.
        QTest::newRow("#") << "Disc #2";
        QTest::newRow("%") << "Disc 100%";
        QTest::newRow("%41") << "Disc %41";
        QTest::newRow("?") << "Which disc?";
        QTest::newRow("blanks") << "My  disc copy";
        QTest::newRow("non-ASCII") << QStringLiteral("Donn\u00e9es \u0160t\u011bp\u00e1n");
        // The folder name ends in what looks like the part2 anchor that the page's own link uses.
        QTest::newRow("# and an anchor-like tail") << "Disc #part2";
    }
    void namesThatAddressesEncode()
    {
        QFETCH(QString, folder);
        Pages p(folder);
        // Ensures the odd folder name really is part of the path, so the characters are actually
        // exercised.
        QVERIFY(p.page.contains(folder));
        WebBrowser browser;
        // Five spellings of one page: the plain path, the path with #part2, FileAddress without
        // and with a fragment, and the LocationURL form; each must arrive at the same file.
        const QStringList addresses{p.page, p.page + QStringLiteral("#part2"), FileAddress(p.page),
                                    FileAddress(p.page, QStringLiteral("part2")), QStringLiteral("file:///") + p.page};
        for (const QString& address : addresses) {
            browser.Navigate(address);
            // QVERIFY2 is used so that a failure names the address that went wrong and where it
            // led.
            QVERIFY2(browser.LocationPath() == p.page, qPrintable(address + QStringLiteral(" -> ") + browser.LocationPath()));
            QCOMPARE(browser.LocationName(), QStringLiteral("Reading a Table"));
        }
        QCOMPARE(documentKindOf(p.page), DocumentKind::Html);
        // Only FileAddress carries a fragment apart from the path; a plain path whose folder holds
        // # yields none.
        QCOMPARE(fragmentOf(p.page), QString());
        QCOMPARE(fragmentOf(FileAddress(p.page, QStringLiteral("part2"))), QStringLiteral("part2"));
        // The backslash picture name still resolves inside the odd folder.
        QCOMPARE(loadedPicture(canvasOf(browser), QUrl(QStringLiteral("Images\\LOGO.PNG"))).size(), QSize(4, 3));
        // Emitting anchorClicked stands in for the user clicking the page's link.
        emit canvasOf(browser)->anchorClicked(QUrl(QStringLiteral("OTHER.HTM#part2")));
        QCOMPARE(browser.LocationPath(), p.other);
        browser.Navigate(p.pdf);
        QCOMPARE(browser.currentWidget(), pdfViewOf(browser));
        // Navigating to the LocationURL of a PDF must lead back to the same PDF.
        browser.Navigate(browser.LocationURL());
        QCOMPARE(browser.LocationPath(), p.pdf);
        // A page that is not there is named whole.
        const QString missing = p.dir.file(folder + QStringLiteral("/Html/gone.htm"));
        browser.Navigate(missing);
        QCOMPARE(browser.LocationPath(), missing);
        QVERIFY(canvasOf(browser)->toPlainText().simplified().contains(missing.simplified()));
    }

    void pagesDecode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The expected text, which every row must decode to; it holds characters outside ASCII,
        // curly quotes among them.
        const QString cafe = QStringLiteral("caf\u00e9 \u201cq\u201d \u20ac");
        // Bytes that are not valid UTF-8 and come without a charset are read as Windows-1252.
        QTest::newRow("ANSI without charset") << QByteArray("caf\xe9 \x93q\x94 \x80") << cafe;
        QTest::newRow("UTF-8 without charset") << cafe.toUtf8() << cafe;
        // The byte order mark is dropped, not kept as a character.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf") + cafe.toUtf8() << cafe;
        // A declared Latin-1 charset is read as Windows-1252, so bytes in the range Latin-1 gives
        // to control codes still become curly quotes.
        QTest::newRow("declared Latin-1 read as Windows-1252")
            << QByteArray("<meta charset=\"iso-8859-1\">\x93q\x94") << QStringLiteral("<meta charset=\"iso-8859-1\">\u201cq\u201d");
        // A declared UTF-8 charset does not win over bytes that are not valid UTF-8; they are read
        // as ANSI text.
        QTest::newRow("declared UTF-8 but ANSI bytes")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\xe9")
            << QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\u00e9");
    }
    void pagesDecode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodePageText(bytes), text);
    }

    // --- navigation ---
    void htmlPageShowsWithItsPictureAndTitle()
    {
        Pages p;
        WebBrowser browser;
        // The spy is set up before Navigate so that the signal sent during navigation is counted.
        QSignalSpy complete(&browser, &WebBrowser::DocumentComplete);
        browser.Navigate(p.page);
        QCOMPARE(browser.LocationName(), QStringLiteral("Reading a Table"));
        QCOMPARE(browser.LocationURL(), QStringLiteral("file:///") + p.page);
        // Navigate finishes before it returns: the signal has fired exactly once, carrying
        // LocationURL.
        QCOMPARE(complete.size(), 1);
        QCOMPARE(complete.at(0).at(0).toString(), browser.LocationURL());
        QTextBrowser* canvas = canvasOf(browser);
        QCOMPARE(browser.currentWidget(), canvas);
        QVERIFY(canvas->toPlainText().contains(QStringLiteral("caf\u00e9 \u201cquoted\u201d")));
        // The picture named "Images\LOGO.PNG" is found as images/logo.png beside the page.
        QCOMPARE(loadedPicture(canvas, QUrl(QStringLiteral("Images\\LOGO.PNG"))).size(), QSize(4, 3));
    }

    void locationUrlLessEightCharactersIsThePath()
    {
        Pages p;
        WebBrowser browser;
        for (const QString& file : {p.page, p.pdf, p.gif}) {
            browser.Navigate(file);
            const QString path = browser.LocationURL().mid(8);
            QCOMPARE(path, file);
            QVERIFY(QFileInfo(path).isAbsolute());
            // The form reads back: navigating to it shows the same file.
            browser.Navigate(browser.LocationURL());
            QCOMPARE(browser.LocationPath(), file);
        }
    }

    void pdfShowsInThePdfView()
    {
        Pages p;
        WebBrowser browser;
        QVERIFY(!pdfViewOf(browser)); // made only for a PDF
        // A lower-case name is asked for an upper-case file; the PDF is still found, and
        // LocationPath reports the name on disk.
        browser.Navigate(p.dir.file(QStringLiteral("Html/maps/st01.pdf")));
        QVERIFY(pdfViewOf(browser));
        QCOMPARE(browser.currentWidget(), pdfViewOf(browser));
        QCOMPARE(pdfViewOf(browser)->document()->pageCount(), 2);
        QCOMPARE(browser.LocationPath(), p.pdf);
        // A PDF's LocationName is the title stored in the document.
        QCOMPARE(browser.LocationName(), QStringLiteral("State Map"));
        // Back to a page: the page canvas shows again.
        browser.Navigate(p.other);
        QCOMPARE(browser.currentWidget(), canvasOf(browser));
    }

    void picturesAndTextShowInThePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        // Pictures and plain text both show in the page canvas rather than in a view of their own.
        QTest::newRow("gif") << "Html/Maps/ST02a.gif" << true;
        QTest::newRow("png") << "Html/images/logo.png" << true;
        QTest::newRow("txt") << "Html/readme.txt" << false;
    }
    void picturesAndTextShowInThePage()
    {
        QFETCH(QString, name);
        QFETCH(bool, picture);
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.dir.file(name));
        QTextBrowser* canvas = canvasOf(browser);
        QCOMPARE(browser.currentWidget(), canvas);
        // These files have no title, so LocationName falls back to the file name.
        QCOMPARE(browser.LocationName(), QFileInfo(name).fileName());
        if (picture) {
            // The picture is looked up in the canvas by the file's own URL.
            QVERIFY(!loadedPicture(canvas, QUrl::fromLocalFile(p.dir.file(name))).isNull());
        } else {
            // Trimmed because the file ends in CRLF.
            QCOMPARE(canvas->toPlainText().trimmed(), QStringLiteral("plain words"));
        }
    }

    void emptyAddressBlanksThePane()
    {
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.pdf);
        // The spy starts after the PDF has been shown, so only the blank navigation is counted.
        QSignalSpy complete(&browser, &WebBrowser::DocumentComplete);
        browser.Navigate(QString());
        QCOMPARE(browser.LocationURL(), QString());
        QCOMPARE(browser.LocationName(), QString());
        QCOMPARE(browser.currentWidget(), canvasOf(browser));
        QVERIFY(canvasOf(browser)->toPlainText().isEmpty());
        // Blanking the pane still completes exactly once.
        QCOMPARE(complete.size(), 1);
        // Nothing to save or print: no dialog comes up.
        QVERIFY(!browser.ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT));
        QVERIFY(!browser.ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT));
        QVERIFY(!browser.ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER));
    }

    void missingFileSaysSoInThePane()
    {
        Pages p;
        WebBrowser browser;
        const QString missing = p.dir.file(QStringLiteral("Html/gone.htm"));
        browser.Navigate(missing);
        QCOMPARE(browser.LocationPath(), missing);
        // The pane reports the missing file in its own text, and LocationPath still names the
        // file.
        QVERIFY(canvasOf(browser)->toPlainText().contains(QStringLiteral("cannot be found")));
    }

    void webAddressesGoToTheDesktop()
    {
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.page);
        // The web address is handed to QDesktopServices, where openUrl catches it, and the pane
        // stays on the previous page.
        browser.Navigate(QStringLiteral("http://www.example.gov/econ/"));
        QCOMPARE(external, QList<QUrl>{QUrl(QStringLiteral("http://www.example.gov/econ/"))});
        QCOMPARE(browser.LocationPath(), p.page);
    }

    void linksNavigateInsideThePane()
    {
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.page);
        QTextBrowser* canvas = canvasOf(browser);
        // A link given in another case and with a fragment opens the other page.
        emit canvas->anchorClicked(QUrl(QStringLiteral("OTHER.HTM#part2")));
        QCOMPARE(browser.LocationPath(), p.other);
        QCOMPARE(browser.LocationName(), QStringLiteral("Other page"));

        browser.Navigate(p.page);
        // A relative PDF link in the wrong case switches the pane to the PDF view.
        emit canvas->anchorClicked(QUrl(QStringLiteral("maps/st01.pdf")));
        QCOMPARE(browser.currentWidget(), pdfViewOf(browser));
        QCOMPARE(browser.LocationPath(), p.pdf);

        browser.Navigate(p.page);
        // A link that is only a fragment keeps the same page.
        emit canvas->anchorClicked(QUrl(QStringLiteral("#part2")));
        QCOMPARE(browser.LocationPath(), p.page);
        // An https link goes to the desktop: external gains exactly one entry and the pane keeps
        // the page.
        emit canvas->anchorClicked(QUrl(QStringLiteral("https://www.example.gov/")));
        QCOMPARE(browser.LocationPath(), p.page);
        QCOMPARE(external.size(), 1);
    }

    // --- save, print, preview ---
    void saveAsCopiesTheShownFile()
    {
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.pdf);
        TempFolder out;
        // No extension typed: the shown file's is added.
        responder.answer(DialogKind::SaveFile, [&](const DialogRequest&) {
            DialogReply reply;
            reply.text = out.file(QStringLiteral("copy"));
            return reply;
        });
        QVERIFY(browser.ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT));
        QVERIFY(isPdfFile(out.file(QStringLiteral("copy.PDF")), 2));
        // For a PDF, the dialog offers a PDF filter followed by all files.
        QCOMPARE(responder.shown().last().prompt, QStringLiteral("PDF Files|*.pdf|All Files|*"));

        browser.Navigate(p.page);
        // A page is saved byte for byte as the file on disk, which the comparison below checks.
        responder.answerText(DialogKind::SaveFile, out.file(QStringLiteral("page.htm")));
        QVERIFY(browser.ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT));
        QFile saved(out.file(QStringLiteral("page.htm")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QFile original(p.page);
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), original.readAll());

        // When the dialog is cancelled, ExecWB returns false.
        responder.answerCancel(DialogKind::SaveFile);
        QVERIFY(!browser.ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT));
    }

    void saveAsFailureIsReported()
    {
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.page);
        // The folder does not exist, so the copy fails; the OK answer is queued for the message
        // that reports it.
        responder.answerText(DialogKind::SaveFile, p.dir.file(QStringLiteral("no/such/folder/x.htm")));
        responder.answerButton(vbOK);
        QVERIFY(!browser.ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT));
        QVERIFY(responder.shown().last().prompt.startsWith(QStringLiteral("The file could not be saved as ")));
    }

    void printsPagesAndPdfDocumentsToAPdfPrinter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::newRow("html page") << "Html/Page.htm" << 1;
        QTest::newRow("pdf document") << "Html/Maps/ST01.PDF" << 2;
        QTest::newRow("picture") << "Html/Maps/ST02a.gif" << 1;
    }
    void printsPagesAndPdfDocumentsToAPdfPrinter()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        Pages p;
        TempFolder out;
        WebBrowser browser;
        browser.Navigate(p.dir.file(name));

        // Default option: the print dialog, where the user picks a PDF file as the printer.
        const QString viaDialog = out.file(QStringLiteral("dialog.pdf"));
        // The setup dialog is answered by pointing the printer it was handed at a PDF file.
        responder.answer(DialogKind::PrinterSetup, [&](const DialogRequest& r) {
            r.printer->setOutputFormat(QPrinter::PdfFormat);
            r.printer->setOutputFileName(viaDialog);
            return DialogReply{};
        });
        QVERIFY(browser.ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT));
        // The page count shows that the PDF printed page for page, while a page or a picture
        // prints on one page.
        QVERIFY(isPdfFile(viaDialog, pages));

        // Without prompting: straight to the printer as last set up.
        const QString direct = out.file(QStringLiteral("direct.pdf"));
        // DONTPROMPTUSER uses the browser's printer as the dialog above left it, in PDF format,
        // with only the file name changed.
        browser.printer().setOutputFileName(direct);
        QVERIFY(browser.ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER));
        QVERIFY(isPdfFile(direct, pages));

        responder.answerCancel(DialogKind::PrinterSetup);
        // When the print dialog is cancelled, ExecWB returns false.
        QVERIFY(!browser.ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_PROMPTUSER));
    }

    void landscapePdfPagesAreTurnedToFitThePaper()
    {
        TempFolder dir;
        QByteArray bytes;
        {
            // At the end of this scope the painter and then the writer are destroyed, which
            // finishes the PDF in bytes before it is written to disk.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageOrientation(QPageLayout::Landscape);
            QPainter painter(&writer);
            // The whole landscape page is black, so how much of the printed sheet it covers shows
            // how it was fitted.
            painter.fillRect(QRect(0, 0, writer.width(), writer.height()), Qt::black);
        }
        const QString landscape = dir.write(QStringLiteral("wide.pdf"), bytes);
        WebBrowser browser;
        browser.Navigate(landscape);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.file(QStringLiteral("out.pdf")));
        // Portrait paper for a landscape page.
        printer.setPageOrientation(QPageLayout::Portrait);
        QVERIFY(browser.printTo(printer));
        // The black page fills most of the portrait paper, which it would not if left unturned.
        QPdfDocument printed;
        QCOMPARE(printed.load(dir.file(QStringLiteral("out.pdf"))), QPdfDocument::Error::None);
        const QSizeF paper = printed.pagePointSize(0);
        QVERIFY(paper.height() > paper.width());
        // Rendered at a quarter of the point size to keep the pixel count small; a 595x842-point
        // sheet becomes about 148x210 pixels.
        const QImage image = printed.render(0, (paper / 4).toSize());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        // More than 60 percent must be dark; a landscape A4 page shrunk to the portrait width
        // without turning would cover only about (595/842) squared, roughly 50 percent.
        QVERIFY2(dark > image.width() * image.height() * 6 / 10, qPrintable(QString::number(dark)));
    }

    void previewShowsEveryPage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pages");
        QTest::newRow("html page") << "Html/Page.htm" << 1;
        QTest::newRow("pdf document") << "Html/Maps/ST01.PDF" << 2;
    }
    void previewShowsEveryPage()
    {
        QFETCH(QString, name);
        QFETCH(int, pages);
        Pages p;
        WebBrowser browser;
        browser.Navigate(p.dir.file(name));
        // The browser's printer is set to PDF output before the preview builds its pages.
        browser.printer().setOutputFormat(QPrinter::PdfFormat);
        int previewed = -1;
        // The preview arrives as a Modal request; the answer makes the preview widget lay out its
        // pages, records how many there are, and rejects the dialog.
        responder.answer(DialogKind::Modal, [&](const DialogRequest& r) {
            auto* preview = r.dialog->findChild<QPrintPreviewWidget*>();
            preview->updatePreview();
            previewed = preview->pageCount();
            DialogReply cancel;
            cancel.accepted = false;
            return cancel;
        });
        // ExecWB still returns true for a preview that was shown and then closed by rejecting it.
        QVERIFY(browser.ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER));
        QCOMPARE(previewed, pages);
        // The prompt recorded for this modal dialog is its class name.
        QCOMPARE(responder.shown().last().prompt, QStringLiteral("QPrintPreviewDialog"));
    }
};

NELBO_TEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
