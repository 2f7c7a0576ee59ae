#pragma once
// The row ids of a recordset's rows, in its order. Most tables give consecutive ids: those are
// kept as their first id and count, and a list is made only once an id breaks the run, so that
// a large table's open writes no memory a row.

#include <QtGlobal>
#include <vector>

namespace nelbo::jet {

class KeySet {
public:
    qsizetype size() const { return m_ids.empty() ? m_run : qsizetype(m_ids.size()); }
    bool empty() const { return size() == 0; }
    qint64 operator[](qsizetype i) const { return m_ids.empty() ? m_first + i : m_ids[size_t(i)]; }
    qint64 back() const { return (*this)[size() - 1]; }
    // Each id above the one before it.
    bool ascending() const { return m_ascending; }
    // Ascending with no id left out: the index of an id is its distance from the first.
    bool consecutive() const { return m_ids.empty(); }
    const std::vector<qint64>& list() const { return m_ids; }

    // The ids first, first + 1, ... first + count - 1.
    void setRange(qint64 first, qsizetype count)
    {
        *this = KeySet();
        m_first = first;
        m_run = count;
    }
    void append(qint64 id)
    {
        if (m_ids.empty() && (m_run == 0 || id == m_first + m_run)) {
            if (m_run == 0)
                m_first = id;
            ++m_run;
            return;
        }
        if (m_ids.empty()) {
            m_ids.reserve(size_t(m_run) * 2 + 16);
            for (qsizetype i = 0; i < m_run; ++i)
                m_ids.push_back(m_first + i);
        }
        m_ascending = m_ascending && id > m_ids.back();
        m_ids.push_back(id);
    }

private:
    qint64 m_first = 0;
    qsizetype m_run = 0;       // while the ids are consecutive: how many
    std::vector<qint64> m_ids; // every id, once they are not
    bool m_ascending = true;
};

} // namespace nelbo::jet
