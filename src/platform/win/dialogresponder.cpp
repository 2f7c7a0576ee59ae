/*
 * Answers dialogs from scripted replies while the responder is active. Each answer is queued
 * together with its dialog kind. respond() takes the oldest answer, or the standing script once
 * the queue is empty, and runs it on the request. For a message box it then fills in or checks the
 * button against the box's style. Each failure is recorded, logged and passed to the hook, then
 * thrown. The single instance keeps all of this state, and deactivate() drops the hook and clears
 * everything.
 */
#include "platform/win/dialogresponder.h"

#include <QDebug>

namespace nelbo {

QString dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message: return QStringLiteral("message box");
    case DialogKind::Input: return QStringLiteral("input box");
    case DialogKind::Folder: return QStringLiteral("folder browser");
    case DialogKind::OpenFile: return QStringLiteral("open dialog");
    case DialogKind::SaveFile: return QStringLiteral("save dialog");
    case DialogKind::Font: return QStringLiteral("font dialog");
    case DialogKind::PrinterSetup: return QStringLiteral("printer set-up");
    case DialogKind::PageSetup: return QStringLiteral("page set-up");
    case DialogKind::Modal: return QStringLiteral("modal window");
    }
    // Reached only for a value outside the enumerators, and gives an empty name.
    return {};
}

QList<int> msgBoxButtons(int style)
{
    // The low four bits of the style choose the buttons, and any value not listed gives a lone OK.
    switch (style & 0xF) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int msgBoxEscapeButton(int style)
{
    const QList<int> buttons = msgBoxButtons(style);
    if (buttons.contains(vbCancel))
        return vbCancel;
    // With vbYesNo there is no Cancel and more than one button, so the result is 0. A lone OK box
    // is escaped with OK.
    return buttons == QList<int>{vbOK} ? vbOK : 0;
}

DialogResponder& DialogResponder::instance()
{
    // Built on first use and shared by every caller.
    static DialogResponder responder;
    return responder;
}

void DialogResponder::activate(std::function<void(const QString&)> onFailure)
{
    m_active = true;
    m_onFailure = std::move(onFailure);
}

void DialogResponder::deactivate()
{
    m_active = false;
    // Dropping the hook means a later activate() without one does not call the old hook.
    m_onFailure = {};
    clear();
}

void DialogResponder::answer(DialogKind kind, DialogReply reply)
{
    // The fixed reply is wrapped as a script that ignores the request.
    answer(kind, [reply](const DialogRequest&) { return reply; });
}

void DialogResponder::answer(DialogKind kind, DialogScript script)
{
    m_queue.push_back({kind, std::move(script)});
}

void DialogResponder::answerButton(int msgBoxResult)
{
    DialogReply reply;
    reply.button = msgBoxResult;
    answer(DialogKind::Message, reply);
}

void DialogResponder::answerText(DialogKind kind, const QString& text)
{
    DialogReply reply;
    reply.text = text;
    answer(kind, reply);
}

void DialogResponder::answerCancel(DialogKind kind)
{
    DialogReply reply;
    reply.accepted = false;
    answer(kind, reply);
}

void DialogResponder::answerAnyWith(DialogScript script)
{
    m_standing = std::move(script);
}

void DialogResponder::clear()
{
    m_queue.clear();
    m_standing = {};
    m_shown.clear();
    m_failures.clear();
}

void DialogResponder::fail(const QString& text)
{
    m_failures.append(text);
    qWarning().noquote() << "DialogResponder:" << text;
    if (m_onFailure)
        m_onFailure(text);
    // The failure is recorded and the hook runs before the throw, so failures() holds it even if
    // the exception is caught along the way.
    throw UnexpectedDialog(text.toStdString());
}

std::optional<DialogReply> DialogResponder::respond(const DialogRequest& request)
{
    if (!m_active)
        return std::nullopt;
    // Recorded before any check, so a dialog that then fails still appears in shown().
    m_shown.append({request.kind, request.title, request.prompt});
    const QString what = QStringLiteral("%1 \"%2\": %3").arg(dialogKindName(request.kind), request.title, request.prompt);
    DialogScript script;
    // Queued answers come first, and the standing script is used only once the queue is empty.
    if (m_queue.empty() && m_standing) {
        script = m_standing;
    } else {
        if (m_queue.empty())
            fail(QStringLiteral("unexpected %1 (no answer queued)").arg(what));
        if (m_queue.front().kind != request.kind)
            fail(QStringLiteral("unexpected %1 (the next answer is for a %2)")
                     .arg(what, dialogKindName(m_queue.front().kind)));
        script = std::move(m_queue.front().script);
        m_queue.pop_front();
    }
    DialogReply reply = script(request);

    // With vbYesNo, a cancelled reply becomes escape button 0 and fails the check. An accepted
    // reply with button 0 becomes vbYes.
    if (request.kind == DialogKind::Message) {
        if (!reply.accepted)
            reply.button = msgBoxEscapeButton(request.style);
        else if (reply.button == 0)
            reply.button = msgBoxButtons(request.style).first();
        if (reply.button == 0 || !msgBoxButtons(request.style).contains(reply.button))
            fail(QStringLiteral("the answer to %1 names a button the box does not have").arg(what));
    }
    return reply;
}

} // namespace nelbo
