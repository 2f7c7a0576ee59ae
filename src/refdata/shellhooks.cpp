#include "refdata/shellhooks.h"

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

void ShowStatus(const QString& text, bool busy)
{
    shellHooks().showStatus(text, busy);
}

} // namespace nelbo
