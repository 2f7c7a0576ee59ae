#pragma once
// The availability prompt frmAvail: the small modal box that tells the user the data asked
// for is not available (or what an online update does), with up to two actions and Cancel,
// and a please-wait mode.
//
// There is one shared prompt, Avail(); its properties keep their values from one use to the
// next, and each use makes the window anew. A caller:
//
//     AvailPrompt& prompt = Avail();
//     prompt.MsgText = ...; prompt.PubSer = "R"; prompt.OpType = "DATA";
//     prompt.form().cmdView->setEnabled(true); // optional: touching a control makes the window
//     prompt.Show();                           // modal
//     if (!prompt.Cancelled()) ...             // the user chose the first button

#include "platform/win/hook.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QTimer;

namespace nelbo {

// What the buttons and caption become for an operation type and series letter.
struct AvailControls {
    bool viewEnabled = false;
    bool dataAvailEnabled = false;
    QString viewCaption;     // empty: the design caption
    QString dataAvailCaption;
    QString windowCaption;   // empty: unchanged
    bool wait = false;       // please-wait mode: timer on, button row out of view
};
AvailControls AvailControlsFor(const QString& opType, const QString& pubSer);

// The please-wait text after one timer tick.
QString NextWaitText(const QString& text);

// What the second button opens after the prompt closed, by series letter.
enum class AvailAction { None, ReportByGeography, ReportByIndustry, TutorialHelp };
AvailAction AvailActionFor(const QString& pubSer);

// The data-availability report windows, which live in a later folder; the program installs
// them at start-up.
struct AvailReports {
    Hook<void()> showByGeography{"showByGeography"}; // frmCRAvailGeo
    Hook<void()> showByIndustry{"showByIndustry"};   // frmCRAvailInd
};
AvailReports& availReports();

class AvailPrompt;

class frmAvail : public QDialog {
    Q_OBJECT
public:
    // Creation: Cancelled becomes true, then SetControls.
    explicit frmAvail(AvailPrompt& prompt, QWidget* parent = nullptr);

    // Buttons, captions and height from the properties; the message into lblHeader.
    void SetControls();
    // Repaints the window and its message now and lets pending events run.
    void DoRefresh();
    // One tick of the please-wait animation.
    void tmrWait_Timer();

    QLabel* lblHeader = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdDataAvail = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTimer* tmrWait = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void fitToHeader(int heightTwips);
    void cmdDataAvail_Click();

    AvailPrompt& m_prompt;
};

class AvailPrompt {
public:
    QString MsgText;
    QString PubSer; // one series letter
    QString OpType; // "DATA", "WAIT" or "QR", in any case
    // False only when the user chose the first button.
    bool Cancelled() const { return m_cancelled; }

    // The window, made on first need (SetControls runs with the properties as they are then).
    frmAvail& form();
    // Whether the window exists now.
    bool loaded() const { return !m_form.isNull(); }
    // Shows the prompt modally over the active window; the window is gone when it returns.
    void Show();

private:
    friend class frmAvail;
    bool m_cancelled = true;
    QPointer<frmAvail> m_form;
};

// The program's one availability prompt.
AvailPrompt& Avail();

} // namespace nelbo
