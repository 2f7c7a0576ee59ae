#include "platform/jet/jetreader.h"

#include "platform/jet/jetimport.h"
#include "platform/jet/pagesums.h"
#include "platform/jet/sqlite.h"

#include <QFile>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace nelbo::jet {

namespace {

// Memory the reader may take beyond what it starts with: libmdb can allocate without end on
// some damaged files, and the reader must fail rather than starve the machine.
constexpr rlim_t kChildMemory = rlim_t(1) << 30;

void limitMemory()
{
    // The limit counts from the size the reader starts with, which instrumented builds make large.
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

} // namespace

namespace {

// One Jet file into its new SQLite file.
ImportResult readOne(const QString& jetPath, const QString& target, int fd)
{
    sqlite3* out = nullptr;
    ImportResult result;
    result.writeFailed = true;
    checkCachePages();
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &out,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        keepPageSums(out);
        result = importJetFile(jetPath, out, [fd](int percent) { writeAll(fd, 'P' + QByteArray::number(percent) + '\n'); });
    } else {
        result.error = sqliteMessage(out);
    }
    if (sqlite3_close(out) != SQLITE_OK && result.ok) {
        result.ok = false;
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        result.writeFailed = true;
    }
    return result;
}

} // namespace

void runJetReader(const QList<JetTarget>& files, int fd)
{
    std::signal(SIGXFSZ, SIG_IGN); // a file-size limit fails the write, as a full disk does
    limitMemory();
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0)
        ::dup2(devNull, STDERR_FILENO); // libmdb reports what it skips on stderr
    const QByteArray start = processStatus();
    ImportResult result;
    result.ok = true;
    for (const auto& [jetPath, target] : files) {
        result = readOne(jetPath, target, fd);
        if (!result.ok)
            break;
        writeAll(fd, "D\n");
    }
    const QByteArray end = processStatus();
    writeAll(fd, 'M' + QByteArray::number(statusBytes(end, "VmPeak") - statusBytes(start, "VmSize")) + ' ' +
                     QByteArray::number(statusBytes(end, "VmHWM") - statusBytes(start, "VmRSS")) + '\n');
    if (!result.ok)
        writeAll(fd, (result.writeFailed ? "W" : "!") + result.error.toUtf8());
    ::_exit(result.ok ? 0 : 1);
}

} // namespace nelbo::jet
