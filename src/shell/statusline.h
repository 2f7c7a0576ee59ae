#pragma once
// The status line and the standard error box of the main window. Every part of the program
// calls ShowStatus and ShowError (declared in refdata/shellhooks.h); InstallShellHooks makes
// them the main window's, as start-up does.

#include <QString>

class QPrinter;
class QWidget;

namespace nelbo {

// The status text when there is nothing else to say.
QString OfficeText();
// The busy suffix.
inline const QString BusySuffix = QStringLiteral(", please wait...");

// The text of the standard error box.
QString ErrorBoxText(long number, const QString& description);

// The main window's status line: an empty text restores the default pointer and shows the
// office text; busy adds the busy suffix. The status bar repaints at once. Nothing is
// written while there is no main window.
void MainShowStatus(const QString& text, bool busy);
// The status line of a job under way (a save): while one lives, what the user starts meanwhile
// (a filter clicked while the job lets the windows answer, EventTurn of runtime.h) gives the
// line back to the job's own text rather than to the office text, and leaves the pointer as the
// job set it.
class JobStatusLine {
public:
    JobStatusLine();
    ~JobStatusLine();
    JobStatusLine(const JobStatusLine&) = delete;
    JobStatusLine& operator=(const JobStatusLine&) = delete;
};

// The standard error box: default pointer, office text, then an OK box without a title of
// its own.
void MainShowError(long number, const QString& description);

// The record panel of the status bar ("12 of 7944"), written for the window `owner`; the
// window clears it when it closes, unless another window has written it since.
void ShowRecordPosition(const QWidget* owner, const QString& text);
void ClearRecordPosition(const QWidget* owner);

// Points refdata's ShowStatus, ShowError, InitProgram and AddRecentFile at the shell's, and
// shows the data layer's first reading of a Jet file (importprogress.h) and its queries that
// run in the background (querywait.h).
void InstallShellHooks();

// True when a default printer exists. Without one, printing to a PDF file still works: the
// print dialog opens on `printer` with its PDF printer chosen, and the answer is whether the
// user confirmed it.
bool CheckPrinter(QPrinter& printer);
// The title of that print dialog.
inline const QString NoPrinterTitle = QStringLiteral("Print to a PDF file");

} // namespace nelbo
