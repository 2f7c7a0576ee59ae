#pragma once
// A table's columns may take the names SQLite gives its rows' ids (rowid, oid, _rowid_), and a
// name so taken reads the column: this finds a name still free.

#include <QString>

struct sqlite3;

namespace nelbo::jet {

// The name by which `from` (one table, perhaps aliased) gives its rows' ids. Throws VbError
// when its columns take all three.
QString rowIdName(sqlite3* db, const QString& from);

} // namespace nelbo::jet
