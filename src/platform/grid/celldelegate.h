#pragma once
// Draws the grid's cells: wrapped text where the column wraps, and the cells of a merging
// column that repeat the cell above left blank, so that equal neighbours read as one.

#include <QStyledItemDelegate>

class QTableView;

namespace nelbo {

class TDBGrid;

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(TDBGrid* grid, QTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    TDBGrid* m_grid;
    QTableView* m_view;
};

} // namespace nelbo
