#include "platform/jet/distinctrows.h"

#include "platform/jet/backgroundquery.h"
#include "platform/jet/database.h"
#include "platform/jet/rowidname.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/tablenames.h"
#include "platform/win/vberror.h"

#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <vector>

namespace nelbo::jet {

namespace {

struct MadeTable {
    std::weak_ptr<Database> database;
    QString key; // the table and its columns, folded
    QString name;
};

// The tables made so far; those of a database that has closed have gone with it.
std::vector<MadeTable>& madeTables()
{
    static std::vector<MadeTable> made;
    std::erase_if(made, [](const MadeTable& t) { return t.database.expired(); });
    return made;
}

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// Tells the first row of each distinct combination of a scan's values. Text compares as the
// table's text columns do, with letters of either case alike; one pass with a hash of what was
// seen is several times quicker on a large table than SQLite's own DISTINCT, which keeps a
// sorted index of it.
class FirstOfEach {
public:
    bool isFirst(sqlite3_stmt* row)
    {
        m_row.resize(size_t(sqlite3_column_count(row)));
        for (size_t i = 0; i < m_row.size(); ++i)
            m_row[i] = sqlite3_column_value(row, int(i));
        return isFirst(m_row.data(), int(m_row.size()));
    }
    bool isFirst(sqlite3_value* const* values, int count)
    {
        // A table's rows mostly come in runs of the same values: a row that repeats the one
        // before is no first, and needs no key made nor looked up.
        if (sameKey(values, count, m_key))
            return false;
        rowKey(values, count, m_key);
        if (m_seen.find(std::string_view(m_key)) != m_seen.end())
            return false;
        m_seen.emplace(m_key);
        return true;
    }

private:
    // Hands the key of the values to `piece` bit by bit: each value's type, then an integer's or
    // real's eight bytes, or a text's or blob's length and bytes (marked as text or not). Stops
    // at the first bit `piece` refuses; false then.
    template <typename Piece>
    static bool eachPiece(sqlite3_value* const* values, int count, Piece&& piece)
    {
        for (int i = 0; i < count; ++i) {
            sqlite3_value* value = values[i];
            const int type = sqlite3_value_type(value);
            const char tag = static_cast<char>(type);
            if (!piece(&tag, 1, false))
                return false;
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 whole = sqlite3_value_int64(value);
                if (!piece(reinterpret_cast<const char*>(&whole), sizeof whole, false))
                    return false;
            } else if (type == SQLITE_FLOAT) {
                const double real = sqlite3_value_double(value);
                if (!piece(reinterpret_cast<const char*>(&real), sizeof real, false))
                    return false;
            } else if (type != SQLITE_NULL) {
                const auto* bytes = static_cast<const char*>(type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value))
                                                                                 : sqlite3_value_blob(value));
                const int size = sqlite3_value_bytes(value);
                if (!piece(reinterpret_cast<const char*>(&size), sizeof size, false)
                    || !piece(bytes, size_t(size), type == SQLITE_TEXT))
                    return false;
            }
        }
        return true;
    }

    static char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    // The key of the values, their text in lower case.
    static void rowKey(sqlite3_value* const* values, int count, std::string& key)
    {
        key.clear();
        eachPiece(values, count, [&key](const char* bytes, size_t size, bool text) {
            if (!text) {
                key.append(bytes, size);
                return true;
            }
            for (size_t b = 0; b < size; ++b)
                key.push_back(folded(bytes[b]));
            return true;
        });
    }

    // Whether the values have `key` as their key, read without making it.
    static bool sameKey(sqlite3_value* const* values, int count, const std::string& key)
    {
        size_t at = 0;
        return eachPiece(values, count,
                         [&key, &at](const char* bytes, size_t size, bool text) {
                             if (key.size() - at < size)
                                 return false;
                             const char* kept = key.data() + at;
                             at += size;
                             if (!text)
                                 return std::memcmp(kept, bytes, size) == 0;
                             for (size_t b = 0; b < size; ++b)
                                 if (kept[b] != folded(bytes[b]))
                                     return false;
                             return true;
                         })
               && at == key.size();
    }

    std::unordered_set<std::string, KeyHash, std::equal_to<>> m_seen;
    std::string m_key; // the last row's
    std::vector<sqlite3_value*> m_row;
};

