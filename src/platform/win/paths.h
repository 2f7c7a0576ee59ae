#pragma once
// Paths that come from data (catalogue folders such as "Sector00\", help-page paths) are
// written with "\" and in whatever case the disc was made with; the files on a disc copied
// from Windows may be in another case. These helpers find them.

#include <QString>

namespace nelbo {

// Resolves relative under base: "\" becomes "/", and each component is matched against what
// exists without regard to case (an exact match preferred). Components that do not exist are
// kept as written, so a path to a file yet to be made still resolves; a trailing "/" is kept.
// The result never leaves base: a relative path that is absolute, has a drive letter, climbs
// above base with "..", or runs through a symbolic link to outside base is refused with an
// empty result.
QString ResolvePath(const QString& base, const QString& relative);

// The folder's path, ending with "/".
QString WithSlash(const QString& folder);

// The system's temporary folder, ending with "/".
QString SystemTempFolder();

// True when `folder` is a folder (not a link to one) that this user owns and no one else may enter.
bool IsPrivateFolder(const QString& folder);
// True when `file` is a plain file (not a link to one) that this user owns and no one else may
// write.
bool IsOwnFile(const QString& file);

// A folder of the system's temporary folder that only this user can enter, ending with "/":
// the shared folder is writable by everyone, and a file written there could follow a link that
// another user planted. Made on first use; a fresh one when the usual one is not safely ours.
QString UserTempFolder();

} // namespace nelbo
