// Cache files that cannot be trusted are never served: one damaged, even with its times put back
// (found by its pages' sums as they are read), or another file's, is made anew from the Jet file,
// which is not blamed; one that another user could have written is not read.

#include "cachefixture.h"
#include "cachedamage.h"
#include "fixture.h"

#include "platform/jet/catalog.h"
#include "platform/jet/cacheplacing.h"
#include "platform/jet/outsidewrites.h"
#include "platform/jet/sqlitetojet.h"
#include "platform/win/paths.h"

#include <QScopeGuard>
#include <QSet>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace nelbo;
using namespace nelbo::jet;
using namespace nelbo::test;

namespace {

// The ways a cache file goes wrong: in its bytes, or by being another file's cache.
enum class Damage { Truncated, Garbled, Zeroed, Emptied, Swapped, SymbolicLink, HardLink };

bool damage(Damage how, const QString& cache, const QString& otherCache)
{
    QByteArray bytes = bytesOf(cache);
    switch (how) {
    case Damage::Truncated:
        return putBytes(cache, bytes.left(bytes.size() / 2));
    case Damage::Garbled:
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 8192; ++i)
            bytes[i] = char(i * 7919 % 251);
        return putBytes(cache, bytes);
    case Damage::Zeroed:
        return putBytes(cache, QByteArray(bytes.size(), 0));
    case Damage::Emptied:
        return putBytes(cache, QByteArray());
    case Damage::Swapped:
        return putBytes(cache, bytesOf(otherCache));
    case Damage::SymbolicLink:
        return QFile::remove(cache) && QFile::link(otherCache, cache);
    case Damage::HardLink:
        return QFile::remove(cache) && ::link(QFile::encodeName(otherCache).constData(), QFile::encodeName(cache).constData()) == 0;
    }
    return false;
}

// Overwrites the page of the cache file that holds the table's rows, and puts the file's times
// back, as damage on the disk leaves them.
bool damagePageOf(const QString& cacheFile, const char* table)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(cacheFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = ?",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    const qint64 page = sqlite3_column_int64(st, 0), pageSize = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    struct stat before {};
    if (!found || page < 2 || ::stat(QFile::encodeName(cacheFile).constData(), &before) != 0)
        return false;
    QByteArray bytes = bytesOf(cacheFile);
    for (qint64 i = (page - 1) * pageSize; i < page * pageSize && i < bytes.size(); ++i)
        bytes[i] = char(i * 7919 % 251);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return putBytes(cacheFile, bytes) && ::utimensat(AT_FDCWD, QFile::encodeName(cacheFile).constData(), times, 0) == 0;
}

