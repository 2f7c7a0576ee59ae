// The cache of imported Jet files: the first open reports its progress to the installed hooks
// and can be stopped without leaving anything behind; the cache keeps to its bound, dropping the
// files used least recently but for those in use; a change of the Jet file is seen; a cache that
// cannot be written is named as such.

#include "cachefixture.h"
#include "fixture.h"
#include "mdbtools.h"

#include "platform/jet/catalog.h"
#include "platform/jet/cacheplacing.h"
#include "platform/jet/jettable.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/links.h"
#include "platform/jet/outsidewrites.h"
#include "platform/win/errnums.h"
#include "platform/win/paths.h"

#include <QHash>
#include <QScopeGuard>
#include <csignal>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace nelbo;
using namespace nelbo::jet;
using namespace nelbo::test;

namespace {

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

} // namespace

class tst_jetcache : public QObject {
    Q_OBJECT

    TempFolder m_folder;

private slots:
    void init()
    {
        if (sourceFile().isEmpty() || !QFileInfo::exists(sourceFile()))
            QSKIP(test::sharedTestdataMissing().constData());
        resetCache();
    }

    // What a test read side by side is in place before the next one empties the cache.
    void cleanup() { settleCacheFiles(); }

    void firstOpenReportsProgress()
    {
        const QString file = copyOfSource(m_folder, QStringLiteral("progress.mdb"));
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
        const QString file = copyOfSource(m_folder, QStringLiteral("stopped.mdb"));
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
        const QString file = copyOfSource(m_folder, QStringLiteral("large.mdb"));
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
        const qint64 one = QFileInfo(jetCacheFile(copyOfSource(m_folder, QStringLiteral("measure.mdb")))).size();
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
                QVERIFY(!copyOfSource(m_folder, name + QStringLiteral(".mdb")).isEmpty());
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
        const QString file = copyOfSource(m_folder, QStringLiteral("bounded.mdb"));
        QVERIFY(QFileInfo::exists(jetCacheFile(file)));
    }

    // Whatever the bound, the cache files of an open database and of the file its link reads
    // stay while it is open, and serve a second open as they are; once it is closed they go.
    void filesInUseStayWhateverTheBound()
    {
        const QString holder = copyOfSource(m_folder, QStringLiteral("holder.mdb"));
        const QString linked = m_folder.file(QStringLiteral("linked.mdb"));
        QFile::remove(linked);
        QVERIFY(QFile::copy(sourceFile("test2V2000.mdb"), linked));
        LinkTableOutside(holder, QStringLiteral("MSP_PROJECTS"), linked);
        SaveSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"), QStringLiteral("JetCacheMB"), QStringLiteral("0"));
        const QString query = QStringLiteral("select count(*) from MSP_PROJECTS");
        const QString rows = firstValue(linked, query);

        auto open = Connection::create();
        open->Open(holder, adModeRead);
        QVERIFY(QFileInfo::exists(jetCacheFile(copyOfSource(m_folder, QStringLiteral("other.mdb")))));
        const QString holderCache = servedCacheFile(holder), linkedCache = servedCacheFile(linked);
        QVERIFY(!holderCache.isEmpty() && !linkedCache.isEmpty());
        QCOMPARE(firstValue(holder, query), rows);
        QCOMPARE(servedCacheFile(holder), holderCache);

        open->Close();
        QVERIFY(QFileInfo::exists(jetCacheFile(copyOfSource(m_folder, QStringLiteral("last.mdb")))));
        QVERIFY(!QFileInfo::exists(holderCache) && !QFileInfo::exists(linkedCache));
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
        const QString file = copyOfSource(m_folder, QStringLiteral("changed.mdb"));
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
        const QString file = copyOfSource(m_folder, QStringLiteral("state.mdb"));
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
        const QString file = copyOfSource(m_folder, QStringLiteral("nospace.mdb"));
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
