#include "platform/jet/distinctrows.h"

#include "platform/jet/backgroundquery.h"
#include "platform/jet/database.h"
#include "platform/jet/sqlite.h"
#include "platform/win/vberror.h"

#include <string>
#include <string_view>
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
        m_key.clear();
        const int columns = sqlite3_column_count(row);
        for (int i = 0; i < columns; ++i) {
            const int type = sqlite3_column_type(row, i);
            m_key.push_back(static_cast<char>(type));
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 value = sqlite3_column_int64(row, i);
                m_key.append(reinterpret_cast<const char*>(&value), sizeof value);
            } else if (type == SQLITE_FLOAT) {
                const double value = sqlite3_column_double(row, i);
                m_key.append(reinterpret_cast<const char*>(&value), sizeof value);
            } else if (type != SQLITE_NULL) {
                const auto* bytes = static_cast<const char*>(type == SQLITE_TEXT
                                                                 ? static_cast<const void*>(sqlite3_column_text(row, i))
                                                                 : sqlite3_column_blob(row, i));
                const int size = sqlite3_column_bytes(row, i);
                m_key.append(reinterpret_cast<const char*>(&size), sizeof size);
                for (int b = 0; b < size; ++b) {
                    const char c = bytes[b];
                    m_key.push_back(type == SQLITE_TEXT && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
                }
            }
        }
        if (m_seen.find(std::string_view(m_key)) != m_seen.end())
            return false;
        m_seen.emplace(m_key);
        return true;
    }

private:
    std::unordered_set<std::string, KeyHash, std::equal_to<>> m_seen;
    std::string m_key;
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

// Reads the rows of `scanSql` once and inserts the first row of each distinct combination of
// its values through `insertSql`. The reading runs in the background when asked and it can
// (another connection does not see writes this one has not committed).
void copyDistinct(const Database& database, const QString& scanSql, const QString& insertSql, int columns,
                  bool inBackground)
{
    sqlite3* db = database.handle();
    Statement insert(db, insertSql);
    FirstOfEach distinct;
    KeptValues kept;
    const bool read = inBackground && runInBackground(database, QStringLiteral("Reading the values of the table"), scanSql,
                                      [&](sqlite3_stmt* row) {
                                          if (distinct.isFirst(row))
                                              kept.keep(row);
                                      });
    if (read) {
        const std::vector<sqlite3_value*>& values = kept.values();
        for (size_t first = 0; first < values.size(); first += size_t(columns)) {
            for (int i = 0; i < columns; ++i)
                sqlite3_bind_value(insert.get(), i + 1, values[first + size_t(i)]);
            insert.step();
            insert.reset();
        }
        return;
    }
    Statement scan(db, scanSql);
    while (scan.step()) {
        if (!distinct.isFirst(scan.get()))
            continue;
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(insert.get(), i + 1, sqlite3_column_value(scan.get(), i));
        insert.step();
        insert.reset();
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
        Statement probe(db, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteIdentifier(table)));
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
            rows = scalar(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteIdentifier(table))).toLongLong();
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
        copyDistinct(*database, QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), quoteIdentifier(table)),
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
