// A log of what reaches the disk, and in what order, for tests that must show a file was made
// whole on the disk before anything trusts it. Loaded with LD_PRELOAD into a process (and every
// process it starts, through the environment), it appends one line per call to the file that
// NELBO_TEST_SYNC_LOG names, for regular files:
//   change DEV:INODE            a write, a truncation or a new modification time
//   sync DEV:INODE              a successful fsync or fdatasync
//   name DEV:INODE TARGET       that file took the name TARGET (a rename, or a link of a new file)
// A text file (its target ending in ".txt") that takes its name is followed by its lines, each
// as "  LINE" (none when it cannot be read), and "end": what the record said when it took its
// name, logged with its "name" line as one, whatever other threads log meanwhile. Without the variable,
// every call passes through unlogged. While the file that NELBO_TEST_SYNC_HOLD names exists,
// every sync waits for it to go, as on a disk busy with another's writes.

#define _GNU_SOURCE
#include "preload.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

// Appends the line in one write (whole lines, in order, from every process and thread), through
// the system call itself: the write wrapped here must not log its own log.
static void log_text(const char* text, size_t length)
{
    const char* log = getenv("NELBO_TEST_SYNC_LOG");
    if (!log || !*log)
        return;
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    syscall(SYS_write, fd, text, length);
    syscall(SYS_close, fd);
}

