/*
 * Builds and runs the single main window. The constructor makes the work area, puts the start
 * panel over it through ClientArea, then builds the status bar and menus, and only then records
 * itself in theMainForm(). MainForm() reads that record and makes the window on first use. The
 * destructor clears the record. Resizes and window-state changes lay out the start panel again.
 * The progress bar is made only on the first setProgress call. An event filter turns a right press
 * on a main button, or a left release on its label, into the button's handlers.
 */
#include "shell/mainform.h"

#include "platform/grid/bindmemory.h"
#include "platform/win/runtime.h"
#include "shell/mainmenus.h"
#include "shell/mainpanel.h"
#include "shell/progressbar.h"
#include "shell/startpanel.h"
#include "shell/statusbar.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

#include <algorithm>

namespace nelbo {

namespace {

// A QPointer becomes null by itself once the frame is deleted, and WA_DeleteOnClose deletes it on
// close. MainFormLoaded() therefore turns false after a close, even before the destructor's own
// reset.
QPointer<frmMain>& theMainForm()
{
    static QPointer<frmMain> form;
    return form;
}

// Work-area background. The twip constants go through twipsToPixels. The two panel widths are
// passed to AddPanel as they are.
const QColor FrameBlue(192, 192, 255);
constexpr int ButtonTwips = 1155;
constexpr int StatusBarTwips = 315;
constexpr int ProgressPanelWidth = 150;
constexpr int RecsPanelWidth = 160;

// Indexed by main button 0 to 2. The "&" in a caption marks the Alt key of its label, and the
// label's buddy (setBuddy below) passes that key on to the button.
const char* const ButtonTips[] = {"Quick Reports", "Search", "Browse PDF maps"};
const char* const LabelCaptions[] = {"Quick &Reports", "&Search Geographic Area, Industry, Product Line, or Data Item",
                                     "PDF Reference &Maps"};

// The work area with the start panel laid over it; the panel's width follows the frame's.
class ClientArea : public QWidget {
public:
    // The panel is raised over the work area so that it covers the area while it is shown.
    ClientArea(QMdiArea* area, QWidget* panel, QWidget* frame)
        : m_area(area), m_panel(panel), m_frame(frame)
    {
        area->setParent(this);
        panel->setParent(this);
        panel->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_area->setGeometry(rect());
        // The panel is at least as wide as the whole frame: with a client width of 800 and a frame
        // width of 816, it gets 816.
        m_panel->setGeometry(0, 0, qMax(width(), m_frame->width()), height());
    }

private:
    QMdiArea* m_area;
    QWidget* m_panel;
    QWidget* m_frame;
};

// The main buttons' captions as designed.
QFont captionFont()
{
    // The starting font of every caption; layoutStartPanel shrinks it per label through
    // fitCaptionFont.
    return QFont(QStringLiteral("Arial"), 24, QFont::Bold);
}

} // namespace

// GlobalFont is built from GridFont, which only works because GridFont is declared, and so
// initialised, before GlobalFont.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent), GridFont(QStringLiteral("MS Sans Serif")),
                                    FontSize(QString::number(DefaultFontSize)), GlobalFont(GridFont, DefaultFontSize)
{
    setObjectName(QStringLiteral("frmMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterLoadedWindow(this, QStringLiteral("MAIN"));
    // Falls back to DefaultFontSize when no main window exists, so reading the program font never
    // makes one, as MainForm() would.
    ProgramFontReader = [] { return MainFormLoaded() ? MainForm().GlobalFont.pointSizeF() : double(DefaultFontSize); };
    setWindowTitle(QStringLiteral("Nelbo02"));
    resize(twipsToPixels(13680), twipsToPixels(9960));

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(FrameBlue);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Must come before ClientArea, which needs m_picMain.
    buildStartPanel();
    setCentralWidget(new ClientArea(m_mdiArea, m_picMain, this));
    buildStatusBar();
    buildMenus();
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] { showActiveChildMenus(); });
    // Set last, so that MainForm() only ever sees a fully built frame.
    theMainForm() = this;
    PrepareBindMemory();
}

frmMain::~frmMain()
{
    // Closing the children below must not reach the half-destroyed frame.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    // Cleared only when the record is this frame, so a newer main window stays recorded.
    if (theMainForm() == this)
        theMainForm() = nullptr;
}

// Object names come from IndexedName("cmdMain", i) and IndexedName("lblMain", i). The icon is 13
// pixels smaller than its button. picProgress stays hidden; it later hosts the progress bar
// (setProgress).
void frmMain::buildStartPanel()
{
    auto* panel = new StartPanel;
    m_picMain = panel;
    const int buttonSize = twipsToPixels(ButtonTwips);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(panel);
        button->setObjectName(IndexedName(QStringLiteral("cmdMain"), i));
        button->setToolTip(QLatin1String(ButtonTips[i]));
        button->setIcon(StartPanel::buttonIcon(i));
        button->setIconSize(QSize(buttonSize - 13, buttonSize - 13));
        button->setFixedSize(buttonSize, buttonSize);
        button->installEventFilter(this);
        connect(button, &QToolButton::clicked, this, [this, i] { cmdMain_Click(i); });
        m_cmdMain[i] = button;

        auto* label = new QLabel(QLatin1String(LabelCaptions[i]), panel);
        label->setObjectName(IndexedName(QStringLiteral("lblMain"), i));
        label->setFont(captionFont());
        label->setWordWrap(true);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setBuddy(button);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        m_lblMain[i] = label;
    }
    m_picProgress = new PictureBox(panel);
    m_picProgress->setObjectName(QStringLiteral("picProgress"));
    m_picProgress->hide();
}

