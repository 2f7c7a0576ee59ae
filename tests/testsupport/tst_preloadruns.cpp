// The runs of a test of its own under a preloaded library (support/testsupport.h), which the
// full-disk and sync tests rest on: the library goes in from a path with a space, as a
// checkout's may hold, and reaches every process the run starts; a run that the loader did not
// give its library fails at once, naming it, and never runs again.

#include "fulldisk.h"
#include "testsupport.h"

#include <dlfcn.h>

using namespace nelbo;

class TestPreloadRuns : public QObject {
    Q_OBJECT

private slots:
    void aLibraryFromAPathWithASpaceReachesTheRunAndWhatItStarts()
    {
        if (!test::preloaded(NELBO_SPACED_LIBRARY))
            return test::passInRunPreloading(NELBO_SPACED_LIBRARY);
        QVERIFY(::dlsym(RTLD_DEFAULT, NELBO_FILL_FOLDER));
        const test::ProgramRun started = test::runProgram(QStringLiteral("cat"), {QStringLiteral("/proc/self/maps")});
        QVERIFY2(started.exitCode == 0 && started.output.contains("/libfulldisk.so"), qPrintable(started.report()));
    }

    void aRunWithoutItsLibraryFailsAtOnceNamingIt()
    {
        const test::ScopedEnvironment marked(test::preloadRunVariable, NELBO_SPACED_LIBRARY);
        const test::ScopedEnvironment preload("LD_PRELOAD", "/no such folder/libfulldisk.so");
        const test::ProgramRun run = test::runProgram(QCoreApplication::applicationFilePath(),
                                                      {QStringLiteral("aLibraryFromAPathWithASpaceReachesTheRunAndWhatItStarts")});
        QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
        QVERIFY2(run.errors.contains("with " NELBO_SPACED_LIBRARY " preloaded, and the loader did not load it"), qPrintable(run.report()));
        QVERIFY2(run.output.isEmpty(), qPrintable(run.report())); // no test began
    }
};

NELBO_TEST_MAIN(TestPreloadRuns)
#include "tst_preloadruns.moc"
