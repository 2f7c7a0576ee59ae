// The cache of imported Jet files: the first open reports its progress to the installed hooks
// and can be stopped without leaving anything behind; several files read side by side make the
// caches that reading them one at a time makes; the cache keeps to its bound, dropping
// the files used least recently; a cache file that is damaged, or is not the file's as it is
// now, is made anew, and a cache that cannot be written is named as such; a new cache file is
// whole on the disk before anything trusts it.

#include "testsupport.h"
#include "cachedamage.h"
#include "fixture.h"
#include "mdbtools.h"

#include "platform/jet/cachebatch.h"
#include "platform/jet/cacheplacing.h"
#include "platform/jet/cacherecord.h"
#include "platform/jet/connection.h"
#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/jettable.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/catalog.h"
#include "platform/jet/links.h"
#include "platform/jet/opening.h"
#include "platform/jet/outsidewrites.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlitetojet.h"
#include "platform/win/errnums.h"
#include "platform/win/paths.h"
#include "platform/win/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <csignal>
#include <sqlite3.h>
#include <functional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

QString sourceFile(const char* name = "testV2000.mdb")
{
    const QString root = test::sharedTestdata();
    return root.isEmpty() ? QString() : root + QStringLiteral("/jet4/") + QLatin1String(name);
}

QString firstValue(const QString& jetFile, const QString& sql)
{
    auto conn = Connection::create();
    conn->Open(jetFile, adModeRead);
    auto rs = Recordset::create();
    rs->Open(sql, conn);
    return rs->EOF() ? QStringLiteral("<none>") : rs->text(0);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool servesAsCache(const QString& cacheFile, const QString& jetFile)
{
    sqlite3* db = openSoundCache(cacheFile, jetFile, QFileInfo(jetFile).canonicalFilePath());
    sqlite3_close_v2(db);
    return db != nullptr;
}

// The ways a cache file goes wrong: in its bytes, or by being another file's cache.
enum class Damage { Truncated, Garbled, Zeroed, Emptied, Swapped, SymbolicLink, HardLink };

bool damage(Damage how, const QString& cache, const QString& otherCache)
{
    QByteArray bytes = bytesOf(cache);
    switch (how) {
    case Damage::Truncated:
        return putBytes(cache, bytes.left(bytes.size() / 2));
    case Damage::Garbled:
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 8192; ++i)
            bytes[i] = char(i * 7919 % 251);
        return putBytes(cache, bytes);
    case Damage::Zeroed:
        return putBytes(cache, QByteArray(bytes.size(), 0));
    case Damage::Emptied:
        return putBytes(cache, QByteArray());
    case Damage::Swapped:
        return putBytes(cache, bytesOf(otherCache));
    case Damage::SymbolicLink:
        return QFile::remove(cache) && QFile::link(otherCache, cache);
    case Damage::HardLink:
        return QFile::remove(cache) && ::link(QFile::encodeName(otherCache).constData(), QFile::encodeName(cache).constData()) == 0;
    }
    return false;
}

// Overwrites the page of the cache file that holds the table's rows, and puts the file's times
// back, as damage on the disk leaves them.
bool damagePageOf(const QString& cacheFile, const char* table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(cacheFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    const qint64 page = sqlite3_column_int64(st, 0), pageSize = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    struct stat before {};
    if (!found || page < 2 || ::stat(QFile::encodeName(cacheFile).constData(), &before) != 0)
        return false;
    QByteArray bytes = bytesOf(cacheFile);
    for (qint64 i = (page - 1) * pageSize; i < page * pageSize && i < bytes.size(); ++i)
        bytes[i] = char(i * 7919 % 251);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return putBytes(cacheFile, bytes) && ::utimensat(AT_FDCWD, QFile::encodeName(cacheFile).constData(), times, 0) == 0;
}

// The rows of the table as the layer reads them, a line each; `meanwhile` runs once the rows
// are open, before any is read. `mapped`: read through the system's map of the file, as the
// dictionaries are.
QStringList rowsOf(const QString& jetFile, const QString& table, const std::function<void()>& meanwhile = {},
                   bool mapped = false)
{
    auto conn = Connection::create();
    conn->Open(jetFile, adModeRead);
    if (mapped)
        sqlite3_exec(conn->handle(), "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("select * from ") + table, conn);
    if (meanwhile)
        meanwhile();
    QStringList rows;
    for (; !rs->EOF(); rs->MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            try {
                fields << rs->text(i);
            } catch (const VbError&) {
                // A row that could not be read is not given when asked again either.
                fields << QStringLiteral("asked again: ") + rs->text(i);
            }
        }
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

// How many times `work` opens the file.
int opensOf(const QString& file, const std::function<void()>& work)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, QFile::encodeName(file).constData(), IN_OPEN) < 0)
        return -1;
    work();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < n; at += ssize_t(sizeof(inotify_event)) + reinterpret_cast<inotify_event*>(buffer + at)->len)
            ++opens;
    ::close(fd);
    return opens;
}

// The bytes this process has read from files so far.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = io.readAll();
    const qsizetype at = text.indexOf("rchar:");
    return at < 0 ? 0 : text.mid(at + 6, text.indexOf('\n', at) - at - 6).trimmed().toLongLong();
}

// The tables of a cache file with their rows, as text, leaving out the record of its source
// (which holds the time it was made).
QStringList cacheContent(const QString& cacheFile)
{
    QStringList content;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(cacheFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return {QStringLiteral("cannot be opened")};
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE name <> 'nelbo.source' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        content << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        if (QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).startsWith(QLatin1String("CREATE TABLE")))
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    for (const QString& table : tables) {
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row{table};
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            content << row.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return content;
}

// The error that the work raised (number 0 when none).
struct Raised {
    long number = 0;
    QString description;
};
Raised raisedBy(const std::function<void()>& work)
{
    try {
        work();
    } catch (const VbError& e) {
        return {e.number(), e.description()};
    }
    return {};
}

// Every file in the cache folder but the store of links.
QStringList cacheEntries()
{
    QStringList names = QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("links.sqlite"));
    names.removeAll(QStringLiteral("checked.txt"));
    names.removeAll(QStringLiteral("serving.txt"));
    return names;
}

