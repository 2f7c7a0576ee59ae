#include "platform/jet/distinctrows.h"

#include "platform/jet/database.h"
#include "platform/jet/sqlite.h"
#include "platform/win/vberror.h"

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
    QStringList quoted;
    for (const QString& name : names)
        quoted << quoteIdentifier(name);
    const QString name = database->newTempName();
    exec(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteIdentifier(name), definitions.join(QStringLiteral(", "))));
    try {
        exec(db, QStringLiteral("INSERT INTO temp.%1 SELECT DISTINCT %2 FROM %3")
                     .arg(quoteIdentifier(name), quoted.join(QStringLiteral(", ")), quoteIdentifier(table)));
    } catch (...) {
        sqlite3_exec(db, QStringLiteral("DROP TABLE temp.%1").arg(quoteIdentifier(name)).toUtf8().constData(), nullptr,
                     nullptr, nullptr);
        throw;
    }
    made.push_back({database, key, name});
    return name;
}

} // namespace nelbo::jet
