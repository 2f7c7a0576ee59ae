#pragma once
// Writes one database file of the disc through the data layer: the file and its tables are made
// by the layer's catalog (so their declared types are the layer's own), and rows go in through
// prepared statements on the connection's handle, all in one transaction, in the order given.

#include "platform/jet/connection.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3_stmt;

namespace nelbo::mkdisc {

// What a database and its table writers share: whether the database is still open, and the
// statements still to finalise when it closes before them.
struct WriterState {
    bool open = false;
    QList<sqlite3_stmt*> statements;
};

enum class Kind { Text, Memo, Short, Long, Byte, Single, Double, YesNo };

struct Column {
    QString name;
    Kind kind = Kind::Text;
    int size = 0; // characters, for text
};

inline Column text(const QString& name, int size) { return {name, Kind::Text, size}; }
inline Column memo(const QString& name) { return {name, Kind::Memo, 0}; }
inline Column shortInt(const QString& name) { return {name, Kind::Short, 0}; }
inline Column longInt(const QString& name) { return {name, Kind::Long, 0}; }
inline Column byteInt(const QString& name) { return {name, Kind::Byte, 0}; }
inline Column single(const QString& name) { return {name, Kind::Single, 0}; }
inline Column dbl(const QString& name) { return {name, Kind::Double, 0}; }
inline Column yesNo(const QString& name) { return {name, Kind::YesNo, 0}; }

// A yes/no value as the dictionaries store it: -1 for yes, 0 for no.
inline QVariant yn(bool value) { return QVariant(value ? -1 : 0); }

class TableWriter {
public:
    TableWriter(TableWriter&&) noexcept;
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // One row, a value per column in column order. A null QVariant writes Null; a bool writes -1 or 0.
    void add(const QVariantList& row);
    const QList<Column>& columns() const { return m_columns; }
    qint64 rowCount() const { return m_rows; }

private:
    friend class DiscDatabase;
    TableWriter(sqlite3_stmt* statement, QString table, QList<Column> columns, std::shared_ptr<WriterState> state);
    sqlite3_stmt* m_statement = nullptr;
    std::shared_ptr<WriterState> m_state;
    QString m_table;
    QList<Column> m_columns;
    qint64 m_rows = 0;
};

class DiscDatabase {
public:
    // Makes a new, empty database file (replacing an old one of that name).
    explicit DiscDatabase(const QString& path);
    ~DiscDatabase();
    DiscDatabase(const DiscDatabase&) = delete;
    DiscDatabase& operator=(const DiscDatabase&) = delete;

    TableWriter createTable(const QString& name, const QList<Column>& columns);
    // Commits and closes; the destructor does it too, but only this reports a failure.
    void close();
    const QString& path() const { return m_path; }

private:
    void finish(bool commit);
    QString m_path;
    jet::ConnectionPtr m_connection;
    std::shared_ptr<WriterState> m_state = std::make_shared<WriterState>();
};

} // namespace nelbo::mkdisc
