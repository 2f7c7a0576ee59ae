#pragma once
// What was found of files, as they were then, so that it is not found again at every start
// while they stay so: database files that passed SQLite's check of their whole content (a file
// is read through for the check once), and cache files found made from their Jet files as those
// are (cacherecord.h; a start need not open them to know). The records live in the cache
// folder, one line a file.

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

struct sqlite3;

namespace nelbo::jet {

// What SQLite's quick check of the open database's main file found: empty when it passed.
QString quickCheckFault(sqlite3* db);

// True when the file is as it was when it last passed the check.
bool checkedAsIs(const QString& file);

// Records that the file passed the check as it is now; forgets it when `passed` is false.
void recordChecked(const QString& file, bool passed = true);

// Records that each of the files passed the check as it is now (or, made by the program and on
// the disk whole, needs none): one write of the record for many files.
void recordPassed(const QStringList& files);

// Takes the file, as it is now, as checked for the rest of this process (whatever name it has
// then): made by it and whole, but perhaps not on the disk yet, so recorded nowhere.
void vouchFor(const QString& file);

// True when the cache file and its Jet file are as they were when the cache file was last
// recorded as made from it.
bool servesAsIs(const QString& cacheFile, const QString& jetPath);
// Records cache files, each with its Jet file, as made from them, in one write.
void recordServing(const QList<QPair<QString, QString>>& cacheAndJetFiles);

} // namespace nelbo::jet
