#pragma once
// Reading a Jet 3 or Jet 4 file through libmdb into a SQLite database: every user table with
// its columns (declared types that keep the Jet type and size) and rows, and the file's own
// links to tables of other files. Values are decoded from their stored bytes here: dates from
// the day number, currency from its scaled integer, numeric from its digits; memo fields whole.

#include "platform/jet/jetreader.h"
#include "platform/win/vberror.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct sqlite3;

namespace nelbo::jet {

struct ImportResult {
    bool ok = false;
    QString error;
    bool writeFailed = false; // the error is that `out` could not be written (the system's reason)
};

// Called now and then while rows are read, with the share of the file's pages read (0 to 100).
using ImportProgress = std::function<void(int percent)>;

// Reads the Jet file (whose header was checked) into the open, empty SQLite database `out`. A
// file whose pages do not hold what it says of itself (jetpagecheck.h) is not read: the error
// says it is damaged.
ImportResult importJetFile(const QString& jetPath, sqlite3* out, const ImportProgress& progress = {});
// The same from bytes in memory (for the fuzzer).
ImportResult importJetBytes(const QByteArray& bytes, sqlite3* out);

// The most bytes one memo (its text as UTF-8) or OLE value may take: the reader holds it and
// SQLite's copy of it within its memory. A file with a larger one cannot be read, and the
// import says which table and column hold it.
inline constexpr qint64 kLongValueLimit = 350000000;
// Lowers the limit (for tests).
void setLongValueLimit(qint64 bytes);

// A replication ID (GUID) as Jet shows it, "{8-4-4-4-12}" in upper-case hexadecimal, from its
// 16 stored bytes: three little-endian numbers of 4, 2 and 2 bytes, then 8 bytes in order.
QString guidText(const unsigned char* bytes);

// What an import's child process took at its peak beyond what it started with, in bytes: its
// address space (which its limit counts) and its resident memory.
struct ImportMemory {
    qint64 addressSpace = 0;
    qint64 resident = 0;
};

// Imports in a child process (the reading program of jetreader.h), so that a damaged file that crashes libmdb cannot take the
// program down, into a new SQLite file `target`, reporting to the installed import hooks
// (importhooks.h) while it waits. Throws VbError 0x80004005 naming the file, or 3712 when a
// hook stopped it; `target` is removed then. When it is `target` that cannot be written (its
// disk is full, say), throws VbError 75 naming the file, target's folder and the system's reason.
ImportMemory importJetFileGuarded(const QString& jetPath, const QString& target);

// Imports several files in one child process, one after another, each into its new SQLite
// file, heard by no hooks: `progress`, when given, is called on the calling thread with the share
// of the file being read, and stops the import by answering false; `fileDone` is told of each
// file done, by its index. Throws as importJetFileGuarded does, naming the file being read (the
// files after it are not read), and removes that file's target.
ImportMemory importJetFilesWatched(const QList<JetTarget>& files, const std::function<bool(int percent)>& progress,
                                   const std::function<void(qsizetype index)>& fileDone);

// Why the Jet file cannot be had when its copy cannot be written in `folder` (its disk is
// full, say): VbError 75 naming the file, the folder and the system's reason, never calling
// the file damaged.
VbError cacheWriteError(const QString& jetPath, const QString& folder, const QString& reason);

} // namespace nelbo::jet
