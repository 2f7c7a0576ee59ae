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
    // The pages read through the system's map of the file that held their sums, by number: the
    // map gives the same page again and again, where a read would be kept by SQLite.
    std::vector<bool>* mapped;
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

// Two running sums of the page's 8-byte words, the second of the first, so that a word changed
// or moved changes them; the first starts off zero, so that a page of zeros fails.
quint64 sumOf(const unsigned char* page, int size)
{
    quint64 a = 0x9e3779b97f4a7c15ULL, b = 0;
    for (int at = 0; at < size - kSumBytes; at += 8) {
        quint64 word;
        std::memcpy(&word, page + at, sizeof word);
        a += word;
        b += a;
    }
    return a ^ (b << 32 | b >> 32);
}

bool sumHolds(const void* page, int size)
{
    const auto* bytes = static_cast<const unsigned char*>(page);
    quint64 stored;
    std::memcpy(&stored, bytes + size - kSumBytes, sizeof stored);
    return stored == sumOf(bytes, size);
}

int closeChecked(sqlite3_file* file)
{
    delete checked(file)->mapped;
    checked(file)->mapped = nullptr;
    return real(file)->pMethods->xClose(real(file));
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
    if (rc != SQLITE_OK || !*out || !isPage(amount, offset))
        return rc;
    std::vector<bool>*& mapped = checked(file)->mapped;
    if (!mapped)
        mapped = new std::vector<bool>;
    const size_t page = size_t(offset / amount);
    if (page < mapped->size() && (*mapped)[page])
        return SQLITE_OK;
    if (!sumHolds(*out, amount)) {
        system->pMethods->xUnfetch(system, offset, *out);
        *out = nullptr;
        return SQLITE_IOERR_DATA;
    }
    if (page >= mapped->size())
        mapped->resize(page + 1);
    (*mapped)[page] = true;
    return SQLITE_OK;
}

int unfetchChecked(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    sqlite3_file* system = real(file);
    return system->pMethods->iVersion < 3 ? SQLITE_OK : system->pMethods->xUnfetch(system, offset, page);
}

// The rest as the system's own file does it.
const sqlite3_io_methods checkedMethods = {
    3,
    closeChecked,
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
    cache->mapped = nullptr;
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
