/*
 * Sorts row indexes in the program, in the order SQLite's ORDER BY gives them. Each key value is
 * reduced to a class byte and a 64-bit word. Texts and blobs get ids as they are read, and
 * rankTexts later turns these into ranks, so words compare as plain numbers. sort first tries
 * sortPacked, which folds every key and the base index into one 64-bit number and sorts those
 * integers. When a key holds a real or the codes do not fit, it falls back to std::sort with a
 * comparator that tests the first key inline before calling less. keyCollations decides beforehand
 * whether each key's collation is known here. Both sorts poll a stop flag.
 */
#include "platform/jet/rowsorter.h"

#include "platform/jet/sqlite.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

// A value's class; its rank orders the classes as SQLite does.
enum ValueKind : std::uint8_t { NullValue, WholeValue, RealValue, TextValue, BlobValue };

// Indexed by ValueKind: Null 0, whole and real share 1 so they compare by value across the two,
// text 2, blob 3.
int rankOf(std::uint8_t kind)
{
    static constexpr int ranks[] = {0, 1, 1, 2, 3};
    return ranks[kind];
}

template <typename T>
int threeWay(T a, T b)
{
    // Gives -1, 0 or 1 without a subtraction that could overflow.
    return (a > b) - (a < b);
}

double realOf(std::int64_t word)
{
    // Undoes read's packing: the word holds the real's bits.
    double value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// A whole number against a real, exactly (a double cannot hold every 64-bit whole number).
int compareWholeToReal(std::int64_t whole, double real)
{
    // -2^63, the least whole number; a real below it is below every whole, so the whole is
    // greater.
    if (real < -9223372036854775808.0)
        return 1;
    // 2^63 is above every int64, so any real at or past it is greater than the whole.
    if (real >= 9223372036854775808.0)
        return -1;
    // Truncation is toward zero. Whole 3 against 3.5: both truncate to 3, then 0.0 against 0.5
    // gives -1. Whole -3 against -3.5: 0.0 against -0.5 gives 1.
    const auto truncated = static_cast<std::int64_t>(real);
    if (whole != truncated)
        return threeWay(whole, truncated);
    // Past 2^53 every double is whole, so the subtraction below is exact where it matters.
    return threeWay(0.0, real - static_cast<double>(truncated));
}

int compareNumbers(std::uint8_t kindA, std::int64_t a, std::uint8_t kindB, std::int64_t b)
{
    if (kindA == WholeValue && kindB == WholeValue)
        return threeWay(a, b);
    if (kindA == RealValue && kindB == RealValue)
        return threeWay(realOf(a), realOf(b));
    // When a is the real, the whole b is compared with it and the sign flipped, so the result
    // still orders a against b.
    return kindA == WholeValue ? compareWholeToReal(a, realOf(b)) : -compareWholeToReal(b, realOf(a));
}

// Two values of a key, ascending.
int compareValues(std::uint8_t kindA, std::int64_t wordA, std::uint8_t kindB, std::int64_t wordB)
{
    // Words of one class order directly: wholes by value, and texts and blobs by rank once
    // rankTexts has run. Reals are left out because the bit patterns of negative doubles do not
    // order as their values.
    if (kindA == kindB && kindA != RealValue)
        return threeWay(wordA, wordB); // Nulls have equal words
    const int rankA = rankOf(kindA);
    // The same rank with different kinds is only whole against real, handled by compareNumbers.
    if (const int rankB = rankOf(kindB); rankA != rankB)
        return threeWay(rankA, rankB);
    return compareNumbers(kindA, wordA, kindB, wordB);
}

std::optional<Collation> collationNamed(const char* name)
{
    // No name is taken as BINARY, SQLite's default.
    if (!name || sqlite3_stricmp(name, "BINARY") == 0)
        return Collation::Binary;
    if (sqlite3_stricmp(name, "NOCASE") == 0)
        return Collation::NoCase;
    if (sqlite3_stricmp(name, "RTRIM") == 0)
        return Collation::RTrim;
    // Any other collation gives none, so keyCollations gives up and SQLite sorts.
    return std::nullopt;
}

// How many comparisons a sort makes between looks at whether it is to stop.
constexpr std::size_t kStopCheck = 1 << 16;

// std::sort that hears a stop every so many comparisons, leaving by an exception; false when
// it stopped (the range then in no particular order).
template <typename Iterator, typename Less>
bool sortUnlessStopped(Iterator begin, Iterator end, Less less, const std::atomic<bool>& stopping)
{
    // A type of its own, so the catch takes only this throw and lets the comparator's other
    // exceptions pass.
    struct Stopped {};
    std::size_t compared = 0;
    try {
        std::sort(begin, end, [&](const auto& a, const auto& b) {
            // The atomic is read only on each 65536th comparison; the throw unwinds std::sort and
            // leaves the range in some permutation.
            if (++compared % kStopCheck == 0 && stopping)
                throw Stopped();
            return less(a, b);
        });
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

} // namespace

std::optional<std::vector<Collation>> keyCollations(sqlite3* db, const QString& from, const QList<SortKey>& keys)
{
    QStringList expressions;
    for (const SortKey& key : keys)
        expressions << key.expression;
    std::optional<Statement> probe;
    try {
        // Only prepared, never stepped; a key SQLite cannot prepare over `from` gives none, and
        // the caller lets SQLite sort.
        probe.emplace(db, QStringLiteral("SELECT %1 FROM %2").arg(expressions.join(QStringLiteral(", ")), from));
    } catch (const VbError&) {
        return std::nullopt;
    }
    std::vector<Collation> collations;
    for (int i = 0; i < probe->columnCount(); ++i) {
        // Only a column of a table says its collation; an expression's is left to SQLite.
        const char* database = sqlite3_column_database_name(probe->get(), i);
        const char* table = sqlite3_column_table_name(probe->get(), i);
        const char* column = sqlite3_column_origin_name(probe->get(), i);
        const char* name = nullptr;
        // On success, `name` receives the column's declared collation.
        if (!database || !table || !column ||
            sqlite3_table_column_metadata(db, database, table, column, nullptr, &name, nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::nullopt;
        const std::optional<Collation> collation = collationNamed(name);
        if (!collation)
            return std::nullopt;
        collations.push_back(*collation);
    }
    return collations;
}

RowSorter::RowSorter(std::vector<Term> terms, qsizetype baseRows) : m_baseRows(std::size_t(baseRows))
{
    for (const Term& term : terms) {
        Values& values = m_keys.emplace_back();
        values.term = term;
        // Each key keeps one rank table for its texts and one for its blobs, both by the key's
        // collation.
        values.texts.emplace(term.collation, false);
        values.blobs.emplace(term.collation, true);
    }
}

void RowSorter::makeRoom()
{
    // Later keys' values are sized to every base index, so add writes them by base directly; each
    // base added must be below baseRows.
    m_items.reserve(m_baseRows);
    for (std::size_t k = kKeysInItem; k < m_keys.size(); ++k) {
        m_keys[k].kinds.resize(m_baseRows);
        m_keys[k].words.resize(m_baseRows);
    }
}

std::pair<std::uint8_t, std::int64_t> RowSorter::read(Values& values, sqlite3_stmt* row, int column)
{
    // SQLITE_NULL and anything else read as Null with word 0, so every Null ties with every other.
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return {WholeValue, sqlite3_column_int64(row, column)};
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(row, column);
        std::int64_t word;
        std::memcpy(&word, &real, sizeof word);
        return {RealValue, word};
    }
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(row, column);
        return {TextValue, values.texts->idOf(text, std::size_t(sqlite3_column_bytes(row, column)))};
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
        return {BlobValue, values.blobs->idOf(blob, std::size_t(sqlite3_column_bytes(row, column)))};
    }
    default:
        return {NullValue, 0};
    }
}

void RowSorter::add(int base, sqlite3_stmt* row, int firstColumn)
{
    // The first add makes the buffers, so they are made on the thread that adds.
    if (m_items.capacity() == 0)
        makeRoom();
    Item& item = m_items.emplace_back();
    item.base = base;
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        // Key k comes from column firstColumn + k; with the row id in column 0 and firstColumn 1,
        // key 0 is column 1.
        const auto [kind, word] = read(m_keys[k], row, firstColumn + int(k));
        if (k < kKeysInItem) {
            item.kinds[k] = kind;
            item.words[k] = word;
        } else {
            m_keys[k].kinds[std::size_t(base)] = kind;
            m_keys[k].words[std::size_t(base)] = word;
        }
    }
}

