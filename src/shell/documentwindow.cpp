/*
 * Runs the footnote document window and its shared facade. DocumentWindow owns a DocumentState
 * that it shares with each frmFootnote it makes on demand. The canvas, title and file set through
 * it therefore outlast a window that deletes itself on close, and the next window sees them. The
 * canvas must be set before the window is made, because the constructor places the window by it.
 * setDispFile displays the file at once, so canvas and title go first. DisplayFile shows either
 * the web browser or the read-only text box, the toolbar follows the canvas on each activation,
 * and non-report windows store their place on close.
 */
#include "shell/documentwindow.h"

#include "platform/browser/webbrowser.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/runtime.h"
#include "platform/win/screenplace.h"
#include "platform/win/settings.h"
#include "platform/win/toolbarpictures.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/topmost.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>

namespace nelbo {

namespace {

const QString Settings = QStringLiteral("Settings");
const QString Text = QStringLiteral("TEXT");
const QString Report = QStringLiteral("REPORT");
const QString Pdf = QStringLiteral("PDF");

bool isWebCanvas(const QString& canvas)
{
    // The canvas is compared exactly. setDispCanvas upper-cases it, so callers may use any case.
    return canvas == QLatin1String("WEB") || canvas == Report || canvas == Pdf;
}

// A stored placement value; one that is not a number counts as 0.
int storedTwips(const QString& key, long defaultValue)
{
    return int(GetWholeNumberSetting(ProgramTitle(), Settings, key, defaultValue).value_or(0));
}

// The main window's size in twips; the screen's while there is no main window.
QSize mainWindowTwips()
{
    QSize pixels;
    if (MainFormLoaded())
        pixels = MainForm().size();
    else if (const QScreen* screen = QApplication::primaryScreen())
        pixels = screen->availableSize();
    // Worked example: a main window of 1000×800 pixels is turned into twips by pixelsToTwips.
    return {pixelsToTwips(pixels.width()), pixelsToTwips(pixels.height())};
}

// Where a document window opens when no place is stored: the top left corner of the main
// window's work area (below its menu bar, which it would cover at the screen's corner), in
// twips; the screen's corner while there is no main window.
QPoint workAreaCornerTwips()
{
    // With no main window or no central widget, the corner is (0, 0).
    if (!MainFormLoaded() || !MainForm().centralWidget())
        return {};
    const QPoint corner = MainForm().centralWidget()->mapToGlobal(QPoint(0, 0));
    return {pixelsToTwips(corner.x()), pixelsToTwips(corner.y())};
}

// A footnote window's width when none is stored: half the main window, so that its text
// reads in lines rather than a word or two, and never less than the design's 4000 twips.
long defaultFootWidthTwips()
{
    // Worked example: a main window 10000 twips wide gives 5000. One 6000 wide gives 3000, which
    // is raised to 4000.
    return std::max(4000L, static_cast<long>(roundHalfEven(mainWindowTwips().width() * 0.5)));
}

// On the TEXT canvas a value naming a file is loaded from it: one with "\" (a Windows-style
// path), or an absolute path of a file that exists.
bool namesFile(const QString& value)
{
    // Worked example: "C:\notes\a.txt" counts as a file name even before any check that it exists.
    // "/tmp/x" counts only if the file exists. "See table 3" is shown as text.
    return value.contains(QLatin1Char('\\')) || (value.startsWith(QLatin1Char('/')) && FileExists(value));
}

// The push pin of the Keep-on-top key.
QIcon pushPinPicture()
{
    // 20×20 pixels, matching the toolbar's icon size.
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 50, 70), 1.5));
    p.drawLine(QPointF(10, 11), QPointF(10, 19));
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QPointF(10, 6), 5, 5);
    p.drawLine(QPointF(5, 11), QPointF(15, 11));
    return QIcon(pixmap);
}

} // namespace

