#pragma once
// A connection to one database file, opened with the program's connection texts
// ("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/path/file.mdb;"). Only Data Source matters.
// A SQLite file opens in place; a Jet 3 or Jet 4 file is read once into a SQLite cache
// (keyed by path, size and time) and is read-only. Connections are shared: a table window
// and its compare windows hold one ConnectionPtr.

#include "platform/jet/adotypes.h"

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;

namespace nelbo::jet {

class Connection;
class Database;
using ConnectionPtr = std::shared_ptr<Connection>;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    static ConnectionPtr create();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws VbError: 3024 (file not found), 3043 (its folder or volume is gone), and a clear
    // error naming the file when it is neither SQLite nor Jet. A connection that is open is
    // closed first, so one object can be re-opened on another file. `options` takes
    // adAsyncConnect, which opens synchronously here (the state is open on return).
    void Open(const QString& connectionString, ConnectMode mode = adModeUnknown, int options = 0);
    void Close();
    ObjectState State() const;

    // Runs a statement that returns no rows; gives the number of rows it changed.
    // The text is the program's Jet SQL, translated by the dialect.
    long long Execute(const QString& sql);

    // The database file this connection reads (empty when closed).
    QString filePath() const;
    bool isReadOnly() const;

    // For the layer's own use (recordsets, catalog): the SQLite handle of an open connection,
    // and the database it belongs to (recordsets keep it, so they outlive a re-open).
    sqlite3* handle() const;
    std::shared_ptr<Database> database() const;

private:
    friend QString OpenFailureOf(const Connection& connection);
    friend void SetOpenFailure(const Connection& connection, const QString& why);

    Connection();
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Takes the file path out of a connection text ("...;Data Source=path;..."); a text without
// any "key=value" part is taken as the path itself. A value may be quoted with " or ' (the
// quote doubled inside); an unquoted path runs on over parts that hold no "=", so that a
// folder named with ";" still opens.
QString dataSourceOf(const QString& connectionString);

// The program's connection text for the file at `path`, its path quoted.
QString connectionTextOf(const QString& path);

} // namespace nelbo::jet
