/*
 * Hands records from the calling thread to a writer thread. The caller sets values into the
 * filling batch and ends each record. A full batch, or one handed over ready-made, joins a queue
 * that holds at most MostWaiting batches. The writer thread applies the optional rule to each
 * value and calls the writer once per record. Spent batches go back to a spare list for reuse. A
 * writer failure sets m_failed, which endRecord, handOver and flush report. Waits on the calling
 * thread wake every TurnInterval to run whileWaiting. Call flush before destruction, because the
 * thread stops without writing batches still waiting.
 */
#include "export/recordpipe.h"

namespace nelbo {

namespace {

// Batches waiting for the second thread, at most: enough that it is seldom woken for one, as
// each waking costs a turn of the processor, which is long in coming on a busy machine.
constexpr size_t MostWaiting = 32;

} // namespace

// Each record takes one slot per variable; a slot holds a start offset into m_bytes and a size.
// With 3 variables, record 2's variable 1 is slot 7. Offsets rather than pointers stay valid as
// m_bytes grows.
RecordBatch::RecordBatch(int variables, int capacity)
    : m_variables(variables), m_starts(size_t(capacity) * size_t(variables), -1),
      m_sizes(size_t(capacity) * size_t(variables), 0)
{
}

void RecordBatch::clear()
{
    m_bytes.clear();
    // Starts go back to -1, their value at construction; sizes are overwritten by the next set of
    // the slot.
    std::fill(m_starts.begin(), m_starts.end(), -1);
    m_records = 0;
}

void RecordBatch::set(int variable, QByteArrayView utf8)
{
    const size_t slot = size_t(m_records) * size_t(m_variables) + size_t(variable);
    m_starts[slot] = qsizetype(m_bytes.size());
    m_sizes[slot] = utf8.size();
    m_bytes.insert(m_bytes.end(), utf8.begin(), utf8.end());
}

RecordPipe::RecordPipe(int variables, Writer writer, ValueRule rule, WhileWaiting whileWaiting)
    : m_variables(variables), m_writer(std::move(writer)), m_rule(std::move(rule)),
      m_whileWaiting(std::move(whileWaiting))
{
    // The thread starts last, once every member it reads is set.
    m_filling.reset(new Batch(variables, BatchRecords));
    m_thread = std::thread([this] { run(); });
}

RecordPipe::~RecordPipe()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    // run returns at its next wake even with batches waiting, so they are not written.
    m_thread.join();
}

void RecordPipe::set(int variable, QByteArrayView utf8)
{
    m_filling->set(variable, utf8);
}

bool RecordPipe::endRecord()
{
    m_filling->endRecord();
    if (m_filling->records() == BatchRecords)
        handOverFilling();
    // A failure shows here only once the writer thread has recorded it, possibly some batches
    // later.
    return !m_failed;
}

bool RecordPipe::flush()
{
    if (m_filling->records() > 0)
        handOverFilling();
    std::unique_lock lock(m_mutex);
    // m_writing covers a batch already taken from the queue but not yet written.
    waitTurning(lock, [this] { return (m_waiting.empty() && !m_writing) || m_failed; });
    return !m_failed;
}

template <class Ready>
void RecordPipe::waitTurning(std::unique_lock<std::mutex>& lock, Ready ready)
{
    // wait_for is true once ready holds. Otherwise whileWaiting runs with the lock released, so
    // the writer thread is not held up meanwhile.
    while (!m_changed.wait_for(lock, TurnInterval, ready)) {
        if (!m_whileWaiting)
            continue;
        lock.unlock();
        m_whileWaiting();
        lock.lock();
    }
}

std::unique_ptr<RecordBatch> RecordPipe::newBatch()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            std::unique_ptr<Batch> batch = std::move(m_spare.back());
            m_spare.pop_back();
            batch->clear();
            return batch;
        }
    }
    return std::unique_ptr<Batch>(new Batch(m_variables, BatchRecords));
}

bool RecordPipe::handOver(std::unique_ptr<RecordBatch> batch)
{
    // The partly filled batch goes first, so records set earlier stay ahead of the ready-made
    // batch.
    if (m_filling->records() > 0)
        handOverFilling();
    std::unique_lock lock(m_mutex);
    // The calling thread blocks, still turning, while 32 batches wait.
    waitTurning(lock, [this] { return m_waiting.size() < MostWaiting || m_failed; });
    if (m_failed)
        return false;
    m_waiting.push_back(std::move(batch));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void RecordPipe::handOverFilling()
{
    std::unique_ptr<Batch> next = newBatch();
    // After the swap m_filling is an empty new batch, so handOver's own check does not hand it
    // over again. handOver's result is dropped here; the failure reaches the caller through
    // m_failed.
    std::swap(next, m_filling);
    handOver(std::move(next));
}

void RecordPipe::run()
{
    std::vector<QByteArrayView> values(static_cast<size_t>(m_variables));
    // Each variable has its own scratch, so a view the rule returns into it stays valid while the
    // rest of the record is built.
    std::vector<QByteArray> scratch(static_cast<size_t>(m_variables));
    for (;;) {
        std::unique_ptr<Batch> batch;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            batch = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_writing = true;
        }
        // After a failure nothing more is written: its message stays the writer's last.
        bool written = !m_failed;
        for (int r = 0; r < batch->records() && written; ++r) {
            for (int v = 0; v < m_variables; ++v) {
                const QByteArrayView value = batch->value(r, v);
                values[size_t(v)] = m_rule ? m_rule(v, value, scratch[size_t(v)]) : value;
            }
            written = m_writer(values.data());
        }
        {
            const std::lock_guard lock(m_mutex);
            m_writing = false;
            if (!written)
                m_failed = true;
            // The batch is kept for reuse whether or not it was written, and the notify wakes
            // flush and handOver waiters.
            m_spare.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }
}

} // namespace nelbo
