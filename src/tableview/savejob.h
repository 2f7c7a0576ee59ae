#pragma once
// A save under way in a grid window (the Save As of the table and compare windows): the
// window's Stop key shown and its Saving set while the file is written, and the save the job
// that its Save As dialog started (shell/runningjob.h), so that Esc stops it as the Stop key
// does, from the moment the dialog was accepted, and closes nothing.
// Every box that ends the save (a failure, a notice) shows once the Stop key, the progress bar
// and the status line are at rest; what the user starts meanwhile leaves the save's status line
// as it was.

#include "platform/win/dialogs.h"
#include "platform/win/writeprogress.h"
#include "shell/runningjob.h"
#include "shell/statusline.h"

#include <functional>

class QAction;

namespace nelbo {

class SaveJob {
public:
    // `stopKey` and `saving` are the window's; `current` points at this job until it ends (the
    // window's Stop key reaches it there); `job` is the job that the Save As dialog started,
    // which ends with this; `stopWriting`, when given, asks the writer to stop.
    SaveJob(QAction* stopKey, bool& saving, SaveJob*& current, RunningJob& job, std::function<void()> stopWriting = {});
    ~SaveJob() { end(); }
    SaveJob(const SaveJob&) = delete;
    SaveJob& operator=(const SaveJob&) = delete;

    // For a writer that reports through a WriteProgress: the progress bar follows it, the
    // windows answer at each report, and it is told to stop once the Stop key or Esc asked.
    WriteProgress progress();
    // The Stop key or Esc: the writer is asked to stop, and the status line says so.
    void stop();
    // Whether the user asked to stop, before the writing began too: nothing is then written.
    bool stopAsked() const { return m_stopAsked; }
    // The file is written or given up: the Stop key, the progress bar and the status line are
    // back at rest and Saving is false, before any closing message shows.
    void end();

private:
    // The Stop key, the progress bar and the status line at rest.
    void rest();

    QAction* m_stopKey;
    bool& m_saving;
    SaveJob*& m_current;
    std::function<void()> m_stopWriting;
    bool m_stopAsked = false;
    bool m_resting = false;
    bool m_ended = false;
    RunningJob& m_job;
    JobStatusLine m_statusLine;
    BeforeOwnBoxes m_boxesEndIt{[this] { rest(); }};
};

} // namespace nelbo
