#include "tableview/columnrules.h"

#include "platform/grid/columns.h"
#include "platform/jet/recordset.h"
#include "platform/win/vberror.h"
#include "tableview/celldisplay.h"
#include "tableview/headcols.h"

namespace nelbo {

namespace {

// What a field index holds besides a field: a field the recordset lacks (its cells show
// empty), or no flag field at all.
constexpr int Missing = -1;
constexpr int NoFlag = -2;

int flagFieldOf(const jet::Recordset& source, const QString& valueField)
{
    const HeadColPtr descriptor = FindHeadCol(valueField.toUpper());
    if (!descriptor || descriptor->FldFlag.isEmpty())
        return NoFlag;
    return source.fieldIndex(descriptor->FldFlag);
}

QString flagText(const UnboundRow& row, int flag)
{
    return flag == NoFlag ? QString() : row.text(flag);
}

// A flag that is surely blank, told from its stored bytes (other blanks are told by the text).
bool blankFlag(const UnboundRow& row, int flag)
{
    if (flag == NoFlag || row.isNull(flag))
        return true;
    const jet::RowBlock::Value& v = row.block.at(row.row, flag);
    if (v.kind != jet::Cell::Text)
        return false;
    for (const char c : row.block.text(v))
        if (c != ' ' && (c < '\t' || c > '\r'))
            return false;
    return true;
}

UnboundRule emptyCells()
{
    return [](const UnboundRow&) { return UnboundCell(); };
}

UnboundRule createdColumnRule(const QString& tag, const jet::Recordset& source)
{
    const QStringList parts = tag.split(QLatin1Char(','));
    if (parts.size() < 4)
        return emptyCells();
    const int first = source.fieldIndex(parts.at(0));
    const int second = source.fieldIndex(parts.at(2));
    const int firstFlag = flagFieldOf(source, parts.at(0));
    const int secondFlag = flagFieldOf(source, parts.at(2));
    if (first == Missing || second == Missing)
        return emptyCells();
    const QString op = parts.at(1);
    const QString multiplier = parts.at(3);
    const bool flagMissing = firstFlag == Missing || secondFlag == Missing;
    return [=](const UnboundRow& row) -> UnboundCell {
        if (row.isNull(first) || row.isNull(second) || flagMissing)
            return {};
        const QString flag = CreatedColumnFlag(flagText(row, firstFlag), flagText(row, secondFlag));
        if (!flag.isEmpty())
            return {flag};
        try {
            return {NewColumn(row.text(first), row.text(second), op, multiplier)};
        } catch (const VbError&) {
            return {};
        }
    };
}

UnboundRule valueRule(const Columns& columns, const QString& key, const jet::Recordset& source)
{
    const int twin = columns.IndexOf(key + QStringLiteral("ish"));
    if (twin < 0)
        return emptyCells();
    const QString valueField = columns.Item(twin).DataField();
    const int value = source.fieldIndex(valueField);
    const int flag = flagFieldOf(source, valueField);
    if (value == Missing || flag == Missing)
        return emptyCells();
    // A value without a flag shows its text.
    return [value, flag](const UnboundRow& row) -> UnboundCell {
        if (blankFlag(row, flag))
            return {QVariant(), value};
        return {OverlayFlag(row.text(value), flagText(row, flag))};
    };
}

} // namespace

UnboundRule TableColumnRule(const Columns& columns, int column, const jet::Recordset& source)
{
    const Column& shown = columns.Item(column);
    const QString key = shown.Caption().toUpper().trimmed();
    if (key == QLatin1String("ROW #"))
        return [](const UnboundRow& row) { return UnboundCell{static_cast<qlonglong>(row.position)}; };
    if (shown.Computed())
        return createdColumnRule(shown.Tag(), source);
    return valueRule(columns, key, source);
}

} // namespace nelbo
