// The unbounded waits a test may use, and words that only look like waits.
#include <sys/wait.h>

void f(QProcess& child, QWidget& window, const bool& done, pid_t other)
{
    QVERIFY(child.waitForStarted(-1));
    QVERIFY(child.waitForReadyRead( -1 ));
    QVERIFY(child.waitForFinished(-1));
    QVERIFY(test::waitExposed(&window));
    QVERIFY(test::waitUntil([&] { return done; }));
    NELBO_TRY_VERIFY(done);
    NELBO_TRY_COMPARE(done, true);
    waitpid(other, nullptr, 0);
    QCOMPARE(statusText(), QStringLiteral("Saving, please wait..."));
}
