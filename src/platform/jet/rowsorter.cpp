#include "platform/jet/rowsorter.h"

#include "platform/jet/sqlite.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

// A value's class; its rank orders the classes as SQLite does. A text or blob whose word holds
// all of it is marked: two such values need no more than their words.
enum ValueKind : std::uint8_t { NullValue, WholeValue, RealValue, TextValue, BlobValue, AllInWord = 8 };

int rankOf(std::uint8_t kind)
{
    static constexpr int ranks[] = {0, 1, 1, 2, 3};
    return ranks[kind & ~AllInWord];
}

template <typename T>
int threeWay(T a, T b)
{
    return (a > b) - (a < b);
}

double realOf(std::int64_t word)
{
    double value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

// A whole number against a real, exactly (a double cannot hold every 64-bit whole number).
int compareWholeToReal(std::int64_t whole, double real)
{
    if (real < -9223372036854775808.0)
        return 1;
    if (real >= 9223372036854775808.0)
        return -1;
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
    return kindA == WholeValue ? compareWholeToReal(a, realOf(b)) : -compareWholeToReal(b, realOf(a));
}

unsigned char foldCase(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The first eight bytes, big-endian, zero-padded: where two words differ, so do the full
// values, in the same direction. NOCASE compares no further than a Nul both texts share, so
// its word ends at the first Nul.
std::int64_t leadingWord(const unsigned char* bytes, std::size_t size, bool noCase)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const unsigned char c = i < size ? (noCase ? foldCase(bytes[i]) : bytes[i]) : 0;
        if (noCase && c == 0)
            return static_cast<std::int64_t>(word << (8 * (8 - i)));
        word = (word << 8) | c;
    }
    return static_cast<std::int64_t>(word);
}

// Whether the word holds the whole value: eight bytes at most and no Nul, which the padding
// would hide.
bool fitsInWord(const unsigned char* bytes, std::size_t size)
{
    return size <= 8 && std::find(bytes, bytes + size, 0) == bytes + size;
}

std::optional<Collation> collationNamed(const char* name)
{
    if (!name || sqlite3_stricmp(name, "BINARY") == 0)
        return Collation::Binary;
    if (sqlite3_stricmp(name, "NOCASE") == 0)
        return Collation::NoCase;
    if (sqlite3_stricmp(name, "RTRIM") == 0)
        return Collation::RTrim;
    return std::nullopt;
}

// How many comparisons a sort makes between looks at whether it is to stop.
constexpr std::size_t kStopCheck = 1 << 16;

} // namespace

std::optional<std::vector<Collation>> keyCollations(sqlite3* db, const QString& from, const QList<SortKey>& keys)
{
    QStringList expressions;
    for (const SortKey& key : keys)
        expressions << key.expression;
    std::optional<Statement> probe;
    try {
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
        if (m_keys.size() > kKeysInItem) {
            values.kinds.resize(m_baseRows);
            values.words.resize(m_baseRows);
        }
    }
    m_items.reserve(m_baseRows);
}

std::pair<std::uint8_t, std::int64_t> RowSorter::read(Values& values, int base, sqlite3_stmt* row, int column) const
{
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::uint8_t kind = NullValue;
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return {WholeValue, sqlite3_column_int64(row, column)};
    case SQLITE_FLOAT: {
        const double real = sqlite3_column_double(row, column);
        std::int64_t word;
        std::memcpy(&word, &real, sizeof word);
        return {RealValue, word};
    }
    case SQLITE_TEXT:
        kind = TextValue;
        bytes = sqlite3_column_text(row, column);
        size = std::size_t(sqlite3_column_bytes(row, column));
        if (values.term.collation == Collation::RTrim)
            while (size > 0 && bytes[size - 1] == ' ')
                --size;
        break;
    case SQLITE_BLOB:
        kind = BlobValue;
        bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
        size = std::size_t(sqlite3_column_bytes(row, column));
        break;
    default:
        return {NullValue, 0};
    }
    const bool noCase = kind == TextValue && values.term.collation == Collation::NoCase;
    const std::int64_t word = leadingWord(bytes, size, noCase);
    if (fitsInWord(bytes, size))
        return {std::uint8_t(kind | AllInWord), word};
    if (values.bytesAt.empty())
        values.bytesAt.resize(m_baseRows);
    const std::size_t at = values.bytes.size();
    values.bytesAt[std::size_t(base)] = at;
    const auto length = static_cast<std::uint32_t>(size);
    values.bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    values.bytes.append(reinterpret_cast<const char*>(bytes), size);
    if (noCase) {
        auto* stored = reinterpret_cast<unsigned char*>(values.bytes.data() + at + sizeof length);
        std::transform(stored, stored + size, stored, foldCase);
    }
    return {kind, word};
}

