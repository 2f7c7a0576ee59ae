#pragma once
// Where the export object's grid copy puts its rows: the table of an MDB save, or the records
// of a DBF, WK1 or WB1 file, each written by a second thread while the next rows are read.

#include "export/gridcopyrules.h"
#include "export/oexexport.h"
#include "export/recordpipe.h"
#include "export/stagedjettable.h"

#include "platform/jet/columntypes.h"
#include "platform/jet/jetrow.h"
#include "platform/jet/jettable.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>
#include <optional>

namespace nelbo {

// Where the grid copy puts each row's values.
class GridRowSink {
public:
    virtual ~GridRowSink() = default;
    // A numeric column's shown text, for the number it stores (NumericCellValue).
    virtual void setNumber(size_t column, QByteArrayView shown) = 0;
    virtual void setText(size_t column, QByteArrayView utf8) = 0;
    // False when the row could not be written; the failure has been reported.
    virtual bool writeRow() = 0;
    // Rows filled elsewhere (any thread may ask for a batch), written after those before them.
    virtual std::unique_ptr<RecordBatch> newBatch() = 0;
    virtual bool writeBatch(std::unique_ptr<RecordBatch> batch) = 0;

    // What a thread that fills batches makes of each row's values (one per value, each set).
    class BatchRows {
    public:
        virtual ~BatchRows() = default;
        // Whether a number column's value may come as its number alone, without its text.
        virtual bool takesNumbers() const { return false; }
        // `numbers`: a number column's number where its value is not its text (only where
        // takesNumbers). By default the values as they are.
        virtual void add(RecordBatch& batch, const QByteArrayView* values, const std::optional<double>* numbers,
                         size_t count)
        {
            Q_UNUSED(numbers);
            addTexts(batch, values, count);
        }

    protected:
        static void addTexts(RecordBatch& batch, const QByteArrayView* values, size_t count)
        {
            for (size_t c = 0; c < count; ++c)
                batch.set(int(c), values[c]);
            batch.endRecord();
        }
    };
    // One for each batch a thread fills.
    virtual std::unique_ptr<BatchRows> batchRows() { return std::make_unique<BatchRows>(); }
};

// While a save's rows wait for the writing thread, the windows repaint and their timers run;
// the user's input waits for the save's own turns.
inline void turnWindowEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The rows of the MDB's table, made into the Jet file's rows by a second thread while the next
// rows are read, or by the threads that fill batches. Its text columns take what their texts
// need; once a text is longer than a text column holds, the rows are only measured, for the
// table to be written again with long text (memo) columns.
class TableRows final : public GridRowSink {
public:
    // Which columns take numbers, and which are memo columns.
    TableRows(StagedJetTable& table, const std::vector<bool>& numbers, const std::vector<bool>& memo)
        : m_table(table), m_kinds{numbers, memo}, m_longest(numbers.size(), 0),
          m_batchLongest(numbers.size(), 0), m_encodedAside(rowsNeedNoWriter(table)),
          m_pipe(int(numbers.size()) + 1, [this](const QByteArrayView* values) { return write(values); }, {},
                 turnWindowEvents)
    {
    }
    void setNumber(size_t column, QByteArrayView shown) override { m_pipe.set(int(column), shown); }
    void setText(size_t column, QByteArrayView utf8) override { m_pipe.set(int(column), utf8); }
    bool writeRow() override
    {
        if (!m_pipe.endRecord())
            throw *m_failure;
        return true;
    }
    std::unique_ptr<RecordBatch> newBatch() override { return m_pipe.newBatch(); }
    bool writeBatch(std::unique_ptr<RecordBatch> batch) override
    {
        if (!m_pipe.handOver(std::move(batch)))
            throw *m_failure;
        return true;
    }
    std::unique_ptr<BatchRows> batchRows() override
    {
        if (!m_encodedAside)
            return GridRowSink::batchRows();
        return std::make_unique<EncodedRows>(*this);
    }
    // Waits until every row is written or measured; throws the error of a row the table refused.
    // Only then do the two below hold.
    void flush()
    {
        if (!m_pipe.flush())
            throw *m_failure;
        for (size_t c = 0; c < m_longest.size(); ++c)
            m_longest[c] = std::max(m_longest[c], m_batchLongest[c]);
    }
    // A text outgrew its column: the rows were measured, not all written.
    bool outgrown() const { return m_outgrown; }
    // Each column's longest text, in the UTF-16 units a table column counts.
    const std::vector<long>& longest() const { return m_longest; }

private:
    // Which columns take numbers, and which are memo columns.
    struct ColumnKinds {
        std::vector<bool> numbers, memo;
    };

