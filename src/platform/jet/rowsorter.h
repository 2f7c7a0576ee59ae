#pragma once
// Sorting a recordset's rows in the program, in exactly the order SQLite's ORDER BY gives them:
// Nulls first, then numbers by value (whole and real alike), then texts by the key's
// collation, then blobs byte by byte; ties go by the rows' base order. The keys are read in one
// pass and sorted in memory, where SQLite's sorter writes its runs to temporary files and
// merges them again.

#include "platform/jet/largepages.h"

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace nelbo::jet {

// One key of a Sort text: the SQL of its field's expression and its direction.
struct SortKey {
    QString expression;
    bool descending = false;
};

// How texts compare: as SQLite's collations BINARY, NOCASE and RTRIM do.
enum class Collation { Binary, NoCase, RTrim };

// The collation ORDER BY uses for each key over `from` (a FROM text), when every key is a
// column of a table and its collation is one of those above; none otherwise.
std::optional<std::vector<Collation>> keyCollations(sqlite3* db, const QString& from, const QList<SortKey>& keys);

class RowSorter {
public:
    struct Term {
        Collation collation = Collation::Binary;
        bool descending = false;
    };
    // `baseRows`: the base indexes taken are below it.
    RowSorter(std::vector<Term> terms, qsizetype baseRows);

    // Takes a row's key values: the terms' in order, from column `firstColumn` of `row`.
    void add(int base, sqlite3_stmt* row, int firstColumn);
    // The base indexes of the rows taken, in order; false, with `rows` left as it was, when
    // `stopping` was set before the end.
    bool sort(std::vector<int>& rows, const std::atomic<bool>& stopping);

private:
    // The first keys' classes and leading words travel with the row, so that most comparisons
    // read nothing else; the later keys' are kept by base index.
    static constexpr std::size_t kKeysInItem = 2;
    struct Item {
        std::int64_t words[kKeysInItem];
        int base;
        std::uint8_t kinds[kKeysInItem];
    };
    // One key: how it sorts, and what its values do not carry in their class and word.
    struct Values {
        Term term;
        std::vector<std::uint8_t> kinds; // by base index, for a key after those in the item
        std::vector<std::int64_t> words;
        std::vector<std::size_t> bytesAt; // by base index: where a long text's or blob's length and bytes are in `bytes`
        std::string bytes;
    };

    // Reads a key's value: its class and leading word, and its bytes into `values` where the
    // word does not hold them all.
    std::pair<std::uint8_t, std::int64_t> read(Values& values, int base, sqlite3_stmt* row, int column) const;
    // Three-way comparisons, ascending: two values of a key, and the bytes of two long values.
    static int compare(const Values& values, std::uint8_t kindA, std::int64_t wordA, int baseA, std::uint8_t kindB,
                       std::int64_t wordB, int baseB);
    static int compareBytes(const Values& values, int baseA, int baseB, bool text);
    bool less(const Item& a, const Item& b) const;

    std::size_t m_baseRows;
    std::vector<Values> m_keys;
    std::vector<Item, LargePages<Item>> m_items;
};

} // namespace nelbo::jet
