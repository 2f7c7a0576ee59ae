// Queries in the background: a recordset opened with adAsyncFetch reads its keyset, its sorts,
// filters and grouped results on a connection of its own and gets the rows it would get on
// the caller's; a query of the caller's temporary table runs on the caller's connection; a
// stop throws 3712 and changes nothing, and it reaches a query while the query runs. A long
// scan's blocks read ahead on connections of their own are the blocks read on the caller's; a
// row gone from its table reads as Nulls.

#include "testsupport.h"
#include "fixture.h"

#include "platform/jet/backgroundquery.h"
#include "platform/jet/blockreadahead.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"

#include <sqlite3.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// Every row of the recordset, its fields' texts joined.
QStringList rows(const RecordsetPtr& rs)
{
    QStringList out;
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs->fieldCount(); ++i)
            fields << rs->text(i);
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// A block's rows, each its bookmark and its values.
QStringList blockRows(const RowBlock& block)
{
    QStringList out;
    for (qsizetype r = 0; r < block.rows(); ++r) {
        QStringList fields{QString::number(block.bookmark(r))};
        for (int f = 0; f < block.fieldCount(); ++f)
            fields << block.value(r, f).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class tst_backgroundquery : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    ConnectionPtr m_conn;
    int m_waits = 0;

    RecordsetPtr open(const QString& sql, int options)
    {
        auto rs = Recordset::create();
        rs->Open(sql, m_conn, adOpenStatic, adLockReadOnly, options);
        return rs;
    }

private slots:
    void initTestCase()
    {
        m_conn = test::createDatabase(m_folder.file(QStringLiteral("fixture.mdb")));
        CreateTable(m_conn, QStringLiteral("Big"),
                    {{QStringLiteral("CODE"), adVarWChar, 8}, {QStringLiteral("Title"), adVarWChar, 30},
                     {QStringLiteral("N"), adInteger, 0}});
        QCOMPARE(sqlite3_exec(m_conn->handle(),
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                              "INSERT INTO Big SELECT printf('C%03d', i % 97), "
                              "CASE i % 3 WHEN 0 THEN 'alpha' WHEN 1 THEN 'Beta' ELSE 'ALPHA' END, (i * 7919) % 1000 FROM n",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(m_conn->handle(), "CREATE TEMP TABLE Mine AS SELECT * FROM Big WHERE N < 50", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
    }

    void init()
    {
        m_waits = 0;
        setQueryWaiter([this](BackgroundQuery& query) {
            ++m_waits;
            return query.waitFor(-1);
        });
    }

    void cleanup() { setQueryWaiter({}); }

    void theRowsOfTheCallersConnection_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::newRow("one table") << "select * from Big where N > 500 order by Title, CODE desc" << "" << "";
        QTest::newRow("filtered") << "select * from Big" << "Title like 'a*' AND N < 300" << "";
        QTest::newRow("sorted, text without regard to case") << "select * from Big" << "" << "Title DESC, N ASC";
        QTest::newRow("filtered and sorted") << "select CODE, N from Big where N < 900" << "CODE >= 'C050'"
                                             << "N DESC";
        QTest::newRow("grouped") << "select Title, count(*) as Rows, max(N) from Big group by Title" << "" << "Rows";
        QTest::newRow("the caller's temporary table") << "select * from Mine" << "N > 10" << "CODE";
    }
    void theRowsOfTheCallersConnection()
    {
        QFETCH(QString, sql);
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        const RecordsetPtr here = open(sql, 0);
        const RecordsetPtr background = open(sql, adAsyncFetch);
        for (const RecordsetPtr& rs : {here, background}) {
            if (!filter.isEmpty())
                rs->setFilter(filter);
            if (!sort.isEmpty())
                rs->setSort(sort);
        }
        QVERIFY(m_waits > 0);
        QVERIFY(here->RecordCount() > 0);
        QCOMPARE(background->RecordCount(), here->RecordCount());
        QCOMPARE(rows(background), rows(here));
    }

    void blocksReadAheadAreTheBlocksReadHere_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("readAhead");
        // Blocks of 700 rows: more blocks than are read ahead at once, runs of row ids and single rows.
        QTest::newRow("base order") << "select * from Big" << "" << "" << true;
        QTest::newRow("ids with gaps") << "select CODE, N from Big where N > 500" << "" << "" << true;
        QTest::newRow("filtered and sorted") << "select * from Big" << "Title like 'a*'" << "N DESC, CODE" << true;
        QTest::newRow("a kept result") << "select Title, count(*) from Big group by Title" << "" << "" << false;
        QTest::newRow("the caller's temporary table") << "select * from Mine" << "" << "" << false;
    }
    void blocksReadAheadAreTheBlocksReadHere()
    {
        QFETCH(QString, sql);
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(bool, readAhead);
        constexpr qsizetype Rows = 700;
        const RecordsetPtr rs = open(sql, adAsyncFetch);
        if (!filter.isEmpty())
            rs->setFilter(filter);
        if (!sort.isEmpty())
            rs->setSort(sort);
        const std::unique_ptr<BlockReadAhead> ahead = rs->readAhead(Rows, Rows);
        RowBlock taken, here;
        if (!readAhead) {
            // None, or none that another connection can read: the caller reads them.
            QVERIFY(!ahead || !ahead->take(Rows, taken));
            return;
        }
        QVERIFY(rs->RecordCount() > 8 * Rows);
        for (qsizetype first = Rows; first < rs->RecordCount(); first += Rows) {
            QVERIFY(ahead->take(first, taken));
            rs->readBlock(first, Rows, here);
            QCOMPARE(blockRows(taken), blockRows(here));
        }
        QVERIFY(!ahead->take(rs->RecordCount(), taken));
        // Where the caller reads on its own connection, so does a recordset not read in the background.
        QVERIFY(!open(sql, 0)->readAhead(0, Rows));
    }

    void aScanOutOfTurnReadsOnItsOwn()
    {
        const RecordsetPtr rs = open(QStringLiteral("select * from Big"), adAsyncFetch);
        const std::unique_ptr<BlockReadAhead> ahead = rs->readAhead(0, 100);
        RowBlock block;
        QVERIFY(ahead->take(0, block));
        QVERIFY(!ahead->take(200, block)); // a block skipped
        QVERIFY(!ahead->take(100, block)); // nor is the next one in turn had any more
        // Given up with blocks still being read: the readers stop.
        const std::unique_ptr<BlockReadAhead> left = rs->readAhead(0, 10);
        QVERIFY(left->take(0, block));
    }

    // A row gone from its table since the rows were counted reads as Nulls in its block,
    // whatever the block read into held before.
    void aRowGoneReadsAsNulls()
    {
        QCOMPARE(sqlite3_exec(m_conn->handle(), "CREATE TABLE Gone AS SELECT * FROM Big WHERE rowid <= 40", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        const RecordsetPtr rs = open(QStringLiteral("select * from Gone"), 0);
        QCOMPARE(rs->RecordCount(), 40);
        RowBlock block;
        rs->readBlock(0, 20, block);
        QCOMPARE(sqlite3_exec(m_conn->handle(), "DELETE FROM Gone WHERE rowid = 25", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        rs->readBlock(20, 20, block);
        QCOMPARE(block.rows(), 20);
        for (qsizetype r = 0; r < block.rows(); ++r)
            for (int f = 0; f < block.fieldCount(); ++f)
                QCOMPARE(block.value(r, f).isNull(), r == 4);
    }

    void aStoppedQueryChangesNothing()
    {
        const RecordsetPtr rs = open(QStringLiteral("select * from Big where N < 20"), adAsyncFetch);
        rs->setSort(QStringLiteral("N DESC"));
        const QStringList before = rows(rs);
        rs->MoveLast();
        const long position = rs->AbsolutePosition();
        setQueryWaiter([](BackgroundQuery&) { return false; }); // the user stops at once
        QVERIFY_VBERROR(rs->setSort(QStringLiteral("Title")), err::OperationCancelled);
        QVERIFY_VBERROR(rs->setFilter(QStringLiteral("N > 5")), err::OperationCancelled);
        QVERIFY_VBERROR(rs->Open(QStringLiteral("select * from Big"), m_conn, adOpenStatic, adLockReadOnly, adAsyncFetch),
                        err::OperationCancelled);
        QCOMPARE(rs->State(), int(adStateOpen));
        QCOMPARE(rs->Sort(), QStringLiteral("N DESC"));
        QCOMPARE(rs->Filter(), QString());
        QCOMPARE(rs->AbsolutePosition(), position);
        QCOMPARE(rows(rs), before);
        const RecordsetPtr fresh = Recordset::create();
        QVERIFY_VBERROR(fresh->Open(QStringLiteral("select count(*) from Big"), m_conn, adOpenStatic, adLockReadOnly,
                                    adAsyncFetch),
                        err::OperationCancelled);
        QCOMPARE(fresh->State(), int(adStateClosed));
    }

    void aStopReachesARunningQuery()
    {
        // A query that would take many seconds; the user stops it once it has begun.
        setQueryWaiter([](BackgroundQuery& query) {
            query.waitFor(50);
            return false;
        });
        int taken = 0;
        QVERIFY_VBERROR(runInBackground(*m_conn->database(), QStringLiteral("Adding up"),
                                        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                       "WHERE i < 2000000000) SELECT sum(i) FROM n"),
                                        [&taken](sqlite3_stmt*) { ++taken; }),
                        err::OperationCancelled);
        // Run to its end, the query would have handed over its one row before the wait ended.
        QCOMPARE(taken, 0);
    }

    void aFaultyQueryFailsAsOnTheCallersConnection_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("unknown column") << "select * from Big where nosuch = 1";
        QTest::newRow("fails while it runs") << "select * from Big where Mid(Title, N - 500) = 'x'";
    }
    void aFaultyQueryFailsAsOnTheCallersConnection()
    {
        QFETCH(QString, sql);
        auto failure = [&](int options) {
            try {
                open(sql, options);
            } catch (const VbError& e) {
                // The statement quoted after the message is the one that failed, which may differ.
                return QStringLiteral("%1 %2").arg(e.number()).arg(e.description().section(QStringLiteral(" (in: "), 0, 0));
            }
            return QString();
        };
        const QString here = failure(0);
        QVERIFY(!here.isEmpty());
        QCOMPARE(failure(adAsyncFetch), here);
    }
};

NELBO_TEST_MAIN(tst_backgroundquery)
#include "tst_backgroundquery.moc"
