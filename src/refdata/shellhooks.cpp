#include "refdata/shellhooks.h"

#include <cstdio>

namespace nelbo {

ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

void ShowError(long number, const QString& description)
{
    if (shellHooks().showError) {
        shellHooks().showError(number, description);
        return;
    }
    std::fprintf(stderr, "Error %ld: %s\n", number, qPrintable(description));
}

void ShowError(const VbError& error)
{
    ShowError(error.number(), error.description());
}

void ShowStatus(const QString& text, bool busy)
{
    if (shellHooks().showStatus)
        shellHooks().showStatus(text, busy);
}

} // namespace nelbo
