#include "platform/win/hook.h"
#include "testsupport.h"

#include <QProcess>

#include <cstdio>

using nelbo::Hook;

class TestHook : public QObject {
    Q_OBJECT

private slots:
    // An installed hook passes its arguments through and gives back the answer; a copy keeps
    // the call; an empty function uninstalls.
    void anInstalledHookForwardsTheCall()
    {
        Hook<int(int, const QString&)> hook("count");
        QVERIFY(!hook.installed());
        hook = [](int n, const QString& s) { return n + int(s.size()); };
        const auto copy = hook;
        QCOMPARE(hook(2, QStringLiteral("abc")), 5);
        hook = nullptr;
        QVERIFY(!hook.installed());
        QCOMPARE(copy(1, QStringLiteral("ab")), 3);
    }

    void aMissingHookIsReported_data()
    {
        QTest::addColumn<bool>("testRun");
        QTest::addColumn<bool>("stops");
#ifdef NDEBUG
        const bool debug = false;
#else
        const bool debug = true;
#endif
        QTest::newRow("test run: stops") << true << true;
        QTest::newRow("release run: warns and goes on") << false << debug;
    }

    // A hook called before anything installed it names itself, and stops a test or debug run.
    void aMissingHookIsReported()
    {
        QFETCH(bool, testRun);
        QFETCH(bool, stops);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NELBO_CALL_MISSING_HOOK"), QStringLiteral("1"));
        if (testRun)
            environment.insert(QStringLiteral("NELBO_TEST"), QStringLiteral("1"));
        else
            environment.remove(QStringLiteral("NELBO_TEST"));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(-1));
        const QByteArray errors = child.readAllStandardError();
        QVERIFY2(errors.contains("The hook showNothing was called but never installed"), errors.constData());
        const bool stopped = child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0;
        QCOMPARE(stopped, stops);
        QCOMPARE(child.readAllStandardOutput().contains("went on"), !stops);
    }
};

// Run with NELBO_CALL_MISSING_HOOK set, the program is the child of aMissingHookIsReported: it
// calls a hook that nothing installed.
const nelbo::test::ChildRun callMissingHook("NELBO_CALL_MISSING_HOOK", [](int, char**) {
    const Hook<void()> showNothing("showNothing");
    showNothing();
    std::fputs("went on\n", stdout);
    return 0;
});

NELBO_TEST_MAIN(TestHook)
#include "tst_hook.moc"
