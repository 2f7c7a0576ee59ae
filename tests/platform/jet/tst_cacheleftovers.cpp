// A run of the program killed (SIGTERM) leaves in the cache folder the partial names that its
// cache files served under: a later start removes those of runs that have ended, never those of
// a run that goes on beside it.

#include "fixture.h"
#include "testsupport.h"

#include "platform/jet/cachebatch.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/sqlitetojet.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace nelbo;

namespace {

// A child reads the Jet files of the folder that this names into the cache, as a start reads
// its dictionaries; with kStaysVariable set it says "ready" once they are in place and stays
// until killed, else it ends.
constexpr char kFolderVariable[] = "NELBO_CACHE_START_FOLDER";
constexpr char kStaysVariable[] = "NELBO_CACHE_START_STAYS";

QStringList jetFilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// The partial names in the cache folder, by the process that each is of.
QMap<qint64, int> partialNamesByProcess()
{
    static const QRegularExpression part(QStringLiteral("\\.sqlite\\.part-(\\d+)-\\d+$"));
    QMap<qint64, int> found;
    for (const QString& name : QDir(jet::cacheFolder()).entryList(QDir::Files | QDir::Hidden))
        if (const QRegularExpressionMatch m = part.match(name); m.hasMatch())
            ++found[m.captured(1).toLongLong()];
    return found;
}

} // namespace

class tst_cacheleftovers : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;

    // Two small Jet files in a folder of their own.
    QString jetFolder(const QString& name)
    {
        const QString folder = m_folder.file(name);
        QDir().mkpath(folder);
        for (const QString& table : {QStringLiteral("Alpha"), QStringLiteral("Beta")}) {
            const QString staged = m_folder.file(name + table + QStringLiteral(".sqlite"));
            test::run(test::createDatabase(staged), {QStringLiteral("create table %1 (Code text(10), Title text(50))").arg(table),
                                                     QStringLiteral("insert into %1 values ('a', 'one')").arg(table)});
            jet::writeJetCopy(staged, folder + QLatin1Char('/') + table + QStringLiteral(".mdb"));
        }
        return folder;
    }

    // A run that reads the folder's files and stays, once they are in place.
    std::unique_ptr<QProcess> startStaying(const QString& folder)
    {
        auto run = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(kFolderVariable), folder);
        environment.insert(QLatin1String(kStaysVariable), QStringLiteral("1"));
        run->setProcessEnvironment(environment);
        run->start(QCoreApplication::applicationFilePath(), {});
        test::waitUntil([&run] { return run->state() == QProcess::NotRunning || run->canReadLine(); }, "a run to say ready");
        return run;
    }

private slots:
    void partialNamesOfEndedRunsGoAtTheNextStart()
    {
        const std::unique_ptr<QProcess> goingOn = startStaying(jetFolder(QStringLiteral("going on")));
        QCOMPARE(goingOn->readLine(), QByteArray("ready\n"));
        const QString killedFolder = jetFolder(QStringLiteral("killed"));
        const std::unique_ptr<QProcess> killed = startStaying(killedFolder);
        QCOMPARE(killed->readLine(), QByteArray("ready\n"));
        const qint64 goingOnId = goingOn->processId(), killedId = killed->processId();
        QCOMPARE(::kill(pid_t(killedId), SIGTERM), 0);
        NELBO_TRY_VERIFY(killed->state() == QProcess::NotRunning);
        QCOMPARE(partialNamesByProcess().value(killedId), 2);
        QCOMPARE(partialNamesByProcess().value(goingOnId), 2);

        // A start that finds the killed run's files in place.
        const test::ScopedEnvironment folder(kFolderVariable, QFile::encodeName(killedFolder));
        const test::ProgramRun start = test::runProgram(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(start.exitCode == 0, qPrintable(start.report()));
        QCOMPARE(partialNamesByProcess().value(killedId), 0);
        QCOMPARE(partialNamesByProcess().value(goingOnId), 2);

        ::kill(pid_t(goingOnId), SIGTERM);
        NELBO_TRY_VERIFY(goingOn->state() == QProcess::NotRunning);
    }
};

// The run that the test starts: reads the folder's Jet files into the cache as a start does;
// one that stays says so once each serves under its own name, the partial one kept.
const test::ChildRun cacheStart(kFolderVariable, [](int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList files = jetFilesIn(qEnvironmentVariable(kFolderVariable));
    jet::prepareJetCaches(files);
    if (!qEnvironmentVariableIsSet(kStaysVariable))
        return 0;
    const auto placed = [&files] {
        for (const QString& file : files)
            if (jet::servedCacheFile(file).isEmpty() || jet::servedCacheFile(file).contains(QLatin1String(".part-")))
                return false;
        return true;
    };
    while (!placed())
        ::usleep(10000);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    while (true)
        ::pause();
});

NELBO_TEST_MAIN(tst_cacheleftovers)
#include "tst_cacheleftovers.moc"
