#pragma once
// Jet files are read once into a SQLite file in the user's cache folder, keyed by the file's
// path, size and time, so that opening it again is instant.

#include <QString>

namespace nelbo::jet {

QString cacheFolder();

// The cache file of a Jet file, importing it first when there is none for its current
// size and time. Throws VbError 0x80004005 naming the file when it cannot be read.
QString jetCacheFile(const QString& jetPath);

} // namespace nelbo::jet
