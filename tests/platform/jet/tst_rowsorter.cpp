// Sorting in the program gives exactly the order SQLite's ORDER BY gives: over columns that mix
// Nulls, whole numbers, reals (beside whole numbers past what a double holds), texts in mixed
// case, numbers stored as texts, texts alike but for their length, texts with a Nul and blobs,
// and over tens of thousands of distinct texts, under the collations BINARY, NOCASE and RTRIM, ascending and descending, with ties; a
// recordset sorted in the background keeps its query's own order among ties; a key SQLite alone
// knows how to order is left to it; a stop ends the sort without an order.

#include "testsupport.h"
#include "fixture.h"

#include "platform/jet/recordset.h"
#include "platform/jet/rowsorter.h"
#include "platform/jet/sqlite.h"

#include <sqlite3.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// More rows than the sorter sorts in one run, so that its runs are merged.
constexpr int kRows = 70000;

// The values the mixed columns take, as SQL literals.
const QStringList& valuePool()
{
    static const QStringList pool = {
        "NULL", "0", "-0.0", "1", "1.0", "1.5", "2", "-3", "-2.5",
        "9007199254740993", "9007199254740992.0", "9.3e18", "-9.3e18", "9223372036854775807", "-9223372036854775808",
        "'apple'", "'Apple'", "'APPLE'", "'apple '", "'apple  '", "'b'", "'B'", "''", "' '", "'10'", "'9'", "'2.5'",
        "'abc'", "'ABCD'", "CAST(x'6162630078' AS TEXT)", "CAST(x'6162630079' AS TEXT)", "CAST(x'4142430078' AS TEXT)",
        "'Éclair'", "'éclair'", "'zebra'", "'aaaaaaaa'", "'AAAAAAAA'", "'aaaaaaaab'", "'AAAAAAAAa'", "'aaaaaaaaB'",
        "x''", "x'00'", "x'41'", "x'6170706c65'", "x'6170706c6500'",
    };
    return pool;
}

// Base index (row id - 1) of each row SQLite orders by `keys`, ties by row id.
std::vector<int> sqliteOrder(sqlite3* db, const QList<SortKey>& keys)
{
    QStringList terms;
    for (const SortKey& key : keys)
        terms << key.expression + (key.descending ? " DESC" : " ASC");
    Statement st(db, "SELECT rowid FROM S ORDER BY " + terms.join(", ") + ", rowid");
    std::vector<int> out;
    while (st.step())
        out.push_back(int(st.int64(0) - 1));
    return out;
}

// Keys written as "M, B DESC".
QList<SortKey> keysOf(const QString& text)
{
    QList<SortKey> keys;
    for (QString part : text.split(',')) {
        part = part.simplified();
        const bool descending = part.endsWith(" DESC");
        keys.append(SortKey{descending ? part.chopped(5) : part, descending});
    }
    return keys;
}

} // namespace

class tst_rowsorter : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    ConnectionPtr m_conn;

    sqlite3* db() const { return m_conn->handle(); }

