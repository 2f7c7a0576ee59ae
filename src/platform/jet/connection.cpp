/*
 * Opens, closes and runs statements on one shared database, and reads and builds the program's
 * connection texts. Open takes the Data Source out of the connection text with dataSourceOf and
 * opens it through openDatabase. When that throws, the failure text is kept, so a later handle()
 * or database() on the closed connection reports why it is closed. Execute runs a translated SQL
 * text one statement at a time and sums the rows each changed. CheckIntegrity and
 * ReopenDamagedCache re-open a Jet file read-only once its cache is found damaged.
 */
#include "platform/jet/connection.h"

#include "platform/jet/checkedfiles.h"
#include "platform/jet/database.h"
#include "platform/jet/dialect.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/opening.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <sqlite3.h>

namespace nelbo::jet {

namespace {

// When the last Open failed, that failure is reported as the reason the connection cannot be used;
// otherwise throwClosed reports the plain closed state.
[[noreturn]] void throwNotOpen(const Connection& connection)
{
    const QString why = OpenFailureOf(connection);
    if (!why.isEmpty())
        throw VbError(jeterr::CannotOpenDatabase, why);
    throwClosed();
}

} // namespace

struct Connection::Impl {
    DatabasePtr database;
    // Why the last Open failed. Kept here rather than in a table of all connections: a
    // connection that a long-lived object holds may go only as the program's statics do.
    QString openFailure;
};

Connection::Connection() : d(std::make_unique<Impl>()) {}
Connection::~Connection() = default;

ConnectionPtr Connection::create()
{
    return ConnectionPtr(new Connection());
}

void Connection::Open(const QString& connectionString, ConnectMode mode, int /*options*/)
{
    // Close also clears any earlier failure text, so only the failure of this attempt can be kept.
    Close();
    try {
        // Only adModeRead asks for read-only; openDatabase still opens a Jet file, or an
        // unwritable one, read-only.
        d->database = openDatabase(dataSourceOf(connectionString), mode == adModeRead);
    } catch (const VbError& e) {
        d->openFailure = e.description();
        throw;
    }
}

void Connection::Close()
{
    d->database.reset();
    d->openFailure.clear();
}

ObjectState Connection::State() const
{
    return d->database ? adStateOpen : adStateClosed;
}

long long Connection::Execute(const QString& sql)
{
    sqlite3* db = handle();
    const QByteArray utf8 = dialect::translate(sql).toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    long long changed = 0;
    // sqlite3_prepare_v2 compiles only the first statement and moves tail past it, so "DELETE FROM
    // a; DELETE FROM b" runs as two rounds of this loop.
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, tail, int(end - tail), &raw, &tail) != SQLITE_OK)
            throwSqlite(db, sql);
        if (!raw)
            break; // only blanks or a semicolon were left
        const int rc = sqlite3_step(raw);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            // The error is built while the failed statement still exists; its third argument says
            // whether that statement writes.
            const VbError error = sqliteError(db, sql, !sqlite3_stmt_readonly(raw));
            sqlite3_finalize(raw);
            throw error;
        }
        sqlite3_finalize(raw);
        changed += sqlite3_changes64(db);
    }
    return changed;
}

QString Connection::filePath() const
{
    return d->database ? d->database->path() : QString();
}

bool Connection::isReadOnly() const
{
    return d->database && d->database->isReadOnly();
}

sqlite3* Connection::handle() const
{
    // Called by every method that needs the database, so all of them fail the same way on a closed
    // connection.
    if (!d->database)
        throwNotOpen(*this);
    return d->database->handle();
}

std::shared_ptr<Database> Connection::database() const
{
    if (!d->database)
        throwNotOpen(*this);
    return d->database;
}

QString OpenFailureOf(const Connection& connection)
{
    return connection.d->openFailure;
}

void SetOpenFailure(const Connection& connection, const QString& why)
{
    connection.d->openFailure = why;
}

namespace {

// The quick check of the connection's database, or why it has none to check.
QString connectionCheckFault(const Connection& connection)
{
    // A closed connection gives its error text as the fault, so CheckIntegrity treats it as a
    // failed check.
    try {
        return quickCheckFault(connection.handle());
    } catch (const VbError& e) {
        return e.description();
    }
}

} // namespace

