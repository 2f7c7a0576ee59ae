/*
 * Wraps the SQLite C API for the jet layer by turning a connection's failure into a VbError with
 * its error number and text, and by owning prepared statements that bind QVariant values, step and
 * read columns back as QVariant. Statement's constructor, step, exec and scalar all fail through
 * sqliteError, which reads the connection's current error state, so it must be called before
 * anything else runs on that connection. Errors that mean a damaged file also drop the
 * connection's cache files before the error is made. Small helpers list user tables and quote
 * names and text for SQL.
 */
#include "platform/jet/sqlite.h"

#include "platform/jet/jetcache.h"
#include "platform/jet/tablenames.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>

namespace nelbo::jet {

// Finds the text for the connection's last error; a null handle is reported as out of memory.
QString sqliteMessage(sqlite3* db)
{
    if (!db)
        return QStringLiteral("out of memory");
    if (sqlite3_extended_errcode(db) == SQLITE_IOERR_DATA) // a cache page's sum (pagesums.h)
        return QStringLiteral("a page does not hold what was written to it");
    // Masking to the low byte gives the primary code, e.g. SQLITE_IOERR_WRITE (778) & 0xff = 10,
    // SQLITE_IOERR.
    const int code = sqlite3_extended_errcode(db) & 0xff;
    int systemError = sqlite3_system_errno(db);
    // The errno read after the failure may be gone by then; the database file keeps its own.
    if (systemError == 0)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &systemError);
    if ((code == SQLITE_FULL || code == SQLITE_IOERR) && systemError != 0)
        return QString::fromLocal8Bit(std::strerror(systemError));
    // A full disk with no errno kept still gets the system's own text for ENOSPC.
    if (code == SQLITE_FULL) // a short write: the disk took what it had room for
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return QString::fromUtf8(sqlite3_errmsg(db));
}

namespace {

const QString kDamaged = QStringLiteral("The database file is damaged: ");

} // namespace

