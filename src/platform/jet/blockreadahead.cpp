#include "platform/jet/blockreadahead.h"

#include "platform/jet/database.h"
#include "platform/jet/links.h"
#include "platform/jet/rowsource.h"

#include <QScopeGuard>

#include <algorithm>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

// Three readers keep ahead of a scan that does little else with each block, even on a machine
// busy with other work, where each has a part of a core.
constexpr qsizetype Readers = 3;
// Blocks read and not yet taken, at most: enough that a reader seldom waits for the scan, and
// that on a machine with every core busy a reader's late turns do not hold the scan up.
constexpr size_t BlocksAhead = 64;

} // namespace

BlockReadAhead::BlockReadAhead(std::shared_ptr<const RowSource> source, std::shared_ptr<const std::vector<int>> order,
                               qsizetype first, qsizetype end, qsizetype blockRows)
    : m_source(std::move(source)), m_order(std::move(order)), m_first(first), m_end(std::max(first, end)),
      m_blockRows(blockRows), m_path(m_source->database()->path()), m_enginePath(m_source->database()->enginePath()),
      m_jet(m_source->database()->isJet()), m_slots(BlocksAhead)
{
    for (qsizetype i = 0; i < std::min(Readers, blockCount()); ++i)
        m_readers.emplace_back([this] { read(); });
}

BlockReadAhead::~BlockReadAhead()
{
    m_stopping = true;
    {
        const std::lock_guard lock(m_mutex);
        for (sqlite3* connection : m_connections)
            sqlite3_interrupt(connection);
    }
    m_changed.notify_all();
    for (std::thread& reader : m_readers)
        reader.join();
}

bool BlockReadAhead::take(qsizetype first, RowBlock& block)
{
    std::unique_lock lock(m_mutex);
    if (m_failed || m_taken >= blockCount())
        return false;
    if (first != m_first + m_taken * m_blockRows) {
        m_failed = true; // a scan out of turn takes nothing more from here
        lock.unlock();
        m_changed.notify_all();
        return false;
    }
    Slot& slot = m_slots[size_t(m_taken) % m_slots.size()];
    m_changed.wait(lock, [&] { return slot.ready || m_failed; });
    if (!slot.ready)
        return false;
    std::swap(block, slot.block);
    slot.ready = false;
    ++m_taken;
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void BlockReadAhead::read()
{
    try {
        Database reader(openSqliteHandle(m_enginePath, true), m_path, m_enginePath, true, m_jet);
        attachLinks(reader);
        {
            const std::lock_guard lock(m_mutex);
            m_connections.push_back(reader.handle());
        }
        // Out of reach of a stop before the connection closes.
        const auto unlist = qScopeGuard([this, &reader] {
            const std::lock_guard lock(m_mutex);
            std::erase(m_connections, reader.handle());
        });
        RowStatements statements = m_source->statementsOn(reader.handle());
        for (;;) {
            qsizetype index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] {
                    return m_stopping || m_failed || m_claimed >= blockCount() ||
                           m_claimed < m_taken + qsizetype(m_slots.size());
                });
                if (m_stopping || m_failed || m_claimed >= blockCount())
                    return;
                index = m_claimed++;
            }
            // The slot is this reader's alone until it is marked ready.
            Slot& slot = m_slots[size_t(index) % m_slots.size()];
            const qsizetype from = m_first + index * m_blockRows;
            m_source->readBlock(statements, m_order.get(), from, std::min(m_blockRows, m_end - from), slot.block);
            {
                const std::lock_guard lock(m_mutex);
                slot.ready = true;
            }
            m_changed.notify_all();
        }
    } catch (...) {
        // The scan reads the rest on its own connection.
        {
            const std::lock_guard lock(m_mutex);
            m_failed = true;
        }
        m_changed.notify_all();
    }
}

} // namespace nelbo::jet
