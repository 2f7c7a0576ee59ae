#pragma once
// Work handed to a second thread a piece at a time, so that a save makes the next piece while
// the last one is written: at most one piece waits, so memory stays flat. The first error the
// work throws is rethrown to the caller, and nothing more is written after it.

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace nelbo {

template <class Piece>
class AsideWriter {
public:
    // `write` takes each piece on the second thread; it may throw.
    explicit AsideWriter(std::function<void(Piece&)> write) : m_write(std::move(write)), m_thread([this] { run(); }) {}
    // Stops the thread once the piece being written is done; pieces still waiting are dropped.
    ~AsideWriter()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    AsideWriter(const AsideWriter&) = delete;
    AsideWriter& operator=(const AsideWriter&) = delete;

    // Hands a piece over once the one before is taken, giving back in its place an earlier
    // piece, written, to be emptied and filled again (its room is kept); throws the error that
    // stopped the writing. While it waits (a disk slow to take the writes), `whileWaiting` is
    // called every few milliseconds, so that the windows keep answering; false when it asked to
    // stop, with nothing handed over.
    bool hand(Piece& piece, const std::function<bool()>& whileWaiting = {})
    {
        std::unique_lock lock(m_mutex);
        if (!waitFor(lock, [this] { return !m_handed || m_failure; }, whileWaiting))
            return false;
        std::swap(m_next, piece);
        m_handed = true;
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    // Waits until every piece handed over is written, calling `whileWaiting` as hand() does
    // (the last piece may wait long on a disk that is slow to take it); false when it asked to
    // stop. Throws the error that stopped the writing.
    bool finish(const std::function<bool()>& whileWaiting = {})
    {
        std::unique_lock lock(m_mutex);
        return waitFor(lock, [this] { return (!m_handed && !m_writing) || m_failure; }, whileWaiting);
    }

private:
    // Waits until `done` holds, calling `whileWaiting` every few milliseconds, unlocked; false
    // when it asked to stop. Throws the error that stopped the writing.
    template <class Done>
    bool waitFor(std::unique_lock<std::mutex>& lock, Done done, const std::function<bool()>& whileWaiting)
    {
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(10), done)) {
            if (!whileWaiting)
                continue;
            lock.unlock();
            const bool goOn = whileWaiting();
            lock.lock();
            if (!goOn)
                return false;
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        return true;
    }

    void run()
    {
        Piece piece;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || m_handed; });
                if (m_stopping)
                    return;
                std::swap(piece, m_next);
                m_handed = false;
                m_writing = true;
            }
            m_changed.notify_all();
            std::exception_ptr failure;
            try {
                if (!m_failed)
                    m_write(piece);
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard lock(m_mutex);
                m_writing = false;
                if (failure && !m_failure)
                    m_failure = failure;
                m_failed = m_failed || failure;
            }
            m_changed.notify_all();
        }
    }

    const std::function<void(Piece&)> m_write;
    std::mutex m_mutex; // guards the rest
    std::condition_variable m_changed;
    Piece m_next;
    bool m_handed = false;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_failed = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace nelbo
