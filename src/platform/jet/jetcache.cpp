#include "platform/jet/jetcache.h"

#include "platform/jet/cacherecord.h"
#include "platform/jet/checkedfiles.h"
#include "platform/jet/database.h"
#include "platform/jet/jetimport.h"
#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/paths.h"
#include "platform/win/runaside.h"
#include "platform/win/settings.h"
#include "platform/win/targetfile.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>

namespace nelbo::jet {

namespace {

// Raised when the form of the cache files changes, so that older ones are read again.
constexpr int kCacheFormat = 7;
constexpr double kDefaultLimitMb = 2048;
// A larger setting means no bound that matters; beyond it the size in bytes would overflow.
constexpr double kLargestLimitMb = double(1LL << 30);

QString hashOf(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Cache files are "<path key>-<stamp>.sqlite"; an import writes "<cache file>.part-<pid>-<n>".
const QRegularExpression& cacheName()
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{16}-[0-9a-f]{16}\\.sqlite$"));
    return re;
}

const QRegularExpression& partName()
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{16}-[0-9a-f]{16}\\.sqlite\\.part-(\\d+)(-\\d+)?$"));
    return re;
}

bool processGone(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// The last use of a cache file is its access time, which every use sets.
void markUsed(const QString& file)
{
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        f.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileAccessTime);
}

QString newPartName(const QString& file)
{
    static std::atomic<int> counter = 0;
    return file + QStringLiteral(".part-%1-%2").arg(::getpid()).arg(++counter);
}

} // namespace

bool isCacheFileName(const QString& fileName)
{
    return cacheName().match(fileName).hasMatch() || partName().match(fileName).hasMatch();
}

QString cacheFolder()
{
    // Only a folder of the user's own that no one else may write keeps other users' files out
    // of the cache. One of the user's own that others may write is closed to them; one that is
    // another's (or a link) is passed over for a private folder of this run's.
    const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/nelbo02/jet");
    const QFileInfo info(usual);
    if ((!info.exists() && !info.isSymLink()) || IsPrivateFolder(usual))
        return usual;
    if (!info.isSymLink() && info.isDir() && info.ownerId() == ::geteuid() &&
        ::chmod(QFile::encodeName(usual).constData(), 0700) == 0)
        return usual;
    const QString own = UserTempFolder();
    return own.isEmpty() ? usual : own + QStringLiteral("jet");
}

QString makeCacheFolder()
{
    return MakeFolders(cacheFolder());
}

namespace {

// The folder in the private temporary folder that takes the cache files the cache folder
// refuses (its disk full, or read-only); empty where that is the cache folder already.
QString spareCacheFolder()
{
    const QString own = UserTempFolder();
    const QString spare = own.isEmpty() ? QString() : own + QStringLiteral("jet");
    return spare == cacheFolder() ? QString() : spare;
}

// Where cache files are looked for: the cache folder, then the spare one.
QStringList cacheFolders()
{
    QStringList folders{cacheFolder()};
    if (const QString spare = spareCacheFolder(); !spare.isEmpty())
        folders << spare;
    return folders;
}

} // namespace

qint64 cacheLimit()
{
    bool ok = false;
    const double mb = GetSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"), QStringLiteral("JetCacheMB"))
                          .trimmed()
                          .toDouble(&ok);
    const double bounded = !ok || std::isnan(mb) || mb < 0 ? kDefaultLimitMb : std::min(mb, kLargestLimitMb);
    return qint64(bounded * 1024 * 1024);
}

namespace {

// The cache files in use, by how their names begin, each with the number of its users. Trims
// look at it, and remove, under its lock. Never destroyed: a database that a window's state
// still holds closes after the statics of this file are gone.
QMutex& inUseLock = *new QMutex;
QHash<QString, int>& inUse = *new QHash<QString, int>;

QString pathKeyOf(const QString& canonical)
{
    return hashOf(canonical);
}

QString canonicalOf(const QString& jetPath)
{
    const QFileInfo info(jetPath);
    return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
}

} // namespace

CacheFilesInUse::~CacheFilesInUse()
{
    const QMutexLocker lock(&inUseLock);
    for (const QString& key : std::as_const(m_keys))
        if (--inUse[key] <= 0)
            inUse.remove(key);
}

CacheFilesInUse::CacheFilesInUse(CacheFilesInUse&& other) noexcept : m_keys(std::exchange(other.m_keys, {}))
{
}