void emptyCache()
{
    QDir(cacheFolder()).removeRecursively();
}

// Hooks that record what they hear and stop the import at the call numbered `stopAt` (never
// when 0); uninstalled when it goes.
struct RecordingHooks {
    explicit RecordingHooks(int stopAt = 0)
    {
        ImportHooks& h = importHooks();
        h.started = [this](const QString& path) { started << path; };
        h.progress = [this, stopAt](int percent) {
            percents << percent;
            return stopAt == 0 || percents.size() < stopAt;
        };
        h.ended = [this] { ++ended; };
    }
    ~RecordingHooks() { importHooks() = ImportHooks(); }
    QStringList started;
    QList<int> percents;
    int ended = 0;
};

// One line of the log that the sync watch (syncwatch.c) keeps of the files' way to the disk.
struct DiskEvent {
    QByteArray kind;          // change, sync or name
    QByteArray inode;
    QString target;           // the name the file took
    QList<QByteArray> record; // the lines of a text file that took its name
};

QList<DiskEvent> diskEvents(const QString& log)
{
    QList<DiskEvent> events;
    bool inRecord = false;
    for (const QByteArray& line : bytesOf(log).split('\n')) {
        if (inRecord) {
            inRecord = line != "end";
            if (inRecord)
                events.last().record.append(line.mid(2));
            continue;
        }
        const qsizetype space = line.indexOf(' '), colon = line.indexOf(':');
        if (space < 0 || colon < 0)
            continue;
        const qsizetype end = line.indexOf(' ', space + 1);
        events.append({line.left(space), line.mid(colon + 1, end < 0 ? -1 : end - colon - 1),
                       end < 0 ? QString() : QString::fromUtf8(line.mid(end + 1)), {}});
        inRecord = events.last().target.endsWith(QLatin1String(".txt"));
    }
    return events;
}

// What was trusted before it was on the disk whole: each cache file that took its name, and each
// one that a record names, when its last change had not been synced then. Counts the cache
// files placed and the entries of records naming them.
QStringList trustedUnsynced(const QList<DiskEvent>& events, int* placed, int* named)
{
    static const QRegularExpression cacheFileName(QStringLiteral("/[0-9a-f]{16}-[0-9a-f]{16}\\.sqlite$"));
    QHash<QByteArray, bool> synced;
    QStringList faults;
    for (const DiskEvent& event : events) {
        if (event.kind == "change" || event.kind == "sync") {
            synced[event.inode] = event.kind == "sync";
        } else if (cacheFileName.match(event.target).hasMatch()) {
            ++*placed;
            if (!synced.value(event.inode))
                faults << QStringLiteral("put in place unsynced: ") + event.target;
        } else {
            for (const QByteArray& entry : event.record) {
                const QString file = QString::fromUtf8(entry.mid(entry.indexOf('\t') + 1));
                if (!cacheFileName.match(file).hasMatch())
                    continue;
                ++*named;
                if (!synced.value(entry.left(entry.indexOf(' '))))
                    faults << QStringLiteral("named unsynced in %1: %2").arg(event.target, file);
            }
        }
    }
    return faults;
}

// While one lives, every sync of this process waits (under the sync watch, NELBO_TEST_SYNC_HOLD),
// as on a disk busy with another's writes: a start that waited for one would never end, and the
// test's CTest limit would fail it. `mark` notes a moment in the log; "held" marks the hold's start.
class SyncsHeld {
public:
    SyncsHeld() : m_hold(QString::fromLocal8Bit(qgetenv("NELBO_TEST_SYNC_HOLD")))
    {
        mark("held");
        QFile(m_hold).open(QIODevice::WriteOnly);
    }
    ~SyncsHeld() { QFile::remove(m_hold); }
    SyncsHeld(const SyncsHeld&) = delete;
    SyncsHeld& operator=(const SyncsHeld&) = delete;

    static void mark(const QByteArray& moment)
    {
        QFile log(QString::fromLocal8Bit(qgetenv("NELBO_TEST_SYNC_LOG")));
        if (log.open(QIODevice::Append))
            log.write(moment + " 0:0\n");
    }

private:
    QString m_hold;
};

// The events of the log while syncs were held, up to the mark.
QList<DiskEvent> heldUntil(const QList<DiskEvent>& events, const QByteArray& mark)
{
    QList<DiskEvent> held;
    bool holding = false;
    for (const DiskEvent& event : events) {
        if (event.kind == mark)
            break;
        if (holding)
            held.append(event);
        holding = holding || event.kind == "held";
    }
    return held;
}

} // namespace

