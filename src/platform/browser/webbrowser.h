#pragma once
// The web-browser pane of the program's windows: shows a local HTML page, text file, picture
// or PDF document, and saves, prints and previews what it shows.
//
// Addresses: a local path or file: URL; ".htm"/".html" pages (their relative links and images
// resolve against the page's folder, and a click on a link to another local page or a PDF
// opens it here), ".pdf" in any case, ".gif"/".jpg"/".jpeg"/".png"/".bmp" pictures and any
// other local file as plain text. An empty address (or about:blank) blanks the pane. http,
// https, ftp and mailto addresses are handed to the desktop and the pane keeps its page.
//
// LocationURL is "file:///" followed by the absolute path as it stands (not percent-encoded),
// so "file:////home/x/a.htm": the callers take the path as LocationURL less its first 8
// characters, which gives "/home/x/a.htm". Navigate accepts that form back, as it accepts
// standard file: URLs.

#include <QStackedWidget>

#include <memory>

class QPdfDocument;
class QPdfView;
class QPrinter;
class QUrl;

namespace nelbo {

class PageCanvas;

// ExecWB commands and options.
inline constexpr int OLECMDID_SAVEAS = 4;
inline constexpr int OLECMDID_PRINT = 6;
inline constexpr int OLECMDID_PRINTPREVIEW = 7;
inline constexpr int OLECMDEXECOPT_DODEFAULT = 0;
inline constexpr int OLECMDEXECOPT_PROMPTUSER = 1;
inline constexpr int OLECMDEXECOPT_DONTPROMPTUSER = 2;

class WebBrowser : public QStackedWidget {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;

    void Navigate(const QString& address);
    // Empty while the pane is blank.
    QString LocationURL() const;
    // The title of the page (its title tag, the PDF's title, else the file name).
    QString LocationName() const;
    // The absolute path of the file shown; empty while the pane is blank.
    QString LocationPath() const { return m_path; }

    // Save As (4): the save dialog, then a copy of the file shown. Print (6): the print dialog
    // with the default option (0) or when prompting (1); straight to the printer without
    // asking (2). Print Preview (7): the preview window. False when nothing was done
    // (a blank pane, a cancelled dialog, a failure, which is reported).
    bool ExecWB(int cmdID, int cmdexecopt);
    // A document pane's key (documentkeys.h), in any case: Save, Print, and Preview or
    // PrintPreview run the commands above with their usual options. False for any other key.
    bool RunDocumentKey(const QString& key);

    // The printer that print and preview use; its settings carry from one print to the next.
    QPrinter& printer();
    // Prints what the pane shows on printer; false when there is nothing to print or the
    // printer cannot be started.
    bool printTo(QPrinter& printer);

signals:
    // The pane shows the document of url (LocationURL; empty for a blank pane).
    void DocumentComplete(const QString& url);

private:
    enum class Shown { Blank, Page, Pdf };

    void showBlank();
    void showLocalFile(const QString& path, const QString& fragment);
    void showPdf(const QString& path);
    void showMissing(const QString& path);
    void followLink(const QUrl& link);
    void finish(Shown shown, const QString& path, const QString& title);
    QPdfView* pdfView();
    bool saveAs();
    bool print(int cmdexecopt);
    bool preview();

    PageCanvas* m_page = nullptr;
    QPdfView* m_pdfView = nullptr; // made when the first PDF is shown
    QPdfDocument* m_pdf = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    Shown m_shown = Shown::Blank;
    QString m_path;
    QString m_title;
};

} // namespace nelbo
