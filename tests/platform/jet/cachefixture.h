#pragma once
// What the tests of the Jet cache share: the shared Jet files, copied under names of their own so
// that each copy has a cache file of its own; reading a value through the layer; the cache
// folder's files; the errors raised; the import hooks heard.

#include "testsupport.h"

#include "platform/jet/connection.h"
#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/cacherecord.h"
#include "platform/jet/opening.h"
#include "platform/jet/recordset.h"
#include "platform/win/settings.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <functional>
#include <sqlite3.h>

namespace nelbo::test {

// A shared Jet file written by another program; empty where those files are absent.
inline QString sourceFile(const char* name = "testV2000.mdb")
{
    const QString root = sharedTestdata();
    return root.isEmpty() ? QString() : root + QStringLiteral("/jet4/") + QLatin1String(name);
}

// The first value that the query gives on the Jet file, or "<none>".
inline QString firstValue(const QString& jetFile, const QString& sql)
{
    auto conn = jet::Connection::create();
    conn->Open(jetFile, jet::adModeRead);
    auto rs = jet::Recordset::create();
    rs->Open(sql, conn);
    return rs->EOF() ? QStringLiteral("<none>") : rs->text(0);
}

inline QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline bool servesAsCache(const QString& cacheFile, const QString& jetFile)
{
    sqlite3* db = jet::openSoundCache(cacheFile, jetFile, QFileInfo(jetFile).canonicalFilePath());
    sqlite3_close_v2(db);
    return db != nullptr;
}

// The bytes this process has read from files so far.
inline qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = io.readAll();
    const qsizetype at = text.indexOf("rchar:");
    return at < 0 ? 0 : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

// The error that the work raised (number 0 when none).
struct Raised {
    long number = 0;
    QString description;
};

inline Raised raisedBy(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VbError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

// Every file in the cache folder but the store of links.
inline QStringList cacheEntries()
{
    QStringList names = QDir(jet::cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("links.sqlite"));
    names.removeAll(QStringLiteral("checked.txt"));
    names.removeAll(QStringLiteral("serving.txt"));
    return names;
}

inline void emptyCache()
{
    QDir(jet::cacheFolder()).removeRecursively();
}

// Hooks that record what they hear and stop the import at the call numbered `stopAt` (never
// when 0); uninstalled when it goes.
struct RecordingHooks {
    explicit RecordingHooks(int stopAt = 0)
    {
        jet::ImportHooks& h = jet::importHooks();
        h.started = [this](const QString& path) { started << path; };
        h.progress = [this, stopAt](int percent) {
            percents << percent;
            return stopAt == 0 || percents.size() < stopAt;
        };
        h.ended = [this] { ++ended; };
    }
    ~RecordingHooks() { jet::importHooks() = jet::ImportHooks(); }
    QStringList started;
    QList<int> percents;
    int ended = 0;
};

// A copy of the shared Jet file in `folder` under a name of its own, so that it has a cache
// entry of its own.
inline QString copyOfSource(const TempFolder& folder, const QString& name)
{
    const QString copy = folder.file(name);
    QFile::remove(copy);
    if (!QFile::copy(sourceFile(), copy))
        return {};
    // The shared files are read-only, and a copy keeps their mode: the tests change theirs.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// Before each test: an empty cache with the default bound.
inline void resetCache()
{
    emptyCache();
    DeleteSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"));
}

} // namespace nelbo::test
