#include "platform/jet/pagesums.h"

#include "platform/jet/jetcache.h"

#include <QFile>
#include <QtGlobal>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace nelbo::jet {

namespace {

constexpr int kSumBytes = 8;

// A cache file as SQLite holds it: this, then the system's own file.
struct CheckedFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CheckedFile* checked(sqlite3_file* file)
{
    return reinterpret_cast<CheckedFile*>(file);
}

sqlite3_file* real(sqlite3_file* file)
{
    return checked(file)->real();
}

// Only whole pages carry sums: SQLite also reads the first bytes of the file alone.
bool isPage(int amount, sqlite3_int64 offset)
{
    return amount >= 512 && amount <= 65536 && (amount & (amount - 1)) == 0 && offset % amount == 0;
}

quint64 wordAt(const unsigned char* bytes)
{
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Two 8-byte words side by side, summed in one step where the processor can.
using WordPair = quint64 __attribute__((vector_size(16)));

WordPair pairAt(const unsigned char* bytes)
{
    WordPair pair;
    std::memcpy(&pair, bytes, sizeof pair);
    return pair;
}

// Two running sums in each of eight lanes of the page's 8-byte words, the second of the first,
// so that a word changed or moved changes them; the first start off zero, so that a page of
// zeros fails. The lanes side by side keep the sums from waiting on each other, so that the
// check costs a small part of the page's read.
quint64 sumOf(const unsigned char* page, int size)
{
    constexpr quint64 start = 0x9e3779b97f4a7c15ULL;
    const int words = (size - kSumBytes) / 8;
    WordPair a0 = {start, start}, a1 = a0, a2 = a0, a3 = a0;
    WordPair b0 = {0, 0}, b1 = b0, b2 = b0, b3 = b0;
    int i = 0;
    for (; i + 8 <= words; i += 8) {
        const unsigned char* p = page + i * 8;
        a0 += pairAt(p);
        a1 += pairAt(p + 16);
        a2 += pairAt(p + 32);
        a3 += pairAt(p + 48);
        b0 += a0;
        b1 += a1;
        b2 += a2;
        b3 += a3;
    }
    quint64 a[8] = {a0[0], a0[1], a1[0], a1[1], a2[0], a2[1], a3[0], a3[1]};
    quint64 b[8] = {b0[0], b0[1], b1[0], b1[1], b2[0], b2[1], b3[0], b3[1]};
    for (int k = 0; i < words; ++i, ++k) {
        a[k] += wordAt(page + i * 8);
        b[k] += a[k];
    }
    quint64 sum = 0;
    for (int k = 0; k < 8; ++k)
        sum = (sum << 8 | sum >> 56) ^ a[k] ^ b[k] * start;
    return sum;
}

bool sumHolds(const void* page, int size)
{
    const auto* bytes = static_cast<const unsigned char*>(page);
    return wordAt(bytes + size - kSumBytes) == sumOf(bytes, size);
}


int readChecked(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    const int rc = real(file)->pMethods->xRead(real(file), buffer, amount, offset);
    return rc == SQLITE_OK && isPage(amount, offset) && !sumHolds(buffer, amount) ? SQLITE_IOERR_DATA : rc;
}

int writeChecked(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (!isPage(amount, offset))
        return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // A database made without the room (keepPageSums) would lose its own bytes to the sums.
    if (offset == 0 && bytes[20] < kSumBytes)
        return SQLITE_IOERR_WRITE;
    thread_local std::vector<unsigned char> page;
    page.assign(bytes, bytes + amount);
    const quint64 sum = sumOf(page.data(), amount);
    std::memcpy(page.data() + amount - kSumBytes, &sum, sizeof sum);
    return real(file)->pMethods->xWrite(real(file), page.data(), amount, offset);
}

int fetchChecked(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    sqlite3_file* system = real(file);
    *out = nullptr;
    if (system->pMethods->iVersion < 3)
        return SQLITE_OK; // read instead
    const int rc = system->pMethods->xFetch(system, offset, amount, out);
    // The map shows the disk as it is now: the page is checked at every fetch, as a read is.
    if (rc != SQLITE_OK || !*out || !isPage(amount, offset) || sumHolds(*out, amount))
        return rc;
    system->pMethods->xUnfetch(system, offset, *out);
    *out = nullptr;
    return SQLITE_IOERR_DATA;
}

int unfetchChecked(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* system = real(file);
    return system->pMethods->iVersion < 3 ? SQLITE_OK : system->pMethods->xUnfetch(system, offset, page);
}

// The rest as the system's own file does it.
const sqlite3_io_methods checkedMethods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    readChecked,
    writeChecked,
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    fetchChecked,
    unfetchChecked,
};

sqlite3_vfs checkedAccess;

sqlite3_vfs* system()
{
    return static_cast<sqlite3_vfs*>(checkedAccess.pAppData);
}

bool isCacheFile(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return isCacheFileName(QFile::decodeName(slash ? slash + 1 : path));
}

int openChecked(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // Another file is the system's own, in the room SQLite made for this one.
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB) || !isCacheFile(name))
        return system()->xOpen(system(), name, file, flags, outFlags);
    CheckedFile* cache = checked(file);
    cache->base.pMethods = nullptr;
    const int rc = system()->xOpen(system(), name, cache->real(), flags, outFlags);
    // A system file left to close (even after a failure) is closed through this one.
    if (cache->real()->pMethods)
        cache->base.pMethods = &checkedMethods;
    return rc;
}

} // namespace

