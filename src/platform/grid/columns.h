#pragma once
// The grid's columns, by position from 0 or by caption (without regard to case).

#include "platform/grid/column.h"

#include <memory>
#include <vector>

namespace nelbo {

class Columns {
public:
    int Count() const { return int(m_columns.size()); }
    // A new unbound column at `index` (0 to Count), hidden, with the grid's default width.
    Column& Add(int index);
    void Remove(int index);
    // 9 when the index is out of range; 3265 when no column has the caption.
    Column& Item(int index) const;
    Column& Item(const QString& caption) const;
    Column& operator[](int index) const { return Item(index); }
    // The first column with the caption, or -1.
    int IndexOf(const QString& caption) const;

private:
    friend class TDBGrid;
    explicit Columns(TDBGrid* grid) : m_grid(grid) {}
    void renumber();

    TDBGrid* m_grid;
    std::vector<std::unique_ptr<Column>> m_columns;
};

} // namespace nelbo
