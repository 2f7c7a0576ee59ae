#pragma once
// The distinct texts (or blobs) of a sort key, each kept once as the rows are read, then ranked
// in the key's collation, so that the sort itself compares whole numbers: a table's texts
// repeat (a few hundred places or codes over a million rows), and comparing them byte by byte
// at each step of a sort reads memory all over.

#include <cstdint>
#include <string>
#include <vector>

namespace nelbo::jet {

// How texts compare: as SQLite's collations BINARY, NOCASE and RTRIM do.
enum class Collation { Binary, NoCase, RTrim };

class TextRanks {
public:
    // Blobs compare byte by byte whatever the key's collation.
    TextRanks(Collation collation, bool blobs);

    // The id of a value, the same for the same bytes.
    std::uint32_t idOf(const unsigned char* bytes, std::size_t size);
    // Each id's rank in the collation's order, from 0; values the collation finds equal share
    // a rank.
    std::vector<std::uint32_t> ranks() const;

private:
    struct Entry {
        std::size_t at; // in m_bytes
        std::uint32_t size;
        std::uint32_t hash;
    };
    int compare(const Entry& a, const Entry& b) const;
    void grow();

    Collation m_collation;
    bool m_noCase; // texts are kept folded to lower case
    std::string m_folded; // the value being looked up, folded
    std::string m_bytes;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots; // id + 1 at each hash slot, 0 where free
};

} // namespace nelbo::jet
