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
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>
#include <functional>
#include <limits>
#include <utility>
#include <sqlite3.h>

namespace nelbo::jet {

// A link with the holder it was made for: the holder's path as the store keys it, and its stamp.
struct HeldLink {
    QString holder;
    QString stamp;
    Link link;
};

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
//
// The store is a cache: a holder without links for its stamp is linked anew at the next start.
// So it is written without waiting on the disk (a start must not queue behind another's large
// writes), and a store that a system crash left damaged is removed and made again.
QString linkStoreFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nelbo02/links.sqlite");
}

void removeLinkStore()
{
    const QString file = linkStoreFile();
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
}

// The store, its table made where it is new; in a transaction begun first when `begin`, which
// then makes the table too: a new store is made and written with one commit. Its journal is
// kept between commits, so that a crash of the program leaves the store whole; a store found
// damaged as it opens is made again, once.
sqlite3* openLinkStore(bool create, bool begin = false)
{
    const QString file = linkStoreFile();
    for (int attempt = 1;; ++attempt) {
        if (!create && !QFileInfo::exists(file))
            return nullptr;
        if (const QString reason = MakeFolders(QFileInfo(file).absolutePath()); !reason.isEmpty())
            throw VbError(err::PermissionDenied, QStringLiteral("The folder of '%1' cannot be made: %2.").arg(file, reason));
        sqlite3* db = openSqliteHandle(file, false, true);
        try {
            exec(db, QStringLiteral("PRAGMA journal_mode = PERSIST"));
            exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
            if (begin)
                exec(db, QStringLiteral("BEGIN"));
            exec(db, kCreateLinks.arg(QStringLiteral("outside_links"),
                                      QStringLiteral(", holder TEXT NOT NULL, holder_stamp TEXT NOT NULL")));
            return db;
        } catch (const VbError& e) {
            sqlite3_close_v2(db);
            if (attempt > 1 || !isDamageError(e))
                throw;
        }
        removeLinkStore();
    }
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

// Links that the store could not take (its disk full): they serve this run.
QList<HeldLink>& unstoredLinks()
{
    static QList<HeldLink> links;
    return links;
}

VbError linksUnkept(const QList<HeldLink>& links, const QString& reason)
{
    QStringList names;
    for (const HeldLink& held : links)
        names << held.link.name;
    return VbError(err::PathFileAccessError, QStringLiteral("The %1 '%2' cannot be kept in '%3': %4")
                                                 .arg(links.size() == 1 ? QStringLiteral("link") : QStringLiteral("links"),
                                                      names.join(QStringLiteral("', '")), linkStoreFile(), reason));
}

void insertLink(sqlite3* store, const HeldLink& held)
{
    // Links made for an earlier version of the holder (another disc in the same place) go.
    Statement drop(store, QStringLiteral("DELETE FROM outside_links WHERE holder = ? AND holder_stamp <> ?"));
    drop.bind(1, held.holder);
    drop.bind(2, held.stamp);
    drop.step();
    Statement st(store, QStringLiteral("INSERT INTO outside_links (holder, holder_stamp, name, source, source_table) "
                                       "VALUES (?, ?, ?, ?, ?)"));
    st.bind(1, held.holder);
    st.bind(2, held.stamp);
    st.bind(3, held.link.name);
    st.bind(4, held.link.source);
    st.bind(5, held.link.sourceTable);
    st.step();
}

} // namespace

// The store open for a run of work on it: a batch's transaction, or one link or one read.
struct LinkBatchState {
    sqlite3* store = nullptr;   // none once the store could not be made again
    bool transaction = false;
    QList<HeldLink> links;      // written in the transaction so far
    bool remade = false;
    QString failure;            // why the store could not be made again
};

