#pragma once
// Jet files are read once into a SQLite file in the user's cache folder, keyed by the file's
// path, size and time, so that opening it again is instant; each cache file records the file
// it was made from and is checked against it before it is used (cacherecord.h). The cache
// holds at most the size that the setting "JetCacheMB" of section "Cache" gives (2048 MB by
// default); past it, the files used least recently go first, but for those in use. A copy that
// the cache folder cannot take (its disk full, or read-only) is made in a folder of the private
// temporary folder instead, where it is looked for too. The partial files of a process that
// ended without removing them (killed) go at the first use of the cache by a later process.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace nelbo::jet {

QString cacheFolder();
// Makes the cache folder, only the user's; the system's reason when it cannot, else empty.
QString makeCacheFolder();

// The cache file of a Jet file, importing it first when there is none for its current
// size and time, or when the one there is damaged or was not made from the file as it is now
// (see cacherecord.h). Throws VbError 0x80004005 naming the file when it cannot be read, 75
// naming the cache folder and the system's reason when neither it nor the private temporary
// folder can take the copy, and 3712 when the import was stopped (see importhooks.h); either
// way no cache file is left.
QString jetCacheFile(const QString& jetPath);

// The same cache file, opened read-only for the layer (as openSqliteHandle opens it); its name
// in `cacheFile`. Throws as jetCacheFile does.
sqlite3* openJetCache(const QString& jetPath, QString* cacheFile);

// The cache file that this process found sound, or made, for the Jet file as it is now; empty
// when there is none. Nothing is read or checked.
QString servedCacheFile(const QString& jetPath);

// The steps of jetCacheFile, for reading several files at once (cachebatch.h). A cache file
// found sound, or made, is served from then on as jetCacheFile serves it.
struct CacheFilePlan {
    QString jetPath;
    QString canonical; // jetPath with links resolved
    QString pathKey;   // how the names of the path's cache files begin
    QString file;      // the cache file
    QString part;      // the partial file to read the Jet file into
};
// None when the Jet file has a sound cache file; else the plan to make one, its way cleared.
// Throws as jetCacheFile does when the cache folder cannot be made.
std::optional<CacheFilePlan> planJetCacheFile(const QString& jetPath);
// Once the Jet file has been read into the plan's partial file (its content having the
// fingerprint given): records its source, makes the file whole on the disk and puts it in
// place. Throws as jetCacheFile does when it cannot be written; the partial file is removed then.
QString finishJetCacheFile(const CacheFilePlan& plan, const QByteArray& fingerprint);
// The same in two steps, so that the file serves before it is on the disk. The first records its
// source, and serves the partial file to this process (only) from then on, as made by it; it
// throws as finishJetCacheFile does. The second makes the partial file whole on the disk and
// gives it its name, the partial name serving on for what has it; it throws as jetCacheFile does
// when it cannot, leaving the partial file (served) to whoever removes its name.
void serveJetCacheFile(const CacheFilePlan& plan, const QByteArray& fingerprint);
QString placeServedCacheFile(const CacheFilePlan& plan);

// Removes the cache files that the handle reads (its main file and those attached to it, or
// the partial files serving for them), as SQLite found one of them damaged: the next open of
// their Jet files reads them again.
void dropCacheFilesOf(sqlite3* db);

// Whether this thread met a damaged cache file (and dropped it) since this was made: what opens
// several files learns from it of damage met anywhere on the way, even where it passed over the
// error, as the links of a database do.
class CacheDamageWatch {
public:
    CacheDamageWatch();
    bool seen() const;

private:
    quint64 m_before;
};

// Whether a file's name (without its folder) is that of a cache file, or of a partial one.
bool isCacheFileName(const QString& fileName);

// The most the cache may hold, in bytes, from the setting.
qint64 cacheLimit();

// The Jet files whose cache files are in use while one lives: an open database of them, or one
// that reads their tables through its links, which it attaches by the cache file's name. Added
// before their cache files are looked for, so that no trim of the cache, on any thread, removes
// one between its being found and its being opened.
class CacheFilesInUse {
public:
    CacheFilesInUse() = default;
    ~CacheFilesInUse();
    CacheFilesInUse(CacheFilesInUse&& other) noexcept;
    CacheFilesInUse(const CacheFilesInUse&) = delete;
    CacheFilesInUse& operator=(const CacheFilesInUse&) = delete;
    CacheFilesInUse& operator=(CacheFilesInUse&&) = delete;
    void add(const QString& jetPath);

private:
    QStringList m_keys; // how the names of their cache files begin
};

// Removes cache files, least recently used first, until they take no more than `limit`
// bytes; `keep` and the files in use stay whatever their size. Also removes the partial files
// of imports whose process has ended.
void trimCache(qint64 limit, const QString& keep = {});

} // namespace nelbo::jet