void CacheFilesInUse::add(const QString& jetPath)
{
    const QString key = pathKeyOf(canonicalOf(jetPath));
    if (m_keys.contains(key))
        return;
    const QMutexLocker lock(&inUseLock);
    ++inUse[key];
    m_keys.append(key);
}

namespace {

// The files of the cache folders, the partial files of imports whose process has ended removed.
QFileInfoList cacheEntriesLeftTidy()
{
    QFileInfoList entries;
    for (const QString& folder : cacheFolders())
        for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            const QRegularExpressionMatch part = partName().match(info.fileName());
            if (!part.hasMatch() || !processGone(part.captured(1).toLongLong()) || !QFile::remove(info.absoluteFilePath()))
                entries.append(info);
        }
    return entries;
}

// Once in a process, before its first use of the cache: the partial files that an earlier run,
// killed, left (its imports, and the names its cache files served under) go.
void removeLeftPartialsOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { cacheEntriesLeftTidy(); });
}

} // namespace

void trimCache(qint64 limit, const QString& keep)
{
    QFileInfoList files;
    qint64 total = 0;
    for (const QFileInfo& info : cacheEntriesLeftTidy()) {
        if (cacheName().match(info.fileName()).hasMatch()) {
            files.append(info);
            total += info.size();
        }
    }
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastRead() != b.lastRead() ? a.lastRead() < b.lastRead() : a.fileName() < b.fileName();
    });
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).absoluteFilePath();
    const QMutexLocker lock(&inUseLock);
    for (const QFileInfo& info : files) {
        if (total <= limit)
            break;
        if (info.absoluteFilePath() == kept || inUse.contains(info.fileName().section(QLatin1Char('-'), 0, 0)))
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            total -= info.size();
    }
}

namespace {

// The damaged cache files this thread has met.
thread_local quint64 damagedCacheFilesMet = 0;

} // namespace

CacheDamageWatch::CacheDamageWatch() : m_before(damagedCacheFilesMet)
{
}

bool CacheDamageWatch::seen() const
{
    return damagedCacheFilesMet != m_before;
}

void dropCacheFilesOf(sqlite3* db)
{
    QStringList folders;
    for (const QString& folder : cacheFolders())
        folders << QFileInfo(folder).absoluteFilePath();
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        const char* name = sqlite3_db_filename(db, schema);
        const QFileInfo file(QString::fromUtf8(name ? name : ""));
        if (file.fileName().isEmpty() || !folders.contains(file.absolutePath()))
            continue;
        if (partName().match(file.fileName()).hasMatch()) {
            // A partial file that served before it took its name: that name goes too.
            QFile::remove(file.absoluteFilePath());
            QFile::remove(file.absoluteFilePath().section(QStringLiteral(".part-"), 0, 0));
            ++damagedCacheFilesMet;
        } else if (cacheName().match(file.fileName()).hasMatch()) {
            QFile::remove(file.absoluteFilePath());
            ++damagedCacheFilesMet;
        }
    }
}

