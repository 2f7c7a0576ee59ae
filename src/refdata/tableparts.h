#pragma once
// Reading a large dictionary table in parts side by side: consecutive ranges of its rows, each
// on a thread with a read-only handle of its own on the connection's file, so that the tens of
// thousands of areas that start-up loads are not read one row after another on its thread.

#include "platform/jet/connection.h"
#include "platform/jet/sqlite.h"

#include <QString>
#include <functional>

namespace nelbo {

// The query "SELECT <columns> from <table>" in the program's SQL.
QString SelectFrom(const QString& columns, const QString& table);

// Reads SelectFrom(columns, table) in up to `maxParts` parts of at least `rowsPerPart` rows:
// `read(part, rows)` steps each part's statement, on the part's own thread. A part's rows come
// in the order of the table's rows and the parts follow one another in that order, so that
// together they come as the query brings them. Gives the number of parts read; 0 when the table
// was not read so (too small to share, not a table of the connection's own file, any failure
// on the way): what `read` gathered then is the caller's to drop before it reads the query in
// one, which says what fails.
int ReadQueryInParts(const jet::ConnectionPtr& connection, const QString& columns, const QString& table, int rowsPerPart,
                     int maxParts, const std::function<void(int part, jet::Statement& rows)>& read);
// The same on a handle of the program's own on a database file: its first part is read on it.
int ReadQueryInParts(sqlite3* handle, const QString& columns, const QString& table, int rowsPerPart, int maxParts,
                     const std::function<void(int part, jet::Statement& rows)>& read);

} // namespace nelbo
