// The export object's grid copy: what the grid shows, row by row, written into one table of a
// new database (the MDB target) or straight into a DBF, WK1 or WB1 file.

#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/ivrasave.h"
#include "export/oexexport.h"
#include "export/recordpipe.h"
#include "export/stagedjettable.h"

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
// rows are read. Its text columns take what their texts need; once a text is longer than a
// text column holds, the rows are only measured, for the table to be written again with long
// text (memo) columns.
class TableRows final : public GridRowSink {
public:
    // Which columns take numbers, and which are memo columns.
    TableRows(StagedJetTable& table, const std::vector<bool>& numbers, const std::vector<bool>& memo)
        : m_table(table), m_numbers(numbers), m_memo(memo), m_longest(numbers.size(), 0),
          m_pipe(int(numbers.size()), [this](const QByteArrayView* values) { return write(values); }, {},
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
    // Waits until every row is written or measured; throws the error of a row the table refused.
    // Only then do the two below hold.
    void flush()
    {
        if (!m_pipe.flush())
            throw *m_failure;
    }
    // A text outgrew its column: the rows were measured, not all written.
    bool outgrown() const { return m_outgrown; }
    // Each column's longest text, in the UTF-16 units a table column counts.
    const std::vector<long>& longest() const { return m_longest; }

private:
    // On the second thread.
    bool write(const QByteArrayView* values)
    {
        try {
            jet::RowEncoder* row = m_outgrown ? nullptr : &m_table.startRow();
            for (size_t c = 0; c < m_numbers.size(); ++c) {
                if (m_numbers[c]) {
                    const std::optional<double> number = row ? NumericCellValue(values[c]) : std::nullopt;
                    if (number)
                        row->setNumber(int(c), *number);
                    continue;
                }
                if (values[c].isNull())
                    continue;
                const QStringView text = m_text.decode(values[c]);
                if (text.size() > m_longest[c]) {
                    m_longest[c] = long(text.size());
                    if (text.size() > jet::kMaxTextChars && !m_memo[c]) {
                        m_outgrown = true;
                        row = nullptr;
                    }
                }
                if (row)
                    row->setText(int(c), text);
            }
            if (row)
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

// Rows 0 to NumberOfRows in the order of the grid's recordset, their values by the chosen
// columns. A row is read with the rows around it where the grid shows it at this place (as it
// does unless the recordset's order changed since it was bound), else looked up by its
// bookmark. False when the sink failed; a stop (or the grid gone) sets Cancel.
bool ivrasave::CopyGridRows(GridRowSink& sink)
{
    const jet::RecordsetPtr rows = rsGrid->Clone();
    const qint64 count = std::min<qint64>(qint64(NumberOfRows) + 1, rows->RecordCount());
    const GridOutput cells(*MainGrid, AllRows);
    QByteArray shown, stored, text;
    QElapsedTimer sinceYield;
    sinceYield.start();
    for (qint64 r = 0; r < count; ++r) {
        // Reported as the whole percent done moves: a hundred reports or so, however many rows
        // (and no percent twice when the rows are written again).
        if (const qint64 percent = r * 100 / count; percent > m_reportedPercent) {
            m_reportedPercent = percent;
            emit FileProgress(qint32(r));
        }
        if (Cancel || !MainGrid) {
            Cancel = true;
            return true;
        }
        const jet::Bookmark mark = rows->bookmarkAt(r);
        const bool inPlace = r < cells.rowCount() && cells.bookmark(r) == mark;
        if (!inPlace)
            rows->setBookmark(mark);
        const Columns& columns = MainGrid->Columns();
        sink.beginRow();
        // A created column and its flag read the same cell.
        int shownIndex = -1;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const CopyColumn& chosen = m_columns[i];
            text.resize(0);
            if (chosen.source == CopyColumn::FlagField) {
                stored.resize(0);
                if (inPlace)
                    cells.appendStoredText(r, chosen.fieldIndex, stored);
                else
                    stored = rows->text(chosen.fieldIndex).toUtf8();
                AppendTrimmed(stored, text);
                sink.setText(i, text);
                continue;
            }
            if (chosen.gridIndex != shownIndex) {
                shownIndex = chosen.gridIndex;
                const Column& column = columns.Item(shownIndex);
                shown.resize(0);
                if (inPlace)
                    cells.appendText(r, column.ColIndex(), shown);
                else
                    shown = column.CellText(mark).toUtf8();
            }
            switch (chosen.source) {
            case CopyColumn::GridNumber:
                sink.setNumber(i, shown);
                break;
            case CopyColumn::ShownFlag:
                AppendShownFlag(shown, text);
                sink.setText(i, text);
                break;
            default:
                sink.setText(i, shown);
                break;
            }
        }
        if (!sink.writeRow())
            return false;
        if (sinceYield.elapsed() >= YieldIntervalMs) {
            yield();
            sinceYield.restart();
            if (Cancel)
                return true;
        }
    }
    return true;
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
