#pragma once
// What a connection knows of its database beyond being open: why its last Open failed (a
// query then fails with error 3049 and that reason, so whatever needs the database says why
// it cannot be had), and whether the file is whole.

#include "platform/jet/connection.h"
#include "platform/win/vberror.h"

#include <QString>

namespace nelbo::jet {

namespace jeterr {
inline constexpr long CannotOpenDatabase = 3049; // a connection whose database could not be opened
} // namespace jeterr

// Why the connection's last Open failed, as its error said (empty when it did not fail, or
// after Close); the caller may put it in its own words.
QString OpenFailureOf(const Connection& connection);
void SetOpenFailure(const Connection& connection, const QString& why);

// Reads the whole database file through (SQLite's quick check), so that a damaged or truncated
// file fails here, naming itself, rather than at some later query; a file that passed is not
// read again while it stays as it was (checkedfiles.h). A Jet file's cache that fails is made
// anew from the Jet file, once. Throws 0x80004005.
void CheckIntegrity(Connection& connection);

// When `error` is SQLite's finding that the cache of the connection's Jet file is damaged: opens
// the Jet file again, which reads it into a new cache (the damaged one was dropped), and gives
// true, so that the caller tries once more. False for any other error, or another database.
bool ReopenDamagedCache(Connection& connection, const VbError& error);

} // namespace nelbo::jet
