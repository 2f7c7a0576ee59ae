/*
 * Holds the settings of one grid column and tells the owning grid about each change through
 * changed, tagged with the kind of change (heading, rule, field, display, layout or order) so the
 * grid can tell what to redo. Every setter returns early when the value is unchanged, so setting a
 * value the column already has raises no notice. Visibility and display order are not stored in
 * the column: visibility is read from and written to the grid's last split, and order from the
 * grid's order vector, both by m_index. Cell values and texts are looked up in the grid's model by
 * bookmark.
 */
#include "platform/grid/column.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"

namespace nelbo {

namespace {
constexpr double DefaultWidth = 1200; // twips
}

Column::Column(TDBGrid* grid, int index) : m_grid(grid), m_index(index), m_width(DefaultWidth)
{
    // Edits to the value list count as a display change. The handler holds `this`, and a Column
    // cannot be copied.
    m_valueItems.setChangeHandler([this] { changed(TDBGrid::DisplayChange); });
}

void Column::changed(int what) const
{
    // The change kind travels as an int and is turned back into TDBGrid::Change here.
    m_grid->columnChanged(*this, TDBGrid::Change(what));
}

void Column::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    changed(TDBGrid::HeadingChange);
}

// An unbound column's rule may follow its tag and whether it is worked out.
void Column::setTag(const QString& tag)
{
    if (m_tag == tag)
        return;
    m_tag = tag;
    changed(TDBGrid::RuleChange);
}

void Column::setComputed(bool on)
{
    if (m_computed == on)
        return;
    m_computed = on;
    changed(TDBGrid::RuleChange);
}

void Column::setDataField(const QString& field)
{
    if (m_dataField == field)
        return;
    m_dataField = field;
    changed(TDBGrid::FieldChange);
}

void Column::setNumberFormat(const QString& format)
{
    if (m_numberFormat == format)
        return;
    m_numberFormat = format;
    changed(TDBGrid::DisplayChange);
}

bool Column::Visible() const
{
    const Splits& splits = m_grid->Splits();
    return splits.Item(splits.Count() - 1).ColumnVisible(m_index);
}

void Column::setVisible(bool visible)
{
    Splits& splits = m_grid->Splits();
    splits.Item(splits.Count() - 1).setColumnVisible(m_index, visible);
}

void Column::setWidth(double twips)
{
    if (m_width == twips)
        return;
    m_width = twips;
    changed(TDBGrid::LayoutChange);
}

int Column::Order() const
{
    // The vector holds column indices in display order: with {2,0,1}, column 0 is shown second, so
    // its Order is 1. A column missing from the vector reports its own index.
    const std::vector<int>& order = m_grid->m_order;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == m_index)
            return int(i);
    return m_index;
}

void Column::setOrder(int position)
{
    std::vector<int>& order = m_grid->order();
    // Out-of-range positions are clamped: with 3 columns, position 9 becomes 2.
    position = qBound(0, position, int(order.size()) - 1);
    const int from = Order();
    if (from == position)
        return;
    // The column is taken out and then put back at the target: moving column 2 in {2,0,1} to
    // position 2 erases index 0, giving {0,1}, then inserts at 2, giving {0,1,2}.
    order.erase(order.begin() + from);
    order.insert(order.begin() + position, m_index);
    changed(TDBGrid::OrderChange);
}

void Column::setAlignment(CellAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    changed(TDBGrid::DisplayChange);
}

void Column::setVerticalAlignment(CellVerticalAlignment alignment)
{
    if (m_verticalAlignment == alignment)
        return;
    m_verticalAlignment = alignment;
    changed(TDBGrid::DisplayChange);
}

void Column::setWrapText(bool on)
{
    if (m_wrapText == on)
        return;
    m_wrapText = on;
    changed(TDBGrid::DisplayChange);
}

void Column::setMerge(bool on)
{
    if (m_merge == on)
        return;
    m_merge = on;
    changed(TDBGrid::DisplayChange);
}

void Column::setFetchStyle(bool on)
{
    if (m_fetchStyle == on)
        return;
    m_fetchStyle = on;
    changed(TDBGrid::DisplayChange);
}

QString Column::Text() const
{
    const jet::Bookmark mark = m_grid->Bookmark();
    // A bookmark of 0 or less means there is no current row, so the text is empty.
    return mark > 0 ? CellText(mark) : QString();
}

QVariant Column::CellValue(jet::Bookmark bookmark) const
{
    const qsizetype row = m_grid->gridModel()->rowOf(bookmark);
    // rowOf gives a negative row for a bookmark the model does not hold, and the result is then an
    // empty QVariant.
    return row < 0 ? QVariant() : m_grid->gridModel()->cellValue(row, m_index);
}

QString Column::CellText(jet::Bookmark bookmark) const
{
    const qsizetype row = m_grid->gridModel()->rowOf(bookmark);
    return row < 0 ? QString() : m_grid->gridModel()->cellText(row, m_index);
}

} // namespace nelbo
