// A full disk simulated below the program, for tests where no small file system can be mounted.
// Loaded with LD_PRELOAD, it makes one folder full, or leaves it a few bytes of room, for the
// process and every process it starts (they inherit the folder and the room through the
// environment). As on a real disk, a write that needs new room there (one past a file's end or
// into a hole) takes it from what is left, shared by them all, and fails with ENOSPC when there
// is not that much; a file removed, replaced by a rename or cut short gives its bytes back.
// Rewriting bytes a file already holds, making files and folders, and growing a file with
// ftruncate (a hole takes no room) still work. Switched so, the refusal comes late, as from a
// network share that writes a file out as it closes: the write seems taken but is lost, and the
// file's close fails. Buffered stdio writes reach the system inside the C library, unseen here.

#define _GNU_SOURCE
#include "preload.h"
#include "fulldisk.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/falloc.h>
#include <linux/fs.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static const char folder_variable[] = "NELBO_TEST_FULL_FOLDER";
static const char room_variable[] = "NELBO_TEST_FULL_ROOM";
static const char late_variable[] = "NELBO_TEST_FULL_LATE";

// The full folder, resolved, or null. A write on another thread may still be reading the folder
// being replaced, so each change takes the next slot.
static char slots[4][PATH_MAX];
static atomic_uint next_slot;
static _Atomic(const char*) full_folder;

// The bytes still to be had in it, shared by every process under the library as a disk's room
// is: a counter in a small file (in the temporary folder) that each of them maps.
static _Atomic(long long) no_room;
static _Atomic(_Atomic(long long)*) room_left = &no_room;
static char room_file[PATH_MAX];

static _Atomic(long long)* map_room(int fd)
{
    void* shared = mmap(NULL, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return shared == MAP_FAILED ? &no_room : (_Atomic(long long)*)shared;
}

static void use_folder(const char* folder)
{
    char* slot = slots[atomic_fetch_add(&next_slot, 1) % 4];
    if (!realpath(folder, slot))
        snprintf(slot, PATH_MAX, "%s", folder);
    atomic_store(&full_folder, slot);
}

EXPORTED void nelbo_fill_folder(const char* folder, long long room)
{
    if (!folder) {
        atomic_store(&full_folder, NULL);
        atomic_store(&room_left, &no_room);
        unsetenv(folder_variable);
        unsetenv(room_variable);
        if (room_file[0])
            REAL(unlink)(room_file);
        room_file[0] = '\0';
        return;
    }
    const char* temp = getenv("TMPDIR");
    snprintf(room_file, sizeof room_file, "%s/nelbo-room-XXXXXX", temp && *temp ? temp : "/tmp");
    const int fd = mkstemp(room_file);
    if (fd >= 0 && REAL(ftruncate)(fd, sizeof(long long)) == 0) {
        _Atomic(long long)* shared = map_room(fd);
        atomic_store(shared, room > 0 ? room : 0);
        atomic_store(&room_left, shared);
        setenv(room_variable, room_file, 1);
    }
    if (fd >= 0)
        close(fd);
    use_folder(folder);
    setenv(folder_variable, atomic_load(&full_folder), 1);
}

static atomic_int refuse_late;

__attribute__((constructor)) static void inherit_folder(void)
{
    const char* late = getenv(late_variable);
    atomic_store(&refuse_late, late && *late == '1');
    const char* inherited = getenv(folder_variable);
    const char* room = getenv(room_variable);
    const int fd = room && *room ? open(room, O_RDWR | O_CLOEXEC) : -1;
    if (fd >= 0) {
        atomic_store(&room_left, map_room(fd));
        close(fd);
    }
    if (inherited && *inherited)
        use_folder(inherited);
}

static int path_in_full_folder(const char* path)
{
    const char* folder = atomic_load(&full_folder);
    if (!folder)
        return 0;
    const size_t prefix = strlen(folder);
    return strncmp(path, folder, prefix) == 0 && (path[prefix] == '/' || path[prefix] == '\0');
}

static int in_full_folder(int fd)
{
    if (!atomic_load(&full_folder))
        return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length < 0)
        return 0;
    path[length] = '\0';
    return path_in_full_folder(path);
}

