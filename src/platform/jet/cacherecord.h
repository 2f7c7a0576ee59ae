#pragma once
// What a cache file records of the Jet file it was made from (the file's path, a fingerprint of
// its content and the tables the cache holds), and the check of a cache file against the Jet
// file before it is served: a damaged cache file, or one made from another file or from an
// earlier content of this one, is made anew rather than read.

#include <QByteArray>
#include <QString>

namespace nelbo::jet {

// A fingerprint of the file's whole content; empty when it cannot be read.
QByteArray contentFingerprint(const QString& path);

// Records in the new cache file `cacheFile` that it was made from `jetPath`, whose content has
// the fingerprint given, and marks the file so that a later change to it is seen. Throws VbError
// 75 naming the cache file and the system's reason when it cannot be written.
void recordSource(const QString& cacheFile, const QString& jetPath, const QByteArray& fingerprint);

// Whether `cacheFile` is a sound cache of `jetPath` as the Jet file is now. The content is
// compared only when the file's identity or change time says it may have changed, and the
// cache file is read through only when it was changed after it was made, so that a sound
// cache costs a few small reads.
bool cacheServes(const QString& cacheFile, const QString& jetPath);

} // namespace nelbo::jet
