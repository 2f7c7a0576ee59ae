#include "platform/jet/cacherecord.h"

#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/stat.h>

namespace nelbo::jet {

namespace {

constexpr char kRecordTable[] = "nelbo_source";

// Which file is there, and when its content or state last changed: a write, even one that
// puts the size and time back, moves the change time.
struct FileIdentity {
    qint64 inode = -1;
    qint64 changed = -1; // nanoseconds
};

FileIdentity identityOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {qint64(st.st_ino), qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
}

class Handle {
public:
    Handle(const QString& file, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            throwSqlite(m_db);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    sqlite3* get() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

qint64 tableCount(sqlite3* db)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toLongLong();
}

} // namespace

QByteArray contentFingerprint(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

void recordSource(const QString& cacheFile, const QString& jetPath, const QByteArray& fingerprint)
{
    const qint64 made = QDateTime::currentSecsSinceEpoch();
    try {
        const Handle db(cacheFile, SQLITE_OPEN_READWRITE);
        exec(db.get(), QStringLiteral("CREATE TABLE %1 (path TEXT, fingerprint BLOB, inode INTEGER, changed INTEGER, "
                                      "tables INTEGER, made INTEGER)")
                           .arg(QLatin1String(kRecordTable)));
        const FileIdentity source = identityOf(jetPath);
        Statement insert(db.get(), QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?)").arg(QLatin1String(kRecordTable)));
        insert.bind(1, canonicalPath(jetPath));
        insert.bind(2, fingerprint);
        insert.bindInt64(3, source.inode);
        insert.bindInt64(4, source.changed);
        insert.bindInt64(5, tableCount(db.get()));
        insert.bindInt64(6, made);
        insert.step();
    } catch (const VbError& e) {
        throw VbError(err::PathFileAccessError, QStringLiteral("The cache file '%1' cannot be written: %2").arg(cacheFile, e.description()));
    }
    // Any later write to the cache file moves its time from this one.
    QFile file(cacheFile);
    if (!file.open(QIODevice::ReadOnly) ||
        !file.setFileTime(QDateTime::fromSecsSinceEpoch(made, Qt::UTC), QFileDevice::FileModificationTime))
        throw VbError(err::PathFileAccessError, QStringLiteral("The cache file '%1' cannot be written: %2").arg(cacheFile, file.errorString()));
}

bool cacheServes(const QString& cacheFile, const QString& jetPath)
{
    const QFileInfo cache(cacheFile);
    if (cache.isSymLink() || !cache.isFile())
        return false;
    try {
        const Handle db(cacheFile, SQLITE_OPEN_READONLY);
        Statement record(db.get(), QStringLiteral("SELECT path, fingerprint, inode, changed, tables, made FROM %1")
                                       .arg(QLatin1String(kRecordTable)));
        if (!record.step() || record.text(0) != canonicalPath(jetPath) || record.int64(4) != tableCount(db.get()))
            return false;
        const FileIdentity source = identityOf(jetPath);
        if ((source.inode != record.int64(2) || source.changed != record.int64(3)) &&
            contentFingerprint(jetPath) != record.value(1).toByteArray())
            return false;
        if (cache.lastModified().toSecsSinceEpoch() != record.int64(5))
            return scalar(db.get(), QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
        return true;
    } catch (const VbError&) {
        return false;
    }
}

} // namespace nelbo::jet