namespace {

// The cache files this process has found sound, by the path they were asked for, with the
// Jet file and the cache file as they were then: while both are as they were, the cache file
// serves without a look inside. Guarded, as connections may open on other threads.
struct Served {
    FileIdentity source;
    FileIdentity cache;
    QString file;
};
QMutex servedLock;
QHash<QString, Served> served;

QString servedBefore(const QString& jetPath)
{
    const QMutexLocker lock(&servedLock);
    const auto it = served.find(jetPath);
    if (it == served.end() || it->source != fileIdentity(jetPath) || it->cache != fileIdentity(it->file, false))
        return {};
    markUsed(it->file);
    it->cache = fileIdentity(it->file, false); // the use moved its change time
    return it->file;
}

QString remember(const QString& jetPath, const QString& file)
{
    const QMutexLocker lock(&servedLock);
    served.insert(jetPath, Served{fileIdentity(jetPath), fileIdentity(file, false), file});
    return file;
}

// Where the cache file of the Jet file goes in the folder, as the file is now.
CacheFilePlan planOf(const QString& jetPath, const QString& folder)
{
    const QFileInfo info(jetPath);
    CacheFilePlan plan;
    plan.jetPath = jetPath;
    plan.canonical = canonicalOf(jetPath);
    plan.pathKey = pathKeyOf(plan.canonical);
    const QString stamp = hashOf(QStringLiteral("%1|%2|%3")
                                     .arg(info.size())
                                     .arg(info.lastModified().toMSecsSinceEpoch())
                                     .arg(kCacheFormat));
    plan.file = QDir(folder).filePath(plan.pathKey + QLatin1Char('-') + stamp + QStringLiteral(".sqlite"));
    return plan;
}

// The planned cache file, opened read-only, when it is sound (and then marked as used).
sqlite3* soundCache(const CacheFilePlan& plan)
{
    sqlite3* sound = openSoundCache(plan.file, plan.jetPath, plan.canonical);
    if (sound)
        markUsed(plan.file);
    return sound;
}

// The sound cache file of the Jet file in either folder, opened read-only; null when none is.
sqlite3* soundCacheAnywhere(const QString& jetPath, QString* file)
{
    for (const QString& folder : cacheFolders()) {
        const CacheFilePlan plan = planOf(jetPath, folder);
        if (sqlite3* sound = soundCache(plan)) {
            *file = plan.file;
            return sound;
        }
    }
    return nullptr;
}

// Clears the way for a new cache file: the one there, damaged or not the file's as it is now,
// goes, the folder is made, and the plan gets the name of the partial file to read into.
void clearTheWay(CacheFilePlan& plan)
{
    QFile::remove(plan.file);
    const QString folder = QFileInfo(plan.file).path();
    const QString unmade = MakeFolders(folder);
    if (!unmade.isEmpty())
        throw cacheWriteError(plan.jetPath, folder, unmade);
    plan.part = newPartName(plan.file);
    QFile::remove(plan.part);
}

// Reads the Jet file into the planned cache file.
QString makeCacheFile(CacheFilePlan plan)
{
    const QString& jetPath = plan.jetPath;
    clearTheWay(plan);
    QByteArray fingerprint;
    try {
        // The fingerprint is taken while the child reads the file. An import that fails or is
        // stopped stops it too, rather than wait for the rest of a large file to be read.
        std::atomic<bool> stopFingerprint{false};
        auto taking = std::async(std::launch::async, contentFingerprint, jetPath, &stopFingerprint);
        const auto stopWhenLeft = qScopeGuard([&stopFingerprint] { stopFingerprint = true; });
        importJetFileGuarded(jetPath, plan.part);
        // What is left waits on the disk (the fingerprint's reads, then the sync of the file and its
        // rename): aside.
        RunAside([&] { fingerprint = taking.get(); });
    } catch (...) {
        QFile::remove(plan.part);
        throw;
    }
    return finishJetCacheFile(plan, fingerprint);
}

// The cache file of the Jet file, checked, or made anew. Where `checked` is given, a cache file
// found sound is left open there (as openJetCache gives it), to save opening it again.
QString jetCacheFileOnce(const QString& jetPath, sqlite3** checked)
{
    removeLeftPartialsOnce();
    QString found;
    if (sqlite3* sound = soundCacheAnywhere(jetPath, &found)) {
        if (checked)
            *checked = sound;
        else
            sqlite3_close_v2(sound);
        return found;
    }
    // What the cache folder cannot take is made in the spare one: the Jet file is read all the
    // same. Where neither can, it is the cache folder that is named.
    try {
        return makeCacheFile(planOf(jetPath, cacheFolder()));
    } catch (const VbError& e) {
        const QString spare = spareCacheFolder();
        if (e.number() != err::PathFileAccessError || spare.isEmpty())
            throw;
        try {
            return makeCacheFile(planOf(jetPath, spare));
        } catch (const VbError& again) {
            if (again.number() != err::PathFileAccessError)
                throw;
        }
        throw;
    }
}

} // namespace

QString jetCacheFile(const QString& jetPath)
{
    const QString before = servedBefore(jetPath);
    return before.isEmpty() ? remember(jetPath, jetCacheFileOnce(jetPath, nullptr)) : before;
}

QString servedCacheFile(const QString& jetPath)
{
    return servedBefore(jetPath);
}

sqlite3* openJetCache(const QString& jetPath, QString* cacheFile)
{
    sqlite3* checked = nullptr;
    *cacheFile = servedBefore(jetPath);
    if (cacheFile->isEmpty())
        *cacheFile = remember(jetPath, jetCacheFileOnce(jetPath, &checked));
    return checked ? checked : openSqliteHandle(*cacheFile, true);
}

