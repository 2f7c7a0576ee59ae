#pragma once
// The document window frmFootnote: a stand-alone window (Tag "Notes") that shows one
// document, an HTML page or PDF on the web canvas or a text on the rich-text canvas, with a
// toolbar to keep it on top, save, print and preview.
//
// Callers go through a DocumentWindow, whose properties outlive the window: set DispCanvas,
// then DispTitle, then DispFile (which shows the document at once, making the window hidden
// when there is none), then Show:
//
//     DocumentWindow& doc = Footnote();
//     doc.setDispCanvas("WEB");     // "WEB", "REPORT", "PDF" or "TEXT"; anything else shows text
//     doc.setDispTitle(title);
//     doc.setDispFile(path);
//     doc.Show();
//
// Footnote() is the program's shared instance; a new DocumentWindow opens one more window
// (the window lives on until the user closes it, also when its DocumentWindow is gone).

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QPrinter;
class QTextEdit;
class QToolBar;

namespace nelbo {

class WebBrowser;

// The properties of one instance.
struct DocumentState {
    QString DispCanvas; // upper-cased
    QString DispFile;
    QString DispTitle;
};

class frmFootnote : public QWidget {
    Q_OBJECT
public:
    // Creation: placement by the canvas already set (the registry, or the top left corner
    // at 95 % of the main window's size for "REPORT"); both canvases hidden.
    explicit frmFootnote(std::shared_ptr<DocumentState> state);
    ~frmFootnote() override;

    // Shows DispFile on the canvas of DispCanvas and sets the caption.
    void DisplayFile();
    // Save and Preview by the canvas; run on every activation.
    void setToolbarButtons();
    // A toolbar button by its key ("PushPin", "Save", "Print", "Preview").
    void tbFootnote_ButtonClick(const QString& key);

    const DocumentState& state() const { return *m_state; }
    // Closed by the user or code: the window is on its way out and shows nothing more.
    bool closed() const { return m_closed; }

    // Controls.
    QToolBar* tbFootnote = nullptr;
    WebBrowser* webText = nullptr;
    QTextEdit* rtbText = nullptr;
    QAction* button(const QString& key) const;

    // The printer of the TEXT canvas (the default printer).
    QPrinter& textPrinter();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addButton(const QString& key, const QString& text, const QString& tip, const QIcon& icon);
    void placeCanvas(QWidget* canvas);
    void printText();

    std::shared_ptr<DocumentState> m_state;
    std::unique_ptr<QPrinter> m_textPrinter;
    bool m_closed = false;
};

class DocumentWindow {
public:
    DocumentWindow();

    QString DispCanvas() const { return m_state->DispCanvas; }
    void setDispCanvas(const QString& canvas);
    QString DispTitle() const { return m_state->DispTitle; }
    void setDispTitle(const QString& title);
    QString DispFile() const { return m_state->DispFile; }
    // Shows the file at once (DisplayFile); errors, such as a TEXT file that cannot be read,
    // go to the caller.
    void setDispFile(const QString& file);

    void DisplayFile();
    void setToolbarButtons();
    // Shows the window modeless and brings it forward.
    void Show();

    // The window while it exists (null before its first need and after it was closed).
    frmFootnote* form() const { return m_form && !m_form->closed() ? m_form.data() : nullptr; }
    // The window, made hidden when there is none.
    frmFootnote& load();

private:
    std::shared_ptr<DocumentState> m_state;
    QPointer<frmFootnote> m_form;
};

// The program's shared document window.
DocumentWindow& Footnote();

} // namespace nelbo
