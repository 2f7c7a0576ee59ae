#pragma once
// Items kept by short byte keys (a stored value's kind and bytes), for lookups made once per
// cell of a save on several threads: any thread adds, and looks up without a lock in a view. A
// cheap hash of the key's words and open addressing: a general hash of each key cost as much
// as the rest of the cell.

#include <QByteArray>
#include <QByteArrayView>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace nelbo {

template <class T>
class ByteKeyTable {
    struct Slots;

public:
    // The table as it stood when the view was taken, or later: an item added since may be
    // found or not. Safe on any thread, alongside threads that add.
    class View {
    public:
        const T* find(QByteArrayView key) const { return m_slots ? m_slots->find(key) : nullptr; }

    private:
        friend class ByteKeyTable;
        std::shared_ptr<const Slots> m_slots;
    };

    View view() const
    {
        View view;
        const std::lock_guard lock(m_mutex);
        view.m_slots = m_slots;
        return view;
    }
    // Keeps `item` for `key` unless an item is kept for it already, or `most` items are kept;
    // gives the item kept for `key` (it stays where it is while the table lasts), or null.
    const T* add(QByteArrayView key, T item, size_t most)
    {
        const std::lock_guard lock(m_mutex);
        if (m_slots)
            if (const T* kept = m_slots->find(key))
                return kept;
        if (m_items.size() >= most)
            return nullptr;
        if (!m_slots || 2 * (m_items.size() + 1) > m_slots->size)
            grow();
        const T* kept = &m_items.emplace_back(std::move(item));
        m_slots->place(m_slots->hashOf(key), key.toByteArray(), kept);
        return kept;
    }

private:
    struct Slot {
        quint64 hash = 0;
        QByteArray key;
        // Set last: a slot whose item a reader sees has its hash and key written.
        std::atomic<const T*> item{nullptr};
    };
    struct Slots {
        Slots(size_t count, quint64 hashSeed) : size(count), seed(hashSeed), entries(new Slot[count]) {}
        const size_t size; // a power of two
        const quint64 seed;
        const std::unique_ptr<Slot[]> entries;

        quint64 hashOf(QByteArrayView key) const
        {
            // Seeded per table, so no file's values can be picked to pile onto one slot.
            quint64 hash = seed ^ quint64(key.size());
            const char* bytes = key.data();
            for (qsizetype left = key.size(); left > 0; left -= 8, bytes += 8) {
                quint64 word = 0;
                std::memcpy(&word, bytes, size_t(std::min<qsizetype>(left, 8)));
                hash = (hash ^ word) * 0xbf58476d1ce4e5b9ULL;
                hash ^= hash >> 31;
            }
            hash *= 0x94d049bb133111ebULL;
            return hash ^ (hash >> 29);
        }
        const T* find(QByteArrayView key) const
        {
            const quint64 hash = hashOf(key);
            for (size_t i = size_t(hash) & (size - 1);; i = (i + 1) & (size - 1)) {
                const Slot& slot = entries[i];
                const T* item = slot.item.load(std::memory_order_acquire);
                if (!item)
                    return nullptr;
                if (slot.hash == hash && QByteArrayView(slot.key) == key)
                    return item;
            }
        }
        void place(quint64 hash, QByteArray key, const T* item)
        {
            size_t i = size_t(hash) & (size - 1);
            while (entries[i].item.load(std::memory_order_relaxed))
                i = (i + 1) & (size - 1);
            entries[i].hash = hash;
            entries[i].key = std::move(key);
            entries[i].item.store(item, std::memory_order_release);
        }
    };

    // A table twice the size takes the items; views of the old one keep it as it was.
    // Under m_mutex.
    void grow()
    {
        auto larger = std::make_shared<Slots>(m_slots ? 2 * m_slots->size : 64, m_seed);
        if (m_slots)
            for (size_t i = 0; i < m_slots->size; ++i)
                if (const Slot& slot = m_slots->entries[i]; const T* item = slot.item.load(std::memory_order_relaxed))
                    larger->place(slot.hash, slot.key, item);
        m_slots = std::move(larger);
    }

    const quint64 m_seed = QRandomGenerator::global()->generate64();
    mutable std::mutex m_mutex; // guards what follows; lookups in a view take none
    std::shared_ptr<Slots> m_slots; // at most half in use
    std::deque<T> m_items;
};

} // namespace nelbo