namespace {

// Runs `work` on the store. Where the store is found damaged it is made again, once, holding
// the links of the transaction so far, and `work` runs on that. Where it cannot be made again,
// those links serve this run only, and the failure is thrown.
void onSoundStore(LinkBatchState& state, const std::function<void(sqlite3*)>& work)
{
    try {
        work(state.store);
        return;
    } catch (const VbError& e) {
        if (state.remade || !isDamageError(e))
            throw;
    }
    state.remade = true;
    sqlite3_close_v2(std::exchange(state.store, nullptr));
    removeLinkStore();
    try {
        state.store = openLinkStore(true, state.transaction);
        for (const HeldLink& held : state.links)
            insertLink(state.store, held);
    } catch (const VbError& e) {
        sqlite3_close_v2(std::exchange(state.store, nullptr));
        unstoredLinks() += state.links;
        state.failure = e.description();
        throw;
    }
    work(state.store);
}

// The batch of the store open on this thread, if any.
thread_local LinkBatchState* openBatch = nullptr;

LinkBatchState* batchWithStore()
{
    return openBatch && openBatch->store ? openBatch : nullptr;
}

// The links read from the store for the holder's path and stamp; none where the store cannot be
// read, and none of a store found damaged midway.
QList<Link> linksInStore(const QString& key, const QString& stamp)
{
    LinkBatchState alone;
    const auto close = qScopeGuard([&alone] { sqlite3_close_v2(alone.store); });
    LinkBatchState* state = batchWithStore();
    QList<Link> links;
    try {
        if (!state) {
            alone.store = openLinkStore(false);
            state = &alone;
        }
        if (!state->store)
            return {};
        onSoundStore(*state, [&](sqlite3* store) {
            links.clear();
            Statement st(store, QStringLiteral("SELECT name, source, source_table FROM outside_links WHERE holder = ? "
                                               "AND holder_stamp = ? ORDER BY rowid"));
            st.bind(1, key);
            st.bind(2, stamp);
            while (st.step())
                links.append(Link{st.text(0), st.text(1), st.text(2)});
        });
    } catch (const VbError&) {
        return {};
    }
    return links;
}

QList<Link> storedLinks(const QString& holderPath)
{
    const QString key = holderKey(holderPath), stamp = holderStamp(holderPath);
    QList<Link> links = linksInStore(key, stamp);
    // After the store: one that could not be made again leaves its batch's links here.
    for (const HeldLink& held : unstoredLinks())
        if (held.holder == key && held.stamp == stamp)
            links.append(held.link);
    return links;
}

void writeLink(const HeldLink& held)
{
    LinkBatchState alone;
    alone.store = openLinkStore(true);
    const auto close = qScopeGuard([&alone] { sqlite3_close_v2(alone.store); });
    onSoundStore(alone, [&held](sqlite3* store) { insertLink(store, held); });
}

// Into the transaction of the batch: a link that fails goes alone.
void insertLinkInBatch(LinkBatchState& batch, const HeldLink& held)
{
    onSoundStore(batch, [&held](sqlite3* store) {
        exec(store, QStringLiteral("SAVEPOINT link"));
        try {
            insertLink(store, held);
        } catch (...) {
            sqlite3_exec(store, "ROLLBACK TO link; RELEASE link", nullptr, nullptr, nullptr);
            throw;
        }
        exec(store, QStringLiteral("RELEASE link"));
    });
    batch.links.append(held);
}

// Records a link in the store (in the batch open on this thread, if any); one that the store
// cannot take still serves this run, and the failure is thrown all the same, naming the store.
void storeLink(const QString& holderPath, const Link& link)
{
    const HeldLink held{holderKey(holderPath), holderStamp(holderPath), link};
    try {
        if (LinkBatchState* batch = batchWithStore())
            insertLinkInBatch(*batch, held);
        else
            writeLink(held);
    } catch (const VbError& e) {
        unstoredLinks().append(held);
        throw linksUnkept({held}, e.description());
    }
}

// The file SQLite reads for the source; a Jet file's cache file is kept in use by the holder.
QString engineFileOf(Database& holder, const QString& source)
{
    const FileProbe probe = probeDatabaseFile(source);
    if (!probe.problem.isEmpty() || probe.format == FileFormat::Other)
        return {};
    if (probe.format == FileFormat::SQLite)
        return source;
    holder.cacheFilesInUse().add(source);
    return jetCacheFile(source);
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
        state->transaction = true;
        m_state = std::move(state);
        openBatch = m_state.get();
    } catch (const VbError&) {
        // Each link then tries the store on its own, and says why it cannot be kept.
    }
}

LinkStoreBatch::~LinkStoreBatch()
{
    // Only a batch left uncommitted, as the error that ended it unwinds, gets here: that error is
    // told, and links the store could not keep still serve this run and are made again at the next.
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
    if (!state->store) {
        // The store found damaged could not be made again: the batch's links serve this run.
        if (!state->links.isEmpty())
            throw linksUnkept(state->links, state->failure);
        return;
    }
    try {
        onSoundStore(*state, [](sqlite3* store) { exec(store, QStringLiteral("COMMIT")); });
    } catch (const VbError& e) {
        if (state->store) {
            sqlite3_exec(state->store, "ROLLBACK", nullptr, nullptr, nullptr);
            unstoredLinks() += state->links;
        }
        throw linksUnkept(state->links, e.description());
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

QList<ReachableLink> reachableLinks(Database& database)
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
            const QString engine = engineFileOf(database, source);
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
