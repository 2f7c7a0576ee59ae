/*
 * Keeps the marked bookmarks in an ordered list plus a bitmap indexed by bookmark for quick
 * lookup, and calls the change handler after each change to the set.
 */
#include "platform/grid/selbookmarks.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <algorithm>

namespace nelbo {

namespace {

[[noreturn]] void outOfRange()
{
    throw VbError(err::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

} // namespace

void SelBookmarks::Add(jet::Bookmark bookmark)
{
    // Bookmarks below 1 are never stored, and a repeat returns without notifying.
    if (bookmark < 1 || contains(bookmark))
        return;
    // The bitmap at least doubles: with 4 entries, bookmark 5 gives max(6, 8) = 8, so a rising run
    // of bookmarks resizes only now and then.
    if (size_t(bookmark) >= m_marked.size())
        m_marked.resize(std::max(size_t(bookmark) + 1, m_marked.size() * 2), false);
    m_marked[size_t(bookmark)] = true;
    m_marks.push_back(bookmark);
    changed();
}

void SelBookmarks::Remove(int index)
{
    if (index < 0 || index >= Count())
        outOfRange();
    // The bitmap entry is cleared first, while the index still names the bookmark in the list.
    m_marked[size_t(m_marks[size_t(index)])] = false;
    m_marks.erase(m_marks.begin() + index);
    changed();
}

jet::Bookmark SelBookmarks::Item(int index) const
{
    if (index < 0 || index >= Count())
        outOfRange();
    return m_marks[size_t(index)];
}

bool SelBookmarks::contains(jet::Bookmark bookmark) const
{
    return bookmark >= 1 && size_t(bookmark) < m_marked.size() && m_marked[size_t(bookmark)];
}

void SelBookmarks::Clear()
{
    if (m_marks.empty())
        return;
    m_marks.clear();
    m_marked.clear();
    changed();
}

void SelBookmarks::changed() const
{
    if (m_changed)
        m_changed();
}

} // namespace nelbo
