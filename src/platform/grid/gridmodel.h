#pragma once
// The grid's item model. It reads the rows through its own clone of the data source, one page
// of rows at a time, keeps a few pages, and works out each cell's text (field value, the
// column's unbound rule or UnboundColumnFetch, value items, number format or FormatText) and
// style (FetchCellStyle)
// when the cell is first drawn. A large result is never copied into memory.

#include "platform/grid/style.h"
#include "platform/grid/unboundrules.h"
#include "platform/jet/recordset.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace nelbo {

class TDBGrid;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int PageRows = 50;
    static constexpr int MaxPages = 24;

    explicit GridModel(TDBGrid* grid);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows of a new data source: a failure to read them is told again, once. Binding the same
    // source again, or its rows in a new order, tells nothing new.
    void newSource() { m_failureTold = false; }
    // Structure changes, made by the grid between the model's notifications.
    void rebind(const jet::RecordsetPtr& clone, const std::function<void()>& change);
    // The same rows in a new order, read through `clone`: the views keep their state and the
    // indexes they hold follow their rows. False, with nothing changed, when the number of
    // rows differs.
    bool reorder(const jet::RecordsetPtr& clone);
    void insertColumn(int index, const std::function<void()>& change);
    void removeColumn(int index, const std::function<void()>& change);
    // The columns' fields are looked up again and every cell worked out anew.
    void refreshColumns();
    // Every cell worked out anew (a column's format or value items changed).
    void invalidateCells();
    // The owner's rules for unbound columns; each column's rule is asked for when first needed
    // after its cells are to be worked out anew or the columns change.
    void setUnboundRules(UnboundRules rules, UnboundShown shown);
    // Whether the owner shows its unbound cells now.
    bool unboundShown() const { return !m_unboundShown || m_unboundShown(); }
    void forgetUnboundRules() { m_rules.clear(); }
    // Repaint soon, once however often asked (selected rows, row styles).
    void repaint();

    qsizetype rows() const { return m_rows; }
    // 0 when the row does not exist.
    jet::Bookmark bookmarkAt(qsizetype row) const;
    // -1 when the bookmark is not among the rows.
    qsizetype rowOf(jet::Bookmark bookmark) const;
    // A cell of a row that cannot be read throws why; the screen shows UnreadableText there.
    QVariant cellValue(qsizetype row, int column) const;
    QString cellText(qsizetype row, int column) const;
    static inline const QString UnreadableText = QStringLiteral("#Error");
    // The style FetchCellStyle gave the cell (the default style for other columns).
    Style cellStyle(qsizetype row, int column) const;

    // For outputs that read the rows themselves, a block at a time (saves): the recordset the
    // grid reads, the field a column shows (-1: unbound or no such field), the owner's rule
    // for an unbound column asked anew (empty: none), what an unbound cell holds (its rule, or
    // UnboundColumnFetch) for row `r` of a block read from model row `first`, and the text a
    // cell shows for its value.
    const jet::RecordsetPtr& source() const { return m_clone; }
    int fieldOf(int column) const { return m_fieldOfColumn[size_t(column)]; }
    UnboundRule unboundRule(int column) const;
    UnboundCell unboundCell(int column, const UnboundRule& rule, const jet::RowBlock& block, qsizetype first,
                            qsizetype r) const;
    QString shownText(int column, const QVariant& value) const;

    // Pages read from the recordset since binding (for tests and benchmarks).
    qint64 pageReads() const { return m_pageReads; }

private:
    struct Cell;
    struct Page;
    std::shared_ptr<Page> page(qsizetype row) const;
    // The cell worked out (once per generation of the columns' settings); the caller holds the page.
    const Cell& work(Page& page, qsizetype row, int column) const;
    // The page of the row, read; throws why its rows cannot be read.
    std::shared_ptr<Page> readPage(qsizetype row) const;
    void resolveFields();
    void dropPages();

    TDBGrid* m_grid;
    jet::RecordsetPtr m_clone;
    UnboundRules m_unboundRules;
    UnboundShown m_unboundShown;
    mutable std::vector<std::optional<UnboundRule>> m_rules; // by column, once asked for
    qsizetype m_rows = 0;
    int m_fieldCount = 0;
    std::vector<int> m_fieldOfColumn; // -1: unbound or no such field
    mutable std::vector<std::shared_ptr<Page>> m_pages;
    mutable qint64 m_tick = 0;
    mutable qint64 m_pageReads = 0;
    quint64 m_generation = 1;
    mutable bool m_failureTold = false; // since the data source was set
    bool m_repaintPending = false;
};

} // namespace nelbo
