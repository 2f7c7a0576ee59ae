// The export object's grid copy: what the grid shows, written into one table of a new
// database (the MDB target, or the scratch database that the library export reads).

#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/ivrasave.h"
#include "export/stageddatabase.h"

#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/catalog.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "tableview/columnrules.h"
#include "tableview/headcols.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace nelbo {

namespace {

bool showsNumbers(const Column& column)
{
    return column.NumberFormat().startsWith(QLatin1String("#,##0"));
}

// The descriptor of a value column: that of the field its hidden bound twin (its caption and
// "ish") shows, as the cells find it, else the one registered under its caption.
HeadColPtr valueDescriptor(const Columns& columns, const Column& column)
{
    const int twin = columns.IndexOf(column.Caption().trimmed() + QStringLiteral("ish"));
    if (twin >= 0 && !columns.Item(twin).DataField().isEmpty())
        if (const HeadColPtr descriptor = FindHeadCol(columns.Item(twin).DataField().toUpper()))
            return descriptor;
    return FindHeadCol(column.Caption());
}

// The grid column bound to a field, or -1.
int boundColumn(const Columns& columns, const QString& field)
{
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.Item(i).DataField().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool hasField(const jet::Recordset& recordset, const QString& name)
{
    for (int i = 0; i < recordset.fieldCount(); ++i)
        if (recordset.field(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The text a cell shows: read with the rows around it when the grid shows the row at this
// place (as it does unless its query changed since), else looked up by its bookmark.
QString shownText(const GridOutput& cells, qint32 row, jet::Bookmark mark, const Column& column)
{
    if (row >= cells.rowCount() || cells.bookmark(row) != mark)
        return column.CellText(mark);
    QByteArray text;
    cells.appendText(row, column.ColIndex(), text);
    return QString::fromUtf8(text);
}

// Room for a created column's flags and "N".
constexpr long ShownFlagSize = 10;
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
    m_staged = std::make_unique<StagedDatabase>();
    yield();
    if (Cancel)
        return false;
    emit FileStart();
    {
        FileEndGuard end(*this);
        const jet::ConnectionPtr connection = m_staged->create();
        CreateGridTable(connection);
        yield();
        if (!Cancel)
            CopyGridRows(connection);
        if (!Cancel && DataFormat == DataFormatMDB)
            widenLongTexts(connection);
        if (Cancel)
            emit FileCancel();
    }
    for (const CopyColumn& column : m_columns) {
        const bool memo = column.type == jet::adLongVarWChar;
        QString type = column.layoutType;
        if (memo)
            type.replace(QStringLiteral("dbText"), QStringLiteral("dbMemo"));
        m_layoutLines.push_back({column.name, type,
                                 column.layoutSized && !memo ? QString::number(column.size) : QString()});
    }
    return !Cancel;
}

// Every column shown in any pane, in display order, each value column followed by its flag.
void ivrasave::PickGridColumns()
{
    m_columns.clear();
    const Columns& columns = MainGrid->Columns();
    const GridOutput shown(*MainGrid, AllRows);
    std::vector<bool> taken(size_t(columns.Count()), false);
    for (int c : shown.columns())
        taken[size_t(c)] = columns.Item(c).Width() > 1;
    for (int c : shown.columns()) {
        if (!taken[size_t(c)])
            continue;
        if (MaxVisibleFields != 0 && int(m_columns.size()) >= MaxVisibleFields)
            break;
        const Column& column = columns.Item(c);
        CopyColumn chosen;
        chosen.source = column.DataField().isEmpty() && showsNumbers(column) ? CopyColumn::GridNumber
                                                                             : CopyColumn::GridText;
        chosen.gridIndex = c;
        chosen.name = GridColumnName(column.Caption(), column.DataField());
        m_columns.push_back(chosen);
        if (chosen.source == CopyColumn::GridNumber)
            addFlagColumns(column, c, taken);
    }
    QStringList names;
    for (const CopyColumn& column : m_columns)
        names << column.name;
    names = DistinctNames(names);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].name = names.at(qsizetype(i));
}

// A created column is followed by what it shows in place of a number; a value column by its
// flag field, unless that field's own column is shown (and saved where it stands).
void ivrasave::addFlagColumns(const Column& column, int gridIndex, std::vector<bool>& taken)
{
    const Columns& columns = MainGrid->Columns();
    CopyColumn flag;
    flag.gridIndex = gridIndex;
    if (IsCreatedColumn(column)) {
        flag.source = CopyColumn::ShownFlag;
        flag.name = GridColumnName(column.Caption(), QString()) + QStringLiteral(" flag");
        m_columns.push_back(flag);
        return;
    }
    const HeadColPtr descriptor = valueDescriptor(columns, column);
    if (!descriptor || descriptor->FldFlag.isEmpty() || !hasField(*rsGrid, descriptor->FldFlag))
        return;
    const int flagColumn = boundColumn(columns, descriptor->FldFlag);
    if (flagColumn >= 0 && taken[size_t(flagColumn)])
        return;
    flag.source = CopyColumn::FlagField;
    flag.field = descriptor->FldFlag;
    flag.name = flagColumn >= 0 ? GridColumnName(columns.Item(flagColumn).Caption(), descriptor->FldFlag)
                                : TableObjectName(descriptor->FldFlag, QStringLiteral("Flag"));
    m_columns.push_back(flag);
}

void ivrasave::CreateGridTable(const jet::ConnectionPtr& connection)
{
    QList<jet::ColumnDef> definitions;
    const QString dbText = QStringLiteral("dbText");
    const Columns& columns = MainGrid->Columns();
    for (CopyColumn& chosen : m_columns) {
        const Column& column = columns.Item(chosen.gridIndex);
        switch (chosen.source) {
        case CopyColumn::GridNumber: {
            // A value column takes the type of the field it shows; a created column holds
            // computed numbers with decimals.
            chosen.type = jet::adDouble;
            const HeadColPtr descriptor = IsCreatedColumn(column) ? nullptr : valueDescriptor(columns, column);
            if (descriptor && hasField(*rsGrid, descriptor->fldname))
                chosen.type = rsGrid->field(descriptor->fldname).Type();
            chosen.layoutType = LayoutTypeShort(FieldType(chosen.type));
            chosen.layoutSized = false;
            break;
        }
        case CopyColumn::GridText: {
            const bool bound = !column.DataField().isEmpty();
            chosen.size = bound && showsNumbers(column) ? 40 : VirtualTextFieldWidth;
            chosen.layoutType = bound ? LayoutTypeFilled(dbText) : LayoutTypeShort(dbText);
            break;
        }
        case CopyColumn::FlagField: {
            const long defined = rsGrid->field(chosen.field).DefinedSize();
            chosen.size = defined > 0 ? std::min<long>(defined, VirtualTextFieldWidth) : VirtualTextFieldWidth;
            chosen.layoutType = LayoutTypeFilled(dbText);
            break;
        }
        case CopyColumn::ShownFlag:
            chosen.size = ShownFlagSize;
            chosen.layoutType = LayoutTypeShort(dbText);
            break;
        }
        definitions.append({chosen.name, chosen.type, chosen.size});
    }
    jet::CreateTable(connection, m_tableName, definitions);
}

void ivrasave::CopyGridRows(const jet::ConnectionPtr& connection)
{
    m_copy = jet::Recordset::create();
    m_copy->Open(m_tableName, connection, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
    const jet::RecordsetPtr rows = rsGrid->Clone();
    if (rows->RecordCount() > 0)
        rows->MoveFirst();
    WriteBatch batch(connection);
    const GridOutput cells(*MainGrid, AllRows);
    // Flag fields are found by name once, not on every row.
    std::vector<int> flagFields(m_columns.size(), -1);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].source == CopyColumn::FlagField)
            flagFields[i] = rows->fieldIndex(m_columns[i].field);
    QElapsedTimer sinceYield;
    sinceYield.start();
    for (qint32 r = 0; r <= NumberOfRows && !rows->EOF(); ++r) {
        emit FileProgress(r);
        if (Cancel || !MainGrid) {
            Cancel = true;
            return;
        }
        const jet::Bookmark mark = rows->bookmark();
        const Columns& columns = MainGrid->Columns();
        m_copy->AddNew();
        // A created column and its flag read the same cell.
        int shownIndex = -1;
        QString shown;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            CopyColumn& chosen = m_columns[i];
            if (chosen.source != CopyColumn::FlagField && chosen.gridIndex != shownIndex) {
                shownIndex = chosen.gridIndex;
                shown = shownText(cells, r, mark, columns.Item(shownIndex));
            }
            QString text;
            switch (chosen.source) {
            case CopyColumn::GridNumber:
                m_copy->setValue(int(i), NumericCellValue(shown));
                continue;
            case CopyColumn::GridText:
                text = shown;
                break;
            case CopyColumn::FlagField:
                text = (flagFields[i] >= 0 ? rows->text(flagFields[i]) : rows->text(chosen.field)).trimmed();
                break;
            case CopyColumn::ShownFlag:
                text = ShownFlag(shown);
                break;
            }
            chosen.longest = std::max<long>(chosen.longest, long(text.size()));
            m_copy->setValue(int(i), text);
        }
        m_copy->Update();
        if (sinceYield.elapsed() >= YieldIntervalMs) {
            yield();
            sinceYield.restart();
            if (Cancel)
                return;
        }
        rows->MoveNext();
    }
    batch.commit();
    yield();
}

void ivrasave::widenLongTexts(const jet::ConnectionPtr& connection)
{
    bool outgrown = false;
    QList<jet::ColumnDef> definitions;
    for (CopyColumn& column : m_columns) {
        if (column.type == jet::adVarWChar && column.longest > column.size) {
            outgrown = true;
            if (column.longest > LongestTextColumn) {
                column.type = jet::adLongVarWChar;
                column.size = 0;
            } else {
                column.size = column.longest;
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
