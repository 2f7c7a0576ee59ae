#include "refdata/shellhooks.h"

#include <QPointer>

namespace nelbo {

ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

void ShowError(long number, const QString& description)
{
    shellHooks().showError(number, description);
}

void ShowError(const VbError& error)
{
    ShowError(error.number(), error.description());
}

namespace {

// The owner of the stopped job's notice on the status line; none once the line says anything else.
QPointer<QObject>& noticeOwner()
{
    static QPointer<QObject> owner;
    return owner;
}

} // namespace

void ShowStatus(const QString& text, bool busy)
{
    noticeOwner().clear();
    shellHooks().showStatus(text, busy);
}

void ShowStoppedJobNotice(QObject* owner, const QString& notice)
{
    ShowStatus(notice);
    noticeOwner() = owner;
}

void StoppedJobNoticeEnds(const QObject* owner)
{
    if (owner && noticeOwner() == owner)
        ShowStatus(QString());
}

} // namespace nelbo