    // Rows that the threads filling batches encode: each with an encoder of its own, the row
    // as the last value of its record. A row with a text longer than its column holds goes
    // as its values, for the writer to see it outgrown.
    class EncodedRows final : public BatchRows {
    public:
        explicit EncodedRows(TableRows& rows)
            : m_rows(rows), m_kinds(rows.m_kinds), m_encoder(rows.m_table.layout()), m_longest(m_kinds.numbers.size(), 0)
        {
        }
        ~EncodedRows() override
        {
            const std::lock_guard lock(m_rows.m_batchMutex);
            for (size_t c = 0; c < m_longest.size(); ++c)
                m_rows.m_batchLongest[c] = std::max(m_rows.m_batchLongest[c], m_longest[c]);
        }
        bool takesNumbers() const override { return true; }
        void add(RecordBatch& batch, const QByteArrayView* values, const std::optional<double>* numbers,
                 size_t count) override
        {
            m_encoder.begin();
            if (!giveValues(m_kinds, values, numbers, &m_encoder, m_longest)) {
                // Only measured from here on: the numbers do not matter.
                addTexts(batch, values, count);
                return;
            }
            batch.set(int(count), m_encoder.finish(m_noLongValues));
            batch.endRecord();
        }

    private:
        // The table has none.
        struct NoLongValues final : jet::LongValueSink {
            void storeLongValue(int, const QByteArray&, quint32*, quint32*) override
            {
                throw VbError(err::InvalidCall, QStringLiteral("A long value in a row encoded aside."));
            }
        };
        TableRows& m_rows;
        // This thread's own: read for every cell, a line shared with other threads' writes
        // would be fetched again and again.
        const ColumnKinds m_kinds;
        jet::RowEncoder m_encoder;
        NoLongValues m_noLongValues;
        std::vector<long> m_longest;
    };

    static bool rowsNeedNoWriter(StagedJetTable& table)
    {
        const QList<jet::JetColumn>& columns = table.layout().columns;
        return std::none_of(columns.begin(), columns.end(), [](const jet::JetColumn& c) { return c.isLongValue(); });
    }

    // Gives a row's values to `row` (none: only measured), measuring each text into
    // `longest`; false when a text is longer than a text column holds: the rest are only
    // measured. `numbers`, where given, holds the numbers of number columns without texts.
    static bool giveValues(const ColumnKinds& kinds, const QByteArrayView* values, const std::optional<double>* numbers,
                           jet::RowEncoder* row, std::vector<long>& longest)
    {
        bool fits = true;
        for (size_t c = 0; c < kinds.numbers.size(); ++c) {
            if (kinds.numbers[c]) {
                std::optional<double> number;
                if (row)
                    number = numbers && numbers[c] ? numbers[c] : NumericCellValue(values[c]);
                if (number)
                    row->setNumber(int(c), *number);
                continue;
            }
            if (values[c].isNull())
                continue;
            // Most texts are ASCII, which is Latin-1 as it stands.
            const bool ascii = std::all_of(values[c].begin(), values[c].end(),
                                           [](char b) { return static_cast<unsigned char>(b) < 0x80; });
            const QString wide = ascii ? QString() : QString::fromUtf8(values[c]);
            const qsizetype size = ascii ? values[c].size() : wide.size();
            longest[c] = std::max(longest[c], long(size));
            // Each text is held against its column: the same long text may come in many rows.
            if (size > jet::kMaxTextChars && !kinds.memo[c]) {
                fits = false;
                row = nullptr;
            }
            if (row && ascii)
                row->setText(int(c), QLatin1StringView(values[c].data(), values[c].size()));
            else if (row)
                row->setText(int(c), wide);
        }
        return fits;
    }