void RowSorter::add(int base, sqlite3_stmt* row, int firstColumn)
{
    Item& item = m_items.emplace_back();
    item.base = base;
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        const auto [kind, word] = read(m_keys[k], base, row, firstColumn + int(k));
        if (k < kKeysInItem) {
            item.kinds[k] = kind;
            item.words[k] = word;
        } else {
            m_keys[k].kinds[std::size_t(base)] = kind;
            m_keys[k].words[std::size_t(base)] = word;
        }
    }
}

int RowSorter::compare(const Values& values, std::uint8_t kindA, std::int64_t wordA, int baseA, std::uint8_t kindB,
                       std::int64_t wordB, int baseB)
{
    if (kindA == WholeValue && kindB == WholeValue)
        return threeWay(wordA, wordB);
    const int rankA = rankOf(kindA);
    if (const int rankB = rankOf(kindB); rankA != rankB)
        return threeWay(rankA, rankB);
    if (rankA == 0)
        return 0;
    if (rankA == 1)
        return compareNumbers(kindA, wordA, kindB, wordB);
    if (wordA != wordB)
        return threeWay(static_cast<std::uint64_t>(wordA), static_cast<std::uint64_t>(wordB));
    // The same first bytes: a value the word holds whole is the other's beginning.
    const bool wholeA = kindA & AllInWord, wholeB = kindB & AllInWord;
    if (wholeA || wholeB)
        return threeWay(wholeB, wholeA);
    return compareBytes(values, baseA, baseB, (kindA & ~AllInWord) == TextValue);
}

int RowSorter::compareBytes(const Values& values, int baseA, int baseB, bool text)
{
    std::uint32_t sizeA, sizeB;
    const char* a = values.bytes.data() + values.bytesAt[std::size_t(baseA)];
    const char* b = values.bytes.data() + values.bytesAt[std::size_t(baseB)];
    std::memcpy(&sizeA, a, sizeof sizeA);
    std::memcpy(&sizeB, b, sizeof sizeB);
    const auto* bytesA = reinterpret_cast<const unsigned char*>(a + sizeof sizeA);
    const auto* bytesB = reinterpret_cast<const unsigned char*>(b + sizeof sizeB);
    const std::uint32_t shorter = std::min(sizeA, sizeB);
    if (text && values.term.collation == Collation::NoCase) {
        // The stored texts are folded already; a Nul both share ends the comparison of bytes.
        for (std::uint32_t i = 0; i < shorter && !(bytesA[i] == 0 && bytesB[i] == 0); ++i)
            if (bytesA[i] != bytesB[i])
                return threeWay(bytesA[i], bytesB[i]);
    } else if (const int order = shorter > 0 ? std::memcmp(bytesA, bytesB, shorter) : 0; order != 0) {
        return threeWay(order, 0);
    }
    return threeWay(sizeA, sizeB);
}

bool RowSorter::less(const Item& a, const Item& b) const
{
    int order = 0;
    for (std::size_t k = 0; order == 0 && k < m_keys.size(); ++k) {
        const Values& values = m_keys[k];
        if (k < kKeysInItem) {
            order = compare(values, a.kinds[k], a.words[k], a.base, b.kinds[k], b.words[k], b.base);
        } else {
            const auto rowA = std::size_t(a.base), rowB = std::size_t(b.base);
            order = compare(values, values.kinds[rowA], values.words[rowA], a.base, values.kinds[rowB], values.words[rowB],
                            b.base);
        }
        if (values.term.descending)
            order = -order;
    }
    return order != 0 ? order < 0 : a.base < b.base;
}

bool RowSorter::sort(std::vector<int>& rows, const std::atomic<bool>& stopping)
{
    // A stop is heard every so many comparisons; it leaves the sort by an exception.
    struct Stopped {};
    std::size_t compared = 0;
    const bool firstDescending = m_keys.front().term.descending;
    const auto inOrder = [&](const Item& a, const Item& b) {
        if (++compared % kStopCheck == 0 && stopping)
            throw Stopped();
        // Most comparisons meet two whole numbers that differ: they take no call.
        if (a.kinds[0] == WholeValue && b.kinds[0] == WholeValue && a.words[0] != b.words[0])
            return (a.words[0] < b.words[0]) != firstDescending;
        return less(a, b);
    };
    try {
        std::sort(m_items.begin(), m_items.end(), inOrder);
    } catch (const Stopped&) {
        return false;
    }
    rows.clear();
    rows.reserve(m_items.size());
    for (const Item& item : m_items)
        rows.push_back(item.base);
    return true;
}

} // namespace nelbo::jet
