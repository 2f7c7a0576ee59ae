#include "testsupport.h"

#include "platform/win/dialogresponder.h"
#include "platform/win/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <filesystem>

namespace nelbo::test {

void isolateEnvironment()
{
    static QTemporaryDir home;
    const QString root = home.path();
    for (const char* sub : {"home", "config", "cache", "data", "tmp", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/tmp")));
    setSettingsFolder(root + QStringLiteral("/config/nelbo02"));
    // No test ever waits for a person: dialogs take scripted answers, and one without an answer fails the test.
    DialogResponder::instance().activate(
        [](const QString& text) { QTest::qFail(qPrintable(text), __FILE__, __LINE__); });
}

TempFolder::TempFolder()
{
    QVERIFY2(m_dir.isValid(), "cannot make a temporary folder");
}

QString TempFolder::write(const QString& relative, const QByteArray& content) const
{
    const QString full = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return full;
}

QString copyFolder(const QString& source, const QString& target, bool subfolders)
{
    namespace fs = std::filesystem;
    const fs::path to(QFile::encodeName(target).constData());
    std::error_code error;
    fs::create_directories(to, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(QFile::encodeName(source).constData(), error)) {
        const fs::path name = entry.path().filename();
        if (entry.is_directory()) {
            if (subfolders)
                copyFolder(QFile::decodeName(entry.path().c_str()), QFile::decodeName((to / name).c_str()), true);
        } else {
            fs::copy_file(entry.path(), to / name, fs::copy_options::overwrite_existing, error);
        }
        if (error)
            qWarning("copying %s: %s", entry.path().c_str(), error.message().c_str());
    }
    return target;
}

QString sharedTestdata()
{
    const QString dir = QStringLiteral(NELBO_SHARED_TESTDATA);
    return QFileInfo(dir).isDir() ? dir : QString();
}

QByteArray sharedTestdataMissing()
{
    return "the shared test files written by other programs are not here: no folder " NELBO_SHARED_TESTDATA
           " (../shared/testdata beside the checkout)";
}

QString appDir()
{
    return QStringLiteral(NELBO_APP_DIR);
}

QString mkdiscProgram()
{
    return QStringLiteral(NELBO_MKDISC);
}

QString jetcsvProgram()
{
    return QStringLiteral(NELBO_JETCSV);
}

ProgramRun runProgram(const QString& program, const QStringList& arguments)
{
    ProgramRun run;
    run.command = QStringList(QStringList{program} + arguments).join(QLatin1Char(' '));
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        run.ending = QStringLiteral("could not start: ") + process.errorString();
        return run;
    }
    process.waitForFinished(-1);
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
        run.ending = QStringLiteral("exit code %1").arg(run.exitCode);
    } else {
        run.ending = QStringLiteral("crashed");
    }
    return run;
}

bool preloaded(const char* library)
{
    return qgetenv("LD_PRELOAD").split(' ').contains(library);
}

void passInRunPreloading(const char* library)
{
    const auto joined = [](const QByteArray& list, char separator, const QByteArray& item) {
        return list.isEmpty() ? item : list + separator + item;
    };
    const ScopedEnvironment preload("LD_PRELOAD", joined(qgetenv("LD_PRELOAD"), ' ', library));
    // It comes before the sanitizers' runtime, which must then not insist on being first.
    const ScopedEnvironment sanitizer("ASAN_OPTIONS", joined(qgetenv("ASAN_OPTIONS"), ':', "verify_asan_link_order=0"));
    const QByteArray row = QTest::currentDataTag() ? QByteArray(QTest::currentDataTag()) : QByteArray();
    const QByteArray function = QTest::currentTestFunction();
    const ProgramRun run = runProgram(QCoreApplication::applicationFilePath(),
                                      {QString::fromLocal8Bit(row.isEmpty() ? function : function + ':' + row)});
    bool passes = false;
    for (const QByteArray& line : run.output.split('\n'))
        passes = passes || (line.startsWith("PASS   : ") && line.endsWith("::" + function + '(' + row + ')'));
    if (run.exitCode != 0 || !passes)
        QTest::qFail(qPrintable(run.report()), __FILE__, __LINE__);
}

QString ProgramRun::report() const
{
    return QStringLiteral("%1: %2\n--- its output:\n%3--- its errors:\n%4")
        .arg(command, ending, QString::fromLocal8Bit(output), QString::fromLocal8Bit(errors));
}

QString sampleDisc()
{
    const QString chosen = qEnvironmentVariable("NELBO_DISC");
    const QString root = chosen.isEmpty() ? appDir() : chosen;
    return QFileInfo::exists(root + QStringLiteral("/Nelbo02.txt")) ? root : QString();
}

QString sqliteTwin(const QString& discPath)
{
    const QString disc = sampleDisc();
    return discPath.startsWith(disc) ? appDir() + discPath.mid(disc.size()) : discPath;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool waitUntil(const std::function<bool()>& condition, const char* what)
{
    QElapsedTimer waited;
    waited.start();
    bool noted = false;
    while (!condition()) {
        if (QTest::currentTestFailed())
            return false;
        QTest::qWait(5);
        if (!noted && waited.elapsed() > 60'000) {
            qWarning("still waiting, after a minute, for %s", what);
            noted = true;
        }
    }
    return true;
}

bool waitExposed(QWidget* window)
{
    return waitUntil([window] { return QTest::qWaitForWindowExposed(window, 10); }, "a window on the screen");
}

bool waitActive(QWidget* window)
{
    return waitUntil([window] { return QTest::qWaitForWindowActive(window, 10); }, "the active window");
}

} // namespace nelbo::test