std::optional<CacheFilePlan> planJetCacheFile(const QString& jetPath)
{
    if (!servedBefore(jetPath).isEmpty())
        return std::nullopt;
    removeLeftPartialsOnce();
    // Found made from the file at an earlier start, neither having changed since: no need to
    // open it to know.
    for (const QString& folder : cacheFolders()) {
        const QString file = planOf(jetPath, folder).file;
        if (IsOwnFile(file) && servesAsIs(file, jetPath)) {
            markUsed(file);
            remember(jetPath, file);
            return std::nullopt;
        }
    }
    QString found;
    if (sqlite3* sound = soundCacheAnywhere(jetPath, &found)) {
        sqlite3_close_v2(sound);
        recordServing({{found, jetPath}});
        remember(jetPath, found);
        return std::nullopt;
    }
    CacheFilePlan plan = planOf(jetPath, cacheFolder());
    clearTheWay(plan);
    return plan;
}

namespace {

// Gives the partial file, synced, the cache file's name; the partial name stays too when
// `keepPartialName`. The system's error number, 0 when done.
int takeName(const CacheFilePlan& plan, bool keepPartialName)
{
    const QByteArray part = QFile::encodeName(plan.part), file = QFile::encodeName(plan.file);
    if (!keepPartialName)
        return std::rename(part.constData(), file.constData()) == 0 ? 0 : errno;
    // A second name, put over the cache file's in one step; a partial one till then.
    const QByteArray second = QFile::encodeName(newPartName(plan.file));
    if (::link(part.constData(), second.constData()) != 0)
        return errno;
    if (std::rename(second.constData(), file.constData()) != 0) {
        const int error = errno;
        ::unlink(second.constData());
        return error;
    }
    return 0;
}

// Once the cache file has its name: the copies made for earlier versions of its Jet file
// dropped, and the cache kept to its bound.
void tidyAfterPlacing(const CacheFilePlan& plan)
{
    const QDir folder(QFileInfo(plan.file).absolutePath());
    for (const QString& old : folder.entryList({plan.pathKey + QStringLiteral("-*.sqlite")}, QDir::Files))
        if (folder.filePath(old) != plan.file)
            QFile::remove(folder.filePath(old));
    trimCache(cacheLimit(), plan.file);
}

VbError placeError(const CacheFilePlan& plan, int error)
{
    return cacheWriteError(plan.jetPath, QFileInfo(plan.file).absolutePath(), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString finishJetCacheFile(const CacheFilePlan& plan, const QByteArray& fingerprint)
{
    int error = 0;
    try {
        RunAside([&] {
            recordSource(plan.part, plan.jetPath, plan.canonical, fingerprint);
            // Whole on the disk, its record and time included, before it takes its name: what a
            // crash leaves under the name, and what a record of sound files names, is never torn.
            error = SyncFileToDisk(plan.part);
            if (error == 0)
                error = takeName(plan, false);
            if (error != 0)
                return;
            markUsed(plan.file);
            tidyAfterPlacing(plan);
        });
    } catch (...) {
        QFile::remove(plan.part);
        throw;
    }
    if (error != 0) {
        QFile::remove(plan.part);
        throw placeError(plan, error);
    }
    return remember(plan.jetPath, plan.file);
}

void serveJetCacheFile(const CacheFilePlan& plan, const QByteArray& fingerprint)
{
    try {
        recordSource(plan.part, plan.jetPath, plan.canonical, fingerprint);
    } catch (...) {
        QFile::remove(plan.part);
        throw;
    }
    // Its reader read every page of the Jet file into it: it needs no check in this process.
    vouchFor(plan.part);
    remember(plan.jetPath, plan.part);
}

QString placeServedCacheFile(const CacheFilePlan& plan)
{
    int error = SyncFileToDisk(plan.part);
    if (error == 0) {
        // Served under its name from then on: no one is told a name before it is there.
        const QMutexLocker lock(&servedLock);
        error = takeName(plan, true);
        if (error == 0)
            markUsed(plan.file);
        const auto it = served.find(plan.jetPath);
        if (error == 0 && it != served.end() && it->file == plan.part)
            *it = Served{it->source, fileIdentity(plan.file, false), plan.file};
    }
    if (error != 0)
        throw placeError(plan, error);
    tidyAfterPlacing(plan);
    return plan.file;
}

} // namespace nelbo::jet
