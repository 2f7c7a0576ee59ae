/*
 * Paints the grid's cells. In a merged column, a cell that repeats the cell above is drawn with no
 * text, and every other cell of the grid's model reports its text width to the grid before the
 * usual painting. Wrapping is switched on for each column in the style option.
 */
#include "platform/grid/celldelegate.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTableView>

namespace nelbo {

CellDelegate::CellDelegate(TDBGrid* grid, QTableView* view) : QStyledItemDelegate(view), m_grid(grid), m_view(view)
{
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only cells of the grid's own model follow the column settings; any other model's cells are
    // drawn as the base delegate draws them.
    if (index.model() == m_grid->gridModel() && m_grid->Columns().Item(index.column()).WrapText())
        option->features |= QStyleOptionViewItem::WrapText;
}

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GridModel* model = m_grid->gridModel();
    const int row = index.row();
    // The top visible row is never blanked, so a run that is scrolled partly off still shows its
    // value once; cells are compared by their display text.
    const bool repeats = index.model() == model && row > m_view->rowAt(0) &&
                         m_grid->Columns().Item(index.column()).Merge() &&
                         index.siblingAtRow(row - 1).data().toString() == index.data().toString();
    if (!repeats) {
        if (index.model() == model) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetricsF metrics(font.isValid() ? font.value<QFont>() : option.font);
            // Measured in the cell's own font where the model gives one, so the width handed to
            // the grid matches what is drawn.
            m_grid->needWidth(index.column(), text, metrics.horizontalAdvance(text));
        }
        return QStyledItemDelegate::paint(painter, option, index);
    }
    // The repeated cell keeps its background, selection and focus drawing but shows no text.
    QStyleOptionViewItem blank = option;
    initStyleOption(&blank, index);
    blank.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);
}

} // namespace nelbo
