#pragma once
// The grid's splits from the left, from 0. There is always at least one.

#include "platform/grid/split.h"

#include <memory>
#include <vector>

namespace nelbo {

class Splits {
public:
    int Count() const { return int(m_splits.size()); }
    // A new split at `index` (0 to Count) showing the columns its right-hand neighbour shows.
    Split& Add(int index);
    // 9 out of range; 5 for the last remaining split.
    void Remove(int index);
    Split& Item(int index) const; // 9 out of range
    Split& operator[](int index) const { return Item(index); }

private:
    friend class TDBGrid;
    explicit Splits(TDBGrid* grid) : m_grid(grid) {}

    TDBGrid* m_grid;
    std::vector<std::unique_ptr<Split>> m_splits;
};

} // namespace nelbo
