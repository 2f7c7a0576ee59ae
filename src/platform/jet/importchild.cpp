#include "platform/jet/jetimport.h"

#include "platform/jet/importhooks.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nelbo::jet {

namespace {

// A child that has not reported progress for this long is taken to be stuck.
constexpr int kSilenceLimitMs = 20000;
// How often the hooks hear from a running import.
constexpr int kHookIntervalMs = 25;
// Memory the child may take beyond what it starts with: libmdb can allocate without end on
// some damaged files, and the child must fail rather than starve the machine.
constexpr rlim_t kChildMemory = rlim_t(1) << 30;

void limitMemory()
{
    // The child starts as a copy of the program, so the limit counts from its present size.
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(f);
    }
    const rlim_t now = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE));
    const rlimit limit{now + kChildMemory, now + kChildMemory};
    ::setrlimit(RLIMIT_AS, &limit);
}

// A size from /proc/self/status ("VmPeak:  123 kB"), in bytes; 0 when not there.
qint64 statusBytes(const QByteArray& status, const char* key)
{
    const qsizetype at = status.indexOf(QByteArray(key) + ':');
    if (at < 0)
        return 0;
    const qsizetype end = status.indexOf('\n', at);
    return status.mid(at + qstrlen(key) + 1, end - at - qstrlen(key) - 1).replace("kB", "").trimmed().toLongLong() * 1024;
}

QByteArray processStatus()
{
    QFile f(QStringLiteral("/proc/self/status"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

// In the child: reads the Jet file into `target`, writing back "P<percent>\n" as it goes, then
// "M<address space> <resident>\n" (its peak growth in bytes) and, when the import fails, "!"
// and a message, or "W" and the system's reason when it is `target` that cannot be written.
[[noreturn]] void runChild(const QString& jetPath, const QString& target, int fd)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, SIG_DFL);
    std::signal(SIGXFSZ, SIG_IGN); // a file-size limit fails the write, as a full disk does
    limitMemory();
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0)
        ::dup2(devNull, STDERR_FILENO); // libmdb reports what it skips on stderr
    const QByteArray start = processStatus();
    int code = 1;
    QString error;
    bool writeFailed = true;
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &out,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        const ImportResult result =
            importJetFile(jetPath, out, [fd](int percent) { writeAll(fd, 'P' + QByteArray::number(percent) + '\n'); });
        code = result.ok ? 0 : 1;
        error = result.error;
        writeFailed = result.writeFailed;
    } else {
        error = sqliteMessage(out);
    }
    if (sqlite3_close(out) != SQLITE_OK && code == 0) {
        code = 1;
        error = QString::fromLocal8Bit(std::strerror(errno));
        writeFailed = true;
    }
    const QByteArray end = processStatus();
    writeAll(fd, 'M' + QByteArray::number(statusBytes(end, "VmPeak") - statusBytes(start, "VmSize")) + ' ' +
                     QByteArray::number(statusBytes(end, "VmHWM") - statusBytes(start, "VmRSS")) + '\n');
    if (code != 0)
        writeAll(fd, (writeFailed ? "W" : "!") + error.toUtf8());
    ::_exit(code);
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

ImportMemory importJetFileGuarded(const QString& jetPath, const QString& target)
{
    auto fail = [&](long number, const QString& why) {
        QFile::remove(target);
        throw VbError(number, QStringLiteral("The file '%1' cannot be read: %2.").arg(jetPath, why));
    };
    const HookSpan span(jetPath);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        fail(err::JetUnspecified, QStringLiteral("no process could be started to read it"));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        fail(err::JetUnspecified, QStringLiteral("no process could be started to read it"));
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        runChild(jetPath, target, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    ChildWatch child(pid, pipeFds[0]);
    const auto& progress = importHooks().progress;
    // With someone watching, the wait is short, so that the windows keep answering.
    const int waitMs = progress ? kHookIntervalMs : 1000;
    while (true) {
        if (progress && !progress(child.percent())) {
            child.kill();
            QFile::remove(target);
            throw VbError(err::OperationCancelled, QStringLiteral("Reading '%1' was stopped.").arg(jetPath));
        }
        if (!child.read(waitMs))
            break; // the child has ended
        if (child.silentMs() > kSilenceLimitMs) {
            child.kill();
            fail(err::JetUnspecified, QStringLiteral("reading it stopped making progress"));
        }
    }
    const int status = child.reap();
    if (WIFSIGNALED(status))
        fail(err::JetUnspecified, QStringLiteral("it is damaged (reading it failed)"));
    if (child.writeFailed())
        fail(err::PathFileAccessError,
             QStringLiteral("its copy in '%1' cannot be written: %2").arg(QFileInfo(target).absolutePath(), child.error()));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(err::JetUnspecified, child.error().isNull() ? QStringLiteral("it is damaged") : child.error());
    if (progress)
        progress(100);
    return child.memory();
}

} // namespace nelbo::jet
