#include "shell/runningjob.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <utility>

namespace nelbo {

namespace {

// How long after a job an Esc is still taken as meant for it: an Esc pressed to stop a job
// arrives once the job's code has returned when the job ended as the key went down, or ran too
// quickly for the user to see it end.
constexpr int MomentAfterJobMs = 1000;

struct Jobs {
    QList<RunningJob*> running;
    // Started and not yet gone: the code that ran them may still use their window.
    QList<const RunningJob*> held;
    QList<QPair<QPointer<QWidget>, std::function<void()>>> closing;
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

void countMomentFromNow()
{
    Jobs& all = jobs();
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

} // namespace

RunningJob::RunningJob(std::function<void()> stop, QWidget* window) : m_window(window), m_stop(std::move(stop))
{
    start();
}

RunningJob::RunningJob(AfterDialog, QWidget* window) : m_window(window)
{
    m_dialogAccepted.emplace([this] { start(); });
}

RunningJob::~RunningJob()
{
    end();
    Jobs& all = jobs();
    if (!all.held.removeOne(this) || !m_window)
        return;
    for (const RunningJob* job : std::as_const(all.held))
        if (job->m_window == m_window)
            return;
    // The window's last job is over, and the code that ran it has let it go: a close asked
    // meanwhile goes ahead, at the next turn of events.
    for (qsizetype i = all.closing.size() - 1; i >= 0; --i) {
        auto [window, close] = all.closing.at(i);
        if (window && window != m_window)
            continue;
        all.closing.removeAt(i);
        if (window)
            QTimer::singleShot(0, window, std::move(close));
    }
}

void RunningJob::start()
{
    if (m_running || m_ended)
        return;
    Jobs& all = jobs();
    for (const RunningJob* outer : std::as_const(all.running))
        m_stopAsked = m_stopAsked || (outer->m_stopAsked && outer->m_turn.isCurrent());
    m_running = true;
    all.running.append(this);
    all.held.append(this);
    if (m_stopAsked && m_stop)
        m_stop();
}

void RunningJob::onStop(std::function<void()> stop)
{
    m_stop = std::move(stop);
    if (m_stopAsked && m_stop)
        m_stop();
}

void RunningJob::askStop()
{
    m_stopAsked = true;
    if (m_stop)
        m_stop();
}

void RunningJob::end()
{
    if (std::exchange(m_ended, true))
        return;
    m_dialogAccepted.reset();
    if (!std::exchange(m_running, false))
        return;
    jobs().running.removeOne(this);
    countMomentFromNow();
}

bool JobRunsOrJustEnded()
{
    const Jobs& all = jobs();
    return !all.running.isEmpty() || (all.lastEnded.isValid() && all.lastEnded.elapsed() < MomentAfterJobMs);
}

void StopRunningJobs()
{
    // A stop only asks (it sets what the job reads at its next step): no job ends meanwhile.
    const QList<RunningJob*> running = jobs().running;
    for (RunningJob* job : running)
        job->askStop();
}

bool CloseWaitsForJobs(QWidget* window, std::function<void()> close)
{
    Jobs& all = jobs();
    bool held = false;
    for (const RunningJob* job : std::as_const(all.held))
        held = held || job->m_window == window;
    if (!held)
        return false;
    const QList<RunningJob*> running = all.running;
    for (RunningJob* job : running)
        if (job->m_window == window)
            job->askStop();
    all.closing.append({window, std::move(close)});
    return true;
}

} // namespace nelbo