    // On the second thread.
    bool write(const QByteArrayView* values)
    {
        try {
            if (const QByteArrayView encoded = values[m_kinds.numbers.size()]; !encoded.isNull()) {
                if (!m_outgrown)
                    m_table.addEncodedRow(encoded);
                return true;
            }
            jet::RowEncoder* row = m_outgrown ? nullptr : &m_table.startRow();
            if (!giveValues(m_kinds, values, nullptr, row, m_longest))
                m_outgrown = true;
            else if (row)
                m_table.addStartedRow();
            return true;
        } catch (const VbError& error) {
            m_failure = error;
            return false;
        }
    }

    StagedJetTable& m_table;
    const ColumnKinds m_kinds;
    // On the second thread until flush().
    std::vector<long> m_longest;
    bool m_outgrown = false;
    std::optional<VbError> m_failure; // set on the second thread before the pipe fails
    // The longest texts of the rows encoded aside, until flush().
    std::mutex m_batchMutex;
    std::vector<long> m_batchLongest;
    const bool m_encodedAside;
    RecordPipe m_pipe;
};

// The records of a library file: each value as the text it would read back as from a table
// column of its type, made and written by a second thread while the next rows are read.
class LibraryRecords final : public GridRowSink {
public:
    // The columns' types, and which of them take numbers.
    LibraryRecords(OexFile& file, const std::vector<int>& types, const std::vector<bool>& numbers)
        : m_file(file), m_variables(int(types.size())),
          m_pipe(m_variables, [this](const QByteArrayView* values) { return write(values); }, storedNumbers(types, numbers),
                 turnWindowEvents)
    {
    }
    void setNumber(size_t column, QByteArrayView shown) override { m_pipe.set(int(column), shown); }
    void setText(size_t column, QByteArrayView utf8) override { m_pipe.set(int(column), utf8); }
    bool writeRow() override
    {
        ++written;
        return m_pipe.endRecord() || m_file.recordFailed(m_status);
    }
    std::unique_ptr<RecordBatch> newBatch() override { return m_pipe.newBatch(); }
    bool writeBatch(std::unique_ptr<RecordBatch> batch) override
    {
        written += batch->records();
        return m_pipe.handOver(std::move(batch)) || m_file.recordFailed(m_status);
    }
    // Waits until every row is in the file; false when one failed (reported).
    bool flush() { return m_pipe.flush() || m_file.recordFailed(m_status); }

    qint64 written = 0;

private:
    // A number column's shown text becomes the text of the number it stores.
    static RecordPipe::ValueRule storedNumbers(const std::vector<int>& types, const std::vector<bool>& numbers)
    {
        return [types, numbers](int column, QByteArrayView shown, QByteArray& stored) {
            if (!numbers[size_t(column)])
                return shown;
            stored.resize(0);
            if (const std::optional<double> number = NumericCellValue(shown))
                jet::appendStoredNumber(types[size_t(column)], *number, stored);
            return QByteArrayView(stored);
        };
    }
    // On the second thread.
    bool write(const QByteArrayView* values)
    {
        m_status = m_file.write(values, m_variables);
        return m_status >= 0;
    }

    OexFile& m_file;
    const int m_variables;
    std::int32_t m_status = 0; // the library's status for the last record written
    RecordPipe m_pipe;
};

} // namespace nelbo
