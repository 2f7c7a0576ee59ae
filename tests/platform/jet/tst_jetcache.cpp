// The cache of imported Jet files: the first open reports its progress to the installed hooks
// and can be stopped without leaving anything behind; the cache keeps to its bound, dropping
// the files used least recently.

#include "testsupport.h"
#include "fixture.h"

#include "platform/jet/connection.h"
#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"
#include "platform/win/errnums.h"
#include "platform/win/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

QString sourceFile()
{
    const QString root = test::sharedTestdata();
    return root.isEmpty() ? QString() : root + QStringLiteral("/jet4/testV2000.mdb");
}

// Every file in the cache folder but the store of links.
QStringList cacheEntries()
{
    QStringList names = QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    names.removeAll(QStringLiteral("links.sqlite"));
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
        return copy;
    }

private slots:
    void init()
    {
        if (sourceFile().isEmpty() || !QFileInfo::exists(sourceFile()))
            QSKIP("The shared Jet test files (../shared/testdata) are not here.");
        emptyCache();
        DeleteSetting(QCoreApplication::applicationName(), QStringLiteral("Cache"));
    }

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
