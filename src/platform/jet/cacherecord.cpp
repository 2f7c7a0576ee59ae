#include "platform/jet/cacherecord.h"

#include "platform/jet/database.h"
#include "platform/jet/jetimport.h"
#include "platform/jet/pagesums.h"
#include "platform/jet/sqlite.h"
#include "platform/win/paths.h"
#include "platform/win/vberror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace nelbo::jet {

namespace {

const QString kRecordTable = quoteIdentifier(QLatin1String(kCacheRecordTable));
constexpr char kTableCount[] = "SELECT count(*) FROM sqlite_master WHERE type = 'table'";

} // namespace

FileIdentity fileIdentity(const QString& path, bool followLinks)
{
    struct stat st;
    const QByteArray name = QFile::encodeName(path);
    if ((followLinks ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0)
        return {};
    auto nanoseconds = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {qint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

QByteArray contentFingerprint(const QString& path, const std::atomic<bool>* stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray part(1 << 20, Qt::Uninitialized);
    while (true) {
        if (stop && *stop)
            return {};
        const qint64 n = file.read(part.data(), part.size());
        if (n < 0)
            return {};
        if (n == 0)
            return hash.result();
        hash.addData(QByteArrayView(part.constData(), n));
    }
}

void recordSource(const QString& cacheFile, const QString& jetPath, const QString& canonicalJetPath, const QByteArray& fingerprint)
{
    const qint64 made = QDateTime::currentSecsSinceEpoch();
    const QString folder = QFileInfo(cacheFile).absolutePath();
    checkCachePages();
    sqlite3* db = nullptr;
    try {
        if (sqlite3_open_v2(QFile::encodeName(cacheFile).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            throwSqlite(db);
        keepPageSums(db); // a Jet file without tables left the file empty
        // The partial file is this import's alone until it is put in place, and is synced whole
        // then (jetcache.h): no journal, and no sync of its own.
        exec(db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN"));
        exec(db, QStringLiteral("CREATE TABLE %1 (path TEXT, fingerprint BLOB, inode INTEGER, changed INTEGER, "
                                      "tables INTEGER, made INTEGER)")
                           .arg(kRecordTable));
        {
            const FileIdentity source = fileIdentity(jetPath);
            Statement insert(db, QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?)").arg(kRecordTable));
            insert.bind(1, canonicalJetPath);
            insert.bind(2, fingerprint);
            insert.bindInt64(3, source.inode);
            insert.bindInt64(4, source.changed);
            insert.bindInt64(5, scalar(db, QLatin1String(kTableCount)).toLongLong());
            insert.bindInt64(6, made);
            insert.step();
        }
        exec(db, QStringLiteral("COMMIT"));
    } catch (const VbError&) {
        const QString reason = sqliteMessage(db);
        sqlite3_close_v2(db);
        throw cacheWriteError(jetPath, folder, reason);
    }
    sqlite3_close_v2(db);
    // Any later write to the cache file moves its time from this one.
    QFile file(cacheFile);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.setFileTime(QDateTime::fromSecsSinceEpoch(made, Qt::UTC), QFileDevice::FileModificationTime))
        throw cacheWriteError(jetPath, folder, file.errorString());
}

namespace {

// What the check of a cache file found.
struct Check {
    bool sound = false;
    // The Jet file's identity had moved, but its content is what the cache was made from: the
    // identity the file had before its content was read, and the time that marks the cache file
    // as unchanged since it was made.
    std::optional<FileIdentity> movedTo;
    qint64 made = 0;
};

// Whether the open cache file records the Jet file as it is now, holds its tables, and (when it
// was changed after it was made) passes SQLite's check. Throws VbError when it cannot be read.
Check checkRecord(sqlite3* db, const QString& cacheFile, const QString& jetPath, const QString& canonicalJetPath)
{
    Statement record(db, QStringLiteral("SELECT path, fingerprint, inode, changed, tables, made, (%2) FROM %1")
                             .arg(kRecordTable, QLatin1String(kTableCount)));
    if (!record.step() || record.text(0) != canonicalJetPath || record.int64(4) != record.int64(6))
        return {};
    Check check;
    check.made = record.int64(5);
    const FileIdentity source = fileIdentity(jetPath);
    if (source.inode != record.int64(2) || source.changed != record.int64(3)) {
        if (contentFingerprint(jetPath) != record.value(1).toByteArray())
            return {};
        check.movedTo = source;
    }
    check.sound = fileIdentity(cacheFile, false).modified == check.made * 1000000000 ||
                  scalar(db, QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
    return check;
}

// Records the Jet file's new identity in its sound cache file, so that its content is not read
// again while the identity stays, and gives the cache file back the time it was made with. A
// cache file busy elsewhere keeps its record: the content is read again next time.
void takeIdentity(const QString& cacheFile, const FileIdentity& source, qint64 made)
{
    checkCachePages();
    sqlite3* db = nullptr;
    bool taken = false;
    if (sqlite3_open_v2(QFile::encodeName(cacheFile).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        try {
            Statement update(db, QStringLiteral("UPDATE %1 SET inode = ?, changed = ?").arg(kRecordTable));
            update.bindInt64(1, source.inode);
            update.bindInt64(2, source.changed);
            update.step();
            taken = true;
        } catch (const VbError&) {
        }
    }
    sqlite3_close_v2(db);
    QFile file(cacheFile);
    if (taken && file.open(QIODevice::ReadOnly))
        file.setFileTime(QDateTime::fromSecsSinceEpoch(made, Qt::UTC), QFileDevice::FileModificationTime);
}

} // namespace

sqlite3* openSoundCache(const QString& cacheFile, const QString& jetPath, const QString& canonicalJetPath)
{
    // A file another user could have written is no copy of ours.
    if (!IsOwnFile(cacheFile))
        return nullptr;
    sqlite3* db = nullptr;
    try {
        db = openSqliteHandle(cacheFile, true);
        const Check check = checkRecord(db, cacheFile, jetPath, canonicalJetPath);
        if (check.sound) {
            if (check.movedTo)
                takeIdentity(cacheFile, *check.movedTo, check.made);
            return db;
        }
    } catch (const VbError&) {
    }
    sqlite3_close_v2(db);
    return nullptr;
}

} // namespace nelbo::jet