// pnlProgress stays hidden until setProgress gets a value from 1 to 100.
void frmMain::buildStatusBar()
{
    m_statusBar = new StatusBar;
    m_statusBar->setObjectName(QStringLiteral("sbStatusBar"));
    m_statusBar->setFixedHeight(twipsToPixels(StatusBarTwips));
    m_statusBar->AddPanel(QStringLiteral("pnlStatus"), 0);
    m_statusBar->AddPanel(QStringLiteral("pnlProgress"), ProgressPanelWidth)->hide();
    m_statusBar->AddPanel(QStringLiteral("pnlRecs"), RecsPanelWidth);
    setStatusBar(m_statusBar);
}

QAction* frmMain::menuEntry(const QString& name) const
{
    // Only the frame's own bar: a child window in the work area has entries of the same names,
    // and those forward here.
    return m_ownMenuBar ? m_ownMenuBar->findChild<QAction*>(name) : nullptr;
}

QMdiSubWindow* frmMain::addChildWindow(QWidget* form)
{
    // A child's own menus show in the main window's menu bar, not in the child.
    if (QMenuBar* menus = ChildMenuBar(form))
        menus->hide();
    QMdiSubWindow* frame = m_mdiArea->addSubWindow(form);
    // The frame shows the child's own picture; left alone it would show the program's.
    if (form->testAttribute(Qt::WA_SetWindowIcon))
        frame->setWindowIcon(form->windowIcon());
    return frame;
}

void frmMain::setStartPanelPicture(const QImage& picture)
{
    auto* panel = static_cast<StartPanel*>(m_picMain);
    panel->setPicture(picture);
    // The captions stand on the picture's sky: they take a colour that reads on it.
    for (QLabel* label : m_lblMain) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, panel->captionColor());
        label->setPalette(colours);
    }
}

