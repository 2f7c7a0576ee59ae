#pragma once
// Calls from the reference data up into the application shell. The shell installs the
// real services at start-up; tests install their own. Until something is installed the
// defaults are harmless: ShowError writes to standard error and the rest do nothing.

#include "platform/win/vberror.h"

#include <QString>
#include <functional>

namespace nelbo {

struct ShellHooks {
    // The standard error box for an error being handled.
    std::function<void(long number, const QString& description)> showError;
    // The status line; an empty text returns it to the office text.
    std::function<void(const QString& text, bool busy)> showStatus;
    // Runs the whole start-up set-up again (after a disc prompt is retried).
    std::function<void()> initProgram;
    // Puts a data file on the recent-file list.
    std::function<void(const QString& path)> addRecentFile;
};

// The installed hooks; assign members to install. An empty member uses the default.
ShellHooks& shellHooks();

void ShowError(long number, const QString& description);
void ShowError(const VbError& error);
void ShowStatus(const QString& text, bool busy = false);

} // namespace nelbo
