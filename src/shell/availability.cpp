/*
 * Builds and runs the availability prompt. Free helpers turn the operation type and series letter
 * into button states, captions and the action of the second button, and frmAvail applies them to
 * its controls. The shared AvailPrompt holds MsgText, PubSer and OpType. form() makes the window
 * on first need, and the window's constructor sets the cancelled flag and runs SetControls with
 * those properties as they stand, so they must be set before the window is made. Show runs the
 * window modally and then deletes it, so each use builds it anew.
 */
#include "shell/availability.h"

#include "platform/win/dialogs.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/windowlist.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace nelbo {

namespace {

const QString DesignCaption = QStringLiteral("Data Availability");
const QString ViewCaption = QStringLiteral("&View Data");
const QString DataAvailCaption = QStringLiteral("Check Data &Availability");
const QString WaitText = QStringLiteral("Please wait");
// The longest please-wait text before it starts over. "Please wait" has 11 characters, so at most
// four dots are added.
constexpr int WaitTextLimit = 15;

constexpr int ClientWidthTwips = 5205;
// The window's title bar and borders: a height of 2160 twips leaves the designed 1755 inside.
constexpr int FrameHeightTwips = 405;
// 2160 less the 405-twip frame leaves the 1755 twips of client area that the controls were laid
// out in.
constexpr int NormalHeightTwips = 2160;
// 1500 less the 405-twip frame leaves 1095 twips of client area, which is less than
// ButtonTopTwips. In wait mode the button row therefore lies below the visible client area.
constexpr int WaitHeightTwips = 1500;
constexpr int ButtonTopTwips = 1200;

// A push button whose caption wraps onto a second line, and takes a smaller type when two
// lines are not enough, as the prompt's narrow buttons need ("Check Data Availability").
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Draws the button frame with no text, then draws the caption itself, word-wrapped inside the
    // contents rectangle less 2 pixels on each side.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        // The style would otherwise paint the caption on one line under the wrapped text.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 0, -2, 0);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        QFont font = painter.font();
        // Shrinks the font by half a point until the wrapped caption fits the area, stopping at 6
        // points. A font set in pixels reports a point size of -1, so the loop does not run for
        // it.
        while (font.pointSizeF() > 6
               && !area.contains(QFontMetrics(font).boundingRect(area, flags, caption))) {
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        painter.setFont(font);
        // Uses the Disabled colour group when the button is disabled, so a disabled caption is
        // drawn greyed like a normal button's.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(area, flags, caption);
    }
};

} // namespace

// The operation type is matched in any case, but the series letter only exactly. For DATA, an
// unknown letter leaves both buttons disabled. Any operation other than DATA or WAIT, such as QR,
// gets all the defaults: both buttons disabled and no caption changes.
AvailControls AvailControlsFor(const QString& opType, const QString& pubSer)
{
    AvailControls c;
    const QString op = opType.toUpper();
    if (op == QLatin1String("DATA")) {
        static const QStringList tableSeries = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E"),
                                                QStringLiteral("I"), QStringLiteral("N"), QStringLiteral("Z")};
        if (tableSeries.contains(pubSer)) {
            // The six table series keep the design captions, because the captions stay empty here.
            c.viewEnabled = c.dataAvailEnabled = true;
        } else if (pubSer == QLatin1String("R")) {
            c.viewEnabled = c.dataAvailEnabled = true;
            c.viewCaption = QStringLiteral("Download new datasets");
            c.dataAvailCaption = QStringLiteral("Help");
            c.windowCaption = QStringLiteral("Update datasets");
        } else if (pubSer == QLatin1String("W")) {
            c.viewEnabled = c.dataAvailEnabled = true;
            c.viewCaption = QStringLiteral("Update Nelbo02");
            c.dataAvailCaption = QStringLiteral("Help");
            c.windowCaption = QStringLiteral("Update Tollaby software application");
        }
    } else if (op == QLatin1String("WAIT")) {
        c.windowCaption = WaitText;
        // Only the window caption changes here. Both buttons stay disabled, and the taller client
        // area is left out.
        c.wait = true;
    }
    return c;
}

QString NextWaitText(const QString& text)
{
    const QString next = text + QLatin1Char('.');
    // Worked example: "Please wait" grows one dot per call up to "Please wait...." (15
    // characters). The next call would give 16 characters, so it returns "Please wait". A longer
    // message is replaced on its first tick.
    return next.size() > WaitTextLimit ? WaitText : next;
}

AvailAction AvailActionFor(const QString& pubSer)
{
    // These letters are the same six series that AvailControlsFor enables for DATA, split between
    // the two reports.
    if (pubSer == QLatin1String("A") || pubSer == QLatin1String("E") || pubSer == QLatin1String("Z"))
        return AvailAction::ReportByGeography;
    if (pubSer == QLatin1String("C") || pubSer == QLatin1String("I") || pubSer == QLatin1String("N"))
        return AvailAction::ReportByIndustry;
    if (pubSer == QLatin1String("R") || pubSer == QLatin1String("W"))
        return AvailAction::TutorialHelp;
    return AvailAction::None;
}

// A function-local static, made on the first call. Hooks assigned to it at start-up last for the
// whole program.
AvailReports& availReports()
{
    static AvailReports reports;
    return reports;
}

