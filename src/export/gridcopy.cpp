// The export object's grid copy: what the grid shows, written into one table of a new
// database (the MDB target, or the scratch database that the library export reads).

#include "export/copyguards.h"
#include "export/gridcopyrules.h"
#include "export/ivrasave.h"
#include "export/stageddatabase.h"

#include "platform/grid/tdbgrid.h"
#include "platform/jet/catalog.h"
#include "platform/win/errnums.h"
#include "platform/win/runtime.h"
#include "platform/win/vberror.h"
#include "tableview/headcols.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace nelbo {

namespace {

bool isFlagColumn(const Column& column)
{
    return column.Caption().toUpper() == QLatin1String("FLAG FIELD");
}

bool showsNumbers(const Column& column)
{
    return column.NumberFormat().startsWith(QLatin1String("#,##0"));
}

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
    m_staged = std::make_unique<StagedDatabase>();
    yield();
    if (Cancel)
        return false;
    PickGridColumns();
    emit FileStart();
    {
        FileEndGuard end(*this);
        const jet::ConnectionPtr connection = m_staged->create();
        rsGrid = MainGrid->DataSource();
        if (!rsGrid)
            throw VbError(err::ObjectNotSet, QStringLiteral("The grid has no rows to save."));
        CreateGridTable(connection);
        yield();
        if (!Cancel)
            CopyGridRows(connection);
        if (Cancel)
            emit FileCancel();
    }
    return !Cancel;
}

void ivrasave::PickGridColumns()
{
    m_columns.clear();
    const Columns& columns = MainGrid->Columns();
    for (int c = 0; c < columns.Count(); ++c) {
        if (MaxVisibleFields != 0 && int(m_columns.size()) >= MaxVisibleFields)
            break;
        const Column& column = columns.Item(c);
        if ((column.Width() > 1 && column.Visible()) || (isFlagColumn(column) && ownerIsVisible(column)))
            m_columns.push_back({c, column.DataField().isEmpty() && showsNumbers(column)});
    }
}

// A hidden flag column is written when the value column it belongs to is visible.
bool ivrasave::ownerIsVisible(const Column& flagColumn) const
{
    const QString field = flagColumn.DataField();
    if (field.isEmpty())
        return false;
    const Columns& columns = MainGrid->Columns();
    for (int j = 1; j < columns.Count(); ++j) {
        const Column& owner = columns.Item(j);
        const HeadColPtr descriptor = FindHeadCol(owner.Caption());
        if (descriptor && descriptor->FldFlag.compare(field, Qt::CaseInsensitive) == 0 && owner.Visible())
            return true;
    }
    return false;
}

// A value column takes the type of the field it shows; a column without a descriptor (made
// by the user's Create Column) holds computed numbers with decimals.
int ivrasave::valueColumnType(const Column& column) const
{
    if (const HeadColPtr descriptor = FindHeadCol(column.Caption())) {
        try {
            return rsGrid->field(descriptor->fldname).Type();
        } catch (const VbError&) {
        }
    }
    return jet::adDouble;
}

void ivrasave::CreateGridTable(const jet::ConnectionPtr& connection)
{
    QList<jet::ColumnDef> definitions;
    const QString dbText = QStringLiteral("dbText");
    for (CopyColumn& chosen : m_columns) {
        const Column& column = MainGrid->Columns().Item(chosen.gridIndex);
        const QString name = GridColumnName(column.Caption(), column.DataField());
        const bool bound = !column.DataField().isEmpty();
        if (chosen.numeric) {
            const int type = valueColumnType(column);
            definitions.append({name, type, 0});
            m_layout.writeLine(name, LayoutTypeShort(FieldType(type)), QString());
            continue;
        }
        chosen.size = bound && showsNumbers(column) ? 40 : VirtualTextFieldWidth;
        definitions.append({name, jet::adVarWChar, chosen.size});
        if (!m_layout.isOpen())
            continue;
        if (!bound)
            m_layout.writeLine(name, LayoutTypeShort(dbText), QString::number(VirtualTextFieldWidth));
        else if (column.ValueItems().Translate())
            m_layout.writeLine(name, LayoutTypeFilled(dbText), QString::number(VirtualTextFieldWidth));
        else
            m_layout.writeLine(name, LayoutTypeFilled(dbText),
                               QString::number(rsGrid->field(column.DataField()).DefinedSize()));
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
        for (size_t i = 0; i < m_columns.size(); ++i) {
            const CopyColumn& chosen = m_columns[i];
            const QString text = columns.Item(chosen.gridIndex).CellText(mark);
            m_copy->setValue(int(i), chosen.numeric ? NumericCellValue(text) : QVariant(text.left(chosen.size)));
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

} // namespace nelbo
