#include "platform/jet/links.h"

#include "platform/jet/database.h"
#include "platform/jet/fileformat.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/tablenames.h"
#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <limits>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

const QString kCreateLinks = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS %1 (name TEXT COLLATE NOCASE NOT NULL, source TEXT NOT NULL, "
    "source_table TEXT NOT NULL%2)");

bool hasTable(sqlite3* db, const QString& schema, const QString& name)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ? "
                                    "COLLATE NOCASE").arg(schema));
    st.bind(1, storedTableName(name));
    return st.step();
}

QList<Link> readLinks(sqlite3* db, const QString& sql)
{
    QList<Link> links;
    Statement st(db, sql);
    while (st.step())
        links.append(Link{st.text(0), st.text(1), st.text(2)});
    return links;
}

// The store of links kept outside their holders (Jet files, and files the program must not
// write): one small SQLite file in the user's data folder. Each row carries the holder's size
// and time, so that links made for an earlier version of the holder are not used.
QString linkStoreFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nelbo02/links.sqlite");
}

// The store, its table made where it is new; in a transaction begun first when `begin`, which
// then makes the table too: a new store is made and written with one commit's syncs. Its
// journal is kept between commits: removing it makes each commit wait on the disk longer.
sqlite3* openLinkStore(bool create, bool begin = false)
{
    const QString file = linkStoreFile();
    if (!create && !QFileInfo::exists(file))
        return nullptr;
    if (const QString reason = MakeFolders(QFileInfo(file).absolutePath()); !reason.isEmpty())
        throw VbError(err::PermissionDenied, QStringLiteral("The folder of '%1' cannot be made: %2.").arg(file, reason));
    sqlite3* db = openSqliteHandle(file, false, true);
    try {
        exec(db, QStringLiteral("PRAGMA journal_mode = PERSIST"));
        if (begin)
            exec(db, QStringLiteral("BEGIN"));
        exec(db, kCreateLinks.arg(QStringLiteral("outside_links"),
                                  QStringLiteral(", holder TEXT NOT NULL, holder_stamp TEXT NOT NULL")));
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

QString holderKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString holderStamp(const QString& path)
{
    const QFileInfo info(path);
    return QStringLiteral("%1|%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// Links that the store could not take (its disk full), by holder and stamp: they serve this run.
QList<std::pair<QString, Link>>& unstoredLinks()
{
    static QList<std::pair<QString, Link>> links;
    return links;
}

} // namespace

struct LinkBatchState {
    sqlite3* store = nullptr;
    QList<std::pair<QString, Link>> links; // by holder and stamp, as unstoredLinks keeps them
};

namespace {

// The batch of the store open on this thread, if any.
thread_local LinkBatchState* openBatch = nullptr;

sqlite3* batchStore()
{
    return openBatch ? openBatch->store : nullptr;
}

QList<Link> storedLinks(const QString& holderPath)
{
    QList<Link> links;
    const QString key = holderKey(holderPath) + QLatin1Char('|') + holderStamp(holderPath);
    for (const auto& [holder, link] : unstoredLinks())
        if (holder == key)
            links.append(link);
    sqlite3* const batch = batchStore();
    sqlite3* store = batch;
    try {
        if (!store)
            store = openLinkStore(false);
    } catch (const VbError&) {
    }
    if (!store)
        return links;
    const auto close = qScopeGuard([store, batch] {
        if (store != batch)
            sqlite3_close_v2(store);
    });
    try {
        Statement st(store, QStringLiteral("SELECT name, source, source_table FROM outside_links WHERE holder = ? "
                                           "AND holder_stamp = ? ORDER BY rowid"));
        st.bind(1, holderKey(holderPath));
        st.bind(2, holderStamp(holderPath));
        while (st.step())
            links.append(Link{st.text(0), st.text(1), st.text(2)});
    } catch (const VbError&) {
    }
    return links;
}

void insertLink(sqlite3* store, const QString& holderPath, const Link& link)
{
    // Links made for an earlier version of the holder (another disc in the same place) go.
    Statement drop(store, QStringLiteral("DELETE FROM outside_links WHERE holder = ? AND holder_stamp <> ?"));
    drop.bind(1, holderKey(holderPath));
    drop.bind(2, holderStamp(holderPath));
    drop.step();
    Statement st(store, QStringLiteral("INSERT INTO outside_links (holder, holder_stamp, name, source, source_table) "
                                       "VALUES (?, ?, ?, ?, ?)"));
    st.bind(1, holderKey(holderPath));
    st.bind(2, holderStamp(holderPath));
    st.bind(3, link.name);
    st.bind(4, link.source);
    st.bind(5, link.sourceTable);
    st.step();
}

void writeLink(const QString& holderPath, const Link& link)
{
    sqlite3* store = openLinkStore(true);
    const auto close = qScopeGuard([store] { sqlite3_close_v2(store); });
    insertLink(store, holderPath, link);
}

// Into the transaction of the batch open on this thread: a link that fails goes alone.
void insertLinkInBatch(LinkBatchState& batch, const QString& holderPath, const Link& link)
{
    exec(batch.store, QStringLiteral("SAVEPOINT link"));
    try {
        insertLink(batch.store, holderPath, link);
    } catch (...) {
        sqlite3_exec(batch.store, "ROLLBACK TO link; RELEASE link", nullptr, nullptr, nullptr);
        throw;
    }
    exec(batch.store, QStringLiteral("RELEASE link"));
}

// Records a link in the store (in the batch open on this thread, if any); one that the store
// cannot take still serves this run, and the failure is thrown all the same, naming the store.
void storeLink(const QString& holderPath, const Link& link)
{
    const QString holder = holderKey(holderPath) + QLatin1Char('|') + holderStamp(holderPath);
    try {
        if (openBatch) {
            insertLinkInBatch(*openBatch, holderPath, link);
            openBatch->links.append({holder, link});
        } else {
            writeLink(holderPath, link);
        }
    } catch (const VbError& e) {
        unstoredLinks().append({holder, link});
        throw VbError(err::PathFileAccessError,
                      QStringLiteral("The link '%1' cannot be kept in '%2': %3").arg(link.name, linkStoreFile(), e.description()));
    }
}

QString engineFileOf(const QString& source)
{
    const FileProbe probe = probeDatabaseFile(source);
    if (!probe.problem.isEmpty() || probe.format == FileFormat::Other)
        return {};
    return probe.format == FileFormat::SQLite ? source : jetCacheFile(source);
}

QString readOnlyUri(const QString& file)
{
    return QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath(), "/")) +
           QStringLiteral("?mode=ro");
}

} // namespace

LinkStoreBatch::LinkStoreBatch()
{
    if (openBatch)
        return; // the links go into the batch open already
    try {
        auto state = std::make_unique<LinkBatchState>();
        state->store = openLinkStore(true, true);
        m_state = std::move(state);
        openBatch = m_state.get();
    } catch (const VbError&) {
        // Each link then tries the store on its own, and says why it cannot be kept.
    }
}

LinkStoreBatch::~LinkStoreBatch()
{
    try {
        commit();
    } catch (const VbError&) {
    }
}

void LinkStoreBatch::commit()
{
    if (!m_state)
        return;
    const std::unique_ptr<LinkBatchState> state = std::move(m_state);
    openBatch = nullptr;
    const auto close = qScopeGuard([&state] { sqlite3_close_v2(state->store); });
    try {
        exec(state->store, QStringLiteral("COMMIT"));
    } catch (const VbError& e) {
        sqlite3_exec(state->store, "ROLLBACK", nullptr, nullptr, nullptr);
        QStringList names;
        for (const auto& [holder, link] : state->links)
            names << link.name;
        unstoredLinks() += state->links;
        throw VbError(err::PathFileAccessError, QStringLiteral("The links '%1' cannot be kept in '%2': %3")
                                                    .arg(names.join(QStringLiteral("', '")), linkStoreFile(), e.description()));
    }
}

QString resolveLinkSource(const QString& recorded, const QString& holderFolder)
{
    if (recorded.isEmpty())
        return {};
    if (QDir::isAbsolutePath(recorded) && QFileInfo(recorded).isFile())
        return QFileInfo(recorded).absoluteFilePath();
    QString name = recorded;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    const QDir folder(holderFolder);
    for (const QString& entry : folder.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

QList<Link> linksOf(const Database& database)
{
    QList<Link> links;
    const QString table = QLatin1String(database.isJet() ? kJetLinksTable : kLinksTable);
    if (hasTable(database.handle(), QStringLiteral("main"), table))
        links = readLinks(database.handle(),
                          QStringLiteral("SELECT name, source, source_table FROM main.%1 ORDER BY rowid").arg(quoteIdentifier(table)));
    links += storedLinks(database.path());
    return links;
}

namespace {

// The other tables of the attached files would answer to their names as well, as SQLite looks
// a name up in every attached file: a view of the same name that reads a table the holder
// lacks makes such a name unknown, as it is to the holder.
void hideUnlinkedTables(Database& database, int schemas)
{
    sqlite3* db = database.handle();
    for (int k = 1; k <= schemas; ++k) {
        Statement tables(db, QStringLiteral("SELECT name FROM lnk%1.sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
                                            "'sqlite!_%' ESCAPE '!' AND name NOT LIKE 'nelbo.%'").arg(k));
        while (tables.step()) {
            const QString name = tables.text(0);
            if (database.linkNames().contains(jetTableName(name), Qt::CaseInsensitive) || hasTable(db, QStringLiteral("main"), name) ||
                hasTable(db, QStringLiteral("temp"), name))
                continue;
            exec(db, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM main.%1").arg(quoteIdentifier(name)));
        }
    }
}

} // namespace

namespace {

// A link whose source can be read, with the file that SQLite reads for it.
struct ReachableLink {
    Link link;
    QString engine;
};

QList<ReachableLink> reachableLinks(const Database& database)
{
    sqlite3* db = database.handle();
    const QString holderFolder = QFileInfo(database.path()).absolutePath();
    QList<ReachableLink> reachable;
    for (const Link& link : linksOf(database)) {
        // A link whose source is gone or unreadable leaves its name unknown, as a broken link does.
        try {
            const QString source = resolveLinkSource(link.source, holderFolder);
            if (source.isEmpty() || hasTable(db, QStringLiteral("main"), link.name))
                continue;
            const QString engine = engineFileOf(source);
            if (!engine.isEmpty())
                reachable.append({link, engine});
        } catch (const VbError&) {
        }
    }
    return reachable;
}

// The linked table, copied under the link's name into the temporary tables through an
// attachment of its own, made and ended here: for files beyond the most that SQLite attaches
// at once. The copy keeps the declared types, which say what each column holds.
void copyLinkedTable(Database& database, const ReachableLink& reachable)
{
    sqlite3* db = database.handle();
    const Link& link = reachable.link;
    if (hasTable(db, QStringLiteral("temp"), link.name))
        return;
    Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS lnkcopy"));
    attach.bind(1, readOnlyUri(reachable.engine));
    attach.step();
    const auto detach = qScopeGuard([db] { sqlite3_exec(db, "DETACH DATABASE lnkcopy", nullptr, nullptr, nullptr); });
    if (!hasTable(db, QStringLiteral("lnkcopy"), link.sourceTable))
        return;
    QStringList columns;
    Statement info(db, QStringLiteral("PRAGMA lnkcopy.table_info(%1)").arg(tableIdentifier(link.sourceTable)));
    while (info.step())
        columns << quoteIdentifier(info.text(1)) + QLatin1Char(' ') + info.text(2);
    exec(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(tableIdentifier(link.name), columns.join(QStringLiteral(", "))));
    exec(db, QStringLiteral("INSERT INTO temp.%1 SELECT * FROM lnkcopy.%2").arg(tableIdentifier(link.name), tableIdentifier(link.sourceTable)));
    database.addLinkName(link.name);
}

} // namespace

void attachLinks(Database& database)
{
    sqlite3* db = database.handle();
    const QList<ReachableLink> reachable = reachableLinks(database);
    QStringList files; // each source's engine file, in the order first linked
    for (const ReachableLink& r : reachable)
        if (!files.contains(r.engine))
            files.append(r.engine);
    // SQLite attaches as many files at once as its build allows; past that, one place is kept for
    // copying the tables of the further files.
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, std::numeric_limits<int>::max());
    const int most = sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1);
    const qsizetype attachable = files.size() <= most ? files.size() : most - 1;
    QList<QString> attached; // engine files, in the order of their schema names
    for (const auto& [link, engine] : reachable) {
        try {
            qsizetype index = attached.indexOf(engine);
            if (index < 0 && files.indexOf(engine) >= attachable) {
                copyLinkedTable(database, {link, engine});
                continue;
            }
            if (index < 0) {
                Statement attach(db, QStringLiteral("ATTACH DATABASE ? AS lnk%1").arg(attached.size() + 1));
                attach.bind(1, readOnlyUri(engine));
                attach.step();
                attached.append(engine);
                index = attached.size() - 1;
            }
            const QString schema = QStringLiteral("lnk%1").arg(index + 1);
            if (!hasTable(db, schema, link.sourceTable))
                continue;
            // Unqualified names resolve through the attached files in order; a view pins the name
            // where it is renamed or an earlier file holds a table of that name.
            bool shadowed = false;
            for (qsizetype k = 0; k < index && !shadowed; ++k)
                shadowed = hasTable(db, QStringLiteral("lnk%1").arg(k + 1), link.name);
            if (link.name.compare(link.sourceTable, Qt::CaseInsensitive) != 0 || shadowed) {
                if (hasTable(db, QStringLiteral("temp"), link.name))
                    continue;
                const QString table = schema + QLatin1Char('.') + tableIdentifier(link.sourceTable);
                exec(db, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2").arg(tableIdentifier(link.name), table));
                database.addLinkName(link.name, table);
            } else {
                database.addLinkName(link.name);
            }
        } catch (const VbError&) {
        }
    }
    hideUnlinkedTables(database, int(attached.size()));
}

namespace {

void requireFreeName(const Database& holder, const QString& name)
{
    bool taken = hasTable(holder.handle(), QStringLiteral("main"), name);
    for (const Link& l : linksOf(holder))
        taken = taken || l.name.compare(name, Qt::CaseInsensitive) == 0;
    if (taken)
        throw VbError(err::LinkExists, QStringLiteral("Table '%1' already exists.").arg(name));
}

} // namespace

void requireFreeName(const QString& holderPath, const QString& name)
{
    requireFreeName(*openDatabase(holderPath, true), name);
}

void recordLink(const QString& holderPath, const Link& link, LinkPlace place)
{
    const DatabasePtr holder = openDatabase(holderPath, place == LinkPlace::Outside);
    requireFreeName(*holder, link.name);
    if (holder->isJet() || place == LinkPlace::Outside) {
        storeLink(holderPath, link);
        return;
    }
    if (holder->isReadOnly())
        throw VbError(jeterr::ReadOnly, QStringLiteral("Cannot update. '%1' is read-only.").arg(holderPath));
    sqlite3* db = holder->handle();
    exec(db, kCreateLinks.arg(QLatin1String(kLinksTable), QString()));
    Statement st(db, QStringLiteral("INSERT INTO %1 (name, source, source_table) VALUES (?, ?, ?)").arg(QLatin1String(kLinksTable)));
    st.bind(1, link.name);
    st.bind(2, link.source);
    st.bind(3, link.sourceTable);
    st.step();
}

} // namespace nelbo::jet
