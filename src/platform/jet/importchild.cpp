#include "platform/jet/jetimport.h"

#include "platform/jet/importhooks.h"
#include "platform/jet/jetreader.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <csignal>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace nelbo::jet {

namespace {

// A child that has not reported progress for this long is taken to be stuck.
constexpr int kSilenceLimitMs = 20000;
// How often a watcher (the hooks, or a side-by-side reading) hears from a running import.
constexpr int kHookIntervalMs = 25;

// The reading program: beside the running program, or where the build puts programs (the
// tests run from folders of their own).
QString jetReaderProgram()
{
    const QString name = QString::fromLatin1(kJetReaderName);
    const QStringList folders{QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path(),
                              QStringLiteral(NELBO_PROGRAM_DIR)};
    for (const QString& folder : folders) {
        const QFileInfo program(folder + QLatin1Char('/') + name);
        if (program.isFile() && program.isExecutable())
            return program.filePath();
    }
    return {};
}

// Starts the reading program on the files, its reports written to `reportFd`. Returns its
// process id, or -1 with errno set.
pid_t startJetReader(const QString& program, const QList<JetTarget>& files, int reportFd)
{
    QList<QByteArray> args{QFile::encodeName(program)};
    for (const auto& [jetPath, target] : files)
        args << QFile::encodeName(jetPath) << QFile::encodeName(target);
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, reportFd, STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        errno = failed;
        return -1;
    }
    return pid;
}

// The parent's side of one import: the child's process and the reading end of its pipe. A
// child that is still running when this goes (a stop, a stall, an exception from a hook) is
// killed and reaped.
class ChildWatch {
public:
    ChildWatch(pid_t pid, int fd) : m_pid(pid), m_fd(fd) { m_silence.start(); }
    ~ChildWatch()
    {
        ::close(m_fd);
        kill();
    }
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;

    // Waits up to `waitMs` for the child to write; false once it has closed its end.
    bool read(int waitMs)
    {
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, waitMs);
        if (ready < 0)
            return errno == EINTR;
        if (ready == 0)
            return true;
        char buffer[512];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_silence.restart();
        m_pending += QByteArray(buffer, n);
        if (m_error.isNull()) {
            qsizetype end;
            while (!endsReport() && (end = m_pending.indexOf('\n')) >= 0) {
                if (m_pending.startsWith('P'))
                    m_percent = qBound(0, m_pending.mid(1, end - 1).toInt(), 100);
                if (m_pending.startsWith('D'))
                    ++m_filesDone;
                if (m_pending.startsWith('M')) {
                    const QList<QByteArray> sizes = m_pending.mid(1, end - 1).split(' ');
                    m_memory = ImportMemory{sizes.value(0).toLongLong(), sizes.value(1).toLongLong()};
                }
                m_pending.remove(0, end + 1);
            }
        }
        if (endsReport()) {
            m_error = QString::fromUtf8(m_pending.mid(1));
            m_writeFailed = m_pending.startsWith('W');
        }
        return true;
    }
    int percent() const { return m_percent; }
    int filesDone() const { return m_filesDone; }
    ImportMemory memory() const { return m_memory; }
    qint64 silentMs() const { return m_silence.elapsed(); }
    const QString& error() const { return m_error; }
    bool writeFailed() const { return m_writeFailed; }
    void kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            reap();
        }
    }
    // The child's exit status, once it has ended.
    int reap()
    {
        while (m_pid > 0 && ::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        return m_status;
    }

private:
    // The child's last words: its error, to the end of what it writes.
    bool endsReport() const { return m_pending.startsWith('!') || m_pending.startsWith('W'); }

    pid_t m_pid;
    int m_fd;
    int m_status = 0;
    int m_percent = 0;
    int m_filesDone = 0;
    ImportMemory m_memory;
    QByteArray m_pending;
    QString m_error;
    bool m_writeFailed = false;
    QElapsedTimer m_silence;
};

// Tells the hooks that an import began, and that it ended however it ends.
class HookSpan {
public:
    explicit HookSpan(const QString& jetPath)
    {
        if (importHooks().started)
            importHooks().started(jetPath);
    }
    ~HookSpan()
    {
        if (importHooks().ended)
            importHooks().ended();
    }
    HookSpan(const HookSpan&) = delete;
    HookSpan& operator=(const HookSpan&) = delete;
};

} // namespace

VbError cacheWriteError(const QString& jetPath, const QString& folder, const QString& reason)
{
    return VbError(err::PathFileAccessError,
                   QStringLiteral("The file '%1' cannot be read: its copy in '%2' cannot be written: %3.").arg(jetPath, folder, reason));
}

ImportMemory importJetFilesWatched(const QList<JetTarget>& files, const std::function<bool(int percent)>& progress,
                                   const std::function<void(qsizetype index)>& fileDone)
{
    if (files.isEmpty())
        return {};
    // A failure is the file's being read then: the first that is not done, or the last.
    qsizetype done = 0;
    auto current = [&]() -> const JetTarget& { return files[qMin(done, files.size() - 1)]; };
    auto failure = [&](const QString& why) {
        const auto& [jetPath, target] = current();
        QFile::remove(target);
        return VbError(err::JetUnspecified, QStringLiteral("The file '%1' cannot be read: %2.").arg(jetPath, why));
    };
    const QString program = jetReaderProgram();
    if (program.isEmpty())
        throw failure(QStringLiteral("its reading program %1 is not installed beside this one").arg(QString::fromLatin1(kJetReaderName)));
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw failure(QStringLiteral("no process could be started to read it"));
    const pid_t pid = startJetReader(program, files, pipeFds[1]);
    if (pid < 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw failure(QStringLiteral("its reading program %1 cannot be started: %2").arg(program, reason));
    }
    ::close(pipeFds[1]);
    ChildWatch child(pid, pipeFds[0]);
    auto tellDone = [&] {
        for (; done < child.filesDone() && done < files.size(); ++done)
            if (fileDone)
                fileDone(done);
    };
    // With someone watching, the wait is short, so that the windows keep answering.
    const int waitMs = progress ? kHookIntervalMs : 1000;
    while (true) {
        if (progress && !progress(child.percent())) {
            child.kill();
            tellDone();
            QFile::remove(current().second);
            throw VbError(err::OperationCancelled, QStringLiteral("Reading '%1' was stopped.").arg(current().first));
        }
        if (!child.read(waitMs))
            break; // the child has ended
        tellDone();
        if (child.silentMs() > kSilenceLimitMs) {
            child.kill();
            throw failure(QStringLiteral("reading it stopped making progress"));
        }
    }
    const int status = child.reap();
    tellDone();
    if (done == files.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        if (progress)
            progress(100);
        return child.memory();
    }
    if (WIFSIGNALED(status))
        throw failure(QStringLiteral("it is damaged (reading it failed)"));
    if (child.writeFailed()) {
        const auto& [jetPath, target] = current();
        QFile::remove(target);
        throw cacheWriteError(jetPath, QFileInfo(target).absolutePath(), child.error());
    }
    throw failure(child.error().isNull() ? QStringLiteral("it is damaged") : child.error());
}

ImportMemory importJetFileGuarded(const QString& jetPath, const QString& target)
{
    const HookSpan span(jetPath);
    return importJetFilesWatched({{jetPath, target}}, importHooks().progress, {});
}

} // namespace nelbo::jet