// The rows of the table as the layer reads them, a line each; `meanwhile` runs once the rows
// are open, before any is read. `mapped`: read through the system's map of the file, as the
// dictionaries are.
QStringList rowsOf(const QString& jetFile, const QString& table, const std::function<void()>& meanwhile = {},
                   bool mapped = false)
{
    auto conn = Connection::create();
    conn->Open(jetFile, adModeRead);
    if (mapped)
        sqlite3_exec(conn->handle(), "PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("select * from ") + table, conn);
    if (meanwhile)
        meanwhile();
    QStringList rows;
    for (; !rs->EOF(); rs->MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            try {
                fields << rs->text(i);
            } catch (const VbError&) {
                // A row that could not be read is not given when asked again either.
                fields << QStringLiteral("asked again: ") + rs->text(i);
            }
        }
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class tst_cachetrust : public QObject {
    Q_OBJECT

    TempFolder m_folder;

    // A Jet file of its own whose table "Notes" fills several pages of rows in the cache, one row
    // holding a note of many lines that spans pages of its own.
    QString writeNotesFile(const QString& name)
    {
        const QString staged = m_folder.file(name + QStringLiteral(".sqlite"));
        const QString file = m_folder.file(name);
        QFile::remove(staged);
        QFile::remove(file);
        {
            auto conn = test::createDatabase(staged);
            test::run(conn, {QStringLiteral("create table Notes (Id integer, Code text(50), Note memo)"),
                             QStringLiteral("insert into Notes values (1, 'a code of forty characters, give or take', 'short')")});
            for (int i = 0; i < 9; ++i)
                conn->Execute(QStringLiteral("insert into Notes select Id + %1, Code, Note from Notes").arg(1 << i));
            QStringList lines;
            for (int i = 1; i <= 3000; ++i)
                lines << QStringLiteral("line%1").arg(i);
            conn->Execute(QStringLiteral("insert into Notes values (513, 'long', '%1')").arg(lines.join(QLatin1Char('\n'))));
        }
        writeJetCopy(staged, file);
        return file;
    }

private slots:
    void init()
    {
        if (sourceFile().isEmpty() || !QFileInfo::exists(sourceFile()))
            QSKIP(test::sharedTestdataMissing().constData());
        resetCache();
    }

    // What a test read side by side is in place before the next one empties the cache.
    void cleanup() { settleCacheFiles(); }

    // A cache file gone wrong is made anew from the Jet file, which is not blamed: the right
    // rows every time, and the other file's cache is left as it was.
    void wrongCacheFilesAreMadeAnew_data()
    {
        QTest::addColumn<Damage>("how");
        QTest::newRow("truncated") << Damage::Truncated;
        QTest::newRow("garbled") << Damage::Garbled;
        QTest::newRow("zeroed") << Damage::Zeroed;
        QTest::newRow("emptied") << Damage::Emptied;
        QTest::newRow("swapped with another file's cache") << Damage::Swapped;
        QTest::newRow("a symbolic link to another file's cache") << Damage::SymbolicLink;
        QTest::newRow("a hard link to another file's cache") << Damage::HardLink;
    }

    void wrongCacheFilesAreMadeAnew()
    {
        QFETCH(Damage, how);
        const QString file = copyOfSource(m_folder, QStringLiteral("mine.mdb"));
        const QString other = m_folder.file(QStringLiteral("other.mdb"));
        QFile::remove(other);
        QVERIFY(QFile::copy(sourceFile("test2V2000.mdb"), other));
        const QString cache = jetCacheFile(file);
        const QString otherCache = jetCacheFile(other);
        const QString query = QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'");
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        QVERIFY(damage(how, cache, otherCache));

        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        QCOMPARE(jetCacheFile(file), cache);
        QVERIFY(!QFileInfo(cache).isSymLink());
        QVERIFY(servesAsCache(cache, file));
        QVERIFY(servesAsCache(otherCache, other));
    }

    // A cache file damaged on the disk, its time as it was, is found damaged when it is read
    // (by a query, or by the check of the whole file), dropped and made anew from the Jet file,
    // which is not blamed.
    void damagedCacheWithItsTimePutBackHeals_data()
    {
        QTest::addColumn<bool>("byCheck");
        QTest::newRow("found by a query") << false;
        QTest::newRow("found by the check of the whole file") << true;
    }

    void damagedCacheWithItsTimePutBackHeals()
    {
        QFETCH(bool, byCheck);
        const QString file = copyOfSource(m_folder, QStringLiteral("healing.mdb"));
        const QString query = QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'");
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        const QString cache = jetCacheFile(file);
        QVERIFY(damagePageOf(cache, "Table1"));
        QString count;
        const auto [number, description] = raisedBy([&] {
            auto conn = Connection::create();
            conn->Open(file, adModeRead);
            if (byCheck)
                CheckIntegrity(*conn);
            auto rs = Recordset::create();
            rs->Open(query, conn);
            count = rs->text(0);
            CheckIntegrity(*conn);
        });
        QVERIFY2(number == 0, qPrintable(description));
        QCOMPARE(count, QStringLiteral("1"));
        QVERIFY(servesAsCache(jetCacheFile(file), file));
    }

    // A page of the cache damaged on the disk with the file's times put back (its first bytes,
    // its middle, its last bytes or one byte, by turns) is never read as rows: each page of
    // rows, and of a long note, damaged before the open or while the rows are open, gives the
    // table's own rows or an error naming the file, and the file is read again once, whole.
    void damagedPagesWithTheirTimesPutBackAreNeverRows_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<bool>("whileOpen");
        QTest::addColumn<bool>("mapped");
        QTest::newRow("a page of rows") << QByteArray("leaf") << false << false;
        QTest::newRow("a page of rows, mapped") << QByteArray("leaf") << false << true;
        // The rows' pages were read as the rows opened: damaged after that, they are read again.
        QTest::newRow("a page of rows, while open") << QByteArray("leaf") << true << false;
        QTest::newRow("a page of rows, while open, mapped") << QByteArray("leaf") << true << true;
        QTest::newRow("a page of a long note") << QByteArray("overflow") << false << false;
        QTest::newRow("a page of a long note, while open") << QByteArray("overflow") << true << false;
        QTest::newRow("a page of a long note, while open, mapped") << QByteArray("overflow") << true << true;
    }

    void damagedPagesWithTheirTimesPutBackAreNeverRows()
    {
        QFETCH(QByteArray, kind);
        QFETCH(bool, whileOpen);
        QFETCH(bool, mapped);
        const QString file = writeNotesFile(QStringLiteral("pages.mdb"));
        const QStringList whole = rowsOf(file, QStringLiteral("Notes"));
        QCOMPARE(whole.size(), 513);
        test::CacheDamage cache(jetCacheFile(file));
        const QList<qint64> pages = cache.pages(QStringLiteral("Notes"), kind.constData());
        QVERIFY(pages.size() >= 3);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const qint64 page = pages[i];
            const PagePart part = nthPagePart(i);
            const QString where = QStringLiteral("page %1, %2: ").arg(page).arg(QLatin1String(pagePartName(part)));
            QVERIFY(cache.put());
            QVERIFY(servesAsCache(jetCacheFile(file), file));
            const std::function<void()> damage = [&] { QVERIFY(cache.put(page, part)); };
            if (!whileOpen)
                damage();
            RecordingHooks hooks;
            QStringList rows;
            const auto [number, description] = raisedBy([&] {
                rows = rowsOf(file, QStringLiteral("Notes"), whileOpen ? damage : std::function<void()>(), mapped);
            });
            if (number == 0)
                QVERIFY2(rows == whole, qPrintable(where + QStringLiteral("rows read wrong without a word")));
            else
                QVERIFY2(description.contains(file), qPrintable(where + description));
            QCOMPARE(rowsOf(file, QStringLiteral("Notes")), whole);
            QVERIFY2(hooks.started.size() <= 1, qPrintable(where + QStringLiteral("read %1 times").arg(hooks.started.size())));
        }
    }

    // A Jet file with links opens with its links whole though a page of its cache that the open
    // reads was damaged on the disk, its times put back: the page of the links that the file
    // carries, or of the tables of the file it links to. The damaged files are read again once.
    void damageMetAsLinksOpenIsReadAgain_data()
    {
        QTest::addColumn<bool>("carried");
        QTest::newRow("the links table of a file that carries its links") << true;
        QTest::newRow("the tables of a file linked as start-up links it") << false;
    }

    void damageMetAsLinksOpenIsReadAgain()
    {
        QFETCH(bool, carried);
        // The sample disc's synonyms and industries, as Jet files, the synonyms linking the
        // industries' table.
        const QString disc = test::appDir() + QStringLiteral("/Auxil/");
        QVERIFY(QFileInfo::exists(disc + QStringLiteral("DD_VALSYN.mdb")));
        const TempFolder folder;
        const QString industries = folder.file(QStringLiteral("DD_NAICS2002.mdb"));
        const QString holder = folder.file(QStringLiteral("DD_VALSYN.mdb"));
        writeJetCopy(disc + QStringLiteral("DD_NAICS2002.mdb"), industries);
        if (carried) {
            const QString staged = folder.file(QStringLiteral("staged.sqlite"));
            QVERIFY(QFile::copy(disc + QStringLiteral("DD_VALSYN.mdb"), staged));
            QFile::setPermissions(staged, QFile::ReadOwner | QFile::WriteOwner);
            LinkTable(staged, QStringLiteral("DD_NAICS2002"), industries);
            writeJetCopy(staged, holder);
        } else {
            writeJetCopy(disc + QStringLiteral("DD_VALSYN.mdb"), holder);
            LinkTableOutside(holder, QStringLiteral("DD_NAICS2002"), industries);
        }
        const QString query = QStringLiteral("select count(*) from DD_NAICS2002");
        const QString whole = firstValue(holder, query);
        QVERIFY(whole.toInt() > 100);
        test::CacheDamage cache(jetCacheFile(carried ? holder : industries));
        const QList<qint64> pages = cache.pages(carried ? QStringLiteral("nelbo.links") : QStringLiteral("sqlite_schema"), "leaf");
        QVERIFY(!pages.isEmpty());
        for (const qint64 page : pages) {
            for (const PagePart part : kPageParts) {
                const QString where = QStringLiteral("page %1, %2: ").arg(page).arg(QLatin1String(pagePartName(part)));
                QVERIFY(cache.put(page, part));
                RecordingHooks hooks;
                QString value;
                const auto [number, description] = raisedBy([&] { value = firstValue(holder, query); });
                QVERIFY2(number == 0, qPrintable(where + description));
                QCOMPARE(value, whole);
                QVERIFY2(hooks.started.size() == QSet<QString>(hooks.started.begin(), hooks.started.end()).size(),
                         qPrintable(where + hooks.started.join(QLatin1Char(','))));
            }
        }
    }

    // The whole of a file is read for its check once, not at every open, while it stays as it
    // was; a change has it read again.
    void wholeFileIsCheckedOncePerChange()
    {
        const QString file = m_folder.file(QStringLiteral("checked.sqlite"));
        QFile::remove(file);
        {
            auto conn = test::createDatabase(file);
            test::run(conn, {QStringLiteral("create table T (Code text(10), Title memo)"),
                             QStringLiteral("insert into T values ('a', '%1')").arg(QString(200000, QLatin1Char('x')))});
            for (int i = 0; i < 4; ++i)
                conn->Execute(QStringLiteral("insert into T select Code, Title from T"));
        }
        const qint64 size = QFileInfo(file).size();
        auto readByCheck = [&] {
            auto conn = Connection::create();
            conn->Open(file, adModeRead);
            const qint64 before = bytesReadSoFar();
            CheckIntegrity(*conn);
            return bytesReadSoFar() - before;
        };
        QVERIFY(readByCheck() >= size / 2);
        QVERIFY(readByCheck() < size / 10);
        {
            auto conn = Connection::create();
            conn->Open(file);
            conn->Execute(QStringLiteral("insert into T values ('b', 'y')"));
        }
        QVERIFY(readByCheck() >= size / 2);
    }

    // Cache files that another user could have written, or that lie in another user's folder,
    // are not served: their rows, forged, are not shown, and the file is read again.
    void cacheFilesOthersCouldWriteAreNotServed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("writable by others") << "o+w";
        QTest::newRow("writable by the group") << "g+w";
        QTest::newRow("owned by another user") << "file of nobody";
        QTest::newRow("in a folder of another user") << "folder of nobody";
    }

    void cacheFilesOthersCouldWriteAreNotServed()
    {
        QFETCH(QString, how);
        const bool toNobody = how.endsWith(QLatin1String("nobody"));
        if (toNobody && ::geteuid() != 0)
            QSKIP((QByteArray(test::skip::needsRoot) + " to give a file to another user").constData());
        const QString file = copyOfSource(m_folder, QStringLiteral("owned.mdb"));
        const QString query = QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'");
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        const QString cache = jetCacheFile(file);
        const QString usualFolder = cacheFolder();
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(cache).constData(), &before), 0);
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(cache).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "INSERT INTO Table1 (A) VALUES ('ABCDEFG')", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(db);
        }
        const QByteArray name = QFile::encodeName(how == QLatin1String("folder of nobody") ? usualFolder : cache);
        const auto giveBack = qScopeGuard([name] { (void)::chown(name.constData(), 0, 0); });
        if (toNobody)
            QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
        else
            QCOMPARE(::chmod(name.constData(), (before.st_mode & 07777) | (how == QLatin1String("o+w") ? S_IWOTH : S_IWGRP)), 0);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(cache).constData(), times, 0), 0);
        if (how != QLatin1String("folder of nobody"))
            QVERIFY(!servesAsCache(cache, file));
        QCOMPARE(firstValue(file, query), QStringLiteral("1"));
        QVERIFY(IsPrivateFolder(cacheFolder()));
        QVERIFY(IsOwnFile(jetCacheFile(file)));
    }

    // A cache folder of the user's own that others may write is closed to them.
    void cacheFolderOpenToOthersIsClosed()
    {
        const QString file = copyOfSource(m_folder, QStringLiteral("closed.mdb"));
        const QString cache = jetCacheFile(file);
        QCOMPARE(::chmod(QFile::encodeName(cacheFolder()).constData(), 0777), 0);
        QCOMPARE(jetCacheFile(file), cache);
        QVERIFY(IsPrivateFolder(cacheFolder()));
    }
};

NELBO_TEST_MAIN(tst_cachetrust)
#include "tst_cachetrust.moc"
