#pragma once
// Thin helpers over the SQLite C interface: a prepared statement that finalizes itself,
// quoting, and SQLite failures turned into the layer's errors.

#include "platform/win/vberror.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

namespace nelbo::jet {

// Error numbers of the provider that callers may meet (besides those of errnums.h).
namespace jeterr {
inline constexpr long SyntaxError = -2147217900;      // errors in the SQL text
inline constexpr long NoValue = -2147217904;          // an unknown column name in the SQL text
inline constexpr long TableNotFound = -2147217865;    // no table or query of that name
inline constexpr long TableExists = 3010;
inline constexpr long DatabaseExists = 3204;
inline constexpr long ReadOnly = 3027;                // the database or object is read-only
inline constexpr long NoCurrentRecord = 3021;
inline constexpr long BadArgument = 3001;
inline constexpr long ObjectClosed = 3704;
inline constexpr long NotSupported = 3251;            // the operation is not supported by this recordset
inline constexpr long FileExists = -2147286960;       // Save onto a file that exists
} // namespace jeterr

// The last failure's message; a full or failing disk gives the system's reason.
QString sqliteMessage(sqlite3* db);
// The file of the database (its main one); empty for one in memory.
QString databaseFileOf(sqlite3* db);
// `what` followed by the quoted file of the database, when it has one, and `reason`: a write that
// failed names the file it failed in.
QString writeFailureText(sqlite3* db, const QString& what, const QString& reason);
// The last failure as an error to throw; taken before the statement is reset or finalized,
// which forgets the system's reason. A damaged file found there, when it is a Jet file's
// cache, is dropped then (jetcache.h), so that the Jet file is read again. A statement
// `writing` the database names its file when the disk refused it.
VbError sqliteError(sqlite3* db, const QString& sql = {}, bool writing = false);
// Whether the error is SQLite's finding that a database file is damaged.
bool isDamageError(const VbError& error);
[[noreturn]] void throwSqlite(sqlite3* db, const QString& sql = {});
[[noreturn]] void throwClosed();                     // 3704
[[noreturn]] void throwItemNotFound(const QString& what); // 3265
[[noreturn]] void throwNotUpdatable();               // 3251

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& sql); // throws on a bad statement
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    bool step();          // true while a row is there; throws on failure
    void reset();
    void bind(int index, const QVariant& value); // 1-based
    void bindInt64(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    int columnCount() const { return sqlite3_column_count(m_stmt); }
    QString columnName(int i) const;
    QString columnDecltype(int i) const;
    qint64 int64(int i) const { return sqlite3_column_int64(m_stmt, i); }
    QString text(int i) const;
    QVariant value(int i) const; // by storage class
    int type(int i) const { return sqlite3_column_type(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_db = nullptr;
};

void exec(sqlite3* db, const QString& sql);
// The first column of the first row (a null QVariant when there is none).
QVariant scalar(sqlite3* db, const QString& sql);
// The tables of a database in the order they were made, by their Jet names (tablenames.h),
// without the layer's own: in a SQLite file, SQLite's and those named "nelbo_..." (its links); in
// the cache of a Jet file, where every other name is a Jet table's, those named "nelbo. ..." (a
// name no Jet table can have).
QStringList userTables(sqlite3* db, bool jetCache = false);

QString quoteIdentifier(const QString& name); // "name" with " doubled
QString bracketIdentifier(const QString& name); // [name] (as the dialect reads it), or "name" if it holds ]
QString quoteText(const QString& text);       // 'text' with ' doubled

} // namespace nelbo::jet
