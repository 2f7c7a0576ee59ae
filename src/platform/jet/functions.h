#pragma once
// The Jet functions of the program's SQL, as SQLite functions on a connection
// (names as the dialect writes them: jet_len, jet_mid, ...), and Jet's Like in place of SQLite's.

struct sqlite3;

namespace nelbo::jet {

void registerJetFunctions(sqlite3* db);

} // namespace nelbo::jet
