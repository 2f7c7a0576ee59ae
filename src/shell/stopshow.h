#pragma once
// A long job that the user may stop from the status bar: while it runs, a Stop key beside the
// progress bar (or Esc) stops it, the bar follows it, the windows keep painting and other input
// is set aside until it ends, as under a modal dialog, so that nothing starts meanwhile. A
// window of the program closed meanwhile stops the job too, and closes once the job has
// ended; a tip, pop-up or menu that closes itself does not. A job that
// starts inside another joins it.

#include "platform/win/writeprogress.h"

#include <QString>

class QToolButton;

namespace nelbo {

// Starts showing a job; `stopTip` is the Stop key's tool tip.
void StopShowStart(const QString& stopTip);
// The job's share done (0 to 100) and, unless empty, its status text; lets pending window
// events run. False once the user has stopped the job.
bool StopShowProgress(int percent, const QString& status = {});
// The job has ended, whether done, failed or stopped: the status line and the bar return to
// what they showed before.
void StopShowEnd();

// The status bar's Stop key; nullptr until a job has shown it.
QToolButton* StatusStopKey();

// The show for a job that reports a WriteProgress: it starts at the job's first report (so
// anything the job asks before its work begins still takes input) and ends with this object.
class StoppableJob {
public:
    explicit StoppableJob(QString stopTip) : m_stopTip(std::move(stopTip)) {}
    ~StoppableJob()
    {
        if (m_started)
            StopShowEnd();
    }
    StoppableJob(const StoppableJob&) = delete;
    StoppableJob& operator=(const StoppableJob&) = delete;

    WriteProgress progress();
    // Whether the user stopped the job.
    bool stopped() const { return m_stopped; }

private:
    QString m_stopTip;
    bool m_started = false;
    bool m_stopped = false;
};

} // namespace nelbo
