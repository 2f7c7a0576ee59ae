#pragma once
// What a cache file records of the Jet file it was made from (the file's path, a fingerprint of
// its content and the tables the cache holds), and the check of a cache file against the Jet
// file before it is served: a damaged cache file, or one made from another file or from an
// earlier content of this one, is made anew rather than read.

#include <QByteArray>
#include <QString>
#include <atomic>

struct sqlite3;

namespace nelbo::jet {

// The table of a cache file that records its source: under a name no Jet table can have.
inline constexpr char kCacheRecordTable[] = "nelbo.source";

// Which file a path names, and when its content or state last changed (a write, even one that
// puts the size and time back, moves the change time).
struct FileIdentity {
    qint64 inode = -1;
    qint64 size = -1;
    qint64 modified = -1; // nanoseconds
    qint64 changed = -1;  // nanoseconds
    bool operator==(const FileIdentity&) const = default;
};
// Of the file the path names, or (followLinks false) of the path itself, a link or not.
FileIdentity fileIdentity(const QString& path, bool followLinks = true);

// A fingerprint of the file's whole content; empty when it cannot be read, or when `stop` is
// set before the end (it is looked at between parts of the file).
QByteArray contentFingerprint(const QString& path, const std::atomic<bool>* stop = nullptr);

// Records in the new cache file `cacheFile` that it was made from `jetPath` (whose path with
// links resolved is `canonicalJetPath`), whose content has the fingerprint given, and marks the
// file so that a later change to it is seen. The file must be no one else's yet: it is written
// without a journal, and not synced. Throws as cacheWriteError (jetimport.h) gives it when the
// cache file cannot be written.
void recordSource(const QString& cacheFile, const QString& jetPath, const QString& canonicalJetPath,
                  const QByteArray& fingerprint);

// `cacheFile` opened read-only for the layer (as openSqliteHandle opens it) when it is a sound
// cache of `jetPath` as the Jet file is now; nullptr when it is not. The content is compared
// only when the Jet file's identity or change time says it may have changed (and when it is the
// same, the new identity is recorded, so that it is compared once), and the cache file
// is read through only when it was changed after it was made, so that a sound cache costs a
// few small reads; a page damaged behind its time fails when it is read (pagesums.h).
sqlite3* openSoundCache(const QString& cacheFile, const QString& jetPath, const QString& canonicalJetPath);

} // namespace nelbo::jet
