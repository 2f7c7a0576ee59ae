#include "platform/jet/cachebatch.h"

#include "platform/jet/fileformat.h"
#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace nelbo::jet {

namespace {

// Each reader is a process of its own, so one core each.
int readersAtOnce()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return qMax(1, CPU_COUNT(&cores));
    return qMax(1, QThread::idealThreadCount());
}

// The files of one batch, taken in turn by its workers, and how far they have got.
class Batch {
public:
    explicit Batch(const QStringList& jetFiles)
    {
        for (const QString& file : jetFiles) {
            const FileProbe probe = probeDatabaseFile(file);
            if (probe.format == FileFormat::SQLite || probe.format == FileFormat::Other || !probe.problem.isEmpty())
                continue;
            m_files << file;
            m_sizes << QFileInfo(file).size();
            m_total += m_sizes.last();
        }
    }

    qsizetype size() const { return m_files.size(); }

    // A worker: makes the cache files of the files not yet taken, until none are left or the
    // batch is stopped.
    void work()
    {
        for (qsizetype i = m_next++; i < m_files.size() && !m_stop; i = m_next++) {
            try {
                jetCacheFileWatched(m_files[i], [this, i](int) {
                    began(m_files[i]);
                    return !m_stop;
                });
            } catch (...) {
                // Left for the file's first open, which reads it again and says why.
            }
            done(m_sizes[i]);
        }
        const std::lock_guard lock(m_lock);
        ++m_workersEnded;
        m_changed.notify_all();
    }

    void stop() { m_stop = true; }

    // Waits up to `wait` for a worker to end or a reading to begin; the number of workers
    // ended, and the first file read (empty while none has begun) with the share of the
    // bytes done.
    struct State {
        int workersEnded;
        QString firstRead;
        int percent;
    };
    State waitForChange(std::chrono::milliseconds wait, int workers)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, wait, [&] { return m_workersEnded == workers || m_newsOfReading; });
        m_newsOfReading = false;
        return {m_workersEnded, m_firstRead, m_total > 0 ? int(m_bytesDone * 100 / m_total) : 100};
    }

private:
    void began(const QString& file)
    {
        const std::lock_guard lock(m_lock);
        if (m_firstRead.isEmpty()) {
            m_firstRead = file;
            m_newsOfReading = true;
            m_changed.notify_all();
        }
    }
    void done(qint64 bytes)
    {
        const std::lock_guard lock(m_lock);
        m_bytesDone += bytes;
    }

    QStringList m_files;
    QList<qint64> m_sizes;
    qint64 m_total = 0;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<bool> m_stop = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_workersEnded = 0;
    bool m_newsOfReading = false;
    QString m_firstRead;
    qint64 m_bytesDone = 0;
};

// As often as the hooks hear of a single import.
constexpr std::chrono::milliseconds kHookInterval{25};

} // namespace

void prepareJetCaches(const QStringList& jetPaths)
{
    Batch batch(jetPaths);
    if (batch.size() == 0)
        return;
    const ImportHooks& hooks = importHooks();
    bool heard = false;
    const auto endHeard = qScopeGuard([&] {
        if (heard && hooks.ended)
            hooks.ended();
    });
    const int workers = int(qMin<qsizetype>(readersAtOnce(), batch.size()));
    std::vector<std::thread> threads;
    // However this ends (a hook may throw), no worker outlives the batch.
    const auto joinAll = qScopeGuard([&] {
        batch.stop();
        for (std::thread& thread : threads)
            thread.join();
    });
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([&batch] { batch.work(); });
    while (true) {
        const Batch::State state = batch.waitForChange(kHookInterval, workers);
        if (state.workersEnded == workers)
            break;
        if (!heard && !state.firstRead.isEmpty()) {
            heard = true;
            if (hooks.started)
                hooks.started(state.firstRead);
        }
        if (heard && hooks.progress && !hooks.progress(state.percent))
            batch.stop();
    }
}

} // namespace nelbo::jet
