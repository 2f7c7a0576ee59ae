#pragma once
// Database files that passed SQLite's check of their whole content, as they were then: a file
// is read through for the check once, not at every start, while it stays as it was checked.
// The record lives in the cache folder, one line a file.

#include <QString>
#include <QStringList>

struct sqlite3;

namespace nelbo::jet {

// What SQLite's quick check of the open database's main file found: empty when it passed.
QString quickCheckFault(sqlite3* db);

// True when the file is as it was when it last passed the check.
bool checkedAsIs(const QString& file);

// Records that the file passed the check as it is now; forgets it when `passed` is false.
void recordChecked(const QString& file, bool passed = true);

// Checks each of the files (new ones, on a thread of their own) and gives those that passed, to
// be recorded together: one write of the record for many files.
QStringList passingFiles(const QStringList& files);
void recordPassed(const QStringList& files);

} // namespace nelbo::jet
