/*
 * Ties a save to its window and to the job that the Save As dialog started. The constructor shows
 * the Stop key, sets Saving, points current at the job and routes the job's stop to stop(). The
 * progress callback moves the bar, lets events run so Stop and Esc can be pressed, and tells the
 * writer whether to go on. rest() runs once, whether end() or a closing box calls it first; end()
 * runs once too, also from the destructor.
 */
#include "tableview/savejob.h"

#include "platform/win/runtime.h"
#include "refdata/shellhooks.h"
#include "tableview/gridwindow.h"

#include <QAction>

#include <algorithm>
#include <utility>

namespace nelbo {

SaveJob::SaveJob(QAction* stopKey, bool& saving, SaveJob*& current, RunningJob& job, std::function<void()> stopWriting)
    : m_stopKey(stopKey), m_saving(saving), m_current(current), m_stopWriting(std::move(stopWriting)), m_job(job)
{
    m_stopKey->setVisible(true);
    m_stopKey->setEnabled(true);
    m_saving = true;
    m_current = this;
    // An Esc pressed since the dialog was accepted stops the save before it writes anything.
    m_job.onStop([this] { stop(); });
}

WriteProgress SaveJob::progress()
{
    return [this](qint64 done, qint64 total) {
        // Percent written, never below 1: 3 of 400 bytes gives 0.75, which rounds to 1, and a
        // total of 0 also gives 1. Returning false tells the writer to stop.
        SetMainProgress(total > 0 ? std::max(1LL, roundHalfEven(double(done) / double(total) * 100)) : 1);
        DoEvents();
        return !m_stopAsked;
    };
}

void SaveJob::stop()
{
    // After rest a late Stop or Esc neither asks the writer nor rewrites the status line.
    if (m_resting)
        return;
    m_stopAsked = true;
    if (m_stopWriting)
        m_stopWriting();
    ShowStatus(QStringLiteral("Aborting save"), true);
}

void SaveJob::rest()
{
    if (std::exchange(m_resting, true))
        return;
    m_stopKey->setEnabled(false);
    m_stopKey->setVisible(false);
    SetMainProgress(0);
    ShowStatus(QString());
}

void SaveJob::end()
{
    if (std::exchange(m_ended, true))
        return;
    // current is cleared first so the window's Stop key no longer reaches this job; the running
    // job ends last.
    m_current = nullptr;
    rest();
    m_saving = false;
    m_job.end();
}

} // namespace nelbo
