#pragma once
// Calls from the reference data up into the application shell. The shell installs the
// real services at start-up; tests install their own.

#include "platform/win/hook.h"
#include "platform/win/vberror.h"

#include <QString>

class QObject;

namespace nelbo {

struct ShellHooks {
    // The standard error box for an error being handled.
    Hook<void(long number, const QString& description)> showError{"showError"};
    // The status line; an empty text returns it to the office text.
    Hook<void(const QString& text, bool busy)> showStatus{"showStatus"};
    // Runs the whole start-up set-up again (after a disc prompt is retried).
    Hook<void()> initProgram{"initProgram"};
    // Puts a data file on the recent-file list.
    Hook<void(const QString& path)> addRecentFile{"addRecentFile"};
};

// The installed hooks; assign members to install.
ShellHooks& shellHooks();

void ShowError(long number, const QString& description);
void ShowError(const VbError& error);
void ShowStatus(const QString& text, bool busy = false);

// The status line's word that a job was stopped ("Sorting was stopped; the table is as it
// was."), for `owner` (the grid whose job it was). It stands until the line says anything else
// or until a later job of that owner has ended (StoppedJobNoticeEnds).
void ShowStoppedJobNotice(QObject* owner, const QString& notice);
// A job of `owner` ended without a word of its own: the notice it left, when the line still
// shows it, is no longer true, and the line returns to the office text.
void StoppedJobNoticeEnds(const QObject* owner);

} // namespace nelbo
