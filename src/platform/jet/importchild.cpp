#include "platform/jet/jetimport.h"

#include "platform/jet/database.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QElapsedTimer>
#include <QFile>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <poll.h>
#include <sys/resource.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nelbo::jet {

namespace {

// A child that has not reported progress for this long is taken to be stuck.
constexpr int kSilenceLimitMs = 20000;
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

// In the child: reads the Jet file into `target`; the first byte written back is '.' for
// progress, and a message follows "!" when the import fails.
[[noreturn]] void runChild(const QString& jetPath, const QString& target, int fd)
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, SIG_DFL);
    limitMemory();
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0)
        ::dup2(devNull, STDERR_FILENO); // libmdb reports what it skips on stderr
    int code = 1;
    QString error;
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) == SQLITE_OK) {
        const ImportResult result = importJetFile(jetPath, out, [fd] { writeAll(fd, QByteArrayLiteral(".")); });
        code = result.ok ? 0 : 1;
        error = result.error;
    } else {
        error = QStringLiteral("the cache file cannot be made");
    }
    if (sqlite3_close(out) != SQLITE_OK && code == 0) {
        code = 1;
        error = QStringLiteral("the cache file cannot be written");
    }
    if (code != 0)
        writeAll(fd, "!" + error.toUtf8());
    ::_exit(code);
}

} // namespace

void importJetFileGuarded(const QString& jetPath, const QString& target)
{
    auto fail = [&](const QString& why) {
        QFile::remove(target);
        throw VbError(err::JetUnspecified, QStringLiteral("The file '%1' cannot be read: %2.").arg(jetPath, why));
    };
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        fail(QStringLiteral("no process could be started to read it"));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        fail(QStringLiteral("no process could be started to read it"));
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        runChild(jetPath, target, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    QByteArray message;
    bool stuck = false;
    QElapsedTimer silence;
    silence.start();
    while (true) {
        pollfd pfd{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&pfd, 1, 1000);
        if (ready > 0) {
            char buffer[512];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0)
                break; // the child has ended
            message += QByteArray(buffer, n);
            silence.restart();
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        if (silence.elapsed() > kSilenceLimitMs) {
            stuck = true;
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stuck)
        fail(QStringLiteral("reading it stopped making progress"));
    if (WIFSIGNALED(status))
        fail(QStringLiteral("it is damaged (reading it failed)"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const qsizetype bang = message.indexOf('!');
        fail(bang >= 0 ? QString::fromUtf8(message.mid(bang + 1)) : QStringLiteral("it is damaged"));
    }
}

} // namespace nelbo::jet
