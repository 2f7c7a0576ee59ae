#include "platform/jet/cacheplacing.h"

#include "platform/jet/checkedfiles.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nelbo::jet {

namespace {

// Starts the writing of the file to the disk without waiting for it: the writings of all the
// files handed over together go on at once, and the first sync's commit may take them all.
void startWriting(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
}

// The files handed over, put in place one after another on a thread that lives while there
// are any.
class Placer {
public:
    ~Placer() { settle(); }

    void hold(int change)
    {
        {
            const std::lock_guard lock(m_lock);
            m_holds += change;
        }
        m_changed.notify_all();
    }

    void add(const CacheFilePlan& plan)
    {
        const std::lock_guard lock(m_lock);
        m_waiting.push_back(plan);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_changed.notify_all();
    }

    void settle()
    {
        std::thread placing;
        {
            const std::lock_guard lock(m_lock);
            m_ending = true;
            placing.swap(m_thread);
        }
        m_changed.notify_all();
        if (placing.joinable())
            placing.join();
        std::vector<CacheFilePlan> done;
        {
            const std::lock_guard lock(m_lock);
            m_ending = false;
            done.swap(m_done);
        }
        for (const CacheFilePlan& plan : done)
            QFile::remove(plan.part);
    }

private:
    void run()
    {
        while (true) {
            std::vector<CacheFilePlan> plans;
            {
                std::unique_lock lock(m_lock);
                m_changed.wait(lock, [this] { return (!m_waiting.empty() && m_holds == 0) || m_ending; });
                if (m_waiting.empty())
                    return;
                plans.swap(m_waiting);
            }
            place(plans);
            const std::lock_guard lock(m_lock);
            m_done.insert(m_done.end(), plans.begin(), plans.end());
        }
    }

    // Each file in place once it is on the disk, then recorded as sound: a file that cannot be
    // put there is read again at the next start.
    static void place(const std::vector<CacheFilePlan>& plans)
    {
        for (const CacheFilePlan& plan : plans)
            startWriting(plan.part);
        QList<QPair<QString, QString>> placed;
        QStringList files;
        for (const CacheFilePlan& plan : plans) {
            try {
                files.append(placeServedCacheFile(plan));
                placed.append({files.last(), plan.jetPath});
            } catch (...) {
            }
        }
        recordServing(placed);
        recordPassed(files);
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<CacheFilePlan> m_waiting;
    std::vector<CacheFilePlan> m_done;
    bool m_ending = false; // settling: what waits is placed whatever holds it
    int m_holds = 0;
    std::thread m_thread;
};

Placer& placer()
{
    static Placer theOne;
    return theOne;
}

// At the program's end, while everything that placing uses is still there.
void settleAtTheEnd()
{
    placer().settle();
}

} // namespace

void placeInBackground(const CacheFilePlan& plan)
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(settleAtTheEnd); });
    placer().add(plan);
}

PlacingHeld::PlacingHeld()
{
    placer().hold(1);
}

PlacingHeld::~PlacingHeld()
{
    placer().hold(-1);
}

void settleCacheFiles()
{
    placer().settle();
}

} // namespace nelbo::jet