void RowSorter::rankTexts()
{
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        Values& values = m_keys[k];
        // A key with no texts and no blobs has both rank lists empty and is skipped.
        const std::vector<std::uint32_t> texts = values.texts->ranks();
        const std::vector<std::uint32_t> blobs = values.blobs->ranks();
        if (texts.empty() && blobs.empty())
            continue;
        const auto rank = [&](std::uint8_t kind, std::int64_t& word) {
            if (kind == TextValue)
                word = texts[std::size_t(word)];
            else if (kind == BlobValue)
                word = blobs[std::size_t(word)];
        };
        // Each item is visited once per key, so each text's or blob's id is turned into its rank
        // once; later keys are reached through the item's base index.
        for (Item& item : m_items) {
            if (k < kKeysInItem)
                rank(item.kinds[k], item.words[k]);
            else
                rank(values.kinds[std::size_t(item.base)], values.words[std::size_t(item.base)]);
        }
    }
}

bool RowSorter::less(const Item& a, const Item& b) const
{
    int order = 0;
    // Stops at the first key that differs; a descending key's order is flipped after it is
    // compared.
    for (std::size_t k = 0; order == 0 && k < m_keys.size(); ++k) {
        const Values& values = m_keys[k];
        if (k < kKeysInItem) {
            order = compareValues(a.kinds[k], a.words[k], b.kinds[k], b.words[k]);
        } else {
            const auto rowA = std::size_t(a.base), rowB = std::size_t(b.base);
            order = compareValues(values.kinds[rowA], values.words[rowA], values.kinds[rowB], values.words[rowB]);
        }
        if (values.term.descending)
            order = -order;
    }
    // A full tie goes by base index, which makes the order total, so std::sort's instability does
    // not show.
    return order != 0 ? order < 0 : a.base < b.base;
}

