/*
 * Creates SQLite database files and tables, swaps a table's column types, records links from one
 * database to a table in another, and compacts databases. The public functions resolve connection
 * texts or paths through dataSourceOf, and those taking a connection first require it open.
 * Compaction runs VACUUM INTO a new file: CompactDatabase writes straight to an absent target,
 * while CompactInto and its variants write a scratch file and rename it over the target. When the
 * source is a Jet file's cache, keepAsSqliteFile then turns the copy into a plain SQLite file.
 */
#include "platform/jet/catalog.h"

#include "platform/jet/cacherecord.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/database.h"
#include "platform/jet/links.h"
#include "platform/jet/outsidewrites.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/tablenames.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

// Matches views as well as tables, case-insensitively, on the name as storedTableName gives it, so
// a view of the same name also blocks CreateTable.
bool tableExists(sqlite3* db, const QString& name)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
    st.bind(1, storedTableName(name));
    return st.step();
}

// The file test comes before the folder test, so an existing file is reported as existing even
// when other checks would fail too.
void requireAbsentTarget(const QString& path)
{
    if (QFileInfo::exists(path))
        throw VbError(jeterr::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
    if (!QFileInfo(path).absoluteDir().exists())
        throw VbError(err::PathNotFound, QStringLiteral("The folder of '%1' is not there.").arg(path));
}

} // namespace

void CreateDatabase(const QString& connectionStringOrPath)
{
    const QString path = dataSourceOf(connectionStringOrPath);
    requireAbsentTarget(path);
    // The file did not exist before this call, so on failure below it is closed first and then
    // deleted, leaving no half-made database behind.
    sqlite3* db = openSqliteHandle(path, false, true);
    try {
        // Writes the header, so that the new file is known as a database at once.
        exec(db, QStringLiteral("PRAGMA user_version = 1"));
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close_v2(db);
}

// The checks run in this order: closed connection, read-only, a table or view of that name already
// there, then an empty column list; the first that fails decides the error.
void CreateTable(const ConnectionPtr& connection, const QString& table, const QList<ColumnDef>& columns)
{
    if (!connection || connection->State() != adStateOpen)
        throwClosed();
    if (connection->isReadOnly())
        throw VbError(jeterr::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    sqlite3* db = connection->handle();
    if (tableExists(db, table))
        throw VbError(jeterr::TableExists, QStringLiteral("Table '%1' already exists.").arg(table));
    if (columns.isEmpty())
        throw VbError(jeterr::BadArgument, QStringLiteral("The table '%1' has no columns.").arg(table));
    QStringList defs;
    for (const ColumnDef& c : columns)
        defs.append(quoteIdentifier(c.name) + QLatin1Char(' ') + declaredType(c.type, c.size));
    exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(tableIdentifier(table), defs.join(QStringLiteral(", "))));
}

void RetypeColumns(const ConnectionPtr& connection, const QString& table, const QList<ColumnDef>& columns)
{
    if (!connection || connection->State() != adStateOpen)
        throwClosed();
    sqlite3* db = connection->handle();
    // For table "Orders" the scratch table is "Orders retyped"; if such a table already exists,
    // CreateTable throws and the savepoint is rolled back.
    const QString scratch = table + QStringLiteral(" retyped");
    // The savepoint makes the copy, drop and rename one unit: on any failure the original table is
    // left as it was.
    exec(db, QStringLiteral("SAVEPOINT retype"));
    try {
        // Goes through CreateTable, so a read-only connection or an empty column list is refused
        // here, inside the savepoint.
        CreateTable(connection, scratch, columns);
        // SELECT * copies by position, which is why the new columns must match the old ones in
        // number and order.
        exec(db, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoteIdentifier(scratch), tableIdentifier(table)));
        exec(db, QStringLiteral("DROP TABLE %1").arg(tableIdentifier(table)));
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(scratch), tableIdentifier(table)));
        exec(db, QStringLiteral("RELEASE retype"));
    } catch (...) {
        // Called directly with no error check, so a failure of the rollback cannot replace the
        // exception that is rethrown.
        sqlite3_exec(db, "ROLLBACK TO retype; RELEASE retype", nullptr, nullptr, nullptr);
        throw;
    }
}

