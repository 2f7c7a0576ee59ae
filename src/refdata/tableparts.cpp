#include "refdata/tableparts.h"

#include "platform/jet/database.h"
#include "platform/jet/dialect.h"

#include <QScopeGuard>
#include <future>
#include <limits>
#include <malloc.h>
#include <mutex>
#include <vector>

namespace nelbo {

QString SelectFrom(const QString& columns, const QString& table)
{
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" from ") + table;
}

namespace {

// Each part's thread fills a heap of its own with what it reads; grown in the allocator's small
// steps, every step takes the lock of the process's memory map that the other threads' page
// faults wait for.
void growHeapsInLargeSteps()
{
#ifdef __GLIBC__
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_TOP_PAD, 8 << 20); });
#endif
}

} // namespace

int ReadQueryInParts(const jet::ConnectionPtr& connection, const QString& columns, const QString& table, int rowsPerPart,
                     int maxParts, const std::function<void(int part, jet::Statement& rows)>& read)
{
    if (!connection)
        return 0;
    sqlite3* own = nullptr;
    try {
        own = connection->handle();
    } catch (const VbError&) {
        return 0;
    }
    return ReadQueryInParts(own, columns, table, rowsPerPart, maxParts, read);
}

int ReadQueryInParts(sqlite3* own, const QString& columns, const QString& table, int rowsPerPart, int maxParts,
                     const std::function<void(int part, jet::Statement& rows)>& read)
{
    if (!own || maxParts < 2 || rowsPerPart < 1)
        return 0;
    growHeapsInLargeSteps();
    QString file;
    qint64 lastRow = 0;
    qint64 mapped = 0;
    try {
        const char* name = sqlite3_db_filename(own, "main");
        file = name ? QString::fromUtf8(name) : QString();
        mapped = jet::scalar(own, QStringLiteral("PRAGMA mmap_size")).toLongLong();
        // A table without row ids, or a view, cannot be cut so and fails here.
        lastRow = jet::scalar(own, jet::dialect::translate(SelectFrom(QStringLiteral("max(rowid)"), table))).toLongLong();
    } catch (const VbError&) {
        return 0;
    }
    const int parts = int(qMin<qint64>(maxParts, lastRow / rowsPerPart));
    if (file.isEmpty() || parts < 2)
        return 0;

    const QString sql = jet::dialect::translate(SelectFrom(columns, table)) + QStringLiteral(" WHERE rowid > ?1 AND rowid <= ?2");
    auto readPart = [&](int part, sqlite3* db) {
        jet::Statement rows(db, sql);
        rows.bindInt64(1, lastRow * part / parts);
        rows.bindInt64(2, part + 1 == parts ? std::numeric_limits<qint64>::max() : lastRow * (part + 1) / parts);
        read(part, rows);
    };
    bool failed = false;
    {
        // Every part's thread ends before this block does, whatever fails.
        std::vector<std::future<void>> others;
        try {
            for (int part = 1; part < parts; ++part)
                others.push_back(std::async(std::launch::async, [&readPart, &file, mapped, part] {
                    sqlite3* db = jet::openSqliteHandle(file, true);
                    const auto close = qScopeGuard([db] { sqlite3_close_v2(db); });
                    // Read as the connection reads its file: through the system's pages where it
                    // maps them, rather than copied into a page cache of the thread's own.
                    jet::exec(db, QStringLiteral("PRAGMA mmap_size = %1").arg(mapped));
                    readPart(part, db);
                }));
            readPart(0, own);
        } catch (...) {
            failed = true;
        }
        for (std::future<void>& other : others) {
            try {
                other.get();
            } catch (...) {
                failed = true;
            }
        }
    }
    return failed ? 0 : parts;
}

} // namespace nelbo
