// The export object's grid copy, its columns: which grid columns are saved, in what order, and
// the type and size each takes.

#include "export/gridcopyrules.h"
#include "export/ivrasave.h"

#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "tableview/columnrules.h"
#include "tableview/headcols.h"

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

// Room for a created column's flags and "N".
constexpr long ShownFlagSize = 10;

} // namespace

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
    QStringList names, endings;
    for (const CopyColumn& column : m_columns) {
        names << column.name;
        endings << column.nameEnding;
    }
    names = DistinctNames(names, endings);
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].name = names.at(qsizetype(i));
    typeGridColumns();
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
        flag.name = GridColumnName(column.Caption(), QString());
        flag.nameEnding = QStringLiteral(" flag");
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

void ivrasave::typeGridColumns()
{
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
            break;
        }
        case CopyColumn::GridText: {
            const bool bound = !column.DataField().isEmpty();
            chosen.size = bound && showsNumbers(column) ? 40 : VirtualTextFieldWidth;
            chosen.layoutType = bound ? LayoutTypeFilled(dbText) : LayoutTypeShort(dbText);
            // The layout gives a bound column the size of the field it shows, unless its codes
            // show as titles.
            const bool fieldSized = bound && !column.ValueItems().Translate() && hasField(*rsGrid, column.DataField());
            chosen.layoutSize = QString::number(fieldSized ? rsGrid->field(column.DataField()).DefinedSize()
                                                           : long(VirtualTextFieldWidth));
            break;
        }
        case CopyColumn::FlagField: {
            const long defined = rsGrid->field(chosen.field).DefinedSize();
            chosen.size = defined > 0 ? std::min<long>(defined, VirtualTextFieldWidth) : VirtualTextFieldWidth;
            chosen.layoutType = LayoutTypeFilled(dbText);
            chosen.layoutSize = QString::number(chosen.size);
            chosen.fieldIndex = rsGrid->fieldIndex(chosen.field);
            break;
        }
        case CopyColumn::ShownFlag:
            chosen.size = ShownFlagSize;
            chosen.layoutType = LayoutTypeShort(dbText);
            chosen.layoutSize = QString::number(chosen.size);
            break;
        }
    }
}

} // namespace nelbo
