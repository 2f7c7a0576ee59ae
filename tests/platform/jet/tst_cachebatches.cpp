// Jet files read side by side into the cache (as a start reads its dictionaries): the caches
// that reading them one at a time makes, vouched for once on the disk; a new cache file whole on
// the disk before anything trusts it, without a start waiting for its syncs.

#include "cachefixture.h"
#include "platform/jet/cachebatch.h"
#include "platform/jet/cacheplacing.h"
#include "platform/jet/links.h"
#include "platform/jet/outsidewrites.h"
#include "platform/win/errnums.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace nelbo;
using namespace nelbo::jet;
using namespace nelbo::test;

namespace {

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

class tst_cachebatches : public QObject {
    Q_OBJECT

    TempFolder m_folder;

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
        resetCache();
    }

    // What a test read side by side is in place before the next one empties the cache.
    void cleanup() { settleCacheFiles(); }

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
        const QStringList files{copyOfSource(m_folder, QStringLiteral("checkside0.mdb")), copyOfSource(m_folder, QStringLiteral("checkside1.mdb"))};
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
        const QString file = copyOfSource(m_folder, QStringLiteral("later.mdb"));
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
            files << copyOfSource(m_folder, QStringLiteral("stop%1.mdb").arg(i));
        {
            RecordingHooks hooks;
            std::atomic<bool> stopAsked = false;
            importHooks().progress = [&stopAsked](int) {
                stopAsked = true;
                return false;
            };
            // Each reader's first file served holds the reader until the stop, however late a
            // loaded machine brings it: the two make at most two files.
            prepareJetCaches(files, 2, [&stopAsked](const QString&) {
                while (!stopAsked)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            QCOMPARE(hooks.ended, 1);
        }
        settleCacheFiles(); // what served is put in place, its partial name dropped
        QVERIFY(cacheEntries().size() <= 2);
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
        const QStringList batch{copyOfSource(m_folder, QStringLiteral("durable0.mdb")), copyOfSource(m_folder, QStringLiteral("durable1.mdb")),
                                copyOfSource(m_folder, QStringLiteral("durable2.mdb"))};
        prepareJetCaches(batch, 2);
        const QString alone = copyOfSource(m_folder, QStringLiteral("durable3.mdb"));
        QCOMPARE(firstValue(alone, QStringLiteral("select count(*) from Table1")), QStringLiteral("2"));
        settleCacheFiles(); // the batch's files are put in place on a thread of their own
        int placed = 0, named = 0;
        const QStringList faults = trustedUnsynced(diskEvents(log), &placed, &named);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(placed, batch.size() + 1);
        QVERIFY2(named >= batch.size(), qPrintable(QString::number(named)));
    }

    // The log of the disk calls keeps each record whole, whatever another thread logs meanwhile:
    // a line of its among the record's lines would be lost to the events, and a sync lost so
    // would make a file put in place after it look unsynced.
    void theDiskLogKeepsEachRecordWhole()
    {
        const QString log = QString::fromLocal8Bit(qgetenv("NELBO_TEST_SYNC_LOG"));
        if (log.isEmpty()) {
            runUnderSyncWatch();
            return;
        }
        QByteArray lines;
        for (int i = 0; i < 2000; ++i)
            lines += "line " + QByteArray::number(i) + '\n';
        const QByteArray record = QFile::encodeName(m_folder.file(QStringLiteral("record.txt")));
        const QString next = m_folder.file(QStringLiteral("record.new"));
        const int synced = ::open(QFile::encodeName(m_folder.file(QStringLiteral("synced"))).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        struct stat syncedFile {};
        QVERIFY(synced >= 0 && ::fstat(synced, &syncedFile) == 0);
        std::atomic<bool> naming = true;
        int syncs = 0;
        std::thread syncing([&] {
            while (naming)
                syncs += ::fdatasync(synced) == 0;
        });
        constexpr int records = 20;
        for (int i = 0; i < records; ++i) {
            m_folder.write(QStringLiteral("record.new"), lines);
            std::rename(QFile::encodeName(next).constData(), record.constData());
        }
        naming = false;
        syncing.join();
        ::close(synced);
        int syncsLogged = 0, recordsWhole = 0;
        for (const DiskEvent& event : diskEvents(log)) {
            syncsLogged += event.kind == "sync" && event.inode == QByteArray::number(qulonglong(syncedFile.st_ino));
            recordsWhole += event.kind == "name" && event.record == lines.trimmed().split('\n');
        }
        QCOMPARE(syncsLogged, syncs);
        QCOMPARE(recordsWhole, records);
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
        const QStringList batch{copyOfSource(m_folder, QStringLiteral("busy0.mdb")), copyOfSource(m_folder, QStringLiteral("busy1.mdb")),
                                copyOfSource(m_folder, QStringLiteral("busy2.mdb"))};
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
        const QString holder = copyOfSource(m_folder, QStringLiteral("linkholder.mdb"));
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
};

NELBO_TEST_MAIN(tst_cachebatches)
#include "tst_cachebatches.moc"
