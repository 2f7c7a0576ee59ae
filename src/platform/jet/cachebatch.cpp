#include "platform/jet/cachebatch.h"

#include "platform/jet/cacheplacing.h"
#include "platform/jet/cacherecord.h"
#include "platform/jet/fileformat.h"
#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/jetimport.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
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

// What reading a file costs besides its bytes (making and filling its cache file), in bytes of
// Jet file read in the same time: the groups of files are balanced by it.
constexpr qint64 kFileCost = 384 * 1024;

// Whether the file is a Jet file without a sound cache file. Asked here, on the calling thread,
// so that a start whose files are all cached starts no thread: a few small reads each.
bool needsReading(const QString& path)
{
    const FileProbe probe = probeDatabaseFile(path);
    if (probe.format == FileFormat::SQLite || probe.format == FileFormat::Other || !probe.problem.isEmpty())
        return false;
    try {
        return planJetCacheFile(path).has_value();
    } catch (...) {
        return true; // left for its reader, and then for its first open, which says why
    }
}

using CostedFiles = QList<QPair<qint64, QString>>;

// The files (largest first) shared into `count` groups, each file going to the group that costs
// least so far; the cost of the costliest group in `largest`.
QList<QStringList> groupsOfCount(const CostedFiles& files, qsizetype count, qint64* largest)
{
    QList<QStringList> groups(count);
    QList<qint64> costs(count, 0);
    for (const auto& [cost, path] : files) {
        const auto least = std::min_element(costs.begin(), costs.end()) - costs.begin();
        groups[least].append(path);
        costs[least] += cost;
    }
    *largest = *std::max_element(costs.begin(), costs.end());
    return groups;
}

// The Jet files among the paths that need reading, in the fewest groups, at most `most`, whose
// costliest costs no more than the largest file: that file bounds the reading's time however many
// read, and each further reader only adds the loading of its program, which a busy machine pays
// for in the time of the others.
QList<QStringList> groupsOf(const QStringList& paths, int most)
{
    CostedFiles files;
    for (const QString& path : paths)
        if (needsReading(path))
            files.append({QFileInfo(path).size() + kFileCost, path});
    if (files.isEmpty())
        return {};
    std::stable_sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype count = 1;; ++count) {
        qint64 largest = 0;
        QList<QStringList> groups = groupsOfCount(files, count, &largest);
        if (largest <= files.constFirst().first || count >= qMin<qsizetype>(most, files.size()))
            return groups;
    }
}

// The files of one reader's group, each served (its source recorded) on a thread of its own as
// soon as the reader is done with it, while the reader goes on with the next, and then handed
// over to be put in place (cacheplacing.h): a group ends with the reading of its last file.
class GroupFinisher {
public:
    GroupFinisher(const std::vector<CacheFilePlan>& plans, const std::atomic<bool>& stop,
                  const std::function<void()>& fileDone, const std::function<void(const QString&)>& served)
        : m_plans(plans), m_stop(stop), m_fileDone(fileDone), m_served(served), m_read(plans.size(), Read::Pending),
          m_thread([this] { finishInTurn(); })
    {
    }
    ~GroupFinisher() { end(); }
    GroupFinisher(const GroupFinisher&) = delete;
    GroupFinisher& operator=(const GroupFinisher&) = delete;

    // What the reader did with the file of that index.
    void made(qsizetype index) { tell(index, Read::Made); }
    void failed(qsizetype index) { tell(index, Read::Failed); }

    // The reader is done: the files it has not made are not made. Waits for the others to be
    // served.
    void end()
    {
        {
            const std::lock_guard lock(m_lock);
            std::replace(m_read.begin(), m_read.end(), Read::Pending, Read::Failed);
        }
        m_told.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    enum class Read { Pending, Made, Failed };

    void tell(qsizetype index, Read what)
    {
        {
            const std::lock_guard lock(m_lock);
            m_read[size_t(index)] = what;
        }
        m_told.notify_all();
    }

    void finishInTurn()
    {
        for (size_t i = 0; i < m_plans.size(); ++i) {
            const CacheFilePlan& plan = m_plans[i];
            // Taken while the reader reads the file.
            const QByteArray fingerprint = contentFingerprint(plan.jetPath, &m_stop);
            Read read;
            {
                std::unique_lock lock(m_lock);
                m_told.wait(lock, [&] { return m_read[i] != Read::Pending; });
                read = m_read[i];
            }
            if (read == Read::Made && !m_stop) {
                try {
                    serveJetCacheFile(plan, fingerprint);
                    placeInBackground(plan);
                    if (m_served)
                        m_served(plan.jetPath);
                } catch (...) {
                    // Left for the file's first open, which says why.
                }
            } else {
                QFile::remove(plan.part);
            }
            m_fileDone();
        }
    }

    const std::vector<CacheFilePlan>& m_plans;
    const std::atomic<bool>& m_stop;
    const std::function<void()> m_fileDone;
    const std::function<void(const QString&)>& m_served;
    std::mutex m_lock;
    std::condition_variable m_told;
    std::vector<Read> m_read;
    std::thread m_thread; // last: it starts once the rest is made
};

// The groups of one batch, each read by a worker of its own, and how far they have got.
class Batch {
public:
    Batch(qsizetype files, const std::function<void(const QString&)>& served) : m_files(files), m_served(served) {}

