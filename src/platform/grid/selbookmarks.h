#pragma once
// The rows the user has marked in the grid (with the record selectors, or the program), as
// bookmarks in the order they were added. Adding a marked row again changes nothing.

#include "platform/jet/recordset.h"

#include <functional>
#include <vector>

namespace nelbo {

class SelBookmarks {
public:
    int Count() const { return int(m_marks.size()); }
    void Add(jet::Bookmark bookmark);
    void Remove(int index); // 9 out of range
    jet::Bookmark Item(int index) const; // 9 out of range
    bool contains(jet::Bookmark bookmark) const;
    void Clear();

    // Called after every change (the grid redraws).
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed() const;

    std::vector<jet::Bookmark> m_marks;
    std::vector<bool> m_marked; // by bookmark, for drawing each row in constant time
    std::function<void()> m_changed;
};

} // namespace nelbo
