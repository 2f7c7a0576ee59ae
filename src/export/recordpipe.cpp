#include "export/recordpipe.h"

#include <chrono>

namespace nelbo {

namespace {

constexpr int BatchRecords = 512;
constexpr size_t MostWaiting = 2;
// The longest the filling thread waits between two turns of WhileWaiting.
constexpr std::chrono::milliseconds TurnInterval(10);

} // namespace

void RecordPipe::Batch::clear(size_t values)
{
    bytes.clear();
    starts.assign(values, -1);
    sizes.assign(values, 0);
    records = 0;
}

RecordPipe::RecordPipe(int variables, Writer writer, ValueRule rule, WhileWaiting whileWaiting)
    : m_variables(variables), m_writer(std::move(writer)), m_rule(std::move(rule)),
      m_whileWaiting(std::move(whileWaiting)), m_filling(std::make_unique<Batch>())
{
    m_filling->clear(size_t(BatchRecords) * size_t(variables));
    m_thread = std::thread([this] { run(); });
}

RecordPipe::~RecordPipe()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void RecordPipe::set(int variable, QByteArrayView utf8)
{
    Batch& batch = *m_filling;
    const size_t slot = size_t(batch.records) * size_t(m_variables) + size_t(variable);
    batch.starts[slot] = qsizetype(batch.bytes.size());
    batch.sizes[slot] = utf8.size();
    batch.bytes.insert(batch.bytes.end(), utf8.begin(), utf8.end());
}

bool RecordPipe::endRecord()
{
    if (++m_filling->records == BatchRecords)
        handOver();
    return !m_failed;
}

bool RecordPipe::flush()
{
    if (m_filling->records > 0)
        handOver();
    std::unique_lock lock(m_mutex);
    waitTurning(lock, [this] { return (m_waiting.empty() && !m_writing) || m_failed; });
    return !m_failed;
}

template <class Ready>
void RecordPipe::waitTurning(std::unique_lock<std::mutex>& lock, Ready ready)
{
    while (!m_changed.wait_for(lock, TurnInterval, ready)) {
        if (!m_whileWaiting)
            continue;
        lock.unlock();
        m_whileWaiting();
        lock.lock();
    }
}

void RecordPipe::handOver()
{
    std::unique_lock lock(m_mutex);
    waitTurning(lock, [this] { return m_waiting.size() < MostWaiting || m_failed; });
    if (m_failed) {
        m_filling->clear(m_filling->starts.size());
        return;
    }
    m_waiting.push_back(std::move(m_filling));
    if (!m_spare.empty()) {
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
    } else {
        m_filling = std::make_unique<Batch>();
    }
    m_filling->clear(size_t(BatchRecords) * size_t(m_variables));
    lock.unlock();
    m_changed.notify_all();
}

void RecordPipe::run()
{
    std::vector<QByteArrayView> values(static_cast<size_t>(m_variables));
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
        for (int r = 0; r < batch->records && written; ++r) {
            for (int v = 0; v < m_variables; ++v) {
                const size_t slot = size_t(r) * size_t(m_variables) + size_t(v);
                // An empty value is not Null: its view points somewhere, even with no bytes held.
                const qsizetype start = batch->starts[slot];
                const QByteArrayView value = start < 0              ? QByteArrayView()
                                             : batch->sizes[slot] == 0 ? QByteArrayView("", 0)
                                                                       : QByteArrayView(batch->bytes.data() + start,
                                                                                        batch->sizes[slot]);
                values[size_t(v)] = m_rule ? m_rule(v, value, scratch[size_t(v)]) : value;
            }
            written = m_writer(values.data());
        }
        {
            const std::lock_guard lock(m_mutex);
            m_writing = false;
            if (!written)
                m_failed = true;
            m_spare.push_back(std::move(batch));
        }
        m_changed.notify_all();
    }
}

} // namespace nelbo