    // A worker: reads the group's files that have no sound cache file in one reader, and serves
    // each done. What fails is left for the file's first open, which reads it again and says why.
    void work(const QStringList& group)
    {
        std::vector<CacheFilePlan> plans;
        for (const QString& path : group) {
            try {
                if (std::optional<CacheFilePlan> plan = planJetCacheFile(path))
                    plans.push_back(*plan);
                else
                    done();
            } catch (...) {
                done();
            }
        }
        if (!plans.empty())
            read(plans);
        const std::lock_guard lock(m_lock);
        ++m_workersEnded;
        m_changed.notify_all();
    }

    void stop() { m_stop = true; }

    // Waits up to `wait` for the workers to end or a reading to begin; the number of workers
    // ended, the first file read (empty while none has begun) and the share of the files done.
    struct State {
        qsizetype workersEnded;
        QString firstRead;
        int percent;
    };
    State waitForChange(std::chrono::milliseconds wait, qsizetype workers)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, wait, [&] { return m_workersEnded == workers || m_newsOfReading; });
        m_newsOfReading = false;
        return {m_workersEnded, m_firstRead, int(m_filesDone * 100 / qMax<qsizetype>(m_files, 1))};
    }

private:
    // Reads the files of the plans, each served as soon as it is read.
    void read(const std::vector<CacheFilePlan>& plans)
    {
        GroupFinisher finisher(plans, m_stop, [this] { done(); }, m_served);
        // A file that fails is passed over, and the reading goes on with the next.
        for (qsizetype from = 0; from < qsizetype(plans.size()) && !m_stop;) {
            QList<JetTarget> targets;
            for (qsizetype i = from; i < qsizetype(plans.size()); ++i)
                targets.append({plans[i].jetPath, plans[i].part});
            qsizetype next = from;
            try {
                importJetFilesWatched(
                    targets,
                    [this, &plans](int) {
                        began(plans.front().jetPath);
                        return !m_stop;
                    },
                    [&](qsizetype index) {
                        finisher.made(from + index);
                        next = from + index + 1;
                    });
                next = qsizetype(plans.size());
            } catch (...) {
                // The file it was reading, if it had not made them all.
                if (next < qsizetype(plans.size()))
                    finisher.failed(next);
                ++next;
            }
            from = next;
        }
        finisher.end();
    }

    void began(const QString& file)
    {
        const std::lock_guard lock(m_lock);
        if (m_firstRead.isEmpty()) {
            m_firstRead = file;
            m_newsOfReading = true;
            m_changed.notify_all();
        }
    }
    void done()
    {
        const std::lock_guard lock(m_lock);
        ++m_filesDone;
    }

    const qsizetype m_files;
    const std::function<void(const QString&)>& m_served;
    std::atomic<bool> m_stop = false;
    std::mutex m_lock;
    std::condition_variable m_changed;
    qsizetype m_workersEnded = 0;
    bool m_newsOfReading = false;
    QString m_firstRead;
    qsizetype m_filesDone = 0;
};

// As often as the hooks hear of a single import.
constexpr std::chrono::milliseconds kHookInterval{25};

} // namespace

void prepareJetCaches(const QStringList& jetPaths, int readers, const std::function<void(const QString&)>& served)
{
    const QList<QStringList> groups = groupsOf(jetPaths, readers > 0 ? readers : readersAtOnce());
    if (groups.isEmpty())
        return;
    qsizetype files = 0;
    for (const QStringList& group : groups)
        files += group.size();
    const PlacingHeld holdPlacing;
    Batch batch(files, served);
    const ImportHooks& hooks = importHooks();
    bool heard = false;
    const auto endHeard = qScopeGuard([&] {
        if (heard && hooks.ended)
            hooks.ended();
    });
    std::vector<std::thread> workers;
    // However this ends (a hook may throw), no worker outlives the batch.
    const auto joinAll = qScopeGuard([&] {
        batch.stop();
        for (std::thread& worker : workers)
            worker.join();
    });
    for (const QStringList& group : groups)
        workers.emplace_back([&batch, &group] { batch.work(group); });
    while (true) {
        const Batch::State state = batch.waitForChange(kHookInterval, groups.size());
        if (state.workersEnded == groups.size())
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
