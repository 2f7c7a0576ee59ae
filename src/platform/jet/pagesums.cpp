#include "platform/jet/pagesums.h"

#include "platform/jet/crc32c.h"
#include "platform/jet/jetcache.h"

#include <QFile>
#include <QtEndian>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace nelbo::jet {

namespace {

// Pages read in order (a table read whole, as an open counts it) are read many at once: one
// read of the system's for each run of them rather than one for each page, which saves more
// than their checks cost. Each is checked as it is given to SQLite, as a page read alone is.
// What is held serves while SQLite holds its lock on the file, within which it trusts its own
// copies of pages too, and never after a write.
class ReadAhead {
public:
    static constexpr int kBytes = 64 * 1024;

    // Whether the read of [offset, offset + amount) follows the one before it, in order.
    bool inOrder(sqlite3_int64 offset, int amount)
    {
        m_run = offset == m_next ? m_run + 1 : 0;
        m_next = offset + amount;
        return m_run >= 2;
    }
    const unsigned char* held(sqlite3_int64 offset, int amount) const
    {
        return m_held > 0 && offset >= m_from && offset + amount <= m_from + m_held ? m_bytes.get() + (offset - m_from) : nullptr;
    }
    // The room for `size` bytes from `offset`, holding nothing until taken.
    unsigned char* room(sqlite3_int64 offset)
    {
        if (!m_bytes)
            m_bytes = std::make_unique<unsigned char[]>(kBytes);
        m_from = offset;
        m_held = 0;
        return m_bytes.get();
    }
    void take(int size) { m_held = size; }
    void forget()
    {
        m_held = 0;
        m_run = 0;
        m_next = -1;
    }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
    sqlite3_int64 m_from = 0;
    int m_held = 0;
    sqlite3_int64 m_next = -1;
    int m_run = 0;
};

// A cache file as SQLite holds it: this, then the system's own file.
struct CheckedFile {
    sqlite3_file base;
    ReadAhead* ahead;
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
    return amount >= 512 && amount <= 65536 && (amount & (amount - 1)) == 0 && (offset & (amount - 1)) == 0;
}

// The sum of the page's bytes before it; a page of zeros does not hold, as its sum is not zero.
quint32 sumOf(const unsigned char* page, int size)
{
    return crc32c(page, std::size_t(size - kPageSumBytes));
}

// The page and those after it, up to a run's worth that the file holds, into the read ahead;
// false where there are none after it or they cannot be read.
bool readRun(sqlite3_file* file, ReadAhead& ahead, int amount, sqlite3_int64 offset)
{
    sqlite3_int64 size = 0;
    if (real(file)->pMethods->xFileSize(real(file), &size) != SQLITE_OK)
        return false;
    const sqlite3_int64 run = qMin<sqlite3_int64>(ReadAhead::kBytes, size - offset) / amount * amount;
    if (run <= amount)
        return false;
    unsigned char* room = ahead.room(offset);
    if (real(file)->pMethods->xRead(real(file), room, int(run), offset) != SQLITE_OK)
        return false;
    ahead.take(int(run));
    return true;
}

int readChecked(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (!isPage(amount, offset))
        return real(file)->pMethods->xRead(real(file), buffer, amount, offset);
    ReadAhead& ahead = *checked(file)->ahead;
    const bool inOrder = ahead.inOrder(offset, amount);
    const unsigned char* held = ahead.held(offset, amount);
    if (!held && inOrder && readRun(file, ahead, amount, offset))
        held = ahead.held(offset, amount);
    if (held) {
        std::memcpy(buffer, held, size_t(amount));
    } else if (const int rc = real(file)->pMethods->xRead(real(file), buffer, amount, offset); rc != SQLITE_OK) {
        return rc;
    }
    return pageSumHolds(buffer, amount) ? SQLITE_OK : SQLITE_IOERR_DATA;
}

int writeChecked(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    checked(file)->ahead->forget();
    if (!isPage(amount, offset))
        return real(file)->pMethods->xWrite(real(file), buffer, amount, offset);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // A database made without the room (keepPageSums) would lose its own bytes to the sums.
    if (offset == 0 && bytes[20] < kPageSumBytes)
        return SQLITE_IOERR_WRITE;
    thread_local std::vector<unsigned char> page;
    page.assign(bytes, bytes + amount);
    qToLittleEndian(sumOf(page.data(), amount), page.data() + amount - kPageSumBytes);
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
    if (rc != SQLITE_OK || !*out || !isPage(amount, offset) || pageSumHolds(*out, amount))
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
    [](sqlite3_file* f) {
        delete std::exchange(checked(f)->ahead, nullptr);
        return real(f)->pMethods->xClose(real(f));
    },
    readChecked,
    writeChecked,
    [](sqlite3_file* f, sqlite3_int64 size) {
        checked(f)->ahead->forget();
        return real(f)->pMethods->xTruncate(real(f), size);
    },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) {
        if (lock == SQLITE_LOCK_NONE)
            checked(f)->ahead->forget(); // another may write the file from now on
        return real(f)->pMethods->xUnlock(real(f), lock);
    },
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
    if (cache->real()->pMethods) {
        cache->ahead = new ReadAhead;
        cache->base.pMethods = &checkedMethods;
    }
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

bool pageSumHolds(const void* page, int size)
{
    const auto* bytes = static_cast<const unsigned char*>(page);
    return qFromLittleEndian<quint32>(bytes + size - kPageSumBytes) == sumOf(bytes, size);
}

void keepPageSums(sqlite3* db)
{
    int reserve = kPageSumBytes;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
}

} // namespace nelbo::jet