frmAvail::frmAvail(AvailPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("frmAvail"));
    setWindowTitle(DesignCaption);
    RegisterLoadedWindow(this, QString());

    lblHeader = new QLabel(this);
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setGeometry(twipsRect(660, 120, 4035, 975));
    lblHeader->setWordWrap(true);
    lblHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHeader->setTextFormat(Qt::PlainText);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twipsRect(60, 120, 480, 480));
    // The icon is sized to the label's 480 twips, so it fills the image box.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(twipsToPixels(480)));

    // Each button is 1215 twips wide, and their left edges step by 1560 twips, which leaves 345
    // twips between buttons.
    auto makeButton = [this](const char* name, const QString& caption, int left) {
        auto* button = new WrappingButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(twipsRect(left, ButtonTopTwips, 1215, 495));
        return button;
    };
    cmdView = makeButton("cmdView", ViewCaption, 540);
    cmdDataAvail = makeButton("cmdDataAvail", DataAvailCaption, 2100);
    cmdCancel = makeButton("cmdCancel", QStringLiteral("Cancel"), 3660);

    tmrWait = new QTimer(this);
    // Ticks once a second. The timer is started only in wait mode and is stopped in done.
    tmrWait->setInterval(1000);
    connect(tmrWait, &QTimer::timeout, this, &frmAvail::tmrWait_Timer);

    connect(cmdView, &QPushButton::clicked, this, [this] {
        m_prompt.m_cancelled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        m_prompt.m_cancelled = true;
        reject();
    });
    connect(cmdDataAvail, &QPushButton::clicked, this, &frmAvail::cmdDataAvail_Click);

    // Cancelled by default, so closing the window with its close button or Escape counts as
    // cancelling. Only the first button clears the flag.
    m_prompt.m_cancelled = true;
    SetControls();
}

void frmAvail::SetControls()
{
    const AvailControls c = AvailControlsFor(m_prompt.OpType, m_prompt.PubSer);
    cmdView->setEnabled(c.viewEnabled);
    cmdDataAvail->setEnabled(c.dataAvailEnabled);
    // Captions are changed only when the buttons are enabled. Otherwise they keep their current
    // text, which is the design text on a new window.
    if (c.viewEnabled) {
        cmdView->setText(c.viewCaption.isEmpty() ? ViewCaption : c.viewCaption);
        cmdDataAvail->setText(c.dataAvailCaption.isEmpty() ? DataAvailCaption : c.dataAvailCaption);
    }
    if (!c.windowCaption.isEmpty())
        setWindowTitle(c.windowCaption);
    if (c.wait)
        tmrWait->start();
    // The message must be in the label before fitToHeader, which measures the wrapped height of
    // this text.
    lblHeader->setText(m_prompt.MsgText);
    fitToHeader(c.wait ? WaitHeightTwips : NormalHeightTwips);
}

void frmAvail::fitToHeader(int heightTwips)
{
    // A message longer than the designed header pushes the buttons and the bottom edge down,
    // so that its last line is read whole.
    const QRect designed = twipsRect(660, 120, 4035, 975);
    // heightForWidth gives the word-wrapped label's height at the designed width. qMax keeps a
    // short message from shrinking the header below its design height.
    const int extra = qMax(0, lblHeader->heightForWidth(designed.width()) - designed.height());
    // Worked example: if the text needs 20 pixels more than the designed header, the label, the
    // three buttons and the window all grow or move down by 20 pixels.
    lblHeader->setGeometry(designed.adjusted(0, 0, 0, extra));
    for (QPushButton* button : {cmdView, cmdDataAvail, cmdCancel})
        button->move(button->x(), twipsToPixels(ButtonTopTwips) + extra);
    // The same extra is added to the button top and to the height. In wait mode the buttons
    // therefore stay below the visible area whatever the message's length.
    setFixedSize(twipsToPixels(ClientWidthTwips), twipsToPixels(heightTwips - FrameHeightTwips) + extra);
}

void frmAvail::DoRefresh()
{
    // repaint paints at once rather than queuing an update. This lets the window show during long
    // work on this thread.
    repaint();
    lblHeader->repaint();
    DoEvents();
}

void frmAvail::tmrWait_Timer()
{
    // Appends to whatever the label shows, which is MsgText before the first tick.
    lblHeader->setText(NextWaitText(lblHeader->text()));
    DoRefresh();
}

void frmAvail::cmdDataAvail_Click()
{
    // The second button counts as cancelling for the caller.
    m_prompt.m_cancelled = true;
    // The action is chosen before reject, which hides the dialog and ends its modal run. The
    // report or help then opens with the prompt already hidden.
    const AvailAction action = AvailActionFor(m_prompt.PubSer);
    reject();
    try {
        switch (action) {
        case AvailAction::ReportByGeography:
            availReports().showByGeography();
            break;
        case AvailAction::ReportByIndustry:
            availReports().showByIndustry();
            break;
        case AvailAction::TutorialHelp:
            if (HelpUsable())
                HelpCSH().RH_ShowHelp(MainFormLoaded() ? &MainForm() : nullptr, ProgramHelpFile,
                                      RoboHelp_CSH::HH_HELP_CONTEXT, GetHelpMapID(QStringLiteral("Nelbo02_Tutorials")));
            break;
        case AvailAction::None:
            break;
        }
    } catch (const VbError& error) {
        ShowError(error);
    }
}

void frmAvail::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        DoRefresh();
}

void frmAvail::done(int result)
{
    // Every way of closing goes through done, so the timer never ticks on a closed window.
    tmrWait->stop();
    QDialog::done(result);
}

frmAvail& AvailPrompt::form()
{
    // m_form is a QPointer, so it becomes null once the window is deleted, and the next call
    // builds a new window. Its parent is whatever window is active at that moment.
    if (!m_form)
        m_form = new frmAvail(*this, QApplication::activeWindow());
    return *m_form;
}

void AvailPrompt::Show()
{
    frmAvail& window = form();
    showModal(window);
    // Deleting the window here makes the next use build it afresh, with SetControls reading the
    // properties as they are then.
    delete m_form.data();
}

AvailPrompt& Avail()
{
    static AvailPrompt prompt;
    return prompt;
}

} // namespace nelbo