QString databaseFileOf(sqlite3* db)
{
    // Empty when there is no handle or SQLite gives no name for the main database.
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

QString writeFailureText(sqlite3* db, const QString& what, const QString& reason)
{
    const QString file = databaseFileOf(db);
    // E.g. "The database", file "C:/a.db" and " cannot be written: x" give "The database 'C:/a.db'
    // cannot be written: x"; with no file the name is simply left out.
    return (file.isEmpty() ? what : QStringLiteral("%1 '%2'").arg(what, file)) + reason;
}

bool isDamageError(const VbError& error)
{
    // Matched by both the number and the kDamaged prefix, so only errors made by sqliteError's
    // damage branch count.
    return error.number() == err::JetUnspecified && error.description().startsWith(kDamaged);
}

VbError sqliteError(sqlite3* db, const QString& sql, bool writing)
{
    // With no handle the code is a generic SQLITE_ERROR, and the message reads out of memory.
    const int code = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    const QString message = sqliteMessage(db);
    const QString source = QStringLiteral("nelbo.jet");
    // SQLITE_IOERR_DATA is compared whole because its primary code is IOERR, which would otherwise
    // fall into the disk branch below.
    if ((code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT || code == SQLITE_IOERR_DATA) {
        // The cache files are dropped here, before the error is returned to the caller.
        dropCacheFilesOf(db);
        return VbError(err::JetUnspecified, kDamaged + message, source);
    }
    // The disk is full or failed: the system's reason, not a fault of the statement. A statement
    // that writes the database names it, so that a folder that refuses it is known as such; one
    // that reads may have failed in the temporary folder, sorting or keeping rows.
    if ((code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_IOERR)
        return VbError(err::PathFileAccessError,
                       writeFailureText(writing ? db : nullptr, QStringLiteral("The database"),
                                        QStringLiteral(" cannot be written: ") + message),
                       source);
    // Strips a known prefix by its length, e.g. "no such table: main.Orders" gives "main.Orders".
    auto after = [&](const char* prefix) { return message.mid(int(qstrlen(prefix))); };
    if (message.startsWith(QLatin1String("no such table: "))) {
        QString table = after("no such table: ");
        if (table.startsWith(QLatin1String("main."))) // as a view that hides a linked file's table names it
            table.remove(0, 5);
        // Named the way userTables names tables, through jetTableName.
        table = jetTableName(table);
        return VbError(jeterr::TableNotFound, QStringLiteral("Cannot find the table or query '%1'.").arg(table), source);
    }
    if (message.startsWith(QLatin1String("no such column: ")))
        return VbError(jeterr::NoValue, QStringLiteral("Unknown field name '%1'.").arg(after("no such column: ")),
                      source);
    // Only a database's own file is read-only: named, so that a folder that refuses it is known.
    if ((code & 0xff) == SQLITE_READONLY)
        return VbError(jeterr::ReadOnly,
                       writeFailureText(db, QStringLiteral("Cannot update"), QStringLiteral(". Database or object is read-only.")),
                       source);
    QString text = QStringLiteral("Error in the SQL statement: %1").arg(message);
    // At most the first 300 characters of the statement are quoted in the text.
    if (!sql.isEmpty())
        text += QStringLiteral(" (in: %1)").arg(sql.left(300));
    return VbError(jeterr::SyntaxError, text, source);
}

void throwSqlite(sqlite3* db, const QString& sql)
{
    throw sqliteError(db, sql);
}

void throwClosed()
{
    throw VbError(jeterr::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

void throwItemNotFound(const QString& what)
{
    throw VbError(err::ItemNotFound,
                  QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1.").arg(what));
}

void throwNotUpdatable()
{
    throw VbError(jeterr::NotSupported, QStringLiteral("Current Recordset does not support updating."));
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    // On failure the handle is cleared before the throw; the object is never finished, so its
    // destructor will not finalize it.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqlite(db, sql);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// The moved-from statement keeps a null handle, which finalize ignores.
Statement::Statement(Statement&& other) noexcept : m_stmt(other.m_stmt), m_db(other.m_db)
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = other.m_stmt;
        m_db = other.m_db;
        other.m_stmt = nullptr;
    }
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The error is built before the reset so it reads the state the failing step left; a statement
    // that is not read-only counts as writing, so a full or failing disk names the file.
    const VbError error = sqliteError(m_db, QString::fromUtf8(sqlite3_sql(m_stmt)), !sqlite3_stmt_readonly(m_stmt));
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // The compiled statement stays; cleared bindings mean its next run starts with every parameter
    // null.
    sqlite3_clear_bindings(m_stmt);
}

void Statement::bind(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is stored as -1, the value the program's Booleans use for true.
        sqlite3_bind_int64(m_stmt, index, value.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
        sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    // Unsigned 64-bit values may not fit in int64, so they go in as doubles, exact only up to
    // 2^53.
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, since utf8 is freed when this case ends.
        sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
        break;
    }
    }
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::columnDecltype(int i) const
{
    const char* decl = sqlite3_column_decltype(m_stmt, i);
    return decl ? QString::fromUtf8(decl) : QString();
}

QString Statement::text(int i) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    // The text is fetched before its length, so the byte count is of the UTF-8 form; the explicit
    // length keeps embedded nulls.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_TEXT:
        return QVariant(text(i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_stmt, i)));
    }
    default:
        // SQL NULL (and any other type) reads as an invalid QVariant.
        return QVariant();
    }
}

QStringList userTables(sqlite3* db, bool jetCache)
{
    QStringList names;
    // '_' is a LIKE wildcard, so '!' escapes it and only literal "sqlite_" and "nelbo_" prefixes
    // are hidden; a Jet cache instead hides names starting "nelbo.".
    Statement st(db, jetCache ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'nelbo.%' "
                                               "ORDER BY rowid")
                              : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' "
                                               "ESCAPE '!' AND name NOT LIKE 'nelbo!_%' ESCAPE '!' ORDER BY rowid"));
    while (st.step())
        names.append(jetTableName(st.text(0)));
    return names;
}

void exec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    // SQLite's message is freed unused; throwSqlite reads the error again from the connection.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        throwSqlite(db, sql);
    }
}

QVariant scalar(sqlite3* db, const QString& sql)
{
    Statement st(db, sql);
    // A query that returns no row gives an invalid QVariant.
    return st.step() ? st.value(0) : QVariant();
}

QString quoteIdentifier(const QString& name)
{
    QString out = name;
    // Embedded quotes are doubled, e.g. a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString bracketIdentifier(const QString& name)
{
    // Brackets cannot hold a ']', so such a name is double-quoted instead, e.g. a]b becomes "a]b".
    return name.contains(QLatin1Char(']')) ? quoteIdentifier(name) : QLatin1Char('[') + name + QLatin1Char(']');
}

QString quoteText(const QString& text)
{
    QString out = text;
    // Single quotes are doubled, e.g. O'Brien becomes 'O''Brien'.
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace nelbo::jet