std::pair<std::uint8_t, std::int64_t> RowSorter::valueOf(const Item& item, std::size_t key) const
{
    if (key < kKeysInItem)
        return {item.kinds[key], item.words[key]};
    const auto row = std::size_t(item.base);
    return {m_keys[key].kinds[row], m_keys[key].words[row]};
}

bool RowSorter::sort(std::vector<int>& rows, const std::atomic<bool>& stopping)
{
    // Both sorts read text and blob words as ranks, so ranking comes first.
    rankTexts();
    // sortPacked gives none when it cannot pack the keys; otherwise its true or false is the
    // answer.
    if (const std::optional<bool> sorted = sortPacked(rows, stopping))
        return *sorted;
    const bool firstDescending = m_keys.front().term.descending;
    const auto inOrder = [&](const Item& a, const Item& b) {
        // Most comparisons meet two first values of a class that differ: they take no call.
        if (a.kinds[0] == b.kinds[0] && a.words[0] != b.words[0]) {
            if (a.kinds[0] != RealValue)
                return (a.words[0] < b.words[0]) != firstDescending;
            if (const double realA = realOf(a.words[0]), realB = realOf(b.words[0]); realA != realB)
                return (realA < realB) != firstDescending; // not 0 against -0
        }
        return less(a, b);
    };
    if (!sortUnlessStopped(m_items.begin(), m_items.end(), inOrder, stopping))
        return false;
    // rows is cleared only after a finished sort, so a stop leaves it as it was.
    rows.clear();
    rows.reserve(m_items.size());
    for (const Item& item : m_items)
        rows.push_back(item.base);
    return true;
}