void checkCachePages()
{
    static const bool installed = [] {
        sqlite3_vfs* own = sqlite3_vfs_find(nullptr);
        sqlite3_vfs& v = checkedAccess;
        v.iVersion = qMin(own->iVersion, 3);
        v.szOsFile = int(sizeof(CheckedFile)) + own->szOsFile;
        v.mxPathname = own->mxPathname;
        v.zName = "nelbo-checked";
        v.pAppData = own;
        v.xOpen = openChecked;
        v.xDelete = [](sqlite3_vfs*, const char* name, int syncFolder) { return system()->xDelete(system(), name, syncFolder); };
        v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) { return system()->xAccess(system(), name, flags, out); };
        v.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
            return system()->xFullPathname(system(), name, size, out);
        };
        v.xDlOpen = [](sqlite3_vfs*, const char* name) { return system()->xDlOpen(system(), name); };
        v.xDlError = [](sqlite3_vfs*, int size, char* out) { system()->xDlError(system(), size, out); };
        v.xDlSym = [](sqlite3_vfs*, void* library, const char* symbol) { return system()->xDlSym(system(), library, symbol); };
        v.xDlClose = [](sqlite3_vfs*, void* library) { system()->xDlClose(system(), library); };
        v.xRandomness = [](sqlite3_vfs*, int size, char* out) { return system()->xRandomness(system(), size, out); };
        v.xSleep = [](sqlite3_vfs*, int microseconds) { return system()->xSleep(system(), microseconds); };
        v.xCurrentTime = [](sqlite3_vfs*, double* out) { return system()->xCurrentTime(system(), out); };
        v.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return system()->xGetLastError(system(), size, out); };
        if (v.iVersion >= 2)
            v.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* out) { return system()->xCurrentTimeInt64(system(), out); };
        if (v.iVersion >= 3) {
            v.xSetSystemCall = [](sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
                return system()->xSetSystemCall(system(), name, call);
            };
            v.xGetSystemCall = [](sqlite3_vfs*, const char* name) { return system()->xGetSystemCall(system(), name); };
            v.xNextSystemCall = [](sqlite3_vfs*, const char* name) { return system()->xNextSystemCall(system(), name); };
        }
        return sqlite3_vfs_register(&v, 1) == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

void keepPageSums(sqlite3* db)
{
    int reserve = kSumBytes;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
}

} // namespace nelbo::jet
