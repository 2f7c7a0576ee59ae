#pragma once
// One open SQLite database of the layer: the file the caller named, the SQLite file that
// holds its data (the file itself, or the cache of a Jet file), and the handle. Recordsets
// share it with their connection, so they stay readable after the connection is re-opened.

#include "platform/jet/jetcache.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace nelbo::jet {

class Database {
public:
    Database(sqlite3* handle, QString path, QString enginePath, bool readOnly, bool jet, CacheFilesInUse cacheFiles = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_handle; }
    const QString& path() const { return m_path; }
    const QString& enginePath() const { return m_enginePath; }
    bool isReadOnly() const { return m_readOnly; }
    bool isJet() const { return m_jet; }
    QString newTempName(); // a fresh name for a temporary table, that no table of the file has

    // The names of the links that reached their tables when the database opened, in order; a
    // link that a view stands for also gives the table itself ("lnk1"."Bar"), so that its rows
    // can be read by row id, which a view lacks.
    void addLinkName(const QString& name, const QString& viewedTable = {});
    const QStringList& linkNames() const { return m_linkNames; }
    QString viewedTable(const QString& linkName) const { return m_viewedTables.value(linkName.toLower()); }

    // The Jet files whose cache files it reads, kept in the cache while it is open.
    CacheFilesInUse& cacheFilesInUse() { return m_cacheFiles; }

private:
    sqlite3* m_handle;
    QString m_path;
    QString m_enginePath;
    bool m_readOnly;
    bool m_jet;
    int m_tempCounter = 0;
    QStringList m_linkNames;
    QHash<QString, QString> m_viewedTables; // by lower-case link name
    CacheFilesInUse m_cacheFiles;
};

using DatabasePtr = std::shared_ptr<Database>;

// Opens a database file for the layer. Throws VbError 3024 (missing file), 3043 (its folder
// is gone), 0x80004005 (not a database this layer reads, or damaged), naming the file.
DatabasePtr openDatabase(const QString& path, bool readOnly);

// Opens the SQLite file itself (no checks beyond SQLite's), with the layer's functions.
sqlite3* openSqliteHandle(const QString& file, bool readOnly, bool create = false);

} // namespace nelbo::jet
