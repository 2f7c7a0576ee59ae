#include "shell/querywait.h"

#include "platform/jet/backgroundquery.h"
#include "shell/runningjob.h"
#include "shell/stopshow.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace nelbo {

namespace {

// A query that ends within this time is waited for without a word: most do.
int showDelayMs = 40;
// The longest the windows go without answering while a longer one runs.
constexpr int AnswerMs = 15;

bool waitShowingProgress(jet::BackgroundQuery& query)
{
    // A job however short: an Esc pressed as it ran, arriving once it has ended, is meant for it.
    // Its Stop is the shown job's, below.
    const RunningJob job;
    // Its command was stopped before it came to it (an Esc as the dialog that asked for it closed).
    if (job.stopAsked())
        return false;
    // Meanwhile the windows still paint; input waits, as nothing shows that a job runs.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < showDelayMs) {
        if (query.waitFor(AnswerMs))
            return true;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    StopShowStart(QStringLiteral("Stop %1 (Esc)").arg(query.what().toLower()));
    bool stopped = false;
    do {
        const int percent = query.percent();
        const QString status = percent < 0 ? query.what() : QStringLiteral("%1: %2%").arg(query.what()).arg(percent);
        stopped = !StopShowProgress(qMax(percent, 0), status);
    } while (!stopped && !query.waitFor(AnswerMs));
    StopShowEnd();
    return !stopped;
}

} // namespace

void InstallQueryWaiter()
{
    jet::setQueryWaiter(waitShowingProgress);
}

void SetQueryShowDelay(int ms)
{
    showDelayMs = ms;
}

} // namespace nelbo
