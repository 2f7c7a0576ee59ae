// The export object's grid copy: what the grid shows, row by row, written into one table of a
// new database (the MDB target) or straight into a DBF, WK1 or WB1 file.

#include "export/copyguards.h"
#include "export/gridrowsinks.h"
#include "export/ivrasave.h"
#include "export/orderedjobs.h"

#include "platform/grid/gridblocktexts.h"
#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/catalog.h"
#include "platform/win/runtime.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

namespace nelbo {

namespace {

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
    // A table not written whole gives its scratch up now, not when this object goes.
    bool whole = false;
    const auto giveUp = qScopeGuard([this, &whole] {
        if (!whole)
            m_jetTable.reset();
    });
    // Written once, unless a text outgrows its column: then again with long text columns.
    for (;;) {
        QList<jet::ColumnDef> definitions;
        for (const CopyColumn& chosen : m_columns)
            definitions.append(JetColumnOf(chosen.name, chosen.type,
                                           chosen.type == jet::adVarWChar ? jet::kMaxTextChars : chosen.size));
        m_jetTable.reset(); // an earlier write's scratch goes first, to leave room on the disk
        m_jetTable = std::make_unique<StagedJetTable>(filename, false, m_tableName, definitions);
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
    whole = true;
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

// A row's values, one after another, made again row after row in the same room.
struct RowValues {
    QByteArray bytes;
    std::vector<qsizetype> ends; // where each value ends in `bytes`
    // A number column's number where its text was not made (its value in `bytes` is empty).
    std::vector<std::optional<double>> numbers;
    QByteArray shown, stored;    // a cell's text that two columns take; a flag field's text

    QByteArrayView value(size_t i) const
    {
        // Never null, even when empty: an empty text is a text.
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        return QByteArrayView(bytes.constData() + start, ends[i] - start);
    }
};

// The values of a row by the chosen columns, appended to `row`: `shown(grid column, out)`
// appends a cell's text, `stored(field, out)` a field's text, and `number(grid column, out)`
// gives a number column's number where it needs no text, or else appends the text. A created
// column and its flag read the same cell.
template <class Shown, class Stored, class Number>
void copyRow(const std::vector<ivrasave::CopyColumn>& columns, Shown&& shown, Stored&& stored, Number&& number,
             RowValues& row)
{
    using CopyColumn = ivrasave::CopyColumn;
    row.bytes.resize(0);
    row.ends.resize(columns.size());
    row.numbers.resize(columns.size()); // a number column sets its own in every row
    // The last cell read, and where its text is among the values (else in row.shown); or
    // whether its number was taken without its text.
    int shownIndex = -1;
    qsizetype shownStart = -1, shownEnd = -1;
    bool textless = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const CopyColumn& chosen = columns[i];
        if (chosen.source == CopyColumn::FlagField) {
            row.stored.resize(0);
            stored(chosen.fieldIndex, row.stored);
            AppendTrimmed(row.stored, row.bytes);
        } else if (chosen.gridIndex != shownIndex && chosen.source != CopyColumn::ShownFlag) {
            // Most cells are taken once, as they are: straight among the values.
            shownIndex = chosen.gridIndex;
            shownStart = row.bytes.size();
            if (chosen.source == CopyColumn::GridNumber)
                row.numbers[i] = number(shownIndex, row.bytes);
            else
                shown(shownIndex, row.bytes);
            shownEnd = row.bytes.size();
            textless = row.numbers[i].has_value();
        } else if (textless && chosen.gridIndex == shownIndex && chosen.source == CopyColumn::ShownFlag) {
            // A number shows no flag, as its text would not.
        } else {
            row.numbers[i].reset();
            if (textless && chosen.gridIndex == shownIndex) {
                shownIndex = -1; // its text is made now
                textless = false;
            }
            if (chosen.gridIndex != shownIndex) {
                shownIndex = chosen.gridIndex;
                shownStart = -1;
                row.shown.resize(0);
                shown(shownIndex, row.shown);
            } else if (shownStart >= 0) {
                row.shown.resize(0);
                row.shown.append(row.bytes.constData() + shownStart, shownEnd - shownStart);
                shownStart = -1;
            }
            if (chosen.source == CopyColumn::ShownFlag)
                AppendShownFlag(row.shown, row.bytes);
            else
                row.bytes.append(row.shown);
        }
        row.ends[i] = row.bytes.size();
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
    const bool takesNumbers = rows->takesNumbers();
    RowValues row;
    std::vector<QByteArrayView> values(columns.size());
    for (qsizetype r = from; r < to; ++r) {
        copyRow(
            columns, [&](int column, QByteArray& out) { texts.append(r, column, out); },
            [&](int field, QByteArray& out) { texts.block().appendText(r, field, out); },
            [&](int column, QByteArray& out) -> std::optional<double> {
                if (takesNumbers)
                    return texts.numberOrAppend(r, column, out);
                texts.append(r, column, out);
                return std::nullopt;
            },
            row);
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = row.value(i);
        rows->add(*batch, values.data(), row.numbers.data(), values.size());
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
    cells.readAhead();
    const std::vector<int> shown = shownColumns(m_columns);
    // After `cells`: its jobs read the plans `cells` holds.
    OrderedJobs jobs(turnWindowEvents);
    RowValues row;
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
            std::shared_ptr<BlockTexts> texts = cells.blockTexts(r, first, shown);
            if (jobs.full() && !takeOldest(jobs, sink))
                return false;
            jobs.start([this, &sink, texts, from = r - first, to = end - first]() mutable {
                texts->findCodeTexts();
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
                const auto cellText = [&](int column, QByteArray& out) {
                    if (rowInPlace)
                        cells.appendText(k, column, out);
                    else
                        out += columns.Item(column).CellText(mark).toUtf8();
                };
                copyRow(
                    m_columns, cellText,
                    [&](int field, QByteArray& out) {
                        if (rowInPlace)
                            cells.appendStoredText(k, field, out);
                        else
                            out += rows->text(field).toUtf8();
                    },
                    [&](int column, QByteArray& out) {
                        cellText(column, out);
                        return std::optional<double>();
                    },
                    row);
                for (size_t i = 0; i < m_columns.size(); ++i) {
                    if (m_columns[i].source == CopyColumn::GridNumber)
                        sink.setNumber(i, row.value(i));
                    else
                        sink.setText(i, row.value(i));
                }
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