// Whether the file's bytes from `begin` to `end` are all written already: the end of a file
// starts a hole. Looked up through a descriptor of its own, which leaves the caller's position.
static int holds_data(int fd, off_t begin, off_t end, off_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const int own = open(link, O_RDONLY | O_CLOEXEC);
    const off_t hole = own < 0 ? -1 : lseek(own, begin, SEEK_HOLE);
    if (own >= 0)
        close(own);
    return hole < 0 ? end <= size : hole >= end;
}

// Whether writing `length` bytes at `offset` (-1: at the descriptor's position) needs room that
// the full folder lacks.
static int needs_room(int fd, off_t offset, size_t length)
{
    struct stat st;
    if (length == 0 || !atomic_load(&full_folder) || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !in_full_folder(fd))
        return 0;
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND))
        offset = st.st_size;
    else if (offset < 0)
        offset = lseek(fd, 0, SEEK_CUR);
    return offset < 0 || !holds_data(fd, offset, offset + (off_t)length, st.st_size);
}

// Whether the write may go ahead: it needs no new room, or what is left takes it, less by it.
static int room_for(int fd, off_t offset, size_t length)
{
    if (!needs_room(fd, offset, length))
        return 1;
    _Atomic(long long)* room = atomic_load(&room_left);
    long long left = atomic_load(room);
    while (left >= (long long)length)
        if (atomic_compare_exchange_weak(room, &left, left - (long long)length))
            return 1;
    return 0;
}

static void give_back(long long bytes)
{
    if (bytes > 0)
        atomic_fetch_add(atomic_load(&room_left), bytes);
}

// The room a file takes: its bytes, less its holes.
static long long room_of(const struct stat* st)
{
    const long long allocated = (long long)st->st_blocks * 512;
    return S_ISREG(st->st_mode) ? (allocated < st->st_size ? allocated : (long long)st->st_size) : 0;
}

// The room of the regular file at `path` (relative to `dir`) in the full folder; 0 otherwise, or
// when another name keeps it.
static long long held_at(int dir, const char* path)
{
    struct stat st;
    if (!atomic_load(&full_folder) || fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_nlink > 1)
        return 0;
    // The folder it lies in, resolved as the full folder is.
    char named[2 * PATH_MAX + 1], folder[PATH_MAX];
    if (path[0] == '/' || dir == AT_FDCWD) {
        snprintf(named, sizeof named, "%s", path);
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
        const ssize_t length = readlink(link, folder, sizeof folder - 1);
        if (length < 0)
            return 0;
        folder[length] = '\0';
        snprintf(named, sizeof named, "%s/%s", folder, path);
    }
    char* slash = strrchr(named, '/');
    if (slash == named)
        return 0;
    if (slash)
        *slash = '\0';
    if (!realpath(slash ? named : ".", folder))
        return 0;
    return path_in_full_folder(folder) ? room_of(&st) : 0;
}

static size_t vector_length(const struct iovec* parts, int count)
{
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += parts[i].iov_len;
    return total;
}

// How many bytes a copy from `fd` can move: at most what lies after its position.
static size_t copy_length(int fd, const off_t* offset, size_t wanted)
{
    struct stat st;
    const off_t from = offset ? *offset : lseek(fd, 0, SEEK_CUR);
    if (fstat(fd, &st) != 0 || from < 0 || from >= st.st_size)
        return 0;
    const size_t left = (size_t)(st.st_size - from);
    return left < wanted ? left : wanted;
}

static int refuse(int error)
{
    errno = error;
    return -1;
}

// Where refusals come late, as on a network share that writes a file out as it closes: a write
// without room seems to be taken, but is lost, and the file's close (and a sync of that
// descriptor) fails with ENOSPC.
enum { MaxOwed = 65536 };
static atomic_uchar owed[MaxOwed];

