// The export object's grid copy: what the grid shows, row by row, written into one table of a
// new database (the MDB target) or straight into a DBF, WK1 or WB1 file.

#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/ivrasave.h"
#include "export/oexexport.h"
#include "export/orderedjobs.h"
#include "export/recordpipe.h"
#include "export/stagedjettable.h"

#include "platform/grid/gridblocktexts.h"
#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/catalog.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/jetrow.h"
#include "platform/jet/jettable.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace nelbo {

// Where the grid copy puts each row's values.
class GridRowSink {
public:
    virtual ~GridRowSink() = default;
    virtual void beginRow() = 0;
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
        // By default the values as they are.
        virtual void add(RecordBatch& batch, const QByteArrayView* values, size_t count)
        {
            for (size_t c = 0; c < count; ++c)
                batch.set(int(c), values[c]);
            batch.endRecord();
        }
    };
    // One for each batch a thread fills.
    virtual std::unique_ptr<BatchRows> batchRows() { return std::make_unique<BatchRows>(); }
};

namespace {

// While a save's rows wait for the writing thread, the windows repaint and their timers run;
// the user's input waits for the save's own turns.
void turnWindowEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// UTF-8 texts as UTF-16 in one buffer used again and again: a text of ASCII alone is widened in
// place, where a new string for each would cost an allocation.
class Utf16Text {
public:
    QStringView decode(QByteArrayView utf8)
    {
        m_text.resize(utf8.size());
        char16_t* out = reinterpret_cast<char16_t*>(m_text.data());
        for (const char c : utf8) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                m_text = QString::fromUtf8(utf8);
                return m_text;
            }
            *out++ = char16_t(static_cast<unsigned char>(c));
        }
        return m_text;
    }

private:
    QString m_text;
};

