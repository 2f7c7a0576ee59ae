/*
 * Interns each distinct value of a sort key in an open-addressing hash table, then ranks the
 * distinct values afterwards. idOf trims the bytes (RTRIM) or folds them (NOCASE), hashes them,
 * and probes linearly through m_slots. A new value's bytes are appended to m_bytes, and an Entry
 * records their offset, length and hash; its id is its index in m_entries. ranks sorts the ids by
 * the collation and covers only the values interned so far.
 */
#include "platform/jet/textranks.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <string_view>

namespace nelbo::jet {

namespace {

unsigned char lowerCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

} // namespace

// Blobs force Binary and turn folding off. m_slots starts at 64, a power of two; the masks in idOf
// and grow rely on this, and doubling keeps it so.
TextRanks::TextRanks(Collation collation, bool blobs)
    : m_collation(blobs ? Collation::Binary : collation), m_noCase(!blobs && collation == Collation::NoCase),
      m_slots(64, 0)
{
}

std::uint32_t TextRanks::idOf(const unsigned char* bytes, std::size_t size)
{
    // RTRIM compares texts without their trailing spaces.
    if (m_collation == Collation::RTrim)
        while (size > 0 && bytes[size - 1] == ' ')
            --size;
    std::string_view value(reinterpret_cast<const char*>(bytes), size);
    // Only ASCII letters are folded, and this happens before hashing and storing. So "ABC" and
    // "abc" get one id, as "a " and "a" do under RTRIM.
    if (m_noCase) {
        m_folded.resize(size);
        std::transform(bytes, bytes + size, m_folded.begin(), lowerCase);
        value = m_folded;
    }
    const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>()(value));
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = m_slots[slot];
        if (held == 0) {
            const auto id = static_cast<std::uint32_t>(m_entries.size());
            m_entries.push_back(Entry{m_bytes.size(), static_cast<std::uint32_t>(size), hash});
            m_bytes.append(value);
            // Slots hold id + 1 so that 0 can mark a free slot; id 0 is stored as 1.
            m_slots[slot] = id + 1;
            // The table doubles once the entries exceed half the slots; for example, the 33rd
            // entry in 64 slots makes it 128. The load therefore stays at most half, so a probe
            // always reaches a free slot.
            if (m_entries.size() * 2 > m_slots.size())
                grow();
            return id;
        }
        const Entry& entry = m_entries[held - 1];
        if (entry.hash == hash && std::string_view(m_bytes).substr(entry.at, entry.size) == value)
            return held - 1;
    }
}

void TextRanks::grow()
{
    // Rehashing uses each entry's stored hash without reading its bytes. Ids are unchanged; only
    // their slots move.
    m_slots.assign(m_slots.size() * 2, 0);
    const std::size_t mask = m_slots.size() - 1;
    for (std::uint32_t id = 0; id < m_entries.size(); ++id) {
        std::size_t slot = m_entries[id].hash & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = id + 1;
    }
}

int TextRanks::compare(const Entry& a, const Entry& b) const
{
    const auto* bytesA = reinterpret_cast<const unsigned char*>(m_bytes.data() + a.at);
    const auto* bytesB = reinterpret_cast<const unsigned char*>(m_bytes.data() + b.at);
    const std::uint32_t shorter = std::min(a.size, b.size);
    // NOCASE entries are already lower case, so comparing bytes is enough. "ab\0x" and "ab\0y"
    // stop at the shared Nul, and because their lengths are equal they compare as equal.
    if (m_noCase) {
        // NOCASE stops at a Nul both texts share, and then goes by the lengths.
        for (std::uint32_t i = 0; i < shorter && !(bytesA[i] == 0 && bytesB[i] == 0); ++i)
            if (bytesA[i] != bytesB[i])
                return bytesA[i] < bytesB[i] ? -1 : 1;
    } else if (const int order = shorter > 0 ? std::memcmp(bytesA, bytesB, shorter) : 0; order != 0) {
        return order < 0 ? -1 : 1;
    }
    // A text that is a prefix of the other sorts first, so "ab" comes before "abc".
    return a.size == b.size ? 0 : a.size < b.size ? -1 : 1;
}

std::vector<std::uint32_t> TextRanks::ranks() const
{
    std::vector<std::uint32_t> ids(m_entries.size());
    std::iota(ids.begin(), ids.end(), 0);
    std::sort(ids.begin(), ids.end(),
              [this](std::uint32_t a, std::uint32_t b) { return compare(m_entries[a], m_entries[b]) < 0; });
    std::vector<std::uint32_t> rankOfId(m_entries.size());
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The rank rises only when neighbours differ under compare. For example, sorted ids a, b,
        // c with b equal to c get ranks 0, 1, 1.
        if (i > 0 && compare(m_entries[ids[i - 1]], m_entries[ids[i]]) != 0)
            ++rank;
        rankOfId[ids[i]] = rank;
    }
    return rankOfId;
}

} // namespace nelbo::jet