// Values copied off a row, kept until they are written.
class KeptValues {
public:
    KeptValues() = default;
    ~KeptValues()
    {
        for (sqlite3_value* v : m_values)
            sqlite3_value_free(v);
    }
    KeptValues(const KeptValues&) = delete;
    KeptValues& operator=(const KeptValues&) = delete;

    void keep(sqlite3_stmt* row)
    {
        for (int i = 0; i < sqlite3_column_count(row); ++i) {
            sqlite3_value* copy = sqlite3_value_dup(sqlite3_column_value(row, i));
            if (!copy)
                throw std::bad_alloc();
            m_values.push_back(copy);
        }
    }
    const std::vector<sqlite3_value*>& values() const { return m_values; }

private:
    std::vector<sqlite3_value*> m_values;
};

// From this many rows a table is read in parts side by side, at most one a processor: on a
// busy machine each part's thread gets its share of the time as well.
constexpr qint64 kRowsAPart = 250000;

qint64 mostParts()
{
    return std::max<qint64>(1, std::thread::hardware_concurrency());
}

// The conditions that split a scan of `table` by runs of row ids into parts of about equal
// size; one empty condition for a small table, or one whose row ids cannot be named.
QStringList scanParts(sqlite3* db, const QString& table)
{
    try {
        const QString key = rowIdName(db, table);
        const qint64 first = scalar(db, QStringLiteral("SELECT min(%1) FROM %2").arg(key, table)).toLongLong();
        const qint64 last = scalar(db, QStringLiteral("SELECT max(%1) FROM %2").arg(key, table)).toLongLong();
        const qint64 span = last - first + 1;
        const qint64 parts = qBound<qint64>(1, span / kRowsAPart, mostParts());
        if (parts == 1)
            return {QString()};
        QStringList conditions;
        for (qint64 k = 0; k < parts; ++k) {
            const qint64 from = first + span * k / parts;
            const qint64 to = k == parts - 1 ? last : first + span * (k + 1) / parts - 1;
            conditions << QStringLiteral("%1 BETWEEN %2 AND %3").arg(key).arg(from).arg(to);
        }
        return conditions;
    } catch (const VbError&) {
        return {QString()};
    }
}

// The SQL function `firstrow` of a part's own connection: whether a row is the first of its
// combination of values in the part. Only those few rows leave the engine, so that a large
// table's many repeats cost little beyond reading them.
class FirstInPart {
public:
    static void install(sqlite3* connection, FirstInPart& part)
    {
        sqlite3_create_function(connection, "firstrow", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, &part,
                                &FirstInPart::call, nullptr, nullptr);
    }

private:
    static void call(sqlite3_context* context, int count, sqlite3_value** values)
    {
        auto* part = static_cast<FirstInPart*>(sqlite3_user_data(context));
        sqlite3_result_int(context, part->m_firsts.isFirst(values, count) ? 1 : 0);
    }

    FirstOfEach m_firsts;
};

