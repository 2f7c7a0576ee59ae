/*
 * Keeps the grid's splits in order as owned pointers and tells the grid of each one added or
 * removed; Remove never takes the last split.
 */
#include "platform/grid/splits.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

namespace nelbo {

Split& Splits::Add(int index)
{
    // Index may equal Count, which appends at the end.
    if (index < 0 || index > Count())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    std::vector<bool> visibility;
    // A new split copies the visibility of the split now at its place, or of the last one when
    // appended; a first split starts with every column hidden.
    if (!m_splits.empty())
        visibility = m_splits[size_t(qMin(index, Count() - 1))]->m_visible;
    else
        visibility.assign(size_t(m_grid->Columns().Count()), false);
    m_splits.insert(m_splits.begin() + index, std::unique_ptr<Split>(new Split(m_grid, std::move(visibility))));
    m_grid->splitAdded(*m_splits[size_t(index)]);
    return *m_splits[size_t(index)];
}

void Splits::Remove(int index)
{
    Split& split = Item(index);
    if (Count() == 1)
        throw VbError(err::InvalidCall, QStringLiteral("The grid keeps at least one split"));
    // The grid is told before erasing, while the split still exists.
    m_grid->splitRemoved(split);
    m_splits.erase(m_splits.begin() + index);
}

Split& Splits::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return *m_splits[size_t(index)];
}

} // namespace nelbo
