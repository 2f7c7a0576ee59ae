#include "shell/runningjob.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QList>

#include <utility>

namespace nelbo {

namespace {

// How long after a job an Esc is still taken as meant for it: an Esc pressed to stop a job
// arrives once the job's code has returned when the job ended as the key went down, or ran too
// quickly for the user to see it end.
constexpr int MomentAfterJobMs = 1000;

struct Jobs {
    struct Entry {
        const RunningJob* job;
        std::function<void()> stop;
    };
    QList<Entry> running;
    QElapsedTimer lastEnded;
    // Counted again once the program waits for the user: the job's code (the command that ran
    // it, with whatever it does after the job) has returned.
    bool countAgainWhenIdle = false;
    QMetaObject::Connection idleWatch;
};

Jobs& jobs()
{
    static Jobs all;
    return all;
}

} // namespace

RunningJob::RunningJob(std::function<void()> stop)
{
    jobs().running.append({this, std::move(stop)});
}

void RunningJob::end()
{
    if (!std::exchange(m_running, false))
        return;
    Jobs& all = jobs();
    all.running.removeIf([this](const Jobs::Entry& entry) { return entry.job == this; });
    all.lastEnded.start();
    all.countAgainWhenIdle = true;
    // Only the program's own event loop waits; the turns of events a command runs while it works
    // do not.
    if (!all.idleWatch)
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            all.idleWatch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] {
                Jobs& watched = jobs();
                if (std::exchange(watched.countAgainWhenIdle, false))
                    watched.lastEnded.start();
            });
}

bool JobRunsOrJustEnded()
{
    const Jobs& all = jobs();
    return !all.running.isEmpty() || (all.lastEnded.isValid() && all.lastEnded.elapsed() < MomentAfterJobMs);
}

void StopRunningJobs()
{
    // A stop only asks (it sets what the job reads at its next step): no job ends meanwhile.
    const QList<Jobs::Entry> running = jobs().running;
    for (const Jobs::Entry& entry : running)
        if (entry.stop)
            entry.stop();
}

} // namespace nelbo