EXPORTED void nelbo_refuse_late(int late)
{
    atomic_store(&refuse_late, late);
    if (late)
        setenv(late_variable, "1", 1);
    else
        unsetenv(late_variable);
}

// A write of `length` bytes without room: refused, or taken and lost, the refusal owed to the
// file's close, the descriptor's position moved on as the write would (`advance`).
static ssize_t without_room(int fd, size_t length, int advance)
{
    if (!atomic_load(&refuse_late) || fd < 0 || fd >= MaxOwed)
        return refuse(ENOSPC);
    atomic_store(&owed[fd], 1);
    if (advance)
        lseek(fd, (off_t)length, SEEK_CUR);
    return (ssize_t)length;
}

static int owes(int fd)
{
    return fd >= 0 && fd < MaxOwed && atomic_load(&owed[fd]);
}

EXPORTED int close(int fd)
{
    const int owing = fd >= 0 && fd < MaxOwed && atomic_exchange(&owed[fd], 0);
    const int result = REAL(close)(fd);
    return owing ? refuse(ENOSPC) : result;
}

EXPORTED int fsync(int fd)
{
    return owes(fd) ? refuse(ENOSPC) : REAL(fsync)(fd);
}

EXPORTED int fdatasync(int fd)
{
    return owes(fd) ? refuse(ENOSPC) : REAL(fdatasync)(fd);
}

EXPORTED ssize_t write(int fd, const void* buffer, size_t length)
{
    return !room_for(fd, -1, length) ? without_room(fd, length, 1) : REAL(write)(fd, buffer, length);
}

EXPORTED ssize_t pwrite(int fd, const void* buffer, size_t length, off_t offset)
{
    return !room_for(fd, offset, length) ? without_room(fd, length, 0) : REAL(pwrite)(fd, buffer, length, offset);
}

EXPORTED ssize_t pwrite64(int fd, const void* buffer, size_t length, off64_t offset)
{
    return !room_for(fd, offset, length) ? without_room(fd, length, 0) : REAL(pwrite64)(fd, buffer, length, offset);
}

EXPORTED ssize_t writev(int fd, const struct iovec* parts, int count)
{
    const size_t length = vector_length(parts, count);
    return !room_for(fd, -1, length) ? without_room(fd, length, 1) : REAL(writev)(fd, parts, count);
}

EXPORTED ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset)
{
    const size_t length = vector_length(parts, count);
    return !room_for(fd, offset, length) ? without_room(fd, length, 0) : REAL(pwritev)(fd, parts, count, offset);
}

EXPORTED ssize_t pwritev64(int fd, const struct iovec* parts, int count, off64_t offset)
{
    const size_t length = vector_length(parts, count);
    return !room_for(fd, offset, length) ? without_room(fd, length, 0) : REAL(pwritev64)(fd, parts, count, offset);
}

EXPORTED ssize_t pwritev2(int fd, const struct iovec* parts, int count, off_t offset, int flags)
{
    const size_t length = vector_length(parts, count);
    return !room_for(fd, offset, length) ? without_room(fd, length, 0) : REAL(pwritev2)(fd, parts, count, offset, flags);
}

EXPORTED ssize_t pwritev64v2(int fd, const struct iovec* parts, int count, off64_t offset, int flags)
{
    const size_t length = vector_length(parts, count);
    return !room_for(fd, offset, length) ? without_room(fd, length, 0) : REAL(pwritev64v2)(fd, parts, count, offset, flags);
}

// Punching a hole or collapsing a range gives room back; every other mode takes it.
static int allocates(int fd, int mode, off_t offset, off_t length)
{
    return !(mode & (FALLOC_FL_PUNCH_HOLE | FALLOC_FL_COLLAPSE_RANGE)) && length > 0 &&
           !room_for(fd, offset, (size_t)length);
}

EXPORTED int fallocate(int fd, int mode, off_t offset, off_t length)
{
    return allocates(fd, mode, offset, length) ? refuse(ENOSPC) : REAL(fallocate)(fd, mode, offset, length);
}

