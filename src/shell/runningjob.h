#pragma once
// The jobs under way: a query, a file read, a save, a print, a move through the rows. While
// one runs, and for a moment after it has ended, an Esc is meant for the job: it stops the job
// and closes no window (escapekey.h). A job that a dialog starts runs from the moment the user
// accepts the dialog, and the window it works in closes only once its jobs have ended.

#include "platform/win/dialogs.h"
#include "platform/win/runtime.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace nelbo {

// A job under way from its start until end() or its going; `stop` asks it to stop (a job
// without one ends in its own time, or is stopped by a job within it). A job that the code of a
// job asked to stop begins (the query of a sort stopped before it began) is asked to stop too.
class RunningJob {
public:
    // Under way from now; `window`, when given, is the window it works in.
    explicit RunningJob(std::function<void()> stop = {}, QWidget* window = nullptr);
    // The job of the next dialog that the user accepts (a save after its Save As dialog): under
    // way from that moment, before any key or click that follows is read, so that an Esc then
    // stops it; never when the dialog is cancelled. Made before the dialog shows.
    struct AfterDialog {};
    RunningJob(AfterDialog, QWidget* window);
    ~RunningJob();
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    // Whether the user asked it to stop (Esc, its window closed), before its work began too:
    // such a job does nothing more than say that it was stopped.
    bool stopAsked() const { return m_stopAsked; }
    // How its work stops, once it runs, in place of the way given before; at once when the stop
    // was asked already.
    void onStop(std::function<void()> stop);
    // The job has ended, before what follows it (a closing message) shows.
    void end();

private:
    friend void StopRunningJobs();
    friend bool CloseWaitsForJobs(QWidget* window, std::function<void()> close);
    void start();
    void askStop();

    QPointer<QWidget> m_window;
    std::function<void()> m_stop;
    EventTurn m_turn; // the code that made it
    bool m_running = false;
    bool m_ended = false;
    bool m_stopAsked = false;
    std::optional<WhenDialogAccepted> m_dialogAccepted;
};

// Whether a job runs now or ended a moment ago (within about a second of its code returning).
bool JobRunsOrJustEnded();
// Asks every job under way to stop.
void StopRunningJobs();

// For a window asked to close: when a job of it runs, that job is asked to stop, `close` runs
// once the window's last job has ended, and the answer is true (the window stays meanwhile).
bool CloseWaitsForJobs(QWidget* window, std::function<void()> close);

} // namespace nelbo
