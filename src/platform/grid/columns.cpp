/*
 * Owns the grid's Column objects and keeps each one's m_index equal to its position in the vector.
 * Add and Remove give the vector change to the grid as a callback, which columnAdded or
 * columnRemoved runs. Afterwards renumber shifts the index of every later column.
 */
#include "platform/grid/columns.h"

#include "platform/grid/tdbgrid.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

namespace nelbo {

Column& Columns::Add(int index)
{
    // An index equal to Count is allowed and appends the column at the end.
    if (index < 0 || index > Count())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    m_grid->columnAdded(index, [this, index] {
        m_columns.insert(m_columns.begin() + index, std::unique_ptr<Column>(new Column(m_grid, index)));
        renumber();
    });
    // This reads the column that the callback inserted, so the grid must have run the callback by
    // the time columnAdded returns.
    return *m_columns[size_t(index)];
}

void Columns::Remove(int index)
{
    // Called only for its range check, so a bad index throws before the grid is told anything.
    Item(index);
    m_grid->columnRemoved(index, [this, index] {
        m_columns.erase(m_columns.begin() + index);
        renumber();
    });
}

Column& Columns::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    return *m_columns[size_t(index)];
}

Column& Columns::Item(const QString& caption) const
{
    const int index = IndexOf(caption);
    if (index < 0)
        throw VbError(err::ItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(caption));
    return *m_columns[size_t(index)];
}

int Columns::IndexOf(const QString& caption) const
{
    // With duplicate captions the first match wins, and Item by caption returns that same column.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]->Caption().compare(caption, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void Columns::renumber()
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i]->m_index = int(i);
}

} // namespace nelbo