void CheckIntegrity(Connection& connection)
{
    const QString engineFile = connection.database()->enginePath();
    // An engine file that checkedAsIs reports as already checked is not checked again.
    if (checkedAsIs(engineFile))
        return;
    QString fault = connectionCheckFault(connection);
    // Only a Jet file's cache can be rebuilt: its cache files are dropped and the file is
    // re-opened read-only, which reads it anew, then checked again. A damaged SQLite file is
    // reported at once.
    if (!fault.isEmpty() && connection.database()->isJet()) {
        dropCacheFilesOf(connection.handle());
        connection.Open(connection.filePath(), adModeRead);
        fault = connectionCheckFault(connection);
    }
    // Taken again after a possible re-open, since the engine file may then be a new cache file;
    // the result is recorded for the next call.
    const QString checkedFile = connection.database()->enginePath();
    recordChecked(checkedFile, fault.isEmpty());
    if (!fault.isEmpty())
        throw VbError(err::JetUnspecified,
                      QStringLiteral("The file '%1' is damaged: %2").arg(connection.filePath(), fault));
}

bool ReopenDamagedCache(Connection& connection, const VbError& error)
{
    // Gives false, leaving the error to the caller, unless it is a damage error on an open Jet
    // connection.
    if (!isDamageError(error) || connection.State() != adStateOpen || !connection.database()->isJet())
        return false;
    connection.Open(connection.filePath(), adModeRead);
    return true;
}

namespace {

// The value of a key that starts at `at` (after its "="), quoted or not; `at` moves past it.
QString connectionValue(const QString& text, qsizetype& at)
{
    while (at < text.size() && text[at] == QLatin1Char(' '))
        ++at;
    // Inside quotes a doubled quote is one quote: "a""b" gives a"b. Any text after the closing
    // quote, up to the next ";", is skipped.
    if (at < text.size() && (text[at] == QLatin1Char('"') || text[at] == QLatin1Char('\''))) {
        const QChar quote = text[at++];
        QString value;
        for (; at < text.size(); ++at) {
            if (text[at] != quote) {
                value += text[at];
            } else if (at + 1 < text.size() && text[at + 1] == quote) {
                value += quote;
                ++at;
            } else {
                ++at;
                break;
            }
        }
        const qsizetype end = text.indexOf(QLatin1Char(';'), at);
        at = end < 0 ? text.size() : end + 1;
        return value;
    }
    qsizetype end = text.indexOf(QLatin1Char(';'), at);
    // Parts after it that are no "key=value" belong to it: the path of a folder named with ";".
    while (end >= 0) {
        const qsizetype next = text.indexOf(QLatin1Char(';'), end + 1);
        const QStringView part = QStringView(text).mid(end + 1, (next < 0 ? text.size() : next) - end - 1);
        if (part.trimmed().isEmpty() || part.contains(QLatin1Char('=')))
            break;
        end = next;
    }
    // Example: "/x/a;b/f.mdb;Mode=1" gives "/x/a;b/f.mdb", because "b/f.mdb" holds no "=", and
    // stops before "Mode=1".
    const QString value = text.mid(at, (end < 0 ? text.size() : end) - at).trimmed();
    at = end < 0 ? text.size() : end + 1;
    return value;
}

} // namespace

QString dataSourceOf(const QString& connectionString)
{
    if (!connectionString.contains(QLatin1Char('=')))
        return connectionString.trimmed();
    qsizetype at = 0;
    while (at < connectionString.size()) {
        const qsizetype eq = connectionString.indexOf(QLatin1Char('='), at);
        if (eq < 0)
            break;
        // section takes what follows the last ";" before the "=", so "PROVIDER=x;Data Source"
        // gives the key "Data Source"; simplified also turns "Data  Source" into it.
        const QString key = connectionString.mid(at, eq - at).section(QLatin1Char(';'), -1).simplified();
        at = eq + 1;
        const QString value = connectionValue(connectionString, at);
        // The first Data Source wins; a text without one gives an empty path.
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString connectionTextOf(const QString& path)
{
    // Quotes in the path are doubled, so dataSourceOf reads a"b back from "a""b".
    return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=\"") +
           QString(path).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QStringLiteral("\";");
}

} // namespace nelbo::jet
