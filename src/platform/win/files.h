#pragma once
// The file operations the program uses, with the error numbers its handlers test:
// 53 file not found, 58 file already exists, 70 permission denied (also a read-only file),
// 75 path/file access error, 76 path not found. Failures throw VbError.

#include <QDateTime>
#include <QString>

namespace nelbo {

bool FileExists(const QString& path);   // an ordinary file (or a link to one)
bool FolderExists(const QString& path);

// Copies source to target, replacing target. The target is written whole or not at all.
// A read-only target is not replaced (70); a failed write gives the system's reason (75).
void CopyFileOver(const QString& source, const QString& target);

// Deletes a file. A read-only file is deleted only with force (70 otherwise).
void DeleteFile(const QString& path, bool force = false);

// Renames or moves a file; an existing target is not replaced (58).
void RenameFile(const QString& from, const QString& to);

// The name without folder and without its last extension: "a/b/TL0200A1.mdb" -> "TL0200A1".
// Both "/" and "\" separate folders.
QString BaseName(const QString& path);

// Last-modified time (53 when missing).
QDateTime FileDateTime(const QString& path);

// The whole file as text: UTF-8 when it is valid UTF-8, the Windows ANSI code page otherwise.
QString ReadTextFile(const QString& path);

// Appends text in the ANSI code page, making the file when missing; line ends are the caller's.
void AppendTextFile(const QString& path, const QString& text);

// Makes the folder and those above it that are missing, open to the user alone; the system's
// reason when it cannot, else empty.
QString MakeFolders(const QString& path);

// The system's reason when a file cannot be written in `folder` (or in the nearest folder above
// it that exists) because its disk, or the user's share of it, is full: "No space left on
// device". Empty when a small file can be written there, or it fails for another reason.
QString DiskFullReason(const QString& folder);
// The same for a folder that refuses the small file for any reason (its disk full, the folder
// read-only or another's): the system's reason, or empty when it can be written.
QString WriteRefusedReason(const QString& folder);

} // namespace nelbo
