/*
 * Implements the browser pane as a stack of two views: a text canvas for HTML, pictures, plain
 * text and messages, and a PDF view that is made only on demand. Navigate sorts an address by
 * kind, and every display path ends in finish. finish records what is shown, its path and its
 * title, switches the visible view and emits DocumentComplete. Save, print and preview act on that
 * recorded state, with one printer kept across calls so its settings persist.
 */
#include "platform/browser/webbrowser.h"

#include "platform/browser/documentkind.h"
#include "platform/browser/pagecanvas.h"
#include "platform/browser/pagetext.h"
#include "platform/browser/pdfprinting.h"
#include "platform/win/desktop.h"
#include "platform/win/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace nelbo {

namespace {

QString pictureHtml(const QString& path)
{
    // A picture is shown as a small HTML page whose img src is the file's encoded URL, escaped
    // again for the attribute, so names with spaces or ampersands survive.
    const QString name = QFileInfo(path).fileName().toHtmlEscaped();
    return QStringLiteral("<html><head><title>%1</title></head><body><img src=\"%2\"></body></html>")
        .arg(name, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded).toHtmlEscaped());
}

QString saveFilterFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString kind;
    switch (documentKindOf(path)) {
    case DocumentKind::Html:
        kind = QStringLiteral("Web Page, HTML only|*.htm;*.html");
        break;
    case DocumentKind::Pdf:
        kind = QStringLiteral("PDF Files|*.pdf");
        break;
    case DocumentKind::Image:
        // For example, photo.jpg gives "JPG Pictures|*.jpg". Every filter ends with All Files,
        // which is all that remains when a text file has no suffix.
        kind = suffix.toUpper() + QStringLiteral(" Pictures|*.") + suffix;
        break;
    default:
        kind = suffix.isEmpty() ? QString() : QStringLiteral("Text Files|*.") + suffix;
        break;
    }
    return kind.isEmpty() ? QStringLiteral("All Files|*") : kind + QStringLiteral("|All Files|*");
}

} // namespace

WebBrowser::WebBrowser(QWidget* parent)
    : QStackedWidget(parent)
    , m_page(new PageCanvas(this))
    , m_pdf(new QPdfDocument(this))
{
    addWidget(m_page);
    // Clicked links are routed to followLink, which chooses between scrolling, opening a local
    // file and handing the link to the desktop.
    connect(m_page, &QTextBrowser::anchorClicked, this, &WebBrowser::followLink);
}

WebBrowser::~WebBrowser() = default;

void WebBrowser::Navigate(const QString& address)
{
    switch (documentKindOf(address)) {
    case DocumentKind::Blank:
        showBlank();
        return;
    case DocumentKind::External:
        OpenWithDesktop(address.trimmed());
        return;
    default:
        showLocalFile(localPathOf(address), fragmentOf(address));
        return;
    }
}

QString WebBrowser::LocationURL() const
{
    return m_path.isEmpty() ? QString() : QStringLiteral("file:///") + m_path;
}

QString WebBrowser::LocationName() const
{
    return m_title;
}

void WebBrowser::showBlank()
{
    m_page->showBlank();
    // The PDF is closed so that a blank pane does not keep the last document loaded.
    m_pdf->close();
    finish(Shown::Blank, {}, {});
}

void WebBrowser::showLocalFile(const QString& path, const QString& fragment)
{
    const QFileInfo info(path);
    // A missing file or a folder gets a not-found message rather than an error, and the pane still
    // records the path.
    if (!info.isFile()) {
        showMissing(path);
        return;
    }
    const QString name = info.fileName();
    switch (documentKindOf(path)) {
    case DocumentKind::Pdf:
        showPdf(path);
        return;
    case DocumentKind::Html: {
        m_page->showHtml(readPageFile(path), info.absolutePath());
        // The anchor is scrolled to only after the HTML is set, since it must exist in the new
        // document.
        if (!fragment.isEmpty())
            m_page->scrollToAnchor(fragment);
        // The title comes from the parsed document's title tag; an empty or blank one falls back
        // to the file name.
        const QString title = m_page->document()->metaInformation(QTextDocument::DocumentTitle).trimmed();
        finish(Shown::Page, path, title.isEmpty() ? name : title);
        return;
    }
    case DocumentKind::Image:
        m_page->showHtml(pictureHtml(path), info.absolutePath());
        finish(Shown::Page, path, name);
        return;
    default:
        m_page->showText(readPageFile(path));
        finish(Shown::Page, path, name);
        return;
    }
}

void WebBrowser::showPdf(const QString& path)
{
    // On a load failure the message is shown on the page canvas, so the PDF view is not made for a
    // document that never opened.
    if (m_pdf->load(path) != QPdfDocument::Error::None) {
        m_pdf->close();
        m_page->showHtml(QStringLiteral("<p>This document cannot be opened:<br>%1</p>").arg(path.toHtmlEscaped()),
                         QFileInfo(path).absolutePath());
        finish(Shown::Page, path, QFileInfo(path).fileName());
        return;
    }
    const QString title = m_pdf->metaData(QPdfDocument::MetaDataField::Title).toString().trimmed();
    finish(Shown::Pdf, path, title.isEmpty() ? QFileInfo(path).fileName() : title);
}

