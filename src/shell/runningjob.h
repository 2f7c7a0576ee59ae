#pragma once
// The jobs under way: a query, a file read, a save, a print, a move through the rows. While
// one runs, and for a moment after it has ended, an Esc is meant for the job: it stops the job
// and closes no window (escapekey.h).

#include <functional>

namespace nelbo {

// A job under way from its making until end() or its going; `stop` asks it to stop (a job
// without one ends in its own time, or is stopped by a job within it).
class RunningJob {
public:
    explicit RunningJob(std::function<void()> stop = {});
    ~RunningJob() { end(); }
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;

    // The job has ended, before what follows it (a closing message) shows.
    void end();

private:
    bool m_running = true;
};

// Whether a job runs now or ended a moment ago (within about a second of its code returning).
bool JobRunsOrJustEnded();
// Asks every job under way to stop.
void StopRunningJobs();

} // namespace nelbo