static void log_fd(const char* event, int fd)
{
    struct stat st;
    if (!getenv("NELBO_TEST_SYNC_LOG") || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    char line[128];
    const int length = snprintf(line, sizeof line, "%s %lu:%lu\n", event, (unsigned long)st.st_dev, (unsigned long)st.st_ino);
    log_text(line, (size_t)length);
}

static int ends_with(const char* text, const char* end)
{
    const size_t a = strlen(text), b = strlen(end);
    return a >= b && strcmp(text + a - b, end) == 0;
}

// The lines of the record, each as "  LINE\n", into `out` (room for three bytes a byte of the
// record); their length. None for a record that cannot be read.
static size_t record_lines(int dir, const char* target, char* out, size_t most)
{
    const int fd = (int)syscall(SYS_openat, dir, target, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char* content = malloc(most + 1);
    const ssize_t size = content ? (ssize_t)syscall(SYS_read, fd, content, most) : -1;
    syscall(SYS_close, fd);
    if (size < 0) {
        free(content);
        return 0;
    }
    content[size] = '\0';
    size_t length = 0;
    for (char *text = content, *next; *text; text = next) {
        next = strchr(text, '\n');
        next = next ? next + 1 : text + strlen(text);
        length += (size_t)sprintf(out + length, "  %.*s\n", (int)(next - text - (next[-1] == '\n')), text);
    }
    free(content);
    return length;
}

// After the file `st` (its identity taken before) took the name `target` in `dir`: its line, and
// for a record the record's lines and "end", in one write, so that no line of another thread or
// process falls among them.
static void log_name(const struct stat* st, int dir, const char* target)
{
    if (!S_ISREG(st->st_mode))
        return;
    // The records a test reads are small: this much of one is logged.
    enum { most = 1 << 16 };
    const int record = ends_with(target, ".txt");
    const size_t room = PATH_MAX + 128 + (record ? 3 * (size_t)most + 8 : 0);
    char* text = malloc(room);
    if (!text)
        return;
    const int line = snprintf(text, PATH_MAX + 128, "name %lu:%lu %s\n", (unsigned long)st->st_dev,
                              (unsigned long)st->st_ino, target);
    size_t length = line < 0 ? 0 : line < PATH_MAX + 128 ? (size_t)line : PATH_MAX + 127;
    if (record) {
        length += record_lines(dir, target, text + length, most);
        length += (size_t)sprintf(text + length, "end\n");
    }
    log_text(text, length);
    free(text);
}

static int named(int result, const struct stat* st, int known, int dir, const char* target)
{
    if (result == 0 && known && getenv("NELBO_TEST_SYNC_LOG"))
        log_name(st, dir, target);
    return result;
}

static void hold_while_asked(void)
{
    const char* hold = getenv("NELBO_TEST_SYNC_HOLD");
    while (hold && *hold && access(hold, F_OK) == 0)
        usleep(2000);
}

EXPORTED int fsync(int fd)
{
    hold_while_asked();
    const int result = REAL(fsync)(fd);
    if (result == 0)
        log_fd("sync", fd);
    return result;
}

EXPORTED int fdatasync(int fd)
{
    hold_while_asked();
    const int result = REAL(fdatasync)(fd);
    if (result == 0)
        log_fd("sync", fd);
    return result;
}

EXPORTED ssize_t write(int fd, const void* buffer, size_t length)
{
    log_fd("change", fd);
    return REAL(write)(fd, buffer, length);
}

EXPORTED ssize_t pwrite(int fd, const void* buffer, size_t length, off_t offset)
{
    log_fd("change", fd);
    return REAL(pwrite)(fd, buffer, length, offset);
}

EXPORTED ssize_t pwrite64(int fd, const void* buffer, size_t length, off64_t offset)
{
    log_fd("change", fd);
    return REAL(pwrite64)(fd, buffer, length, offset);
}

EXPORTED ssize_t writev(int fd, const struct iovec* parts, int count)
{
    log_fd("change", fd);
    return REAL(writev)(fd, parts, count);
}

EXPORTED ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    log_fd("change", fd);
    return REAL(pwritev)(fd, parts, count, offset);
}

EXPORTED ssize_t pwritev64(int fd, const struct iovec* parts, int count, off64_t offset)
{
    log_fd("change", fd);
    return REAL(pwritev64)(fd, parts, count, offset);
}

EXPORTED int ftruncate(int fd, off_t length)
{
    log_fd("change", fd);
    return REAL(ftruncate)(fd, length);
}

EXPORTED int ftruncate64(int fd, off64_t length)
{
    log_fd("change", fd);
    return REAL(ftruncate64)(fd, length);
}

// A new access time alone (a use marked) changes nothing that a sync keeps.
static int moves_modification(const struct timespec times[2])
{
    return !times || times[1].tv_nsec != UTIME_OMIT;
}

EXPORTED int futimens(int fd, const struct timespec times[2])
{
    if (moves_modification(times))
        log_fd("change", fd);
    return REAL(futimens)(fd, times);
}

EXPORTED int utimensat(int dir, const char* path, const struct timespec times[2], int flags)
{
    if (moves_modification(times) && getenv("NELBO_TEST_SYNC_LOG")) {
        const int fd = (int)syscall(SYS_openat, dir, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0) {
            log_fd("change", fd);
            syscall(SYS_close, fd);
        }
    }
    return REAL(utimensat)(dir, path, times, flags);
}

EXPORTED int rename(const char* from, const char* to)
{
    struct stat st;
    const int known = lstat(from, &st) == 0;
    return named(REAL(rename)(from, to), &st, known, AT_FDCWD, to);
}

EXPORTED int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    struct stat st;
    const int known = fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) == 0;
    return named(REAL(renameat)(from_dir, from, to_dir, to), &st, known, to_dir, to);
}

EXPORTED int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags)
{
    struct stat st;
    const int known = fstatat(from_dir, from, &st, AT_SYMLINK_NOFOLLOW) == 0;
    return named(REAL(renameat2)(from_dir, from, to_dir, to, flags), &st, known, to_dir, to);
}

// A new file made without a name (O_TMPFILE) takes its first one so.
EXPORTED int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
    struct stat st;
    const int how = (flags & AT_EMPTY_PATH) | (flags & AT_SYMLINK_FOLLOW ? 0 : AT_SYMLINK_NOFOLLOW);
    const int known = fstatat(from_dir, from, &st, how) == 0;
    return named(REAL(linkat)(from_dir, from, to_dir, to, flags), &st, known, to_dir, to);
}
