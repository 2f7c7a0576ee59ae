#pragma once
// A keyed collection: text keys compared without regard to case, entries in insertion
// order, read by key or by 1-based position. A duplicate key throws 457, a missing one 5.

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QHash>
#include <QString>
#include <vector>

namespace nelbo {

template <typename T>
class Collection {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    void Add(const T& item, const QString& key) { Add(item, key, fold(key)); }
    // The same with the key's folded form made beforehand, as a loader of many items may make
    // it on threads of its own.
    void Add(const T& item, const QString& key, const QString& foldedKey)
    {
        if (m_index.contains(foldedKey))
            throw VbError(err::DuplicateKey, QStringLiteral("This key is already associated with an element of this collection"));
        m_items.push_back({key, item});
        m_index.insert(foldedKey, static_cast<int>(m_items.size()) - 1);
    }
    // How keys are compared: the same folded form.
    static QString fold(const QString& key) { return key.toCaseFolded(); }

    // Room for `count` entries in all, so that adding up to that many moves none of them.
    void Reserve(int count)
    {
        m_items.reserve(static_cast<size_t>(count));
        m_index.reserve(count);
    }

    bool Contains(const QString& key) const { return m_index.contains(fold(key)); }

    const T& Item(const QString& key) const { return m_items[indexOf(key)].value; }
    T& Item(const QString& key) { return m_items[indexOf(key)].value; }

    const T& Item(int position) const { return m_items[checkedPosition(position)].value; }
    T& Item(int position) { return m_items[checkedPosition(position)].value; }

    // The key an entry was added under, as it was given.
    const QString& Key(int position) const { return m_items[checkedPosition(position)].key; }

    void Remove(const QString& key) { eraseAt(indexOf(key)); }
    void Remove(int position) { eraseAt(checkedPosition(position)); }

    void Clear()
    {
        m_items.clear();
        m_index.clear();
    }

    // Range-for over the values in insertion order.
    auto begin() const { return ValueIterator<typename std::vector<Entry>::const_iterator>{m_items.begin()}; }
    auto end() const { return ValueIterator<typename std::vector<Entry>::const_iterator>{m_items.end()}; }

private:
    struct Entry {
        QString key;
        T value;
    };

    template <typename It>
    struct ValueIterator {
        It it;
        const T& operator*() const { return it->value; }
        ValueIterator& operator++()
        {
            ++it;
            return *this;
        }
        bool operator!=(const ValueIterator& other) const { return it != other.it; }
    };

    [[noreturn]] static void missing()
    {
        throw VbError(err::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    }

    int indexOf(const QString& key) const
    {
        const auto it = m_index.constFind(fold(key));
        if (it == m_index.constEnd())
            missing();
        return it.value();
    }

    int checkedPosition(int position) const
    {
        if (position < 1 || position > Count())
            missing();
        return position - 1;
    }

    void eraseAt(int index)
    {
        m_items.erase(m_items.begin() + index);
        m_index.clear();
        for (int i = 0; i < Count(); ++i)
            m_index.insert(fold(m_items[i].key), i);
    }

    std::vector<Entry> m_items;
    QHash<QString, int> m_index;
};

} // namespace nelbo