// The bar is made on the first call whatever the value, even an out-of-range one such as 150. That
// call then returns without changing m_progress. A value of 0 hides the panel and still passes 0
// to the bar.
void frmMain::setProgress(long value)
{
    if (!m_progressBar) {
        m_progressBar = std::make_unique<CProgres>();
        m_progressBar->setClient(m_picProgress);
        m_progressBar->setHost(m_statusBar);
        m_progressBar->setPanelKey(QStringLiteral("pnlProgress"));
        m_progressBar->ResizeEx();
    }
    QLabel* panel = m_statusBar->Panel(QStringLiteral("pnlProgress"));
    if (value == 0)
        panel->hide();
    else if (value >= 1 && value <= 100)
        panel->setVisible(true);
    else
        return;
    m_progress = value;
    m_progressBar->setValue(value);
}

void frmMain::bringToFront()
{
    // A minimised frame is restored first; otherwise raising and activating it would leave it an
    // icon.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

// The panel's width is set even while minimised; only the placing of the buttons and labels is
// skipped then.
void frmMain::layoutStartPanel()
{
    const int frameWidth = frameGeometry().width();
    const int frameHeight = frameGeometry().height();
    m_picMain->resize(qMax(frameWidth, centralWidget()->width()), m_picMain->height());
    if (isMinimized())
        return;
    const int gapTwips200 = twipsToPixels(200);
    const int gapTwips50 = twipsToPixels(50);
    for (int i = 0; i < 3; ++i) {
        QToolButton* button = m_cmdMain[i];
        // With a 600-pixel-high frame and 77-pixel buttons, the tops are 100, 254 and 408: each
        // row is two button heights below the one before.
        const int left = static_cast<int>(0.15 * frameWidth);
        const int top = frameHeight / 6 + 2 * i * button->height();
        button->move(left, top);
        // The caption reads whole beside its button: it wraps, and shrinks where its row is
        // too narrow or too low for it (a narrow window, a large screen font).
        QLabel* label = m_lblMain[i];
        const int labelLeft = left + button->width() + gapTwips200;
        // A label is never narrower than 100 pixels. Its room is two button heights less a 50-twip
        // gap and 4 pixels.
        const int labelWidth = qMax(100, centralWidget()->width() - labelLeft - 24);
        const QSize room(labelWidth, 2 * button->height() - gapTwips50 - 4);
        label->setFont(StartPanel::fitCaptionFont(label->text(), captionFont(), room));
        label->setGeometry(labelLeft, top + gapTwips50, labelWidth, label->heightForWidth(labelWidth));
    }
    // The picture starts below the lowest visible button or label. Only controls explicitly hidden
    // (isHidden) are left out of this.
    int below = 0;
    for (int i = 0; i < 3; ++i) {
        if (!m_cmdMain[i]->isHidden())
            below = std::max({below, m_cmdMain[i]->geometry().bottom(), m_lblMain[i]->geometry().bottom()});
    }
    static_cast<StartPanel*>(m_picMain)->setPictureTop(below);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutStartPanel();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimising and maximising change the frame without always sending a resize event, so the
    // panel is laid out again here too.
    if (event->type() == QEvent::WindowStateChange)
        layoutStartPanel();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // The close is always accepted once TerminateProgram has run; WA_DeleteOnClose then deletes
    // the frame.
    TerminateProgram();
    event->accept();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 3; ++i) {
        // Returning true stops the button from also handling the right press as its own press.
        if (watched == m_cmdMain[i] && event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                cmdMain_RightPressed(i, mouse->globalPosition().toPoint());
                return true;
            }
        }
        if (watched == m_lblMain[i] && event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Counts as a click only when the release lands inside the label, so a press dragged
            // off the label does nothing.
            if (mouse->button() == Qt::LeftButton && m_lblMain[i]->rect().contains(mouse->position().toPoint())) {
                lblMain_Click(i);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

frmMain& MainForm()
{
    // The constructor records itself in theMainForm(), so the dereference below finds the new
    // frame.
    if (!theMainForm())
        new frmMain;
    return *theMainForm();
}

bool MainFormLoaded()
{
    return !theMainForm().isNull();
}

} // namespace nelbo