private slots:
    void initTestCase()
    {
        m_conn = test::createDatabase(m_folder.file("sorting.mdb"));
        // M, B and R take any class (no declared type); C is text, N whole, D real.
        exec(db(), "CREATE TABLE S (ID INTEGER, M COLLATE NOCASE, B, R COLLATE RTRIM, C TEXT COLLATE NOCASE, "
                   "N INTEGER, D REAL, U TEXT COLLATE NOCASE, W COLLATE NOCASE, X)");
        QStringList pool;
        for (qsizetype i = 0; i < valuePool().size(); ++i)
            pool << QString("SELECT %1, %2").arg(i).arg(valuePool()[i]);
        exec(db(), "CREATE TEMP TABLE P (k, v)");
        exec(db(), "INSERT INTO P " + pool.join(" UNION ALL "));
        const qsizetype n = valuePool().size();
        exec(db(), QString("WITH RECURSIVE i(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM i WHERE x < %1) "
                           "INSERT INTO S SELECT x, "
                           "(SELECT v FROM P WHERE k = x * 7 % %2), (SELECT v FROM P WHERE k = x * 11 % %2), "
                           "(SELECT v FROM P WHERE k = x * 13 % %2), (SELECT v FROM P WHERE k = x * 5 % %2), "
                           "CASE WHEN x % 17 = 0 THEN NULL ELSE x * 37 % 19 END, "
                           "CASE WHEN x % 23 = 0 THEN NULL ELSE (x % 29) / 4.0 END, "
                           "printf(CASE WHEN x % 2 THEN 'Key-%d' ELSE 'kEY-%d' END, x * 7919 % 50021), "
                           "(SELECT v FROM P WHERE k = x * 3 % %2 AND typeof(v) <> 'real' "
                           "AND (typeof(v) <> 'integer' OR v BETWEEN -9 AND 9)), "
                           "(SELECT v FROM P WHERE k = x * 3 % %2 AND typeof(v) = 'integer') FROM i")
                       .arg(kRows - 1)
                       .arg(n));
    }

    void theOrderOfSqlite_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::newRow("mixed classes, NOCASE") << "M";
        QTest::newRow("mixed classes, NOCASE, descending") << "M DESC";
        QTest::newRow("mixed classes, BINARY") << "B";
        QTest::newRow("mixed classes, RTRIM, descending") << "R DESC";
        QTest::newRow("numbers stored as text") << "C";
        QTest::newRow("tens of thousands of distinct texts") << "U DESC";
        QTest::newRow("whole numbers, texts and blobs") << "W";
        QTest::newRow("whole numbers, texts and blobs, descending, then texts") << "W DESC, U";
        QTest::newRow("whole numbers over their whole range") << "X DESC, N";
        QTest::newRow("whole numbers with Nulls, descending") << "N DESC";
        QTest::newRow("reals with Nulls") << "D";
        QTest::newRow("three keys") << "N, D DESC, M";
        QTest::newRow("texts, then any class") << "C DESC, B, R";
    }
    void theOrderOfSqlite()
    {
        QFETCH(QString, keys);
        const QList<SortKey> sortKeys = keysOf(keys);
        const auto collations = keyCollations(db(), "S", sortKeys);
        QVERIFY(collations);
        std::vector<RowSorter::Term> terms;
        for (qsizetype k = 0; k < sortKeys.size(); ++k)
            terms.push_back({(*collations)[size_t(k)], sortKeys[k].descending});
        RowSorter sorter(terms, kRows);
        QStringList columns;
        for (const SortKey& key : sortKeys)
            columns << key.expression;
        // Taken out of the base order, as another query may give them.
        Statement st(db(), "SELECT rowid, " + columns.join(", ") + " FROM S ORDER BY ID % 3, ID DESC");
        while (st.step())
            sorter.add(int(st.int64(0) - 1), st.get(), 1);
        std::vector<int> rows;
        QVERIFY(sorter.sort(rows, std::atomic<bool>(false)));
        const std::vector<int> expected = sqliteOrder(db(), sortKeys);
        QCOMPARE(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] != expected[i])
                QFAIL(qPrintable(QString("row %1 is row id %2 where SQLite has %3").arg(i).arg(rows[i] + 1).arg(expected[i] + 1)));
    }

    void theCollationsOfTheColumns()
    {
        const auto collations = keyCollations(db(), "S AS s", keysOf("s.M, (B), R, [C], N"));
        QVERIFY(collations);
        QCOMPARE(*collations, (std::vector<Collation>{Collation::NoCase, Collation::Binary, Collation::RTrim,
                                                      Collation::NoCase, Collation::Binary}));
        // Left to SQLite: an expression, a column of a collation the program does not know, a bad key.
        QVERIFY(!keyCollations(db(), "S", keysOf("M, C || 'x'")));
        QVERIFY(!keyCollations(db(), "S", keysOf("N + 0")));
        QCOMPARE(sqlite3_create_collation(db(), "BACKWARDS", SQLITE_UTF8, nullptr,
                                          [](void*, int n1, const void* a, int n2, const void* b) {
                                              return -std::memcmp(a, b, size_t(std::min(n1, n2)));
                                          }),
                 SQLITE_OK);
        exec(db(), "CREATE TABLE Odd (T TEXT COLLATE BACKWARDS)");
        QVERIFY(!keyCollations(db(), "Odd", keysOf("T")));
        QVERIFY(!keyCollations(db(), "S", keysOf("Nothing")));
    }

    void aRecordsetInTheBackgroundKeepsItsQuerysOrderAmongTies_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("sqliteSql"); // the same rows in SQLite's order
        QTest::newRow("the table") << "select * from S" << "" << "C DESC, N"
                                   << "SELECT ID FROM S ORDER BY C DESC, N, rowid";
        QTest::newRow("its own order and condition") << "select ID, C, N from S where N > 3 order by N DESC" << "" << "C"
                                                     << "SELECT ID FROM S WHERE N > 3 ORDER BY C, N DESC, rowid";
        QTest::newRow("filtered") << "select * from S order by D" << "N < 10" << "M"
                                  << "SELECT ID FROM S WHERE N < 10 ORDER BY M, D, rowid";
    }
    void aRecordsetInTheBackgroundKeepsItsQuerysOrderAmongTies()
    {
        QFETCH(QString, sql);
        QFETCH(QString, filter);
        QFETCH(QString, sort);
        QFETCH(QString, sqliteSql);
        const auto rs = Recordset::create();
        rs->Open(sql, m_conn, adOpenStatic, adLockReadOnly, adAsyncFetch);
        if (!filter.isEmpty())
            rs->setFilter(filter);
        rs->setSort(sort);
        QList<int> ids;
        for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
            ids << rs->value("ID").toInt();
        Statement st(db(), sqliteSql);
        QList<int> expected;
        while (st.step())
            expected << int(st.int64(0));
        QVERIFY(expected.size() > 1000);
        QCOMPARE(ids, expected);
    }

    void aStopEndsTheSort()
    {
        RowSorter sorter({{Collation::NoCase, false}}, kRows);
        Statement st(db(), "SELECT rowid, M FROM S");
        while (st.step())
            sorter.add(int(st.int64(0) - 1), st.get(), 1);
        std::vector<int> rows{7};
        QVERIFY(!sorter.sort(rows, std::atomic<bool>(true)));
        QCOMPARE(rows, std::vector<int>{7});
    }
};

NELBO_TEST_MAIN(tst_rowsorter)
#include "tst_rowsorter.moc"