frmFootnote::frmFootnote(std::shared_ptr<DocumentState> state)
    : QWidget(nullptr, Qt::Window)
    , m_state(std::move(state))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmFootnote"));
    setWindowTitle(QStringLiteral("frmFootnote"));
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    RegisterLoadedWindow(this, QStringLiteral("Notes"));

    tbFootnote = new QToolBar(this);
    tbFootnote->setObjectName(QStringLiteral("tbFootnote"));
    tbFootnote->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tbFootnote->setIconSize(QSize(20, 20));
    QAction* pin = addButton(QStringLiteral("PushPin"), QStringLiteral("Keep on top"),
                             QStringLiteral("Set window on top of all windows"), pushPinPicture());
    // Its checked state is read on each click to set or clear top-most.
    pin->setCheckable(true);
    addButton(QStringLiteral("Save"), QStringLiteral("Save"), QStringLiteral("Save the current page"), SavePicture());
    addButton(QStringLiteral("Print"), QStringLiteral("Print"), QStringLiteral("Print the current page"), PrintPicture());
    addButton(QStringLiteral("Preview"), QStringLiteral("Preview"), QStringLiteral("Preview the current page"),
              PrintPreviewPicture());

    webText = new WebBrowser(this);
    webText->setObjectName(QStringLiteral("webText"));
    // Design geometry only: placeCanvas sizes the shown canvas to the window.
    webText->setGeometry(twipsToPixels(1440), twipsToPixels(660), twipsToPixels(3015), twipsToPixels(2055));
    rtbText = new QTextEdit(this);
    rtbText->setObjectName(QStringLiteral("rtbText"));
    rtbText->setReadOnly(true); // typing never changes the text
    rtbText->setGeometry(0, twipsToPixels(660), twipsToPixels(2715), twipsToPixels(1935));

    // Creation: the placement of the canvas already set.
    if (m_state->DispCanvas == Report) {
        const QSize main = mainWindowTwips();
        placeOnScreen(*this, twipsRect(workAreaCornerTwips().x(), workAreaCornerTwips().y(),
                                       static_cast<int>(roundHalfEven(main.width() * 0.95)),
                                       static_cast<int>(roundHalfEven(main.height() * 0.95))));
    } else {
        const QPoint corner = workAreaCornerTwips();
        const int defaultWidth = static_cast<int>(defaultFootWidthTwips());
        // 80% of the main window's height is the fallback height, and the minimum size handed to
        // restorePlace.
        const int defaultHeight = static_cast<int>(roundHalfEven(mainWindowTwips().height() * 0.8));
        // A place stored on a screen that is gone, or a size too small to use, is brought back.
        restorePlace(*this,
                     twipsRect(storedTwips(QStringLiteral("FootLeft"), corner.x()),
                               storedTwips(QStringLiteral("FootTop"), corner.y()),
                               storedTwips(QStringLiteral("FootWidth"), defaultWidth),
                               storedTwips(QStringLiteral("FootHeight"), defaultHeight)),
                     twipsRect(0, 0, defaultWidth, defaultHeight).size());
    }
    // Both canvases start hidden, and DisplayFile shows the one the canvas needs.
    webText->hide();
    rtbText->hide();
}

frmFootnote::~frmFootnote() = default;

QAction* frmFootnote::addButton(const QString& key, const QString& text, const QString& tip, const QIcon& icon)
{
    QAction* action = tbFootnote->addAction(icon, text);
    action->setObjectName(key);
    action->setToolTip(tip);
    connect(action, &QAction::triggered, this, [this, key] { tbFootnote_ButtonClick(key); });
    return action;
}

QAction* frmFootnote::button(const QString& key) const
{
    // The key is matched in any case. The result is null when no action has the key.
    for (QAction* action : tbFootnote->actions())
        if (action->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return action;
    return nullptr;
}

QPrinter& frmFootnote::textPrinter()
{
    // Made on first print and kept, so the same QPrinter object is used for later prints.
    if (!m_textPrinter)
        m_textPrinter = std::make_unique<QPrinter>();
    return *m_textPrinter;
}

void frmFootnote::DisplayFile()
{
    const DocumentState& s = *m_state;
    webText->hide();
    rtbText->hide();
    if (isWebCanvas(s.DispCanvas)) {
        webText->show();
        // A file that does not exist shows Blank.htm instead of an error.
        webText->Navigate(FileExists(s.DispFile) ? s.DispFile : AuxilFile(QStringLiteral("Blank.htm")));
        // A file name containing "_ftp" maximizes the window.
        if (s.DispFile.contains(QLatin1String("_ftp")))
            setWindowState(windowState() | Qt::WindowMaximized);
        placeCanvas(webText);
    } else {
        rtbText->show();
        // Only the TEXT canvas loads a named file. On other canvases, and for values that name no
        // file, the value itself is shown as plain text.
        if (s.DispCanvas == Text && namesFile(s.DispFile)) {
            QString path = s.DispFile;
            // Backslashes become slashes before the existence check, so Windows-style paths are
            // looked up as slash paths.
            path.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // Throws VbError FileNotFound, naming the file as given.
            if (!FileExists(path))
                throw VbError(err::FileNotFound, QStringLiteral("File not found: ") + s.DispFile);
            const QString content = ReadTextFile(path);
            // mightBeRichText is Qt's guess from the start of the text: content that looks like
            // HTML is rendered, and anything else is shown as written.
            if (Qt::mightBeRichText(content))
                rtbText->setHtml(content);
            else
                rtbText->setPlainText(content);
        } else {
            rtbText->setPlainText(s.DispFile);
        }
        // Only the TEXT canvas is laid out. Any other non-web canvas keeps the text box's design
        // geometry.
        if (s.DispCanvas == Text)
            placeCanvas(rtbText);
    }
    setWindowTitle(s.DispTitle);
}

void frmFootnote::setToolbarButtons()
{
    const QString canvas = m_state->DispCanvas.toUpper();
    // Worked example: TEXT turns off Save and Preview, PDF turns on Save and leaves Preview off,
    // and any other canvas turns on both. Print and the pin are not touched.
    button(QStringLiteral("Preview"))->setEnabled(false);
    if (canvas == Text) {
        button(QStringLiteral("Save"))->setEnabled(false);
        return;
    }
    button(QStringLiteral("Save"))->setEnabled(true);
    if (canvas == Pdf)
        return;
    button(QStringLiteral("Preview"))->setEnabled(true);
}

void frmFootnote::tbFootnote_ButtonClick(const QString& key)
{
    // The text canvas has no browser to drive, so its clicks go to printText.
    if (m_state->DispCanvas == Text) {
        printText();
        return;
    }
    const QString k = key.toUpper();
    if (k == QLatin1String("PUSHPIN")) {
        // SetTopMost takes 1 for on top and 0 for normal.
        short flag = button(QStringLiteral("PushPin"))->isChecked() ? 1 : 0;
        SetTopMost(this, flag);
    } else if (k == QLatin1String("SAVE")) {
        webText->ExecWB(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT);
    } else if (k == QLatin1String("PRINT")) {
        webText->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT);
    } else if (k == QLatin1String("PRINTPREVIEW") || k == QLatin1String("PREVIEW")) {
        // Both key spellings open the preview. The user is prompted there, while save and print
        // use the default behaviour.
        webText->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_PROMPTUSER);
    } else {
        MsgBox(QStringLiteral("nothing"), vbOKOnly);
    }
}