EXPORTED int fallocate64(int fd, int mode, off64_t offset, off64_t length)
{
    return allocates(fd, mode, offset, length) ? refuse(ENOSPC) : REAL(fallocate64)(fd, mode, offset, length);
}

// These give the error itself rather than setting errno.
EXPORTED int posix_fallocate(int fd, off_t offset, off_t length)
{
    return allocates(fd, 0, offset, length) ? ENOSPC : REAL(posix_fallocate)(fd, offset, length);
}

EXPORTED int posix_fallocate64(int fd, off64_t offset, off64_t length)
{
    return allocates(fd, 0, offset, length) ? ENOSPC : REAL(posix_fallocate64)(fd, offset, length);
}

EXPORTED ssize_t copy_file_range(int in, off64_t* in_offset, int out, off64_t* out_offset, size_t length,
                                 unsigned int flags)
{
    return !room_for(out, out_offset ? *out_offset : -1, copy_length(in, in_offset, length))
               ? refuse(ENOSPC)
               : REAL(copy_file_range)(in, in_offset, out, out_offset, length, flags);
}

EXPORTED ssize_t sendfile(int out, int in, off_t* in_offset, size_t length)
{
    return !room_for(out, -1, copy_length(in, in_offset, length)) ? refuse(ENOSPC)
                                                                   : REAL(sendfile)(out, in, in_offset, length);
}

EXPORTED ssize_t sendfile64(int out, int in, off64_t* in_offset, size_t length)
{
    return !room_for(out, -1, copy_length(in, in_offset, length)) ? refuse(ENOSPC)
                                                                   : REAL(sendfile64)(out, in, in_offset, length);
}

// A file removed, or replaced by another's rename, gives its bytes back; so does one cut short.
EXPORTED int unlink(const char* path)
{
    const long long held = held_at(AT_FDCWD, path);
    const int result = REAL(unlink)(path);
    if (result == 0)
        give_back(held);
    return result;
}

EXPORTED int unlinkat(int dir, const char* path, int flags)
{
    const long long held = held_at(dir, path);
    const int result = REAL(unlinkat)(dir, path, flags);
    if (result == 0)
        give_back(held);
    return result;
}

EXPORTED int rename(const char* from, const char* to)
{
    const long long held = held_at(AT_FDCWD, to);
    const int result = REAL(rename)(from, to);
    if (result == 0)
        give_back(held);
    return result;
}

EXPORTED int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    const long long held = held_at(to_dir, to);
    const int result = REAL(renameat)(from_dir, from, to_dir, to);
    if (result == 0)
        give_back(held);
    return result;
}

EXPORTED int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags)
{
    const long long held = (flags & RENAME_EXCHANGE) ? 0 : held_at(to_dir, to);
    const int result = REAL(renameat2)(from_dir, from, to_dir, to, flags);
    if (result == 0)
        give_back(held);
    return result;
}

// The room the file at `fd` takes in the full folder, or -1.
static long long room_at(int fd)
{
    struct stat st;
    return in_full_folder(fd) && fstat(fd, &st) == 0 ? room_of(&st) : -1;
}

EXPORTED int ftruncate(int fd, off_t length)
{
    const long long before = room_at(fd);
    const int result = REAL(ftruncate)(fd, length);
    if (result == 0 && before >= 0)
        give_back(before - room_at(fd));
    return result;
}

EXPORTED int ftruncate64(int fd, off64_t length)
{
    const long long before = room_at(fd);
    const int result = REAL(ftruncate64)(fd, length);
    if (result == 0 && before >= 0)
        give_back(before - room_at(fd));
    return result;
}

// A file system that shares no blocks between files, as a small tmpfs: a caller that clones
// into the folder copies instead, and meets the full disk.
EXPORTED int ioctl(int fd, unsigned long request, ...)
{
    va_list rest;
    va_start(rest, request);
    void* argument = va_arg(rest, void*);
    va_end(rest);
    if ((request == FICLONE || request == FICLONERANGE) && in_full_folder(fd))
        return refuse(EOPNOTSUPP);
    return REAL(ioctl)(fd, request, argument);
}
