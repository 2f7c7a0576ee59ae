#include "export/orderedjobs.h"

#include <QThread>

#include <algorithm>

namespace nelbo {

namespace {

// The starting thread hands blocks on and the pipe's thread writes: the others format, which
// is most of a save's work (on a machine busy with other work, most of what it waits for).
int formattingThreads()
{
    return std::clamp(QThread::idealThreadCount() - 2, 1, 6);
}

} // namespace

OrderedJobs::OrderedJobs(RecordPipe::WhileWaiting whileWaiting) : m_whileWaiting(std::move(whileWaiting))
{
    m_threads.setMaxThreadCount(formattingThreads());
    // Enough waiting that no thread runs dry while the oldest result is handed on, and that
    // on a machine with every core busy one job's late turns seldom hold up the jobs after it.
    m_most = size_t(8 * m_threads.maxThreadCount() + 2);
}

OrderedJobs::~OrderedJobs()
{
    m_threads.clear();
    m_threads.waitForDone();
}

void OrderedJobs::start(Job job)
{
    auto task = std::make_shared<std::packaged_task<std::unique_ptr<RecordBatch>()>>(std::move(job));
    m_pending.push_back(task->get_future());
    m_threads.start([task] { (*task)(); });
}

std::unique_ptr<RecordBatch> OrderedJobs::takeOldest()
{
    std::future<std::unique_ptr<RecordBatch>> oldest = std::move(m_pending.front());
    m_pending.pop_front();
    while (oldest.wait_for(RecordPipe::TurnInterval) != std::future_status::ready)
        if (m_whileWaiting)
            m_whileWaiting();
    return oldest.get();
}

} // namespace nelbo
