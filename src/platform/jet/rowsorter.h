#pragma once
// Sorting a recordset's rows in the program, in exactly the order SQLite's ORDER BY gives them:
// Nulls first, then numbers by value (whole and real alike), then texts by the key's
// collation, then blobs byte by byte; ties go by the rows' base order. The keys are read in one
// pass and sorted in memory, where SQLite's sorter writes its runs to temporary files and
// merges them again.

#include "platform/jet/largepages.h"
#include "platform/jet/textranks.h"

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <optional>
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
    // A value as the sort compares it: its class, and a word that orders it within its class
    // (a whole number, a real's bits, or a text's or blob's rank among the key's). The first
    // keys' travel with the row, so that most comparisons read nothing else; the later keys'
    // are kept by base index.
    static constexpr std::size_t kKeysInItem = 2;
    struct Item {
        std::int64_t words[kKeysInItem];
        int base;
        std::uint8_t kinds[kKeysInItem];
    };
    struct Values {
        Term term;
        std::vector<std::uint8_t> kinds; // by base index, for a key after those in the item
        std::vector<std::int64_t> words;
        std::optional<TextRanks> texts, blobs;
    };

    // Makes the buffers for every row, on the thread that takes the rows: for a large table
    // that takes a while.
    void makeRoom();
    // Reads a key's value; a text's or blob's word is its id until ranked.
    static std::pair<std::uint8_t, std::int64_t> read(Values& values, sqlite3_stmt* row, int column);
    // Turns the texts' and blobs' ids into their ranks.
    void rankTexts();
    std::pair<std::uint8_t, std::int64_t> valueOf(const Item& item, std::size_t key) const;
    // Sorts the rows as whole numbers that pack all their keys, where these fit in one; none
    // where they do not.
    std::optional<bool> sortPacked(std::vector<int>& rows, const std::atomic<bool>& stopping) const;
    bool less(const Item& a, const Item& b) const;

    std::size_t m_baseRows;
    std::vector<Values> m_keys;
    std::vector<Item, LargePages<Item>> m_items;
};

} // namespace nelbo::jet
