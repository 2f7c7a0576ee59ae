#include "platform/jet/database.h"

#include "platform/jet/fileformat.h"
#include "platform/jet/functions.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/links.h"
#include "platform/jet/pagesums.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

// SQLite counts the memory it takes under one lock of the whole process, for which threads that
// read side by side then queue; the program asks for no such count. Set before SQLite starts.
const int memoryUncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

} // namespace

Database::Database(sqlite3* handle, QString path, QString enginePath, bool readOnly, bool jet, CacheFilesInUse cacheFiles)
    : m_handle(handle), m_path(std::move(path)), m_enginePath(std::move(enginePath)), m_readOnly(readOnly), m_jet(jet),
      m_cacheFiles(std::move(cacheFiles))
{
}

Database::~Database()
{
    // Each write is committed by its statement, or by the close of the recordset that holds this
    // database while it writes: the close has nothing left to lose.
    sqlite3_close_v2(m_handle);
}

QString Database::newTempName()
{
    // A name that no table of the file has: a temporary table would hide it.
    while (true) {
        const QString name = QStringLiteral("nelbo_rs_%1").arg(++m_tempCounter);
        Statement taken(m_handle, QStringLiteral("SELECT 1 FROM pragma_table_list WHERE name = ? COLLATE NOCASE"));
        taken.bind(1, name);
        if (!taken.step())
            return name;
    }
}

void Database::addLinkName(const QString& name, const QString& viewedTable)
{
    m_linkNames.append(name);
    if (!viewedTable.isEmpty())
        m_viewedTables.insert(name.toLower(), viewedTable);
}

sqlite3* openSqliteHandle(const QString& file, bool readOnly, bool create)
{
    checkCachePages();
    sqlite3* db = nullptr;
    // Each handle serves the one thread, so SQLite's own mutexes are not needed.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (create)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db);
        throw VbError(err::JetUnspecified, QStringLiteral("Cannot open '%1': %2").arg(file, message));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    registerJetFunctions(db);
    return db;
}

DatabasePtr openDatabase(const QString& path, bool readOnly)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        throw VbError(err::JetUnspecified, QStringLiteral("No database file was named."));
    if (!info.exists()) {
        if (!info.absoluteDir().exists())
            throw VbError(err::JetDriveNotReady, QStringLiteral("Disk or network error: the folder of '%1' is not there.").arg(path));
        throw VbError(err::JetFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    }
    if (!info.isFile())
        throw VbError(err::JetUnspecified, QStringLiteral("'%1' is not a database file.").arg(path));
    const FileProbe probe = probeDatabaseFile(path);
    if (probe.format == FileFormat::Other || !probe.problem.isEmpty())
        throw VbError(err::JetUnspecified, QStringLiteral("The file '%1' %2.").arg(path, probe.problem));

    const bool jet = probe.format != FileFormat::SQLite;
    const bool ro = jet || readOnly || !info.isWritable();
    // A cache file found damaged on the way, the file's own or a linked file's, is dropped
    // (sqliteError): the files are read again, once.
    for (int attempt = 1;; ++attempt) {
        QString enginePath = info.absoluteFilePath();
        CacheFilesInUse cacheFiles;
        if (jet)
            cacheFiles.add(path);
        sqlite3* handle = jet ? openJetCache(path, &enginePath) : openSqliteHandle(enginePath, ro);
        auto database = std::make_shared<Database>(handle, info.absoluteFilePath(), enginePath, ro, jet, std::move(cacheFiles));
        const CacheDamageWatch damage;
        const bool again = attempt == 1;
        // A file with SQLite's header but damaged inside fails here rather than at the first query.
        try {
            scalar(handle, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const VbError& e) {
            if (again && damage.seen())
                continue;
            throw VbError(err::JetUnspecified, QStringLiteral("The file '%1' is damaged: %2").arg(path, e.description()));
        }
        try {
            attachLinks(*database);
        } catch (const VbError&) {
            if (again && damage.seen())
                continue;
            throw;
        }
        // A link whose cache was found damaged is left out, as an unreadable one is: read anew.
        if (again && damage.seen())
            continue;
        return database;
    }
}

} // namespace nelbo::jet
