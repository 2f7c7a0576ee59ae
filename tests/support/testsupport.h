#pragma once
// What every test shares: a private environment (settings, cache and temporary folders
// that never touch the user's own), temporary folders, and where the fixtures are.

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace nelbo::test {

// Points the home, settings, cache, runtime and temporary folders at a fresh folder that lives as long as the test run,
// and switches on the dialog responder (platform/win/dialogresponder.h): an unanswered dialog fails the test. A test
// run given a screen (NELBO_TEST_SCREEN, an offscreen platform's config file) runs on it, and so do the programs it starts.
void isolateEnvironment();

// A temporary folder removed when it goes out of scope.
class TempFolder {
public:
    TempFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes a file (making its folders) and gives its full path.
    QString write(const QString& relative, const QByteArray& content = {}) const;

private:
    QTemporaryDir m_dir;
};

// A variable of the environment set to `value` until this goes out of scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qputenv(m_name, m_old); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
};

// Copies the files of a folder into `target` (made when missing), with its sub-folders when
// asked; gives `target`. Unlike QFile::copy it does not sync each file to disk, which made
// copying the sample disc the slowest part of many tests.
QString copyFolder(const QString& source, const QString& target, bool subfolders = true);

// The real Jet files written by other programs; empty when that folder is absent.
QString sharedTestdata();

// The only reasons a test may skip for; a skip for any other reason fails the run (testmain.cpp),
// since the build provides everything else a test needs.
// Those files are missing: the folder looked for, which a clone of the project alone lacks.
QByteArray sharedTestdataMissing();
namespace skip {
// What the program offers without a printer cannot be shown where one is set up.
inline constexpr char defaultPrinter[] = "a default printer is set up here";
// Root may write any file, so a refused write cannot be shown.
inline constexpr char runningAsRoot[] = "running as root, who may write any file";
// Only root can act as another user or mount a file system; a test may add what for.
inline constexpr char needsRoot[] = "needs root";
} // namespace skip

// The folder of the program, which the build fills with the sample disc.
QString appDir();

// The build's own tools that tests run: the sample disc maker and the data layer's CSV printer.
QString mkdiscProgram();
QString jetcsvProgram();

// A program run to its end, however long a loaded machine takes: the test's own time limit
// bounds the wait, never a fixed one of its own. `awaited` says what the run is waited for (by
// default its end); a wait past a minute says so, with what the run printed, and passes on
// what it prints from then on, so that a test that CTest stops names what it waited for.
struct ProgramRun {
    QString awaited;   // what the run was waited for
    QString command;   // the program and its arguments, quoted as a shell would need them
    int exitCode = -1; // -1 when it could not start or did not exit normally
    QString ending;    // how it ended: "exit code 1", "crashed", "could not start: ..."
    QByteArray output; // its standard output
    QByteArray errors; // its standard error
    // All of the above: the message for a check of the run.
    QString report() const;
};
ProgramRun runProgram(const QString& program, const QStringList& arguments, const QString& awaited = {});

// A library that stands in for calls of the C library (support/syncwatch.c, fulldisk.c) works
// only when loaded from a process's start. Whether this process has `library` loaded; if not,
// passInRunPreloading runs the current test function (and row) again in a run of this test of
// its own that preloads it (and every process that run starts), and fails the test unless that
// run passes it. Such a run that finds its library not loaded fails at once, before any test
// (preloadRunHasItsLibrary, which the test main asks first); one that has it never runs again.
bool preloaded(const char* library);
void passInRunPreloading(const char* library);
// Marks such a run, and every process it starts: the library that the run is to have loaded.
inline constexpr char preloadRunVariable[] = "NELBO_TEST_PRELOAD_RUN";
// False, having said why on standard error, in a run that passInRunPreloading started whose
// library the loader did not load; true in any other run.
bool preloadRunHasItsLibrary();

// The sample disc's root when the build has made the disc, else empty: the folder that the
// environment variable NELBO_DISC names (the Jet disc's, for the second run), or by default the
// program's folder.
QString sampleDisc();

// The same file on the SQLite sample disc, which holds the same tables and rows as the Jet disc:
// counts and queries that SQLite itself runs, apart from the program's data layer, read it.
QString sqliteTwin(const QString& discPath);

// Deletes what awaits a deferred deletion (windows closed through their frames), then runs the
// pending events.
void settle();

// Runs the events until `condition` holds, however long a loaded machine takes: the test's CTest
// time limit bounds the wait, never one of its own. Gives false, at once, when the test fails
// meanwhile (a dialog nobody answered fails it from within the events). `what` is named in a
// note when the wait grows long, so that a test stopped by CTest says what it waited for.
bool waitUntil(const std::function<bool()>& condition, const char* what);
// The same for a window on the screen, and for the active window.
bool waitExposed(QWidget* window);
bool waitActive(QWidget* window);

// Every test program has the one main of testmain.cpp: the private environment above, a
// QApplication, then the tests that makeTests gives, run by the skip rules above.
// NELBO_TEST_MAIN(Class) defines makeTests; a program that chooses among classes defines it.
std::unique_ptr<QObject> makeTests();

// A test program that its own test starts again with `variable` set runs `run` in place of its
// tests (before any QApplication): the child that a test watches or kills.
struct ChildRun {
    ChildRun(const char* variable, int (*run)(int argc, char** argv));
    const char* variable;
    int (*run)(int argc, char** argv);
};

} // namespace nelbo::test

// QTRY_VERIFY and QTRY_COMPARE without their time limit.
#define NELBO_TRY_VERIFY(expr)                                                                                         \
    do {                                                                                                               \
        nelbo::test::waitUntil([&] { return bool(expr); }, #expr);                                                     \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define NELBO_TRY_COMPARE(actual, expected)                                                                            \
    do {                                                                                                               \
        nelbo::test::waitUntil([&] { return bool((actual) == (expected)); }, #actual " == " #expected);                \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)

#define NELBO_TEST_MAIN(TestClass)                                                                                     \
    std::unique_ptr<QObject> nelbo::test::makeTests()                                                                  \
    {                                                                                                                  \
        return std::make_unique<TestClass>();                                                                          \
    }
