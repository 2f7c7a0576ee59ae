#pragma once
// Scripted answers for the dialogs of dialogs.h. While the responder is active no real
// dialog is ever shown: each dialog takes the next queued answer, and a dialog that finds
// no answer of its kind is a failure (recorded, reported to the failure hook, then thrown
// as UnexpectedDialog), never a wait. Every dialog shown is recorded with its exact text.

#include "platform/win/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

namespace nelbo {

enum class DialogKind { Message, Input, Folder, OpenFile, SaveFile, Font, PrinterSetup, PageSetup, Modal };
QString dialogKindName(DialogKind kind);

// The buttons of a message box style, in order (vbYesNo -> vbYes, vbNo), and the one that
// Esc or the close button gives (0 where the box cannot be cancelled).
QList<int> msgBoxButtons(int style);
int msgBoxEscapeButton(int style);

// What the program asked to show.
struct DialogRequest {
    DialogKind kind = DialogKind::Message;
    QString title;      // as shown: an empty title is already the program's title
    QString prompt;     // message text, input or folder prompt, file filter; Modal: the dialog's class name
    QString initial;    // input default, start folder, initial folder + "/" + file name
    int style = 0;      // message box buttons, icon and default button
    FontChoice font;    // Font: the font the dialog starts from
    QDialog* dialog = nullptr;   // Modal: set its controls, click its buttons
    QPrinter* printer = nullptr; // PrinterSetup, PageSetup: change its settings
    std::function<void()> help;  // Input: what its Help button does (empty without one)
};

// How the scripted user answered.
struct DialogReply {
    bool accepted = true; // false: Cancel (or Esc, or the window's close button)
    int button = 0;       // Message: the MsgBoxResult chosen; 0 chooses the box's first button
    QString text = {};    // Input: the text typed; Folder, OpenFile, SaveFile: the path chosen
    FontChoice font = {}; // Font: the font chosen
};

using DialogScript = std::function<DialogReply(const DialogRequest&)>;

class UnexpectedDialog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DialogResponder {
public:
    static DialogResponder& instance();

    // onFailure receives the text of each failure (a test harness turns it into a test failure).
    void activate(std::function<void(const QString&)> onFailure = {});
    void deactivate();
    bool isActive() const { return m_active; }

    // Queue answers; each dialog takes the oldest one, which must be of its kind.
    void answer(DialogKind kind, DialogReply reply);
    void answer(DialogKind kind, DialogScript script);
    void answerButton(int msgBoxResult);
    void answerText(DialogKind kind, const QString& text);
    void answerCancel(DialogKind kind);
    // The answer for every dialog that finds none queued, for a test that walks through many
    // commands and answers them all alike; clear() removes it.
    void answerAnyWith(DialogScript script);

    struct Shown {
        DialogKind kind;
        QString title;
        QString prompt;
    };
    const QList<Shown>& shown() const { return m_shown; }
    const QStringList& failures() const { return m_failures; }
    int pending() const { return static_cast<int>(m_queue.size()); }
    // Forgets queued and standing answers, records and failures.
    void clear();

    // For dialogs.h: the scripted reply, or nothing when inactive (show the real dialog).
    std::optional<DialogReply> respond(const DialogRequest& request);

private:
    [[noreturn]] void fail(const QString& text);

    struct Queued {
        DialogKind kind;
        DialogScript script;
    };
    bool m_active = false;
    std::function<void(const QString&)> m_onFailure;
    std::deque<Queued> m_queue;
    DialogScript m_standing;
    QList<Shown> m_shown;
    QStringList m_failures;
};

} // namespace nelbo
