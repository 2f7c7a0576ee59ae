#pragma once
// What a connection knows of its database beyond being open: why its last Open failed (a
// query then fails with error 3049 and that reason, so whatever needs the database says why
// it cannot be had), and whether the file is whole.

#include "platform/jet/connection.h"

#include <QString>

namespace nelbo::jet {

namespace jeterr {
inline constexpr long CannotOpenDatabase = 3049; // a connection whose database could not be opened
} // namespace jeterr

// Why the connection's last Open failed, as its error said (empty when it did not fail, or
// after Close); the caller may put it in its own words.
QString OpenFailureOf(const Connection& connection);
void SetOpenFailure(const Connection& connection, const QString& why);

// Reads the whole database file through once (SQLite's quick check), so that a damaged or
// truncated file fails here, naming itself, rather than at some later query. Throws
// 0x80004005.
void CheckIntegrity(const Connection& connection);

} // namespace nelbo::jet
