/*
 * Turns each unbound grid column into a rule closure, tried in order: the row-number column, then
 * a created column recognised by IsCreatedColumn, then a value column fed by its hidden bound
 * twin. Field indexes and flag fields are resolved once when the rule is built, so each cell only
 * reads its row. A field the recordset lacks yields a rule that returns an empty cell for every
 * row.
 */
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
// Distinct from Missing and from every real index, so a column without a flag never reads a field
// for it.
constexpr int NoFlag = -2;

// A flag field that the dictionary names but the table lacks flags nothing: the figure shows.
int flagFieldOf(const jet::Recordset& source, const QString& valueField, const DescriptorLookup& describe)
{
    // The descriptor is looked up by the upper-cased field name; no descriptor or an empty FldFlag
    // means the value has no flag.
    const HeadColPtr descriptor = describe(valueField.toUpper());
    if (!descriptor || descriptor->FldFlag.isEmpty())
        return NoFlag;
    const int field = source.fieldIndex(descriptor->FldFlag);
    return field == Missing ? NoFlag : field;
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
    // A stored value of any other kind is not blank, so its flag gets overlaid.
    if (v.kind != jet::Cell::Text)
        return false;
    // Text made only of spaces and tab-through-carriage-return characters, or empty text, is
    // blank.
    for (const char c : row.block.text(v))
        if (c != ' ' && (c < '\t' || c > '\r'))
            return false;
    return true;
}

UnboundRule emptyCells()
{
    return [](const UnboundRow&) { return UnboundCell(); };
}

UnboundRule createdColumnRule(const QString& tag, const jet::Recordset& source, const DescriptorLookup& describe)
{
    const QStringList parts = tag.split(QLatin1Char(','));
    // The tag reads "field1,op,field2,multiplier", as the create-column dialog writes it; fewer
    // parts give empty cells.
    if (parts.size() < 4)
        return emptyCells();
    const int first = source.fieldIndex(parts.at(0));
    const int second = source.fieldIndex(parts.at(2));
    const int firstFlag = flagFieldOf(source, parts.at(0), describe);
    const int secondFlag = flagFieldOf(source, parts.at(2), describe);
    if (first == Missing || second == Missing)
        return emptyCells();
    const QString op = parts.at(1);
    const QString multiplier = parts.at(3);
    return [=](const UnboundRow& row) -> UnboundCell {
        // A Null operand leaves the cell empty. A non-empty flag from CreatedColumnFlag is shown
        // in place of the figure. A VbError from NewColumn also leaves the cell empty.
        if (row.isNull(first) || row.isNull(second))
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

// A value column's hidden bound twin is captioned as the column followed by "ish".
int boundTwin(const Columns& columns, const QString& key)
{
    const QString caption = key + QStringLiteral("ish");
    for (int i = 0; i < columns.Count(); ++i) {
        const Column& candidate = columns.Item(i);
        // Only a bound column counts as a twin, and the first match in column order wins.
        if (candidate.Caption().compare(caption, Qt::CaseInsensitive) == 0 && !candidate.DataField().isEmpty())
            return i;
    }
    return -1;
}

UnboundRule valueRule(const Columns& columns, const QString& key, const jet::Recordset& source,
                      const DescriptorLookup& describe)
{
    const int twin = boundTwin(columns, key);
    if (twin < 0)
        return emptyCells();
    const QString valueField = columns.Item(twin).DataField();
    const int value = source.fieldIndex(valueField);
    const int flag = flagFieldOf(source, valueField, describe);
    if (value == Missing)
        return emptyCells();
    // A value without a flag shows its text.
    return [value, flag](const UnboundRow& row) -> UnboundCell {
        if (blankFlag(row, flag))
            return {QVariant(), value};
        return {OverlayFlag(row.text(value), flagText(row, flag))};
    };
}

} // namespace

bool IsCreatedColumn(const Column& column)
{
    return (column.Computed() || column.Caption().contains(QLatin1String("FIELD"), Qt::CaseInsensitive)) &&
           column.Tag().split(QLatin1Char(',')).size() == 4;
}

UnboundRule UnboundColumnRule(const Columns& columns, int column, const jet::Recordset& source,
                              const DescriptorLookup& describe)
{
    const Column& shown = columns.Item(column);
    const QString key = shown.Caption().toUpper().trimmed();
    // Checked first, so the row-number column is never taken as a created or value column.
    if (key == QLatin1String("ROW #"))
        return [](const UnboundRow& row) { return UnboundCell{static_cast<qlonglong>(row.position)}; };
    if (IsCreatedColumn(shown))
        return createdColumnRule(shown.Tag(), source, describe);
    return valueRule(columns, key, source, describe);
}

} // namespace nelbo
