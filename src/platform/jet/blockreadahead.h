#pragma once
// The blocks of a long scan (a save) read ahead of it, side by side on threads with read-only
// connections of their own, so that the thread that scans only takes them: stepping SQLite
// through every row is most of a save's work.

#include "platform/jet/rowblock.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace nelbo::jet {

class RowSource;

class BlockReadAhead {
public:
    // Reads rows [first, end) of `order` (base indexes; null: the base order) of `source`,
    // `blockRows` rows a block; `source` gives only what its other connections can read.
    BlockReadAhead(std::shared_ptr<const RowSource> source, std::shared_ptr<const std::vector<int>> order,
                   qsizetype first, qsizetype end, qsizetype blockRows);
    // Stops the readers and waits for them.
    ~BlockReadAhead();
    BlockReadAhead(const BlockReadAhead&) = delete;
    BlockReadAhead& operator=(const BlockReadAhead&) = delete;

    // The block that starts at row `first`, swapped into `block` (whose room the readers take
    // for a later one) once read, when it is the next in turn. False when it is not, none is
    // left or a reader could not read it, and from then on: the caller reads the rest itself,
    // which names what is wrong.
    bool take(qsizetype first, RowBlock& block);

private:
    struct Slot {
        RowBlock block;
        bool ready = false;
    };
    void read();
    qsizetype blockCount() const { return (m_end - m_first + m_blockRows - 1) / m_blockRows; }

    const std::shared_ptr<const RowSource> m_source;
    const std::shared_ptr<const std::vector<int>> m_order;
    const qsizetype m_first, m_end, m_blockRows;
    const QString m_path, m_enginePath;
    const bool m_jet;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Slot> m_slots; // block i in slot i % size, from when it is claimed until taken
    qsizetype m_claimed = 0;   // under m_mutex: blocks a reader has started
    qsizetype m_taken = 0;     // under m_mutex: blocks handed on
    bool m_failed = false;     // under m_mutex: no more blocks are handed on
    std::vector<sqlite3*> m_connections; // under m_mutex: the readers' while they read
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_readers;
};

} // namespace nelbo::jet