std::optional<bool> RowSorter::sortPacked(std::vector<int>& rows, const std::atomic<bool>& stopping) const
{
    // Each key's values as codes from 0: Null, then the whole numbers from the least, then the
    // texts and the blobs by rank. A key with a real has no such codes.
    struct Codes {
        // Start reversed, so the first whole number sets both; a key with no wholes keeps greatest
        // below least, and its wholes take no codes.
        std::int64_t least = std::numeric_limits<std::int64_t>::max();
        std::int64_t greatest = std::numeric_limits<std::int64_t>::min();
        std::uint64_t texts = 0, blobs = 0;
        std::uint64_t wholes = 0; // how many codes the whole numbers take
    };
    std::vector<Codes> codes(m_keys.size());
    for (const Item& item : m_items) {
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            const auto [kind, word] = valueOf(item, k);
            Codes& c = codes[k];
            // A single real anywhere rules out packing.
            if (kind == RealValue)
                return std::nullopt;
            if (kind == WholeValue) {
                c.least = std::min(c.least, word);
                c.greatest = std::max(c.greatest, word);
            } else if (kind == TextValue) {
                // One more than the highest rank, so ranks 0 to texts - 1 each get a code.
                c.texts = std::max(c.texts, std::uint64_t(word) + 1);
            } else if (kind == BlobValue) {
                c.blobs = std::max(c.blobs, std::uint64_t(word) + 1);
            }
        }
    }
    // The codes of all keys and the base index make one whole number when their counts'
    // product fits in 64 bits.
    using Wide = unsigned __int128;
    const Wide most = std::numeric_limits<std::uint64_t>::max();
    // At least 1, so the multiply and the modulo still work with no base rows.
    const std::uint64_t rowsSpan = std::max<std::uint64_t>(m_baseRows, 1);
    Wide product = rowsSpan;
    std::vector<std::uint64_t> spans;
    for (Codes& c : codes) {
        // The difference is taken unsigned, so a range as wide as all of int64 gives 2^64 codes
        // without overflow. For example, least -5 and greatest 10 give 16 codes.
        const Wide wholes = c.greatest < c.least ? 0 : Wide(std::uint64_t(c.greatest) - std::uint64_t(c.least)) + 1;
        // Codes run Null 0, then the wholes, texts and blobs. With 16 wholes, 3 text ranks and no
        // blobs, the span is 20.
        const Wide span = 1 + wholes + c.texts + c.blobs;
        // The division keeps product * span within 64 bits without forming the product first.
        if (span > most / product)
            return std::nullopt;
        product *= span;
        c.wholes = std::uint64_t(wholes);
        spans.push_back(std::uint64_t(span));
    }
    std::vector<std::uint64_t, LargePages<std::uint64_t>> packed;
    packed.reserve(m_items.size());
    for (const Item& item : m_items) {
        std::uint64_t value = 0;
        for (std::size_t k = 0; k < m_keys.size(); ++k) {
            const auto [kind, word] = valueOf(item, k);
            const Codes& c = codes[k];
            std::uint64_t code = 0;
            if (kind == WholeValue)
                code = 1 + (std::uint64_t(word) - std::uint64_t(c.least));
            else if (kind == TextValue)
                code = 1 + c.wholes + std::uint64_t(word);
            else if (kind == BlobValue)
                code = 1 + c.wholes + c.texts + std::uint64_t(word);
            if (m_keys[k].term.descending)
                code = spans[k] - 1 - code;
            // Mixed radix with the first key most significant. With spans 20 and 5, codes 3 and 4
            // give 3 * 5 + 4 = 19.
            value = value * spans[k] + code;
        }
        // The base index is the lowest digit, so rows with equal keys sort by base.
        packed.push_back(value * rowsSpan + std::uint64_t(item.base));
    }
    if (!sortUnlessStopped(packed.begin(), packed.end(), std::less<std::uint64_t>(), stopping))
        return false;
    rows.clear();
    rows.reserve(packed.size());
    for (const std::uint64_t value : packed)
        rows.push_back(int(value % rowsSpan));
    return true;
}

} // namespace nelbo::jet