// The rows of the MDB's table, made into the Jet file's rows by a second thread while the next
// rows are read, or by the threads that fill batches. Its text columns take what their texts
// need; once a text is longer than a text column holds, the rows are only measured, for the
// table to be written again with long text (memo) columns.
class TableRows final : public GridRowSink {
public:
    // Which columns take numbers, and which are memo columns.
    TableRows(StagedJetTable& table, const std::vector<bool>& numbers, const std::vector<bool>& memo)
        : m_table(table), m_numbers(numbers), m_memo(memo), m_longest(numbers.size(), 0),
          m_batchLongest(numbers.size(), 0), m_encodedAside(rowsNeedNoWriter(table)),
          m_pipe(int(numbers.size()) + 1, [this](const QByteArrayView* values) { return write(values); }, {},
                 turnWindowEvents)
    {
    }
    void beginRow() override {}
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
    // Rows that the threads filling batches encode: each with an encoder of its own, the row
    // as the last value of its record. A row with a text longer than its column holds goes
    // as its values, for the writer to see it outgrown.
    class EncodedRows final : public BatchRows {
    public:
        explicit EncodedRows(TableRows& rows)
            : m_rows(rows), m_encoder(rows.m_table.layout()), m_longest(rows.m_numbers.size(), 0)
        {
        }
        ~EncodedRows() override
        {
            const std::lock_guard lock(m_rows.m_batchMutex);
            for (size_t c = 0; c < m_longest.size(); ++c)
                m_rows.m_batchLongest[c] = std::max(m_rows.m_batchLongest[c], m_longest[c]);
        }
        void add(RecordBatch& batch, const QByteArrayView* values, size_t count) override
        {
            m_encoder.begin();
            if (!m_rows.giveValues(values, &m_encoder, m_longest, m_text)) {
                BatchRows::add(batch, values, count);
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
        jet::RowEncoder m_encoder;
        NoLongValues m_noLongValues;
        std::vector<long> m_longest;
        Utf16Text m_text;
    };

    static bool rowsNeedNoWriter(StagedJetTable& table)
    {
        const QList<jet::JetColumn>& columns = table.layout().columns;
        return std::none_of(columns.begin(), columns.end(), [](const jet::JetColumn& c) { return c.isLongValue(); });
    }

    // Gives a row's values to `row` (none: only measured), measuring each text into
    // `longest`; false when a text is longer than a text column holds: the rest are only
    // measured.
    bool giveValues(const QByteArrayView* values, jet::RowEncoder* row, std::vector<long>& longest,
                    Utf16Text& decoded) const
    {
        bool fits = true;
        for (size_t c = 0; c < m_numbers.size(); ++c) {
            if (m_numbers[c]) {
                const std::optional<double> number = row ? NumericCellValue(values[c]) : std::nullopt;
                if (number)
                    row->setNumber(int(c), *number);
                continue;
            }
            if (values[c].isNull())
                continue;
            const QStringView text = decoded.decode(values[c]);
            if (text.size() > longest[c]) {
                longest[c] = long(text.size());
                if (text.size() > jet::kMaxTextChars && !m_memo[c]) {
                    fits = false;
                    row = nullptr;
                }
            }
            if (row)
                row->setText(int(c), text);
        }
        return fits;
    }

    // On the second thread.
    bool write(const QByteArrayView* values)
    {
        try {
            if (const QByteArrayView encoded = values[m_numbers.size()]; !encoded.isNull()) {
                if (!m_outgrown)
                    m_table.addEncodedRow(encoded);
                return true;
            }
            jet::RowEncoder* row = m_outgrown ? nullptr : &m_table.startRow();
            if (!giveValues(values, row, m_longest, m_text))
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
    const std::vector<bool> m_numbers;
    const std::vector<bool> m_memo;
    // On the second thread until flush().
    std::vector<long> m_longest;
    bool m_outgrown = false;
    Utf16Text m_text;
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
    void beginRow() override {}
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

// The longest text column a table has; longer texts go into long text (memo) columns.
constexpr long LongestTextColumn = jet::kMaxTextChars;
// How often the row copy lets window events in (the Stop key), besides FileProgress.
constexpr qint64 YieldIntervalMs = 25;

} // namespace

bool ivrasave::SaveGridCopy()
{
    if (DataFormat == DataFormatMDB) {
        const QFileInfo target(filename);
        if (target.exists() && !target.isWritable())
            throw VbError(err::PermissionDenied, QStringLiteral("Permission denied: %1").arg(filename));
    }
    rsGrid = MainGrid->DataSource();
    if (!rsGrid)
        throw VbError(err::ObjectNotSet, QStringLiteral("The grid has no rows to save."));
    PickGridColumns();
    checkCapacity(std::min<qint64>(qint64(NumberOfRows) + 1, rsGrid->RecordCount()), int(m_columns.size()));
    m_reportedPercent = -1;
    yield();
    if (Cancel)
        return false;
    emit FileStart();
    bool written = false;
    {
        FileEndGuard end(*this);
        written = DataFormat == DataFormatMDB ? copyIntoTable() : copyIntoLibraryFile();
        if (Cancel)
            emit FileCancel();
    }
    for (const CopyColumn& column : m_columns) {
        const bool memo = column.type == jet::adLongVarWChar;
        QString type = column.layoutType;
        if (memo)
            type.replace(QStringLiteral("dbText"), QStringLiteral("dbMemo"));
        m_layoutLines.push_back({column.name, type, memo ? QString() : column.layoutSize});
    }
    return written && !Cancel;
}

bool ivrasave::copyIntoTable()
{
    std::vector<bool> numbers, memo;
    for (const CopyColumn& chosen : m_columns) {
        numbers.push_back(chosen.source == CopyColumn::GridNumber);
        memo.push_back(chosen.type == jet::adLongVarWChar);
    }
    // Written once, unless a text outgrows its column: then again with long text columns.
    for (;;) {
        QList<jet::ColumnDef> definitions;
        for (const CopyColumn& chosen : m_columns)
            definitions.append(JetColumnOf(chosen.name, chosen.type,
                                           chosen.type == jet::adVarWChar ? jet::kMaxTextChars : chosen.size));
        m_jetTable = std::make_unique<StagedJetTable>(m_tableName, definitions);
        yield();
        if (Cancel)
            return false;
        TableRows rows(*m_jetTable, numbers, memo);
        CopyGridRows(rows);
        if (Cancel)
            return false;
        rows.flush();
        widenTexts(rows.longest());
        if (!rows.outgrown())
            break;
        for (size_t i = 0; i < m_columns.size(); ++i)
            memo[i] = m_columns[i].type == jet::adLongVarWChar;
    }
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].type == jet::adVarWChar)
            m_jetTable->setTextSize(int(i), int(m_columns[i].size));
    return true;
}

bool ivrasave::copyIntoLibraryFile()
{
    QList<OexFile::Variable> variables;
    std::vector<int> types;
    std::vector<bool> numbers;
    for (const CopyColumn& chosen : m_columns) {
        // As the field of a table column of this type and size would be.
        const jet::FieldType field = jet::fieldTypeFromDeclared(jet::declaredType(chosen.type, chosen.size));
        variables.append({chosen.name, field.type, field.definedSize});
        types.push_back(field.type);
        numbers.push_back(chosen.source == CopyColumn::GridNumber);
    }
    OexFile file;
    if (!file.open(variables, filename, libraryFormat()))
        return false;
    LibraryRecords records(file, types, numbers);
    if (!CopyGridRows(records) || Cancel || !records.flush())
        return false;
    return file.finish(records.written, libraryProgress());
}

namespace {

// What a row's values are made in, used again row after row.
struct RowScratch {
    QByteArray shown, stored, text;
};

// The values of a row by the chosen columns, each given to `set(index, value, isNumber)`:
// `shown(grid column, out)` appends a cell's text, `stored(field, out)` a field's text. A
// created column and its flag read the same cell.
template <class Shown, class Stored, class Set>
void copyRow(const std::vector<ivrasave::CopyColumn>& columns, Shown&& shown, Stored&& stored, Set&& set,
             RowScratch& scratch)
{
    using CopyColumn = ivrasave::CopyColumn;
    int shownIndex = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        const CopyColumn& chosen = columns[i];
        scratch.text.resize(0);
        if (chosen.source == CopyColumn::FlagField) {
            scratch.stored.resize(0);
            stored(chosen.fieldIndex, scratch.stored);
            AppendTrimmed(scratch.stored, scratch.text);
            set(i, scratch.text, false);
            continue;
        }
        if (chosen.gridIndex != shownIndex) {
            shownIndex = chosen.gridIndex;
            scratch.shown.resize(0);
            shown(shownIndex, scratch.shown);
        }
        switch (chosen.source) {
        case CopyColumn::GridNumber:
            set(i, scratch.shown, true);
            break;
        case CopyColumn::ShownFlag:
            AppendShownFlag(scratch.shown, scratch.text);
            set(i, scratch.text, false);
            break;
        default:
            set(i, scratch.shown, false);
            break;
        }
    }
}

// The grid columns whose texts the chosen columns take.
std::vector<int> shownColumns(const std::vector<ivrasave::CopyColumn>& columns)
{
    std::vector<int> shown;
    for (const ivrasave::CopyColumn& chosen : columns)
        if (chosen.source != ivrasave::CopyColumn::FlagField)
            shown.push_back(chosen.gridIndex);
    return shown;
}

// Rows of a block, from `from` to `to` (at most a batch), made into the sink's values.
std::unique_ptr<RecordBatch> copyBlockRows(const std::vector<ivrasave::CopyColumn>& columns, const BlockTexts& texts,
                                           qsizetype from, qsizetype to, GridRowSink& sink)
{
    std::unique_ptr<RecordBatch> batch = sink.newBatch();
    const std::unique_ptr<GridRowSink::BatchRows> rows = sink.batchRows();
    RowScratch scratch;
    // A row's values, each kept until the row is added.
    std::vector<QByteArray> kept(columns.size());
    std::vector<QByteArrayView> values(columns.size());
    for (qsizetype r = from; r < to; ++r) {
        copyRow(
            columns, [&](int column, QByteArray& out) { texts.append(r, column, out); },
            [&](int field, QByteArray& out) { texts.block().appendText(r, field, out); },
            [&](size_t i, QByteArrayView value, bool) {
                kept[i].resize(0);
                kept[i] += value;
                values[i] = QByteArrayView(kept[i].isNull() ? "" : kept[i].constData(), kept[i].size());
            },
            scratch);
        rows->add(*batch, values.data(), values.size());
    }
    return batch;
}

bool takeOldest(OrderedJobs& jobs, GridRowSink& sink)
{
    return sink.writeBatch(jobs.takeOldest());
}

bool takeAll(OrderedJobs& jobs, GridRowSink& sink)
{
    while (!jobs.empty())
        if (!takeOldest(jobs, sink))
            return false;
    return true;
}

} // namespace

// Rows 0 to NumberOfRows in the order of the grid's recordset, their values by the chosen
// columns. Rows are taken a block at a time. Where the grid shows a block's rows at this place
// (as it does unless the recordset's order changed since it was bound), the grid gives here
// what only it can for their cells (unbound cells, FormatText) and other threads make the
// values; any other row is read here, looked up by its bookmark.
// False when the sink failed; a stop (or the grid gone) sets Cancel.
bool ivrasave::CopyGridRows(GridRowSink& sink)
{
    const jet::RecordsetPtr rows = rsGrid->Clone();
    const qint64 count = std::min<qint64>(qint64(NumberOfRows) + 1, rows->RecordCount());
    const GridOutput cells(*MainGrid, AllRows);
    const std::vector<int> shown = shownColumns(m_columns);
    // After `cells`: its jobs read the plans `cells` holds.
    OrderedJobs jobs(turnWindowEvents);
    RowScratch scratch;
    QElapsedTimer sinceYield;
    sinceYield.start();
    // Tells the progress of row r; false when the copy is to stop.
    const auto reached = [&](qint64 r) {
        // Reported as the whole percent done moves: a hundred reports or so, however many rows
        // (and no percent twice when the rows are written again).
        if (const qint64 percent = r * 100 / count; percent > m_reportedPercent) {
            m_reportedPercent = percent;
            emit FileProgress(qint32(r));
        }
        if (Cancel || !MainGrid) {
            Cancel = true;
            return false;
        }
        return true;
    };
    // Lets window events in from time to time; false when the copy is to stop.
    const auto answered = [&] {
        if (sinceYield.elapsed() < YieldIntervalMs)
            return true;
        yield();
        sinceYield.restart();
        return !Cancel;
    };
    for (qint64 r = 0; r < count;) {
        // The rows of the block that holds row r, or of as much of it as the copy takes.
        qsizetype first = 0;
        const std::shared_ptr<const jet::RowBlock> block = r < cells.rowCount() ? cells.block(r, first) : nullptr;
        const qint64 end = block ? std::min<qint64>({first + block->rows(), count, first + RecordPipe::BatchRecords})
                                 : r + 1;
        bool inPlace = bool(block);
        for (qint64 k = r; k < end && inPlace; ++k)
            inPlace = block->bookmark(k - first) == rows->bookmarkAt(k);
        if (inPlace) {
            for (qint64 k = r; k < end; ++k)
                if (!reached(k))
                    return true;
            std::shared_ptr<const BlockTexts> texts = cells.blockTexts(r, first, shown);
            if (jobs.full() && !takeOldest(jobs, sink))
                return false;
            jobs.start([this, &sink, texts, from = r - first, to = end - first]() mutable {
                std::unique_ptr<RecordBatch> batch = copyBlockRows(m_columns, *texts, from, to, sink);
                texts.reset(); // its block, for the next rows to be read into
                return batch;
            });
        } else {
            if (!takeAll(jobs, sink))
                return false;
            for (qint64 k = r; k < end; ++k) {
                if (!reached(k))
                    return true;
                const jet::Bookmark mark = rows->bookmarkAt(k);
                const bool rowInPlace = block && block->bookmark(k - first) == mark;
                if (!rowInPlace)
                    rows->setBookmark(mark);
                const Columns& columns = MainGrid->Columns();
                sink.beginRow();
                copyRow(
                    m_columns,
                    [&](int column, QByteArray& out) {
                        if (rowInPlace)
                            cells.appendText(k, column, out);
                        else
                            out = columns.Item(column).CellText(mark).toUtf8();
                    },
                    [&](int field, QByteArray& out) {
                        if (rowInPlace)
                            cells.appendStoredText(k, field, out);
                        else
                            out = rows->text(field).toUtf8();
                    },
                    [&](size_t i, QByteArrayView value, bool number) {
                        if (number)
                            sink.setNumber(i, value);
                        else
                            sink.setText(i, value);
                    },
                    scratch);
                if (!sink.writeRow())
                    return false;
                if (!answered())
                    return true;
            }
        }
        r = end;
        if (!answered())
            return true;
    }
    return takeAll(jobs, sink);
}

void ivrasave::widenTexts(const std::vector<long>& longest)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        CopyColumn& column = m_columns[i];
        if (column.type != jet::adVarWChar || longest[i] <= column.size)
            continue;
        if (longest[i] > LongestTextColumn) {
            column.type = jet::adLongVarWChar;
            column.size = 0;
        } else {
            column.size = longest[i];
        }
    }
}

} // namespace nelbo
