/*
 * Gives every test program a private environment and the helpers its tests share.
 * isolateEnvironment points the home, XDG and temporary folders at one temporary folder that lasts
 * as long as the process; testmain.cpp calls it before the QApplication exists. runProgram runs a
 * child to its end and collects its output, passing that output on to standard error once the wait
 * passes a minute. passInRunPreloading uses runProgram to run the current test function again, in
 * its own run with a library preloaded, marked by preloadRunVariable. preloadRunHasItsLibrary
 * checks that mark in the child. waitUntil and its wrappers run the events until a condition holds
 * or the test fails.
 */
#include "testsupport.h"

#include "platform/win/dialogresponder.h"
#include "platform/win/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>

namespace nelbo::test {

namespace {

// Qt reads a platform's options as Latin-1 and splits them at colons: the screen's file goes to it
// as a copy in the private folder, by a path that holds neither, wherever the checkout lies.
void useTestScreen(const QString& root)
{
    // Without the variable, QT_QPA_PLATFORM stays whatever the environment already set.
    const QString screen = qEnvironmentVariable("NELBO_TEST_SCREEN");
    if (screen.isEmpty())
        return;
    const QString copy = root + QStringLiteral("/screen.json");
    if (!QFile::copy(screen, copy))
        qFatal("The test screen %s cannot be copied to %s", qPrintable(screen), qPrintable(copy));
    const QByteArray path = QFile::encodeName(copy);
    // encodeName gives the local 8-bit bytes, so any byte from 0x80 up is a letter outside ASCII;
    // qFatal ends the whole process, not just the test.
    for (const char c : path)
        if (uchar(c) >= 0x80 || c == ':')
            qFatal("The private folder %s holds a colon or letters outside ASCII, which Qt cannot take in a platform's "
                   "options: set TMPDIR to another folder",
                   qPrintable(root));
    // Set in the environment, it reaches every program the tests start as well as this
    // QApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path);
}

} // namespace

void isolateEnvironment()
{
    // Static, so a second call reuses the same folder, and the folder is removed only when the
    // process exits.
    static QTemporaryDir home;
    const QString root = home.path();
    for (const char* sub : {"home", "config", "cache", "data", "tmp", "runtime"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // Owner only (0700), the permissions the XDG rules ask of a runtime folder.
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    qputenv("TMPDIR", QFile::encodeName(root + QStringLiteral("/tmp")));
    setSettingsFolder(root + QStringLiteral("/config/nelbo02"));
    useTestScreen(root);
    // No test ever waits for a person: dialogs take scripted answers, and one without an answer fails the test.
    DialogResponder::instance().activate(
        [](const QString& text) { QTest::qFail(qPrintable(text), __FILE__, __LINE__); });
}

TempFolder::TempFolder()
{
    // QVERIFY2 returns from the constructor when it fails: the object still exists, the test is
    // marked failed, and path() is then not a usable folder.
    QVERIFY2(m_dir.isValid(), "cannot make a temporary folder");
}

QString TempFolder::write(const QString& relative, const QByteArray& content) const
{
    const QString full = m_dir.filePath(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    // The path is given even when the file could not be opened, in which case nothing was written.
    return full;
}

QString copyFolder(const QString& source, const QString& target, bool subfolders)
{
    namespace fs = std::filesystem;
    const fs::path to(QFile::encodeName(target).constData());
    std::error_code error;
    // The error_code overloads never throw: a failure shows up only in `error`, which the iterator
    // below sets afresh.
    fs::create_directories(to, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(QFile::encodeName(source).constData(), error)) {
        const fs::path name = entry.path().filename();
        if (entry.is_directory()) {
            if (subfolders)
                copyFolder(QFile::decodeName(entry.path().c_str()), QFile::decodeName((to / name).c_str()), true);
        } else {
            // A file of the same name already in `target` is replaced.
            fs::copy_file(entry.path(), to / name, fs::copy_options::overwrite_existing, error);
        }
        // A failed entry gives a warning and the copy goes on with the next entry.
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
    // Literal concatenation; isExpectedSkip in testmain.cpp matches a skip's reason against this
    // by prefix.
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

namespace {

// An argument as a shell would need it, so that a path with a space reads as one.
QString shownArgument(const QString& argument)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:=,+@%-]+$"));
    if (plain.match(argument).hasMatch())
        return argument;
    // Example: a b becomes 'a b', and it's becomes 'it'\''s', which closes the quote, adds an
    // escaped quote and reopens it.
    return QLatin1Char('\'') + QString(argument).replace(QLatin1String("'"), QLatin1String("'\\''")) + QLatin1Char('\'');
}

QByteArray joined(const QByteArray& list, char separator, const QByteArray& item)
{
    // Example: joined("", ':', "x") gives "x", and joined("a", ':', "x") gives "a:x", so a list
    // never begins with a separator.
    return list.isEmpty() ? item : list + separator + item;
}

} // namespace

ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& awaited)
{
    ProgramRun run;
    QStringList shown{shownArgument(program)};
    for (const QString& argument : arguments)
        shown << shownArgument(argument);
    run.command = shown.join(QLatin1Char(' '));
    run.awaited = awaited.isEmpty() ? QStringLiteral("the end of a run") : awaited;
    QProcess process;
    process.start(program, arguments);
    // -1 waits without a limit; a failed start leaves exitCode at -1.
    if (!process.waitForStarted(-1)) {
        run.ending = QStringLiteral("could not start: ") + process.errorString();
        return run;
    }
    // CTest's limit ends the test and the run together, and shows only what the test printed: a
    // wait that grows long says what it waits for and what the run printed so far, and passes on
    // what the run prints from then on (its own long waits say what they wait for).
    QElapsedTimer waited;
    waited.start();
    qsizetype forwardedOutput = -1, forwardedErrors = -1;
    const auto forward = [](const QByteArray& text, qsizetype& from) {
        std::fwrite(text.constData() + from, 1, size_t(text.size() - from), stderr);
        std::fflush(stderr);
        from = text.size();
    };
    bool running = true;
    while (running) {
        // Waiting one second at a time drains both pipes and checks the minute often; a process
        // that has already stopped also ends the loop.
        running = !process.waitForFinished(1000) && process.state() != QProcess::NotRunning;
        run.output += process.readAllStandardOutput();
        run.errors += process.readAllStandardError();
        // The counters stay -1 until the minute passes; set to 0, the first forward writes
        // everything so far, and after that `from` holds the size already written, so only new
        // text follows.
        if (forwardedOutput < 0 && running && waited.elapsed() > 60'000) {
            qWarning("still waiting, after a minute, for %s: %s; what it printed so far follows, and what it prints "
                     "from now on", qPrintable(run.awaited), qPrintable(run.command));
            forwardedOutput = forwardedErrors = 0;
        }
        if (forwardedOutput >= 0) {
            forward(run.output, forwardedOutput);
            forward(run.errors, forwardedErrors);
        }
    }
    if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
        run.ending = QStringLiteral("exit code %1").arg(run.exitCode);
    } else {
        // A crash keeps exitCode at -1.
        run.ending = QStringLiteral("crashed");
    }
    return run;
}

bool preloaded(const char* library)
{
    // Whatever name the loader found it by: the same file is the same library.
    void* handle = ::dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

bool preloadRunHasItsLibrary()
{
    const QByteArray library = qgetenv(preloadRunVariable);
    // An empty variable means this run was not started by passInRunPreloading, so there is nothing
    // to check.
    if (library.isEmpty() || preloaded(library.constData()))
        return true;
    std::fprintf(stderr,
                 "FAIL!  : this run was started to run a test with %s preloaded, and the loader did not load it "
                 "(LD_PRELOAD=%s, LD_LIBRARY_PATH=%s): the run stops here\n",
                 library.constData(), qgetenv("LD_PRELOAD").constData(), qgetenv("LD_LIBRARY_PATH").constData());
    return false;
}

void passInRunPreloading(const char* library)
{
    // A test function without data rows has no tag, which gives "function()".
    const QByteArray row = QTest::currentDataTag() ? QByteArray(QTest::currentDataTag()) : QByteArray();
    const QByteArray function = QTest::currentTestFunction();
    const QByteArray test = function + '(' + row + ')';
    // QFAIL returns at once, so a run already under the library never starts another run, which
    // could otherwise repeat without end.
    if (qgetenv(preloadRunVariable) == library)
        QFAIL(qPrintable(QStringLiteral("this run already has %1 preloaded, yet %2 asked to run again under it")
                             .arg(QString::fromLocal8Bit(library), QString::fromLatin1(test))));
    // The loader splits LD_PRELOAD at spaces and colons, with no escape for either, so the
    // library goes in by its bare name and is found through LD_LIBRARY_PATH (split at colons and
    // semicolons alone), in a private folder holding only a link to it: the checkout's path,
    // whatever it holds, is in neither.
    const TempFolder links;
    const QFileInfo file(QString::fromLocal8Bit(library));
    const QByteArray name = QFile::encodeName(file.fileName());
    const QByteArray folder = QFile::encodeName(links.path());
    QVERIFY2(!name.contains(' ') && !name.contains(':') && !folder.contains(':') && !folder.contains(';'),
             qPrintable(QStringLiteral("%1 cannot be preloaded from %2: a loader's list cannot hold the name")
                            .arg(file.fileName(), links.path())));
    QVERIFY2(QFile::link(file.absoluteFilePath(), links.file(file.fileName())),
             qPrintable(QStringLiteral("cannot link %1 into %2").arg(file.absoluteFilePath(), links.path())));
    // Destroyed in reverse order after runProgram returns, these restore each variable's earlier
    // value.
    const ScopedEnvironment marked(preloadRunVariable, library);
    const ScopedEnvironment preload("LD_PRELOAD", joined(qgetenv("LD_PRELOAD"), ' ', name));
    const ScopedEnvironment search("LD_LIBRARY_PATH", joined(qgetenv("LD_LIBRARY_PATH"), ':', folder));
    // It comes before the sanitizers' runtime, which must then not insist on being first.
    const ScopedEnvironment sanitizer("ASAN_OPTIONS", joined(qgetenv("ASAN_OPTIONS"), ':', "verify_asan_link_order=0"));
    // QTest takes "function:row" to run a single row of a function.
    const ProgramRun run =
        runProgram(QCoreApplication::applicationFilePath(), {QString::fromLocal8Bit(row.isEmpty() ? function : function + ':' + row)},
                   QStringLiteral("a run of this test of its own, with %1 preloaded, to pass %2")
                       .arg(QString::fromLocal8Bit(library), QString::fromLatin1(test)));
    bool passes = false;
    for (const QByteArray& line : run.output.split('\n'))
        passes = passes || (line.startsWith("PASS   : ") && line.endsWith("::" + test));
    if (run.exitCode != 0 || !passes)
        QTest::qFail(qPrintable(run.report()), __FILE__, __LINE__);
}

QString ProgramRun::report() const
{
    return QStringLiteral("waited for %1: %2\nwhich ended: %3\n--- its output:\n%4--- its errors:\n%5")
        .arg(awaited, command, ending, QString::fromLocal8Bit(output), QString::fromLocal8Bit(errors));
}

QString sampleDisc()
{
    const QString chosen = qEnvironmentVariable("NELBO_DISC");
    const QString root = chosen.isEmpty() ? appDir() : chosen;
    // A folder without Nelbo02.txt counts as no disc.
    return QFileInfo::exists(root + QStringLiteral("/Nelbo02.txt")) ? root : QString();
}

QString sqliteTwin(const QString& discPath)
{
    const QString disc = sampleDisc();
    // Example: with disc /d, /d/a/b.db becomes appDir() + "/a/b.db"; a path outside the disc is
    // returned unchanged.
    return discPath.startsWith(disc) ? appDir() + discPath.mid(disc.size()) : discPath;
}

void settle()
{
    // processEvents alone does not deliver deleteLater's deferred deletions outside an event loop;
    // sending them first carries them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool waitUntil(const std::function<bool()>& condition, const char* what)
{
    QElapsedTimer waited;
    waited.start();
    bool noted = false;
    while (!condition()) {
        // A failure raised from within the events (an unanswered dialog) ends the wait instead of
        // spinning until CTest stops the run.
        if (QTest::currentTestFailed())
            return false;
        // qWait runs the events while it sleeps, so the condition can change between checks.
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
    // Each try waits only 10 ms, so waitUntil checks for a failed test between tries.
    return waitUntil([window] { return QTest::qWaitForWindowExposed(window, 10); }, "a window on the screen");
}

bool waitActive(QWidget* window)
{
    return waitUntil([window] { return QTest::qWaitForWindowActive(window, 10); }, "the active window");
}

} // namespace nelbo::test
