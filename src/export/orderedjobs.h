#pragma once
// Jobs run on a few threads of their own, their results taken in the order the jobs were
// started: a save formats blocks of rows side by side while the window's thread reads on.

#include "export/recordpipe.h"

#include <QThreadPool>

#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace nelbo {

class OrderedJobs {
public:
    using Job = std::function<std::unique_ptr<RecordBatch>()>;
    // `whileWaiting` turns on the starting thread every few milliseconds while it waits.
    explicit OrderedJobs(RecordPipe::WhileWaiting whileWaiting);
    // Waits for the jobs running; results not taken are dropped.
    ~OrderedJobs();
    OrderedJobs(const OrderedJobs&) = delete;
    OrderedJobs& operator=(const OrderedJobs&) = delete;

    void start(Job job);
    // Whether so many jobs wait to be taken that the oldest should be taken first.
    bool full() const { return m_pending.size() >= m_most; }
    bool empty() const { return m_pending.empty(); }
    // The oldest job's result, once it is done; rethrows what the job threw.
    std::unique_ptr<RecordBatch> takeOldest();

private:
    const RecordPipe::WhileWaiting m_whileWaiting;
    QThreadPool m_threads;
    size_t m_most = 0;
    std::deque<std::future<std::unique_ptr<RecordBatch>>> m_pending;
};

} // namespace nelbo