void frmFootnote::printText()
{
    QPrinter& printer = textPrinter();
    // Nothing is printed when CheckPrinter refuses the printer.
    if (!CheckPrinter(printer))
        return;
    QTextDocument document;
    // Only the plain text is copied, so HTML formatting shown in the box is not printed.
    document.setPlainText(rtbText->toPlainText());
    document.print(&printer);
}

void frmFootnote::placeCanvas(QWidget* canvas)
{
    // The canvas is inset 100 twips at the sides and bottom and 500 twips at the top, below the
    // 420-twip toolbar. A 6000×4000-twip window gives a 5800×3400 canvas at (100, 500).
    const int width = pixelsToTwips(this->width()) - 200;
    const int height = pixelsToTwips(this->height()) - 600;
    // A window narrower than 200 twips or shorter than 600 twips would give a negative size, so
    // the canvas is left as it is.
    if (width < 0 || height < 0)
        return; // too small: the canvas keeps its place and size
    canvas->setGeometry(twipsToPixels(100), twipsToPixels(500), twipsToPixels(width), twipsToPixels(height));
}

void frmFootnote::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The toolbar spans the full width at 420 twips high. It is laid out here because it is not in
    // a layout.
    tbFootnote->setGeometry(0, 0, width(), twipsToPixels(420));
    const QString& canvas = m_state->DispCanvas;
    if (canvas == Text)
        placeCanvas(rtbText);
    else if (isWebCanvas(canvas))
        placeCanvas(webText);
}

void frmFootnote::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // Refreshed on each activation, since the shared state may have changed while the window
        // was in the background.
        setToolbarButtons();
        setWindowTitle(m_state->DispTitle);
    }
}

void frmFootnote::closeEvent(QCloseEvent* event)
{
    // Maximized and report windows store no place. A report's size comes from the main window each
    // time.
    if (!isMaximized() && m_state->DispCanvas != Report) {
        SaveSettings(ProgramTitle(), Settings,
                     {{QStringLiteral("FootLeft"), QString::number(pixelsToTwips(x()))},
                      {QStringLiteral("FootTop"), QString::number(pixelsToTwips(y()))},
                      {QStringLiteral("FootWidth"), QString::number(pixelsToTwips(width()))},
                      {QStringLiteral("FootHeight"), QString::number(pixelsToTwips(height()))}});
    }
    QWidget::closeEvent(event);
    // Records whether the close went through; a refused close leaves the window open.
    m_closed = event->isAccepted();
}

// One state for the facade's whole life, shared with every window it makes.
DocumentWindow::DocumentWindow()
    : m_state(std::make_shared<DocumentState>())
{
}

void DocumentWindow::setDispCanvas(const QString& canvas)
{
    // Upper-cased so the canvas comparisons elsewhere match whatever case the caller used.
    m_state->DispCanvas = canvas.toUpper();
}

void DocumentWindow::setDispTitle(const QString& title)
{
    m_state->DispTitle = title;
}

void DocumentWindow::setDispFile(const QString& file)
{
    m_state->DispFile = file;
    // Displays at once, making the window if none exists, so the canvas and title must already be
    // set.
    DisplayFile();
}

void DocumentWindow::DisplayFile()
{
    load().DisplayFile();
}

void DocumentWindow::setToolbarButtons()
{
    load().setToolbarButtons();
}

void DocumentWindow::Show()
{
    frmFootnote& form = load();
    form.show();
    form.raise();
    form.activateWindow();
}

frmFootnote& DocumentWindow::load()
{
    // A new window is made on first use, or after the last one was closed and deleted. It is given
    // the same shared state.
    if (!form())
        m_form = new frmFootnote(m_state);
    return *m_form;
}

DocumentWindow& Footnote()
{
    // The program's one shared footnote facade, made on first call.
    static DocumentWindow shared;
    return shared;
}

} // namespace nelbo
