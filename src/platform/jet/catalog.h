#pragma once
// Creating databases and tables, linking a table of one database into another, and
// compacting a database. Databases the program creates are SQLite files, whatever their name.

#include "platform/jet/adotypes.h"
#include "platform/jet/connection.h"

#include <QList>
#include <QString>

namespace nelbo::jet {

struct ColumnDef {
    QString name;
    int type = adVarWChar; // DataTypeEnum
    long size = 0;         // characters for text; 0 for the type's own size
    int precision = 0;     // decimal: digits in all and after the point (0: unknown)
    int scale = 0;
};

// Creates an empty database file (fails with a VbError when it exists).
void CreateDatabase(const QString& connectionStringOrPath);

// Creates a table with the given columns on an open, writable connection.
void CreateTable(const ConnectionPtr& connection, const QString& table, const QList<ColumnDef>& columns);

// Gives a table's columns (the same number, in order) new names, types and sizes, keeping its
// rows and their values.
void RetypeColumns(const ConnectionPtr& connection, const QString& table, const QList<ColumnDef>& columns);

// Records in the database `holderPath` a link named `table` to the table of the same name
// in `sourcePath`, so that queries on a connection to the holder see it. Throws 3012 when
// a table or link of that name is already there.
void LinkTable(const QString& holderPath, const QString& table, const QString& sourcePath);

// Compacts `source` into `target` (which must not exist). The source is left unchanged.
// Both may be connection texts or paths; the target is a SQLite file, whatever its name.
void CompactDatabase(const QString& source, const QString& target);

// Compacts `path` through `scratchPath` (removed first when there) and then puts the compacted
// file in its place in one step, so that a failure at any step leaves the original in place.
void CompactInPlace(const QString& path, const QString& scratchPath);

// The table names of an open connection, in the order of the file, then the names of its
// links that reach their tables.
QStringList TableNames(const ConnectionPtr& connection);

} // namespace nelbo::jet