void WebBrowser::showMissing(const QString& path)
{
    // No base folder is given, because the message has no relative links.
    m_page->showHtml(QStringLiteral("<p>The page cannot be found:<br>%1</p>").arg(path.toHtmlEscaped()), {});
    m_pdf->close();
    finish(Shown::Page, path, {});
}

void WebBrowser::finish(Shown shown, const QString& path, const QString& title)
{
    m_shown = shown;
    m_path = path;
    m_title = title;
    // Calling pdfView here makes the PDF view on the first PDF only; every other kind reuses the
    // canvas.
    setCurrentWidget(shown == Shown::Pdf ? static_cast<QWidget*>(pdfView()) : m_page);
    // This is emitted after every display, including blanks, failed PDFs and missing files; the
    // URL is empty for a blank pane.
    emit DocumentComplete(LocationURL());
}

QPdfView* WebBrowser::pdfView()
{
    // Made when the first PDF is shown: Qt's PDF view keeps a little memory for good, and most
    // browsers never show a PDF.
    if (!m_pdfView) {
        m_pdfView = new QPdfView(this);
        m_pdfView->setDocument(m_pdf);
        m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
        m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        addWidget(m_pdfView);
    }
    return m_pdfView;
}

void WebBrowser::followLink(const QUrl& link)
{
    // A link such as "#intro" only scrolls the current page, without reloading it or calling
    // finish.
    if (link.path().isEmpty() && link.hasFragment()) {
        m_page->scrollToAnchor(link.fragment());
        return;
    }
    // When the canvas finds no local file for the link, the link goes to the desktop instead.
    const QString path = m_page->localFileOf(link);
    if (path.isEmpty()) {
        OpenWithDesktop(link.toString());
        return;
    }
    showLocalFile(path, link.fragment());
}

bool WebBrowser::RunDocumentKey(const QString& key)
{
    // Keys match in any case, e.g. "printpreview". The result of ExecWB is not passed on: true
    // means only that the key was known.
    const QString command = key.toUpper();
    if (command == QLatin1String("SAVE"))
        ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT);
    else if (command == QLatin1String("PRINT"))
        ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT);
    else if (command == QLatin1String("PREVIEW") || command == QLatin1String("PRINTPREVIEW"))
        ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER);
    else
        return false;
    return true;
}

bool WebBrowser::ExecWB(int cmdID, int cmdexecopt)
{
    // Nothing is saved, printed or previewed while the pane is blank. The option matters only to
    // printing.
    if (m_shown == Shown::Blank)
        return false;
    switch (cmdID) {
    case OLECMDID_SAVEAS:
        return saveAs();
    case OLECMDID_PRINT:
        return print(cmdexecopt);
    case OLECMDID_PRINTPREVIEW:
        return preview();
    default:
        return false;
    }
}

bool WebBrowser::saveAs()
{
    const QFileInfo source(m_path);
    FileDialogOptions options;
    options.title = QStringLiteral("Save As");
    options.filter = saveFilterFor(m_path);
    options.initDir = QDir::homePath();
    options.fileName = source.fileName();
    QString target = GetSaveFileName(options);
    if (target.isEmpty())
        return false;
    // A name typed without a suffix gets the source's suffix; for example, "copy" saved from a.htm
    // becomes copy.htm.
    if (QFileInfo(target).suffix().isEmpty() && !source.suffix().isEmpty())
        target += QLatin1Char('.') + source.suffix();
    // Saving onto the shown file itself reports success without copying. A target that does not
    // exist yet has an empty canonical path, so it never matches.
    if (QFileInfo(target).canonicalFilePath() == source.canonicalFilePath())
        return true;

    QFile in(m_path);
    // QSaveFile writes a temporary file and replaces the target only at commit, so a failed write
    // leaves any old target as it was.
    QSaveFile out(target);
    QString error;
    if (!in.open(QIODevice::ReadOnly))
        error = in.errorString();
    else if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        error = out.errorString();
    if (error.isEmpty())
        return true;
    MsgBox(QStringLiteral("The file could not be saved as %1.\r\n%2").arg(target, error), vbExclamation);
    return false;
}

QPrinter& WebBrowser::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool WebBrowser::printTo(QPrinter& printer)
{
    if (m_shown == Shown::Blank || !printer.isValid())
        return false;
    if (m_shown == Shown::Pdf)
        return printPdfDocument(*m_pdf, printer);
    // Pages, pictures and text all go through the canvas's own printing; only PDFs are rendered
    // page by page.
    m_page->print(&printer);
    return true;
}

bool WebBrowser::print(int cmdexecopt)
{
    // The setup dialog is skipped only for the don't-prompt option. The default and prompt options
    // both show it, and a false from it prints nothing.
    if (cmdexecopt != OLECMDEXECOPT_DONTPROMPTUSER && !PrinterSetup(printer()))
        return false;
    if (printTo(printer()))
        return true;
    MsgBox(QStringLiteral("The page could not be printed: no printer is ready."), vbExclamation);
    return false;
}

bool WebBrowser::preview()
{
    QPrintPreviewDialog dialog(&printer(), this);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // The preview repaints through printTo whenever it needs pages, on whatever printer it passes,
    // so it shows what printing would produce.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { printTo(*target); });
    // This returns true even when the preview is closed without printing.
    showModal(dialog);
    return true;
}

} // namespace nelbo