// Reads the values `columnsSql` of `table` once and inserts the first row of each distinct
// combination of them through `insertSql`. The reading runs in the background, in parts side
// by side, when asked and it can (another connection does not see writes this one has not
// committed).
void copyDistinct(const Database& database, const QString& columnsSql, const QString& table, const QString& insertSql,
                  int columns, bool inBackground)
{
    sqlite3* db = database.handle();
    const QString scanSql = QStringLiteral("SELECT %1 FROM %2").arg(columnsSql, table);
    Statement insert(db, insertSql);
    const auto write = [&](sqlite3_value* const* values) {
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert.get(), i + 1, values[i]);
        insert.step();
        insert.reset();
    };
    if (inBackground) {
        const QStringList conditions = scanParts(db, table);
        const QString firstRow = QStringLiteral("firstrow(%1)").arg(columnsSql);
        std::vector<FirstInPart> firsts(size_t(conditions.size()));
        std::vector<KeptValues> kept(firsts.size());
        std::vector<BackgroundPart> parts;
        for (size_t i = 0; i < firsts.size(); ++i) {
            const QString& condition = conditions[qsizetype(i)];
            parts.push_back({scanSql + QStringLiteral(" WHERE ")
                                 + (condition.isEmpty() ? firstRow : condition + QStringLiteral(" AND ") + firstRow),
                             [&kept, i](sqlite3_stmt* row) { kept[i].keep(row); }, 0,
                             [&firsts, i](sqlite3* connection) {
                                 // Each page is read once: a small cache spares the thread
                                 // allocating the pages of a large one.
                                 sqlite3_exec(connection, "PRAGMA cache_size = -64", nullptr, nullptr, nullptr);
                                 FirstInPart::install(connection, firsts[i]);
                             }});
        }
        if (runInBackground(database, QStringLiteral("Reading the values of the table"), parts)) {
            // A combination first in two parts is written once, as first in the earlier.
            FirstOfEach merged;
            for (const KeptValues& part : kept)
                for (size_t first = 0; first < part.values().size(); first += size_t(columns))
                    if (merged.isFirst(part.values().data() + first, columns))
                        write(part.values().data() + first);
            return;
        }
    }
    FirstOfEach distinct;
    Statement scan(db, scanSql);
    std::vector<sqlite3_value*> scanned(static_cast<size_t>(columns));
    while (scan.step()) {
        if (!distinct.isFirst(scan.get()))
            continue;
        for (int i = 0; i < columns; ++i)
            scanned[size_t(i)] = sqlite3_column_value(scan.get(), i);
        write(scanned.data());
    }
}

} // namespace

QString DistinctRows(const ConnectionPtr& connection, const QString& table, const QStringList& columns,
                     const std::function<void(qint64 rows)>& reading)
{
    if (!connection)
        throwClosed();
    const DatabasePtr database = connection->database();
    sqlite3* db = database->handle();

    QStringList wanted;
    for (const QString& column : columns)
        wanted << column.toCaseFolded();
    wanted.sort();
    wanted.removeDuplicates();
    const QString key = table.toCaseFolded() + QLatin1Char('|') + wanted.join(QLatin1Char(','));
    std::vector<MadeTable>& made = madeTables();
    for (const MadeTable& t : made)
        if (t.database.lock() == database && t.key == key)
            return t.name;

    QStringList names, definitions;
    {
        Statement probe(db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(tableIdentifier(table)));
        for (int i = 0; i < probe.columnCount(); ++i) {
            const QString name = probe.columnName(i);
            if (!wanted.contains(name.toCaseFolded()) || names.contains(name, Qt::CaseInsensitive))
                continue;
            names << name;
            // Text keeps comparing without regard to case, as in the table.
            definitions << QStringLiteral("%1 %2 COLLATE NOCASE").arg(quoteIdentifier(name), probe.columnDecltype(i));
        }
    }
    if (names.isEmpty())
        return table;
    if (reading) {
        // The largest row id is the row count of a table never deleted from, found at once.
        qint64 rows = 0;
        try {
            rows = scalar(db, QStringLiteral("SELECT max(%1) FROM %2").arg(rowIdName(db, tableIdentifier(table)), tableIdentifier(table)))
                       .toLongLong();
        } catch (const VbError&) {
        }
        reading(rows);
    }
    QStringList quoted, placeholders;
    for (const QString& column : names) {
        quoted << quoteIdentifier(column);
        placeholders << QStringLiteral("?");
    }
    const QString name = database->newTempName();
    exec(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteIdentifier(name), definitions.join(QStringLiteral(", "))));
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    try {
        if (ownTransaction)
            exec(db, QStringLiteral("BEGIN"));
        copyDistinct(*database, quoted.join(QStringLiteral(", ")), tableIdentifier(table),
                     QStringLiteral("INSERT INTO temp.%1 VALUES (%2)").arg(quoteIdentifier(name), placeholders.join(QStringLiteral(", "))),
                     int(names.size()), ownTransaction);
        if (ownTransaction)
            exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        if (ownTransaction)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, QStringLiteral("DROP TABLE temp.%1").arg(quoteIdentifier(name)).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        throw;
    }
    made.push_back({database, key, name});
    return name;
}

} // namespace nelbo::jet
