#pragma once
// Writes one database file of the disc through the data layer: the file and its tables are made
// by the layer's catalog (so their declared types are the layer's own), and rows go in through
// one prepared statement per table, all in one transaction, in the order given. For a Jet disc
// the database is staged as a SQLite file and written as a Jet 4 file when it closes.

#include "platform/jet/connection.h"
#include "platform/jet/sqlite.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

namespace nelbo::mkdisc {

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
    // One row, a value per column in column order. A null QVariant writes Null; a bool writes -1 or 0.
    void add(const QVariantList& row);

private:
    friend class DiscDatabase;
    TableWriter(jet::Statement statement, QString table, int columns)
        : m_statement(std::move(statement)), m_table(std::move(table)), m_columns(columns)
    {
    }
    jet::Statement m_statement;
    QString m_table;
    int m_columns;
};

// Whether the databases made from now on are Jet 4 files (as publishers' discs hold them)
// rather than the layer's SQLite files.
void setJetDatabases(bool jet);

class DiscDatabase {
public:
    // Makes a new, empty database file (replacing an old one of that name).
    explicit DiscDatabase(const QString& path);
    ~DiscDatabase();
    DiscDatabase(const DiscDatabase&) = delete;
    DiscDatabase& operator=(const DiscDatabase&) = delete;

    TableWriter createTable(const QString& name, const QList<Column>& columns);
    // Commits and closes (and writes the Jet file); the destructor only drops what it has.
    void close();
    const QString& path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_staging; // a Jet disc's SQLite file until close
    jet::ConnectionPtr m_connection;
    bool m_open = false;
};

} // namespace nelbo::mkdisc
