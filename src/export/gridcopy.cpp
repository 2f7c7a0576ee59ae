// The export object's grid copy: what the grid shows, row by row, written into one table of a
// new database (the MDB target) or straight into a DBF, WK1 or WB1 file.

#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/ivrasave.h"
#include "export/oexexport.h"
#include "export/oexrecordpipe.h"
#include "export/stageddatabase.h"

#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/catalog.h"
#include "platform/jet/columntypes.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"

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

// The rows of the new database's table.
class TableRows final : public GridRowSink {
public:
    TableRows(jet::Recordset& table, std::vector<long>& longest) : m_table(table), m_longest(longest) {}
    void beginRow() override { m_table.AddNew(); }
    void setNumber(size_t column, QByteArrayView shown) override
    {
        const std::optional<double> number = NumericCellValue(shown);
        m_table.setValue(int(column), number ? QVariant(*number) : QVariant());
    }
    void setText(size_t column, QByteArrayView utf8) override
    {
        const QString text = QString::fromUtf8(utf8);
        m_longest[column] = std::max<long>(m_longest[column], long(text.size()));
        m_table.setValue(int(column), text);
    }
    bool writeRow() override
    {
        m_table.Update();
        return true;
    }

private:
    jet::Recordset& m_table;
    std::vector<long>& m_longest;
};

// The records of a library file: each value as the text it would read back as from a table
// column of its type, made and written by a second thread while the next rows are read.
class LibraryRecords final : public GridRowSink {
public:
    // The columns' types, and which of them take numbers.
    LibraryRecords(OexFile& file, const std::vector<int>& types, const std::vector<bool>& numbers)
        : m_file(file), m_pipe(file, int(types.size()), storedNumbers(types, numbers))
    {
    }
    void beginRow() override {}
    void setNumber(size_t column, QByteArrayView shown) override { m_pipe.set(int(column), shown); }
    void setText(size_t column, QByteArrayView utf8) override { m_pipe.set(int(column), utf8); }
    bool writeRow() override
    {
        ++written;
        return m_pipe.endRecord() || m_file.recordFailed(m_pipe.failure());
    }
    // Waits until every row is in the file; false when one failed (reported).
    bool flush() { return m_pipe.flush() || m_file.recordFailed(m_pipe.failure()); }

    qint64 written = 0;

private:
    // A number column's shown text becomes the text of the number it stores.
    static OexRecordPipe::ValueRule storedNumbers(const std::vector<int>& types, const std::vector<bool>& numbers)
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

    OexFile& m_file;
    OexRecordPipe m_pipe;
};

// The longest text column a table has; longer texts go into long text (memo) columns.
constexpr long LongestTextColumn = 255;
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
    if (DataFormat == DataFormatMDB)
        m_staged = std::make_unique<StagedDatabase>();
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
    const jet::ConnectionPtr connection = m_staged->create();
    QList<jet::ColumnDef> definitions;
    for (const CopyColumn& chosen : m_columns)
        definitions.append({chosen.name, chosen.type, chosen.size});
    jet::CreateTable(connection, m_tableName, definitions);
    yield();
    if (Cancel)
        return false;
    m_copy = jet::Recordset::create();
    m_copy->Open(m_tableName, connection, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
    std::vector<long> longest(m_columns.size(), 0);
    {
        WriteBatch batch(connection);
        TableRows rows(*m_copy, longest);
        CopyGridRows(rows);
        if (Cancel)
            return false;
        batch.commit();
    }
    yield();
    if (Cancel)
        return false;
    widenLongTexts(connection, longest);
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
    qint64 reportedPercent = -1;
    for (qint64 r = 0; r < count; ++r) {
        // Reported as the whole percent done moves: a hundred reports or so, however many rows.
        if (const qint64 percent = r * 100 / count; percent != reportedPercent) {
            reportedPercent = percent;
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

void ivrasave::widenLongTexts(const jet::ConnectionPtr& connection, const std::vector<long>& longest)
{
    bool outgrown = false;
    QList<jet::ColumnDef> definitions;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        CopyColumn& column = m_columns[i];
        if (column.type == jet::adVarWChar && longest[i] > column.size) {
            outgrown = true;
            if (longest[i] > LongestTextColumn) {
                column.type = jet::adLongVarWChar;
                column.size = 0;
            } else {
                column.size = longest[i];
            }
        }
        definitions.append({column.name, column.type, column.size});
    }
    if (!outgrown)
        return;
    m_copy->Close();
    jet::RetypeColumns(connection, m_tableName, definitions);
}

} // namespace nelbo
