#pragma once
// The Jet functions of the program's SQL, as SQLite functions on a connection
// (names as the dialect writes them: jet_len, jet_mid, ...), and Jet's Like in place of SQLite's.

#include <QString>

struct sqlite3;

namespace nelbo::jet {

void registerJetFunctions(sqlite3* db);

// Format with a number pattern such as "#,##0.00" or "000" (also used for the grid's number
// formats); other formats give the plain text.
QString formatNumber(double value, const QString& pattern);
// The same for a whole number, to its last digit.
QString formatWholeNumber(qint64 value, const QString& pattern);

} // namespace nelbo::jet