namespace {

void linkTable(const QString& holderPath, const QString& table, const QString& sourcePath, LinkPlace place)
{
    const QString holder = dataSourceOf(holderPath);
    const QString source = dataSourceOf(sourcePath);
    // The holder's name is checked before the source is opened, so a taken name fails without
    // touching the source.
    requireFreeName(holder, table);
    // The source must have the table, as a link to nothing is refused.
    const DatabasePtr src = openDatabase(source, true);
    Statement st(src->handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"));
    st.bind(1, storedTableName(table));
    if (!st.step())
        throw VbError(3011, QStringLiteral("Could not find the object '%1' in '%2'.").arg(table, source));
    // A source beside the holder is recorded by its name alone, so that the link follows the
    // folder when the databases are copied or the disc is mounted elsewhere.
    const QFileInfo sourceInfo(source);
    const bool beside = sourceInfo.absolutePath() == QFileInfo(holder).absolutePath();
    // For holder /d/a.db and source /d/b.db the link records "b.db"; for source /e/b.db it records
    // "/e/b.db". The third part is the name as the source file spells it, read from sqlite_master.
    recordLink(holder, Link{table, beside ? sourceInfo.fileName() : sourceInfo.absoluteFilePath(), jetTableName(st.text(0))}, place);
}

} // namespace

void LinkTable(const QString& holderPath, const QString& table, const QString& sourcePath)
{
    linkTable(holderPath, table, sourcePath, LinkPlace::InHolder);
}

void LinkTableOutside(const QString& holderPath, const QString& table, const QString& sourcePath)
{
    // Differs from LinkTable only in the place passed to recordLink.
    linkTable(holderPath, table, sourcePath, LinkPlace::Outside);
}

namespace {

// A copy of a Jet file's cache made a SQLite file of the layer's: the record of the Jet file
// goes, and the file's links are kept where a SQLite file keeps them.
void keepAsSqliteFile(const QString& copy, bool synced)
{
    sqlite3* db = openSqliteHandle(copy, false);
    try {
        // Synchronous mode is set per connection, so the unsynced choice of compactCopy has to be
        // made again on this new handle.
        if (!synced)
            exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
        // One transaction: the copy is synced once.
        exec(db, QStringLiteral("BEGIN"));
        // The cache record names the Jet file the cache was made from, and a plain SQLite copy
        // must not carry it.
        exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteIdentifier(QLatin1String(kCacheRecordTable))));
        // The rename runs only when the Jet links table is present, so a cache without links
        // passes through unchanged.
        if (scalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = %1").arg(quoteText(QLatin1String(kJetLinksTable)))).isValid())
            exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                         .arg(quoteIdentifier(QLatin1String(kJetLinksTable)), QLatin1String(kLinksTable)));
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        // Only the handle is closed here; compactCopy's handler deletes the half-converted copy.
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

// CompactDatabase; `synced` false leaves the copy to the system's writing in its own time.
void compactCopy(const QString& source, const QString& target, bool synced)
{
    const QString from = dataSourceOf(source);
    const QString to = dataSourceOf(target);
    // The source is opened before the target is checked, so a missing or unreadable source is
    // reported first.
    const DatabasePtr db = openDatabase(from, true);
    // This check sits outside the try block, so an existing target is never deleted by the cleanup
    // below.
    requireAbsentTarget(to);
    try {
        if (!synced)
            exec(db->handle(), QStringLiteral("PRAGMA synchronous = OFF")); // the copy's, too
        Statement vacuum(db->handle(), QStringLiteral("VACUUM main INTO ?"));
        // VACUUM INTO takes the target as a bound value; the absolute path keeps it from depending
        // on SQLite's working folder.
        vacuum.bind(1, QFileInfo(to).absoluteFilePath());
        vacuum.step();
        if (db->isJet())
            keepAsSqliteFile(to, synced);
    } catch (...) {
        // Any failure after the check, in the vacuum or the conversion, removes the partly written
        // target.
        QFile::remove(to);
        throw;
    }
}

// CompactInto, synced or not.
void compactThrough(const QString& source, const QString& target, const QString& scratchPath, bool synced)
{
    const QString file = dataSourceOf(target);
    const QString scratch = dataSourceOf(scratchPath);
    // An old scratch file would make compactCopy refuse the target, so it is cleared first, and
    // failing to clear it is its own error.
    if (QFileInfo::exists(scratch) && !QFile::remove(scratch))
        throw VbError(err::PermissionDenied, QStringLiteral("Cannot remove '%1'.").arg(scratch));
    compactCopy(dataSourceOf(source), scratch, synced);
    // rename() replaces the old file in one step: either the old or the compacted file is there.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(scratch);
        throw VbError(err::PermissionDenied, QStringLiteral("Cannot replace '%1' with its compacted copy.").arg(file));
    }
}

} // namespace

void CompactDatabase(const QString& source, const QString& target)
{
    compactCopy(source, target, true);
}

void CompactInPlace(const QString& path, const QString& scratchPath)
{
    // Passes the same path as source and target: the compacted scratch copy is renamed over the
    // file it was made from.
    CompactInto(path, path, scratchPath);
}

void CompactInto(const QString& source, const QString& target, const QString& scratchPath)
{
    compactThrough(source, target, scratchPath, true);
}

void CompactIntoWorkFile(const QString& source, const QString& target, const QString& scratchPath)
{
    // The same as CompactInto but unsynced, so the copy is left for the system to write to disk in
    // its own time.
    compactThrough(source, target, scratchPath, false);
}

QStringList TableNames(const ConnectionPtr& connection)
{
    if (!connection || connection->State() != adStateOpen)
        throwClosed();
    // isJet is passed on to userTables; the connection's link names follow the file's own tables.
    return userTables(connection->handle(), connection->database()->isJet()) + connection->database()->linkNames();
}

} // namespace nelbo::jet
