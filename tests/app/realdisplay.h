#pragma once
// Where the keyboard focus is real: an X server of the test's own (Xvfb, on a display number it
// finds free itself, leaving no file behind) with a window manager (openbox), the program on the
// xcb platform in a run of the test of its own, and keys pressed through the X server (xdotool,
// by XTest) to whatever window holds the focus, as a person's keys would go.

#include "testsupport.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <vector>

namespace nelbo::test {

// Presses keys as a person at the keyboard: xdotool's commands ("key", "ctrl+s"; "type", text),
// through the X server to the window that has the focus. Returns once the server has them.
inline bool pressKeys(const QStringList& commands)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), commands);
    if (!xdotool.waitForStarted(-1) || !xdotool.waitForFinished(-1) || xdotool.exitCode() != 0) {
        qWarning("xdotool %s: %s %s", qPrintable(commands.join(QLatin1Char(' '))), qPrintable(xdotool.errorString()),
                 xdotool.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A process of the test's that ends with it, however the test ends (CTest stops it at its limit).
inline void endsWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

class RealDisplay {
public:
    // Whether this is the run on the display.
    static bool here() { return !qEnvironmentVariableIsEmpty(RunVariable); }

    // Starts the server and the window manager; false, with the reason in `failure`.
    bool start()
    {
        endsWithTheTest(m_server);
        endsWithTheTest(m_manager);
        // What they say goes to files: a pipe that nobody reads while a run goes on would fill
        // and stop them.
        m_server.setStandardErrorFile(m_logs.file(QStringLiteral("server.log")));
        m_manager.setProcessChannelMode(QProcess::MergedChannels);
        m_manager.setStandardOutputFile(m_logs.file(QStringLiteral("manager.log")));
        // Its display number on its standard output; no listening socket in the file system.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp"), QStringLiteral("-nolisten"), QStringLiteral("unix"),
                                               QStringLiteral("-nolock"), QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24")});
        if (m_server.waitForStarted(-1))
            while (!m_server.canReadLine() && m_server.waitForReadyRead(-1)) {
            }
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return fail(m_server, "the X server did not start", QStringLiteral("server.log"));
        m_display = ':' + number;
        const ScopedEnvironment display("DISPLAY", m_display);
        // It says so once it manages the windows.
        m_manager.start(QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo managing")});
        const auto said = [this] {
            QFile log(m_logs.file(QStringLiteral("manager.log")));
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("managing\n");
        };
        if (!m_manager.waitForStarted(-1) ||
            !waitUntil([&] { return said() || m_manager.state() == QProcess::NotRunning; }, "the window manager") || !said())
            return fail(m_manager, "the window manager did not start", QStringLiteral("manager.log"));
        return true;
    }

    ~RealDisplay()
    {
        for (QProcess* process : {&m_manager, &m_server}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            process->waitForFinished(-1);
        }
    }

    // Runs the current test function (and row) again on the display, with `environment` added,
    // and fails the test unless that run passes it.
    void passThere(const QList<QPair<const char*, QByteArray>>& environment = {}) const
    {
        const ScopedEnvironment display("DISPLAY", m_display);
        const ScopedEnvironment platform("QT_QPA_PLATFORM", "xcb");
        const ScopedEnvironment marker(RunVariable, "1");
        std::vector<std::unique_ptr<ScopedEnvironment>> added;
        for (const auto& [name, value] : environment)
            added.push_back(std::make_unique<ScopedEnvironment>(name, value));
        const QByteArray row = QTest::currentDataTag() ? QByteArray(QTest::currentDataTag()) : QByteArray();
        const QByteArray function = QTest::currentTestFunction();
        QProcess run;
        endsWithTheTest(run);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLocal8Bit(row.isEmpty() ? function : function + ':' + row)});
        // Shown as it comes: a run that CTest stops has said what it was waiting for.
        QByteArray output;
        while (run.waitForReadyRead(-1)) {
            const QByteArray more = run.readAll();
            std::fwrite(more.constData(), 1, size_t(more.size()), stderr);
            output += more;
        }
        run.waitForFinished(-1);
        output += run.readAll();
        bool passes = false;
        for (const QByteArray& line : output.split('\n'))
            passes = passes || (line.startsWith("PASS   : ") && line.endsWith("::" + function + '(' + row + ')'));
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || !passes)
            QTest::qFail(qPrintable(QStringLiteral("the run on the display failed (its output is above): %1")
                                        .arg(run.exitStatus() == QProcess::NormalExit ? QStringLiteral("exit code %1").arg(run.exitCode())
                                                                                      : run.errorString())),
                         __FILE__, __LINE__);
    }

    QString failure;

private:
    static constexpr char RunVariable[] = "NELBO_REAL_DISPLAY";

    bool fail(QProcess& process, const char* what, const QString& log)
    {
        QFile said(m_logs.file(log));
        said.open(QIODevice::ReadOnly);
        failure = QStringLiteral("%1: %2\n%3").arg(QLatin1String(what), process.errorString(), QString::fromLocal8Bit(said.readAll()));
        return false;
    }

    TempFolder m_logs;
    QProcess m_server;
    QProcess m_manager;
    QByteArray m_display;
};

} // namespace nelbo::test
