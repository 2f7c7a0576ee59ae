#pragma once
// Jet tables may take the names by which SQLite finds its own catalogue (sqlite_master,
// sqlite_schema, sqlite_temp_master, sqlite_temp_schema, in any case): SQLite resolves those to
// the catalogue, never to a table of the file. The layer keeps such a table under a name of its
// own, "jet." and the Jet name (no Jet name holds a dot), and maps the name here wherever a
// table is named in SQL or read from the catalogue. Every other name is kept as it is.

#include <QString>

namespace nelbo::jet {

// The name the layer's database keeps the table `jetName` under.
QString storedTableName(const QString& jetName);
// The Jet name of the table kept under `storedName`.
QString jetTableName(const QString& storedName);
// The stored name, quoted for SQL.
QString tableIdentifier(const QString& jetName);
// The table as a FROM clause names it: the stored name, with the Jet name as its alias where
// they differ, so that columns qualified by the Jet name find it.
QString tableReference(const QString& jetName);

} // namespace nelbo::jet