class tst_jetcache : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;

    // A copy of the shared Jet file under a name of its own, so that it has a cache entry of its own.
    QString copyOfSource(const QString& name)
    {
        const QString copy = m_folder.file(name);
        QFile::remove(copy);
        if (!QFile::copy(sourceFile(), copy))
            return {};
        // The shared files are read-only, and a copy keeps their mode: the tests change theirs.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    // A Jet file of its own whose table "Notes" fills several pages of rows in the cache, one row
    // holding a note of many lines that spans pages of its own.
    QString writeNotesFile(const QString& name)
    {
        const QString staged = m_folder.file(name + QStringLiteral(".sqlite"));
        const QString file = m_folder.file(name);
        QFile::remove(staged);
        QFile::remove(file);
        {
            auto conn = test::createDatabase(staged);
            test::run(conn, {QStringLiteral("create table Notes (Id integer, Code text(50), Note memo)"),
                             QStringLiteral("insert into Notes values (1, 'a code of forty characters, give or take', 'short')")});
            for (int i = 0; i < 9; ++i)
                conn->Execute(QStringLiteral("insert into Notes select Id + %1, Code, Note from Notes").arg(1 << i));
            QStringList lines;
            for (int i = 1; i <= 3000; ++i)
                lines << QStringLiteral("line%1").arg(i);
            conn->Execute(QStringLiteral("insert into Notes values (513, 'long', '%1')").arg(lines.join(QLatin1Char('\n'))));
        }
        writeJetCopy(staged, file);
        return file;
    }

    // Runs the current test function again in a run of its own under the sync watch, which must
    // be loaded from the process's start; it passes when that run passes it.
    void runUnderSyncWatch()
    {
        const test::ScopedEnvironment hold("NELBO_TEST_SYNC_HOLD", QFile::encodeName(m_folder.file(QStringLiteral("hold"))));
        const QString log = m_folder.file(QStringLiteral("disk.log"));
        QFile::remove(log); // another run's
        const test::ScopedEnvironment watch("NELBO_TEST_SYNC_LOG", QFile::encodeName(log));
        test::passInRunPreloading(NELBO_SYNCWATCH_LIBRARY);
    }

private slots:
    void init()
    {
        if (sourceFile().isEmpty() || !QFileInfo::exists(sourceFile()))
            QSKIP(test::sharedTestdataMissing().constData());
        emptyCache();
        DeleteSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"));
    }

    // What a test read side by side is in place before the next one empties the cache.
    void cleanup() { settleCacheFiles(); }

    void firstOpenReportsProgress()
    {
        const QString file = copyOfSource(QStringLiteral("progress.mdb"));
        RecordingHooks hooks;
        auto conn = Connection::create();
        conn->Open(file);
        QCOMPARE(hooks.started, QStringList{file});
        QCOMPARE(hooks.ended, 1);
        QVERIFY(!hooks.percents.isEmpty());
        QCOMPARE(hooks.percents.last(), 100);
        QVERIFY(std::is_sorted(hooks.percents.begin(), hooks.percents.end()));
        // A second open reads the cache: nothing to report.
        conn->Open(file);
        QCOMPARE(hooks.started.size(), 1);
    }

    void stoppedFirstOpenLeavesNoCache()
    {
        const QString file = copyOfSource(QStringLiteral("stopped.mdb"));
        {
            RecordingHooks hooks(1);
            auto conn = Connection::create();
            QVERIFY_VBERROR(conn->Open(file), err::OperationCancelled);
            QCOMPARE(conn->State(), adStateClosed);
            QCOMPARE(hooks.ended, 1);
        }
        QCOMPARE(cacheEntries(), QStringList());
        // Opened again, it is read in full.
        auto conn = Connection::create();
        conn->Open(file);
        QCOMPARE(TableNames(conn).size(), 4);
        QCOMPARE(cacheEntries().size(), 1);
    }

    // The fingerprint taken while a file is read stops with the import: a stopped first open
    // of a large file does not wait for the rest of it to be read.
    void stoppedFirstOpenReadsNoMoreOfTheFile()
    {
        const QString file = copyOfSource(QStringLiteral("large.mdb"));
        QFile grown(file);
        constexpr qint64 kGrowth = qint64(8) << 30; // sparse: takes no room
        QVERIFY(grown.resize(grown.size() + kGrowth));
        const qint64 before = bytesReadSoFar();
        {
            RecordingHooks hooks(1);
            auto conn = Connection::create();
            QVERIFY_VBERROR(conn->Open(file), err::OperationCancelled);
        }
        const qint64 read = bytesReadSoFar() - before;
        QVERIFY2(read < kGrowth / 2, qPrintable(QString::number(read)));
    }

    void failedFirstOpenEndsTheHooks()
    {
        const QString file = m_folder.write(QStringLiteral("damaged.mdb"),
                                            QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21) + QByteArray(8192, 'x'));
        RecordingHooks hooks;
        auto conn = Connection::create();
        QVERIFY_VBERROR(conn->Open(file), err::JetUnspecified);
        QCOMPARE(hooks.ended, hooks.started.size());
        QCOMPARE(cacheEntries(), QStringList());
    }

    // Files opened in the order given (a name opened twice is used again); the setting in
    // units of one cache file; the names whose cache files are left.
    void cacheKeepsToItsBound_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QString>("limitInFiles");
        QTest::addColumn<QStringList>("kept");
        const QStringList abc{"a", "b", "c"};
        QTest::newRow("no setting: a large default") << abc << QString() << abc;
        QTest::newRow("room for all") << abc << "3.5" << abc;
        QTest::newRow("room for two: the oldest goes") << abc << "2.5" << QStringList{"b", "c"};
        QTest::newRow("a use counts, not the import") << QStringList{"a", "b", "a", "c"} << "2.5" << QStringList{"a", "c"};
        QTest::newRow("no room: the newest stays") << abc << "0" << QStringList{"c"};
        QTest::newRow("a setting that is no number: the default") << abc << "lots" << abc;
    }
    void cacheKeepsToItsBound()
    {
        QFETCH(QStringList, opened);
        QFETCH(QString, limitInFiles);
        QFETCH(QStringList, kept);
        // The size of one cache file, to express the bound in.
        const qint64 one = QFileInfo(jetCacheFile(copyOfSource(QStringLiteral("measure.mdb")))).size();
        emptyCache();
        bool isNumber = false;
        const double files = limitInFiles.toDouble(&isNumber);
        if (!limitInFiles.isNull())
            SaveSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"), QStringLiteral("JetCacheMB"),
                        isNumber ? QString::number(files * double(one) / (1024 * 1024), 'f', 9) : limitInFiles);

        QHash<QString, QString> cacheOf;
        for (const QString& name : opened) {
            const QString source = m_folder.file(name + QStringLiteral(".mdb"));
            if (!cacheOf.contains(name))
                QVERIFY(!copyOfSource(name + QStringLiteral(".mdb")).isEmpty());
            cacheOf[name] = jetCacheFile(source);
            QTest::qWait(5); // uses a few milliseconds apart
        }
        QStringList left;
        for (auto it = cacheOf.cbegin(); it != cacheOf.cend(); ++it)
            if (QFileInfo::exists(it.value()))
                left << it.key();
        left.sort();
        QCOMPARE(left, kept);
    }

    // A setting out of reach is bounded, never turning the cache off; one that is no size gives
    // the default.
    void cacheLimitIsBounded_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<qint64>("atLeastMb");
        constexpr qint64 kDefault = 2048;
        QTest::newRow("twenty digits") << "99999999999999999999" << kDefault;
        QTest::newRow("past every double") << "1e400" << kDefault;
        QTest::newRow("infinite") << "inf" << kDefault;
        QTest::newRow("not a number") << "nan" << kDefault;
        QTest::newRow("below nothing") << "-5" << kDefault;
        QTest::newRow("a usual size") << "4096.5" << qint64(4096);
    }
    void cacheLimitIsBounded()
    {
        QFETCH(QString, setting);
        QFETCH(qint64, atLeastMb);
        SaveSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"), QStringLiteral("JetCacheMB"), setting);
        const qint64 limit = cacheLimit();
        QVERIFY2(limit >= atLeastMb * 1024 * 1024, qPrintable(QString::number(limit)));
        const QString file = copyOfSource(QStringLiteral("bounded.mdb"));
        QVERIFY(QFileInfo::exists(jetCacheFile(file)));
    }

    // Whatever the bound, the cache files of an open database and of the file its link reads
    // stay while it is open, and serve a second open as they are; once it is closed they go.
    void filesInUseStayWhateverTheBound()
    {
        const QString holder = copyOfSource(QStringLiteral("holder.mdb"));
        const QString linked = m_folder.file(QStringLiteral("linked.mdb"));
        QFile::remove(linked);
        QVERIFY(QFile::copy(sourceFile("test2V2000.mdb"), linked));
        LinkTableOutside(holder, QStringLiteral("MSP_PROJECTS"), linked);
        SaveSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"), QStringLiteral("JetCacheMB"), QStringLiteral("0"));
        const QString query = QStringLiteral("select count(*) from MSP_PROJECTS");
        const QString rows = firstValue(linked, query);

        auto open = Connection::create();
        open->Open(holder, adModeRead);
        QVERIFY(QFileInfo::exists(jetCacheFile(copyOfSource(QStringLiteral("other.mdb")))));
        const QString holderCache = servedCacheFile(holder), linkedCache = servedCacheFile(linked);
        QVERIFY(!holderCache.isEmpty() && !linkedCache.isEmpty());
        QCOMPARE(firstValue(holder, query), rows);
        QCOMPARE(servedCacheFile(holder), holderCache);

        open->Close();
        QVERIFY(QFileInfo::exists(jetCacheFile(copyOfSource(QStringLiteral("last.mdb")))));
        QVERIFY(!QFileInfo::exists(holderCache) && !QFileInfo::exists(linkedCache));
    }

    // A cache file gone wrong is made anew from the Jet file, which is not blamed: the right
    // rows every time, and the other file's cache is left as it was.
    void wrongCacheFilesAreMadeAnew_data()
    {
        QTest::addColumn<Damage>("how");
        QTest::newRow("truncated") << Damage::Truncated;
        QTest::newRow("garbled") << Damage::Garbled;
        QTest::newRow("zeroed") << Damage::Zeroed;
        QTest::newRow("emptied") << Damage::Emptied;
        QTest::newRow("swapped with another file's cache") << Damage::Swapped;
        QTest::newRow("a symbolic link to another file's cache") << Damage::SymbolicLink;
        QTest::newRow("a hard link to another file's cache") << Damage::HardLink;
    }
    void wrongCacheFilesAreMadeAnew()
    {
        QFETCH(Damage, how);
        const QString file = copyOfSource(QStringLiteral("mine.mdb"));
        const QString other = m_folder.file(QStringLiteral("other.mdb"));
        QFile::remove(other);
        QVERIFY(QFile::copy(sourceFile("test2V2000.mdb"), other));
        const QString cache = jetCacheFile(file);
        const QString otherCache = jetCacheFile(other);
        const QString query = QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'");
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        QVERIFY(damage(how, cache, otherCache));

        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        QCOMPARE(jetCacheFile(file), cache);
        QVERIFY(!QFileInfo(cache).isSymLink());
        QVERIFY(servesAsCache(cache, file));
        QVERIFY(servesAsCache(otherCache, other));
    }

    // A cache file damaged on the disk, its time as it was, is found damaged when it is read
    // (by a query, or by the check of the whole file), dropped and made anew from the Jet file,
    // which is not blamed.
    void damagedCacheWithItsTimePutBackHeals_data()
    {
        QTest::addColumn<bool>("byCheck");
        QTest::newRow("found by a query") << false;
        QTest::newRow("found by the check of the whole file") << true;
    }
    void damagedCacheWithItsTimePutBackHeals()
    {
        QFETCH(bool, byCheck);
        const QString file = copyOfSource(QStringLiteral("healing.mdb"));
        const QString query = QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'");
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        const QString cache = jetCacheFile(file);
        QVERIFY(damagePageOf(cache, "Table1"));
        QString count;
        const auto [number, description] = raisedBy([&] {
            auto conn = Connection::create();
            conn->Open(file, adModeRead);
            if (byCheck)
                CheckIntegrity(*conn);
            auto rs = Recordset::create();
            rs->Open(query, conn);
            count = rs->text(0);
            CheckIntegrity(*conn);
        });
        QVERIFY2(number == 0, qPrintable(description));
        QCOMPARE(count, QStringLiteral("1"));
        QVERIFY(servesAsCache(jetCacheFile(file), file));
    }

    // A page of the cache damaged on the disk with the file's times put back (64 bytes of 0xFF,
    // as a failing disk leaves them) is never read as rows: each page of rows, and of a long
    // note, damaged before the open or while the rows are open, gives the table's own rows or an
    // error naming the file, and the file is read again once, whole.
    void damagedPagesWithTheirTimesPutBackAreNeverRows_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<bool>("mapped");
        QTest::newRow("a page of rows") << QByteArray("leaf") << false << false;
        QTest::newRow("a page of rows, mapped") << QByteArray("leaf") << false << true;
        QTest::newRow("a page of a long note") << QByteArray("overflow") << false << false;
        QTest::newRow("a page of a long note, while open") << QByteArray("overflow") << true << false;
        QTest::newRow("a page of a long note, while open, mapped") << QByteArray("overflow") << true << true;
    }
    void damagedPagesWithTheirTimesPutBackAreNeverRows()
    {
        QFETCH(QByteArray, kind);
        QFETCH(bool, whileOpen);
        QFETCH(bool, mapped);
        const QString file = writeNotesFile(QStringLiteral("pages.mdb"));
        const QStringList whole = rowsOf(file, QStringLiteral("Notes"));
        QCOMPARE(whole.size(), 513);
        test::CacheDamage cache(jetCacheFile(file));
        const QList<qint64> pages = cache.pages(QStringLiteral("Notes"), kind.constData());
        QVERIFY(pages.size() >= 3);
        for (const qint64 page : pages) {
            const QString where = QStringLiteral("page %1: ").arg(page);
            QVERIFY(cache.put());
            QVERIFY(servesAsCache(jetCacheFile(file), file));
            const std::function<void()> damage = [&] { QVERIFY(cache.put(page)); };
            if (!whileOpen)
                damage();
            RecordingHooks hooks;
            QStringList rows;
            const auto [number, description] = raisedBy([&] {
                rows = rowsOf(file, QStringLiteral("Notes"), whileOpen ? damage : std::function<void()>(), mapped);
            });
            if (number == 0)
                QVERIFY2(rows == whole, qPrintable(where + QStringLiteral("rows read wrong without a word")));
            else
                QVERIFY2(description.contains(file), qPrintable(where + description));
            QCOMPARE(rowsOf(file, QStringLiteral("Notes")), whole);
            QVERIFY2(hooks.started.size() <= 1, qPrintable(where + QStringLiteral("read %1 times").arg(hooks.started.size())));
        }
    }

    // The whole of a file is read for its check once, not at every open, while it stays as it
    // was; a change has it read again.
    void wholeFileIsCheckedOncePerChange()
    {
        const QString file = m_folder.file(QStringLiteral("checked.sqlite"));
        QFile::remove(file);
        {
            auto conn = test::createDatabase(file);
            test::run(conn, {QStringLiteral("create table T (Code text(10), Title memo)"),
                             QStringLiteral("insert into T values ('a', '%1')").arg(QString(200000, QLatin1Char('x')))});
            for (int i = 0; i < 4; ++i)
                conn->Execute(QStringLiteral("insert into T select Code, Title from T"));
        }
        const qint64 size = QFileInfo(file).size();
        auto readByCheck = [&] {
            auto conn = Connection::create();
            conn->Open(file, adModeRead);
            const qint64 before = bytesReadSoFar();
            CheckIntegrity(*conn);
            return bytesReadSoFar() - before;
        };
        QVERIFY(readByCheck() >= size / 2);
        QVERIFY(readByCheck() < size / 10);
        {
            auto conn = Connection::create();
            conn->Open(file);
            conn->Execute(QStringLiteral("insert into T values ('b', 'y')"));
        }
        QVERIFY(readByCheck() >= size / 2);
    }

    // Cache files that another user could have written, or that lie in another user's folder,
    // are not served: their rows, forged, are not shown, and the file is read again.
    void cacheFilesOthersCouldWriteAreNotServed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("writable by others") << "o+w";
        QTest::newRow("writable by the group") << "g+w";
        QTest::newRow("owned by another user") << "file of nobody";
        QTest::newRow("in a folder of another user") << "folder of nobody";
    }
    void cacheFilesOthersCouldWriteAreNotServed()
    {
        QFETCH(QString, how);
        const bool toNobody = how.endsWith(QLatin1String("nobody"));
        if (toNobody && ::geteuid() != 0)
            QSKIP((QByteArray(test::skip::needsRoot) + " to give a file to another user").constData());
        const QString file = copyOfSource(QStringLiteral("owned.mdb"));
        const QString query = QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'");
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        const QString cache = jetCacheFile(file);
        const QString usualFolder = cacheFolder();
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(cache).constData(), &before), 0);
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(cache).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "INSERT INTO Table1 (A) VALUES ('ABCDEFG')", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(db);
        }
        const QByteArray name = QFile::encodeName(how == QLatin1String("folder of nobody") ? usualFolder : cache);
        const auto giveBack = qScopeGuard([name] { (void)::chown(name.constData(), 0, 0); });
        if (toNobody)
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        else
            QCOMPARE(::chmod(name.constData(), (before.st_mode & 07777) | (how == QLatin1String("o+w") ? S_IWOTH : S_IWGRP)), 0);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(cache).constData(), times, 0), 0);
        if (how != QLatin1String("folder of nobody"))
            QVERIFY(!servesAsCache(cache, file));
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        QVERIFY(IsPrivateFolder(cacheFolder()));
        QVERIFY(IsOwnFile(jetCacheFile(file)));
    }

    // A cache folder of the user's own that others may write is closed to them.
    void cacheFolderOpenToOthersIsClosed()
    {
        const QString file = copyOfSource(QStringLiteral("closed.mdb"));
        const QString cache = jetCacheFile(file);
        QCOMPARE(::chmod(QFile::encodeName(cacheFolder()).constData(), 0777), 0);
        QCOMPARE(jetCacheFile(file), cache);
        QVERIFY(IsPrivateFolder(cacheFolder()));
    }

    // Jet tables may take the names that SQLite and the cache keep for themselves: each is listed
    // as mdb-tables lists it and reads its own row, and the file's own links still read.
    void tablesNamedAsTheCachesOwnRead()
    {
        const QString other = m_folder.file(QStringLiteral("names/other.mdb"));
        const QString file = m_folder.file(QStringLiteral("names/names.mdb"));
        QDir().mkpath(QFileInfo(file).path());
        {
            JetWriter writer(other);
            writer.addRow(writer.addTable(QStringLiteral("Source"), {{QStringLiteral("Id"), adInteger}}), {QVariantList{99}});
            writer.commit();
        }
        const QStringList names{"Plain", "sqlite_data", "SQLite_Stat1", "sqlite_sequence", "nelbo_source", "nelbo_links",
                                "nelbo_other", "nelbo_rs_1", "nelbo.source"};
        {
            JetWriter writer(file);
            for (qsizetype i = 0; i < names.size(); ++i)
                if (isValidJetName(names[i]))
                    writer.addRow(writer.addTable(names[i], {{QStringLiteral("Id"), adInteger}}), {QVariantList{int(i)}});
            writer.addLink(Link{QStringLiteral("Linked"), QStringLiteral("other.mdb"), QStringLiteral("Source")});
            writer.commit();
        }
        auto conn = Connection::create();
        conn->Open(file, adModeRead);
        QStringList expected;
        for (const QString& name : names)
            if (isValidJetName(name))
                expected << name;
        const QString listed = test::runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
        if (!listed.isEmpty())
            QCOMPARE(listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
        QCOMPARE(TableNames(conn), expected + QStringList{QStringLiteral("Linked")});
        for (qsizetype i = 0; i < names.size(); ++i)
            if (isValidJetName(names[i]))
                QCOMPARE(firstValue(file, QStringLiteral("select Id from [%1]").arg(names[i])), QString::number(i));
        QCOMPARE(firstValue(file, QStringLiteral("select Id from Linked")), QStringLiteral("99"));
        // A recordset's own table hides none of the file's.
        auto grouped = Recordset::create();
        grouped->Open(QStringLiteral("select Id, count(*) from [Plain] group by Id"), conn);
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select Id from [nelbo_rs_1]"), conn);
        QCOMPARE(rs->text(0), QString::number(names.indexOf("nelbo_rs_1")));
    }

    // A Jet file linking into more files than SQLite attaches at once reads every link, the
    // further ones as the first: links named as their tables and renamed ones.
    void linksIntoMoreFilesThanAttachRead()
    {
        const QString folder = m_folder.file(QStringLiteral("many"));
        QDir().mkpath(folder);
        constexpr int kFiles = 14;
        QStringList expected;
        {
            JetWriter holder(folder + QStringLiteral("/holder.mdb"));
            holder.addRow(holder.addTable(QStringLiteral("Own"), {{QStringLiteral("Id"), adInteger}}), {QVariantList{0}});
            for (int i = 1; i <= kFiles; ++i) {
                const QString table = QStringLiteral("T%1").arg(i);
                JetWriter source(folder + QStringLiteral("/source%1.mdb").arg(i));
                source.addRow(source.addTable(table, {{QStringLiteral("Id"), adInteger}, {QStringLiteral("Name"), adVarWChar, 20}}),
                              {QVariantList{i, QStringLiteral("row %1").arg(i)}});
                source.commit();
                const QString name = i % 2 ? table : QStringLiteral("Renamed %1").arg(i);
                holder.addLink(Link{name, QStringLiteral("source%1.mdb").arg(i), table});
                expected << name;
            }
            holder.commit();
        }
        const QString file = folder + QStringLiteral("/holder.mdb");
        auto conn = Connection::create();
        conn->Open(file, adModeRead);
        QCOMPARE(TableNames(conn), QStringList{QStringLiteral("Own")} + expected);
        for (int i = 1; i <= kFiles; ++i) {
            auto rs = Recordset::create();
            rs->Open(QStringLiteral("select Id, Name from [%1]").arg(expected[i - 1]), conn);
            QCOMPARE(rs->text(0), QString::number(i));
            QCOMPARE(rs->text(1), QStringLiteral("row %1").arg(i));
        }
    }

    // A change that keeps the file's size and time is still seen.
    void changeKeepingSizeAndTimeIsSeen()
    {
        const QString file = copyOfSource(QStringLiteral("changed.mdb"));
        QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'")), QStringLiteral("1"));
        const QDateTime modified = QFileInfo(file).lastModified();
        QByteArray bytes = bytesOf(file);
        const qsizetype at = bytes.indexOf("abcdefg");
        QVERIFY(at > 0);
        bytes[at + 6] = 'x';
        QVERIFY(putBytes(file, bytes));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly) && f.setFileTime(modified, QFileDevice::FileModificationTime));
        f.close();
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1 where A = 'ABCDEFX'")), QStringLiteral("1"));
        // Touched alone, with its content as it was, the file keeps its cache.
        const QString cache = jetCacheFile(file);
        const QDateTime made = QFileInfo(cache).lastModified();
        QVERIFY(f.open(QIODevice::ReadOnly) && f.setFileTime(modified, QFileDevice::FileModificationTime));
        QCOMPARE(jetCacheFile(file), cache);
        QCOMPARE(QFileInfo(cache).lastModified(), made);
    }

    // A change of the file's state alone (its permissions) keeps its cache: the content is
    // compared once, and the next check reads nothing of the file.
    void changeOfStateAloneIsTakenIn()
    {
        const QString file = copyOfSource(QStringLiteral("state.mdb"));
        const QString cache = jetCacheFile(file);
        const QDateTime made = QFileInfo(cache).lastModified();
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
        QCOMPARE(opensOf(file, [&] { QVERIFY(servesAsCache(cache, file)); }), 1);
        QCOMPARE(opensOf(file, [&] { QVERIFY(servesAsCache(cache, file)); }), 0);
        QCOMPARE(QFileInfo(cache).lastModified(), made);
        QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
    }

    // A copy that the cache folder cannot take is made in the private temporary folder; one that
    // neither can take is named as such, with the cache folder and the system's reason, and the
    // Jet file is not called damaged. A limit on the size of files stands for a full disk, a file
    // where a folder belongs for a folder that cannot be made.
    void cacheThatCannotBeWrittenIsNamed_data()
    {
        QTest::addColumn<bool>("fileSizeLimit");
        QTest::addColumn<bool>("spareBlocked");
        QTest::addColumn<int>("reason"); // 0: the copy is made in the spare folder
        QTest::newRow("no room for the copy anywhere") << true << false << EFBIG;
        QTest::newRow("the cache folder cannot be made") << false << false << 0;
        QTest::newRow("neither folder can be made") << false << true << ENOTDIR;
    }
    void cacheThatCannotBeWrittenIsNamed()
    {
        QFETCH(bool, fileSizeLimit);
        QFETCH(bool, spareBlocked);
        QFETCH(int, reason);
        const QString file = copyOfSource(QStringLiteral("nospace.mdb"));
        const QString blocker = QFileInfo(cacheFolder()).path();
        const QString spare = UserTempFolder() + QStringLiteral("jet");
        QDir(spare).removeRecursively();
        if (!fileSizeLimit) {
            QVERIFY(QDir(blocker).removeRecursively());
            QVERIFY(putBytes(blocker, "a file, not a folder"));
            if (spareBlocked)
                QVERIFY(putBytes(spare, "a file, not a folder"));
        }
        const auto unblock = [&] {
            if (!fileSizeLimit)
                QFile::remove(blocker);
            if (spareBlocked)
                QFile::remove(spare);
            QDir(spare).removeRecursively();
        };
        const auto unblockWhenLeft = qScopeGuard(unblock);
        rlimit before{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 4096;
        if (fileSizeLimit)
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        QString cache;
        const auto [number, description] = raisedBy([&] { cache = jetCacheFile(file); });
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previous);
        if (reason == 0) {
            QVERIFY2(number == 0, qPrintable(description));
            QCOMPARE(QFileInfo(cache).path(), spare);
            QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
            QCOMPARE(servedCacheFile(file), cache);
            return;
        }
        QCOMPARE(number, long(err::PathFileAccessError));
        QVERIFY2(description.contains(file) && description.contains(cacheFolder()) &&
                     description.contains(QString::fromLocal8Bit(std::strerror(reason))) && !description.contains(QLatin1String("damaged")),
                 qPrintable(description));
        QVERIFY(QDir(spare).isEmpty());
        unblock();
        QCOMPARE(cacheEntries(), QStringList());
        QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
    }

    // Files read side by side into the cache, by two readers: each gets the cache that reading
    // it alone gives, and is then served without being read again; a damaged one among them gets
    // none, the reader going on with the next, and its first open names it as before. The hooks hear of the whole as of one import.
    void sideBySideReadingMakesTheSameCaches()
    {
        QStringList files;
        for (int i = 0; i < 7; ++i) {
            const QString file = m_folder.file(QStringLiteral("side%1.mdb").arg(i));
            QFile::remove(file);
            QVERIFY(QFile::copy(sourceFile(i % 2 ? "test2V2000.mdb" : "testV2000.mdb"), file));
            files << file;
        }
        QHash<QString, QStringList> alone;
        for (const QString& file : files)
            alone.insert(file, cacheContent(jetCacheFile(file)));
        emptyCache();
        // Whole but for its pages after the first, which its reader fails on; the largest file,
        // so that its reader meets it first.
        QByteArray garbled = bytesOf(sourceFile()) + QByteArray(4096, 0);
        for (qsizetype i = 4096; i < garbled.size(); ++i)
            garbled[i] = char(i * 7919 % 251);
        const QString damaged = m_folder.write(QStringLiteral("sidedamaged.mdb"), garbled);
        const QString notJet = m_folder.write(QStringLiteral("sidetext.mdb"), "not a database");
        {
            RecordingHooks hooks;
            prepareJetCaches(QStringList(files) << damaged << notJet, 2);
            QCOMPARE(hooks.started.size(), 1);
            QCOMPARE(hooks.ended, 1);
        }
        settleCacheFiles();
        QCOMPARE(cacheEntries().size(), files.size());
        RecordingHooks hooks;
        for (const QString& file : files)
            QCOMPARE(cacheContent(jetCacheFile(file)), alone.value(file));
        QCOMPARE(hooks.started, QStringList());
        const auto [number, description] = raisedBy([&] { jetCacheFile(damaged); });
        QCOMPARE(number, long(err::JetUnspecified));
        QVERIFY2(description.contains(damaged), qPrintable(description));
        QCOMPARE(hooks.started, QStringList{damaged});
    }

    // What side-by-side reading makes is recorded as whole once it is on the disk: the first open
    // of each file does not read its cache through for the check.
    void sideBySideReadingVouchesForWhatItMakes()
    {
        const QStringList files{copyOfSource(QStringLiteral("checkside0.mdb")), copyOfSource(QStringLiteral("checkside1.mdb"))};
        prepareJetCaches(files, 2);
        for (const QString& file : files) {
            auto conn = Connection::create();
            conn->Open(file, adModeRead);
            const qint64 size = QFileInfo(jetCacheFile(file)).size();
            const qint64 before = bytesReadSoFar();
            CheckIntegrity(*conn);
            const qint64 read = bytesReadSoFar() - before;
            QVERIFY2(read < size / 4, qPrintable(QStringLiteral("%1 of %2 bytes read").arg(read).arg(size)));
        }
    }

    // A later start finds the cache files that an earlier one made, or found sound, without
    // reading them, while neither they nor their Jet files changed.
    void laterStartsKnowTheirCacheFilesUnread()
    {
        const QString file = copyOfSource(QStringLiteral("later.mdb"));
        prepareJetCaches({file});
        settleCacheFiles();
        const QString cache = jetCacheFile(file);
        // A new start: the cache file not served yet in this process (its change time moved).
        auto startRead = [&] {
            if (::chmod(QFile::encodeName(cache).constData(), 0600) != 0)
                return qint64(-1);
            const qint64 before = bytesReadSoFar();
            prepareJetCaches({file});
            return bytesReadSoFar() - before;
        };
        const qint64 unread = startRead();
        // Without the record of what earlier starts found, it is looked into.
        QVERIFY(QFile::remove(cacheFolder() + QStringLiteral("/serving.txt")));
        const qint64 lookedInto = startRead();
        // Its pages: the header, the schema and the record of the Jet file it was made from.
        QVERIFY2(unread >= 0 && lookedInto - unread >= 2 * 4096,
                 qPrintable(QStringLiteral("%1 bytes read, then %2").arg(unread).arg(lookedInto)));
        QCOMPARE(startRead(), unread);
        // A change of the Jet file is looked into, and the file served as before.
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0640) == 0);
        QVERIFY(startRead() > unread);
        QCOMPARE(jetCacheFile(file), cache);
        QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
    }

    // A stop ends the side-by-side reading without partial files; what it did not make is read
    // when it is first opened.
    void stoppedSideBySideReadingLeavesNoPartialFiles()
    {
        QStringList files;
        for (int i = 0; i < 12; ++i)
            files << copyOfSource(QStringLiteral("stop%1.mdb").arg(i));
        {
            RecordingHooks hooks(1);
            prepareJetCaches(files);
            QCOMPARE(hooks.ended, 1);
        }
        QVERIFY(cacheEntries().size() < files.size());
        for (const QString& entry : cacheEntries())
            QVERIFY2(entry.endsWith(QLatin1String(".sqlite")), qPrintable(entry));
        for (const QString& file : files)
            QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
        QCOMPARE(cacheEntries().size(), files.size());
    }

    // Nothing trusts a new cache file before it is whole on the disk: it takes its name only once
    // its last write is synced, and records of sound files name it only after that, so that a
    // crash or a power loss costs at worst a file read again, never a torn one taken as sound.
    // The order is read from the log of the disk calls of a run of its own, readers included.
    void newCacheFilesAreOnTheDiskBeforeAnythingTrustsThem()
    {
        const QString log = QString::fromLocal8Bit(qgetenv("NELBO_TEST_SYNC_LOG"));
        if (log.isEmpty()) {
            runUnderSyncWatch();
            return;
        }
        const QStringList batch{copyOfSource(QStringLiteral("durable0.mdb")), copyOfSource(QStringLiteral("durable1.mdb")),
                                copyOfSource(QStringLiteral("durable2.mdb"))};
        prepareJetCaches(batch, 2);
        const QString alone = copyOfSource(QStringLiteral("durable3.mdb"));
        QCOMPARE(firstValue(alone, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
        settleCacheFiles(); // the batch's files are put in place on a thread of their own
        int placed = 0, named = 0;
        const QStringList faults = trustedUnsynced(diskEvents(log), &placed, &named);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(placed, batch.size() + 1);
        QVERIFY2(named >= batch.size(), qPrintable(QString::number(named)));
    }

    // A start does not wait for its new cache files to reach the disk: while every sync waits,
    // as on a disk busy with another's writes, the files read side by side serve at once; they
    // take their names, and records name them, once their syncs are through.
    void aStartDoesNotWaitForItsCacheFilesToReachTheDisk()
    {
        const QString log = QString::fromLocal8Bit(qgetenv("NELBO_TEST_SYNC_LOG"));
        if (log.isEmpty()) {
            runUnderSyncWatch();
            return;
        }
        const QStringList batch{copyOfSource(QStringLiteral("busy0.mdb")), copyOfSource(QStringLiteral("busy1.mdb")),
                                copyOfSource(QStringLiteral("busy2.mdb"))};
        {
            const SyncsHeld held;
            prepareJetCaches(batch, 2);
            for (const QString& file : batch)
                QCOMPARE(firstValue(file, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
            SyncsHeld::mark("served");
        }
        settleCacheFiles();
        const QList<DiskEvent> events = diskEvents(log);
        static const QRegularExpression cacheFileName(QStringLiteral("/[0-9a-f]{16}-[0-9a-f]{16}\\.sqlite$"));
        QSet<QByteArray> cacheFiles;
        for (const DiskEvent& event : events)
            if (event.kind == "name" && cacheFileName.match(event.target).hasMatch())
                cacheFiles.insert(event.inode);
        for (const DiskEvent& event : heldUntil(events, "served"))
            QVERIFY2(event.kind != "sync" || !cacheFiles.contains(event.inode), "a cache file was synced before the start went on");
        int placed = 0, named = 0;
        const QStringList faults = trustedUnsynced(events, &placed, &named);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(placed, batch.size());
        QVERIFY2(named >= batch.size(), qPrintable(QString::number(named)));
        QCOMPARE(cacheEntries().size(), batch.size());
    }

    // The links that a first start makes outside their Jet holders, and the store that keeps
    // them, wait on no sync: the store is a cache that any start can make again.
    void aFirstStartsLinksWaitOnNoSync()
    {
        const QString log = QString::fromLocal8Bit(qgetenv("NELBO_TEST_SYNC_LOG"));
        if (log.isEmpty()) {
            runUnderSyncWatch();
            return;
        }
        const QString holder = copyOfSource(QStringLiteral("linkholder.mdb"));
        const QString source = m_folder.file(QStringLiteral("linksource.mdb"));
        QFile::remove(source);
        QVERIFY(QFile::copy(sourceFile("test2V2000.mdb"), source));
        const QString query = QStringLiteral("select count(*) from MSP_PROJECTS");
        QCOMPARE(firstValue(source, query), QStringLiteral("1"));
        QCOMPARE(firstValue(holder, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
        settleCacheFiles(); // the cache files' own syncs come before
        SyncsHeld::mark("linking");
        {
            LinkStoreBatch batch;
            LinkTableOutside(holder, QStringLiteral("MSP_PROJECTS"), source);
            batch.commit();
        }
        SyncsHeld::mark("linked");
        QCOMPARE(firstValue(holder, query), QStringLiteral("1"));
        int syncs = 0;
        bool linking = false;
        for (const DiskEvent& event : diskEvents(log)) {
            if (event.kind == "linked")
                break;
            linking = linking || event.kind == "linking";
            syncs += linking && event.kind == "sync";
        }
        QVERIFY2(syncs == 0, qPrintable(QStringLiteral("%1 syncs").arg(syncs)));
    }

    void partialFilesOfEndedImportsGo()
    {
        QDir().mkpath(cacheFolder());
        const QString stem = cacheFolder() + QStringLiteral("/0123456789abcdef-0123456789abcdef.sqlite.part-");
        // No process has a number this high; this test's own process is alive.
        const QString ended = m_folder.write(QStringLiteral("x"), "half"), orphan = stem + QStringLiteral("999999999-1"),
                      live = stem + QString::number(::getpid()) + QStringLiteral("-1");
        QVERIFY(QFile::copy(ended, orphan));
        QVERIFY(QFile::copy(ended, live));
        trimCache(cacheLimit());
        QVERIFY(!QFileInfo::exists(orphan));
        QVERIFY(QFileInfo::exists(live));
    }
};

NELBO_TEST_MAIN(tst_jetcache)
#include "tst_jetcache.moc"
