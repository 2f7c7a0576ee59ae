#pragma once
// Records handed to a second thread that writes them a batch at a time, so that the rows of a
// save are read and the file is written side by side. A bounded number of batches wait, so
// memory stays flat whatever the number of rows.

#include <QByteArray>
#include <QByteArrayView>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nelbo {

// Records filled on any one thread and handed to a pipe whole: up to RecordPipe's batch size.
class RecordBatch {
public:
    // A value of the record being built, as text in UTF-8; a variable not set is Null.
    void set(int variable, QByteArrayView utf8);
    void endRecord() { ++m_records; }
    int records() const { return m_records; }

private:
    friend class RecordPipe;
    RecordBatch(int variables, int capacity);
    void clear();
    // The value of a record's variable: a null view when not set. Asked for every value
    // written, on the writing thread.
    QByteArrayView value(int record, int variable) const
    {
        const size_t slot = size_t(record) * size_t(m_variables) + size_t(variable);
        // An empty value is not Null: its view points somewhere, even with no bytes held.
        const qsizetype start = m_starts[slot];
        if (start < 0)
            return QByteArrayView();
        if (m_sizes[slot] == 0)
            return QByteArrayView("", 0);
        return QByteArrayView(m_bytes.data() + start, m_sizes[slot]);
    }

    const int m_variables;
    std::vector<char> m_bytes;
    std::vector<qsizetype> m_starts; // per record and variable; -1: not set
    std::vector<qsizetype> m_sizes;
    int m_records = 0;
};

class RecordPipe {
public:
    // What a variable's value handed over becomes on the second thread: the value itself, or a
    // text made in `scratch` (an empty text for Null). It must be safe to call from that thread.
    using ValueRule = std::function<QByteArrayView(int variable, QByteArrayView value, QByteArray& scratch)>;
    // Writes a record's values (a null view for a variable not set) on the second thread;
    // false when it failed, and nothing more is written.
    using Writer = std::function<bool(const QByteArrayView* values)>;

    // Called on the filling thread every few milliseconds while it waits for the second
    // thread, so that its windows keep answering.
    using WhileWaiting = std::function<void()>;
    // The longest a thread waits between two turns of WhileWaiting.
    static constexpr std::chrono::milliseconds TurnInterval{10};

    RecordPipe(int variables, Writer writer, ValueRule rule = {}, WhileWaiting whileWaiting = {});
    // Stops the thread; records not yet written are dropped.
    ~RecordPipe();
    RecordPipe(const RecordPipe&) = delete;
    RecordPipe& operator=(const RecordPipe&) = delete;

    // A value of the record being built, as text in UTF-8; a variable not set is Null.
    void set(int variable, QByteArrayView utf8);
    // Ends the record. False once a record written has failed: the records after it are dropped.
    bool endRecord();
    // Hands over the records still held and waits until all are written; false when one failed.
    bool flush();

    // For records filled elsewhere (any thread may ask): an empty batch of up to BatchRecords.
    std::unique_ptr<RecordBatch> newBatch();
    // Hands a filled batch over after the records ended before it. False as endRecord.
    bool handOver(std::unique_ptr<RecordBatch> batch);
    static constexpr int BatchRecords = 512;

private:
    using Batch = RecordBatch;
    void handOverFilling();
    void run();
    // Waits under `lock` until `ready` holds, turning m_whileWaiting (unlocked) meanwhile.
    template <class Ready>
    void waitTurning(std::unique_lock<std::mutex>& lock, Ready ready);

    const int m_variables;
    const Writer m_writer;
    const ValueRule m_rule;
    const WhileWaiting m_whileWaiting;
    std::unique_ptr<Batch> m_filling;
    std::mutex m_mutex; // guards the batches handed over and m_writing
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_waiting;
    std::vector<std::unique_ptr<Batch>> m_spare;
    bool m_writing = false; // the thread holds a batch
    bool m_stopping = false;
    std::atomic<bool> m_failed = false;
    std::thread m_thread;
};

} // namespace nelbo
