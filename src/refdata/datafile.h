#pragma once
// Opening a published data file on a connection that the calling window owns, with the
// rules of the disc distribution (a newer hard-disk copy, a missing file on another disc or
// data drive), and reading single values from it.

#include "platform/jet/connection.h"
#include "refdata/tablewindow.h"

#include <QString>

namespace nelbo {

// The data file that the next table window opens, or that was opened last (set on every
// OpenDataFile call, also when it fails).
inline QString CurrentFile;
// The table name (and catalogue key) of the file opened last; set only on success.
inline QString CurrentTable;

// Opens the file on `connection` (made when empty, closed first when open). An empty mode is
// the interactive mode; any other text (the quick reports pass "QR") is silent: a newer
// hard-disk copy is taken without asking, the recent-file list is left alone and a file
// without catalogue row fails without a message. True when the connection is open on the file.
bool OpenDataFile(const QString& path, jet::ConnectionPtr& connection, const QString& mode);

// Opens the door of the CD drive.
void EjectCD();

// Copies the catalogue row of `cshrtname` into the window's members; no row, no change.
// Failures go to the caller.
void GetFileInfo(TableWindow& form, const QString& cshrtname);

// The count of "Select count(*) from [table] " + where; where is empty or begins with where.
// It is counted in the background (platform/jet/backgroundquery.h): 3712 when the user stops it.
qint32 GetTableCount(const jet::ConnectionPtr& connection, const QString& table, const QString& where);

// The first column of the first row as text, "0" when there is no row; a failure shows the
// error box and gives "".
QString LookupValue(const QString& sql, const jet::ConnectionPtr& connection);

} // namespace nelbo
