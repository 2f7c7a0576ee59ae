// The distinct rows of some columns of a table, kept in a temporary table: the same rows as
// SQLite's own DISTINCT finds, text alike whatever its letter case, made once per open
// database, readable on a read-only file, and the table itself when none of the columns is
// there.

#include "fixture.h"
#include "testsupport.h"

#include "platform/jet/distinctrows.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"

using namespace nelbo;
using namespace nelbo::jet;

namespace {

QStringList rows(const ConnectionPtr& conn, const QString& sql)
{
    auto rs = Recordset::create();
    rs->Open(sql, conn, adOpenStatic, adLockReadOnly);
    QStringList out;
    for (; !rs->EOF(); rs->MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs->fieldCount(); ++i)
            values << (rs->value(i).isNull() ? QStringLiteral("null") : rs->text(i));
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

class tst_distinctrows : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    QString m_path;

private slots:
    void initTestCase()
    {
        m_path = m_folder.file(QStringLiteral("data.mdb"));
        ConnectionPtr conn = test::createDatabase(m_path);
        CreateTable(conn, QStringLiteral("T"),
                    {{QStringLiteral("GEO_ID"), adVarWChar, 12},
                     {QStringLiteral("NAICS"), adVarWChar, 6},
                     {QStringLiteral("YEAR"), adSmallInt, 0},
                     {QStringLiteral("EMP"), adInteger, 0}});
        test::run(conn, {"insert into T values ('01000US', '42', 2002, 10)",
                         "insert into T values ('01000us', '42', 2002, 11)", // the same area in other letters
                         "insert into T values ('04000US36', '42', 1997, 12)",
                         "insert into T values ('04000US36', null, 1997, 13)",
                         "insert into T values ('04000US36', null, 1997, 14)",
                         "insert into T values ('04000US36', '31-33', 2002, 15)"});
    }

    void theRowsOfSqliteDistinct()
    {
        ConnectionPtr conn = Connection::create();
        conn->Open(m_path, adModeRead);
        QVERIFY(conn->isReadOnly());
        const QString made = DistinctRows(conn, QStringLiteral("T"), {"geo_id", "Naics", "year", "NOSUCH"});
        QVERIFY(made != QLatin1String("T"));
        const QString order = QStringLiteral(" order by GEO_ID, NAICS, YEAR");
        QCOMPARE(rows(conn, "select GEO_ID, NAICS, YEAR from " + made + order).size(), 4);
        QCOMPARE(rows(conn, "select distinct GEO_ID, NAICS, YEAR from " + made + order),
                 rows(conn, "select distinct GEO_ID, NAICS, YEAR from T" + order));
        // Its text still compares without regard to case; its numbers stay numbers.
        QCOMPARE(rows(conn, "select count(*) from " + made + " where GEO_ID = '01000US' and YEAR > 2000"),
                 QStringList{"1"});
        QCOMPARE(rows(conn, "select count(*) from " + made + " where NAICS is null"), QStringList{"1"});
        // The same columns in any order and case give the same table; others another.
        QCOMPARE(DistinctRows(conn, QStringLiteral("t"), {"YEAR", "NAICS", "GEO_ID", "NOSUCH"}), made);
        QVERIFY(DistinctRows(conn, QStringLiteral("T"), {"NAICS"}) != made);
        QCOMPARE(DistinctRows(conn, QStringLiteral("T"), {"NOSUCH"}), QStringLiteral("T"));
        QVERIFY_VBERROR(DistinctRows(conn, QStringLiteral("MISSING"), {"NAICS"}), jeterr::TableNotFound);
    }

    void madeOnceForAnOpenDatabase()
    {
        ConnectionPtr conn = Connection::create();
        conn->Open(m_path, adModeRead);
        int reads = 0;
        qint64 told = 0;
        auto reading = [&](qint64 rows) {
            ++reads;
            told = rows;
        };
        const QString first = DistinctRows(conn, QStringLiteral("T"), {"NAICS"}, reading);
        QCOMPARE(DistinctRows(conn, QStringLiteral("T"), {"NAICS"}, reading), first);
        QCOMPARE(reads, 1);
        QCOMPARE(told, qint64(6));
        // Opened again, the database makes its own.
        conn->Open(m_path, adModeRead);
        QCOMPARE(rows(conn, "select count(*) from " + DistinctRows(conn, QStringLiteral("T"), {"NAICS"}, reading)),
                 QStringList{"3"});
        QCOMPARE(reads, 2);
    }

    // A large table is read in parts side by side: a combination that recurs in later parts,
    // in any letter case, is kept once, in the order the table first has it. The table's
    // column named rowid leaves the parts to another name of the row id.
    void aLargeTableReadInParts()
    {
        const QString path = m_folder.file(QStringLiteral("large.mdb"));
        {
            ConnectionPtr conn = test::createDatabase(path);
            CreateTable(conn, QStringLiteral("Big"),
                        {{QStringLiteral("rowid"), adVarWChar, 8}, {QStringLiteral("GEO_ID"), adVarWChar, 12},
                         {QStringLiteral("NAICS"), adInteger, 0}});
            exec(conn->handle(), QStringLiteral(
                                     "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 599999) "
                                     "INSERT INTO Big SELECT 'r' || x, (CASE x % 2 WHEN 0 THEN 'g' ELSE 'G' END) || "
                                     "((599999 - x) % 37), (x / 3) % 5 FROM n"));
        }
        ConnectionPtr conn = Connection::create();
        conn->Open(path, adModeRead);
        const QString made = bracketIdentifier(DistinctRows(conn, QStringLiteral("Big"), {"GEO_ID", "NAICS"}));
        QCOMPARE(rows(conn, "select count(*) from " + made),
                 rows(conn, "select count(*) from (select distinct GEO_ID, NAICS from Big)"));
        QCOMPARE(rows(conn, "select count(*) from " + made), QStringList{"185"});
        auto firsts = Recordset::create();
        firsts->Open("select GEO_ID, NAICS from " + made, conn, adOpenStatic, adLockReadOnly);
        QCOMPARE(firsts->text(0) + '/' + firsts->text(1), QStringLiteral("g7/0"));
        firsts->MoveNext();
        QCOMPARE(firsts->text(0) + '/' + firsts->text(1), QStringLiteral("G6/0"));
    }

    // Most rows of a large table repeat the row before: a run ends where any column changes, a
    // later one alone, or its letter case alone (kept once), or a value turns null.
    void runsOfRepeatedRows()
    {
        const QString path = m_folder.file(QStringLiteral("runs.mdb"));
        {
            ConnectionPtr conn = test::createDatabase(path);
            CreateTable(conn, QStringLiteral("Runs"),
                        {{QStringLiteral("GEO_ID"), adVarWChar, 12}, {QStringLiteral("NAICS"), adVarWChar, 6},
                         {QStringLiteral("SIZE"), adInteger, 0}});
            exec(conn->handle(), QStringLiteral(
                                     "WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 599999) "
                                     "INSERT INTO Runs SELECT 'g' || ((x / 1000) % 7), "
                                     "CASE WHEN x % 1000 = 999 THEN NULL WHEN x % 1000 >= 500 THEN 'ab' ELSE 'AB' END, "
                                     "x / 100 % 2 FROM n"));
        }
        ConnectionPtr conn = Connection::create();
        conn->Open(path, adModeRead);
        const QString made = bracketIdentifier(DistinctRows(conn, QStringLiteral("Runs"), {"GEO_ID", "NAICS", "SIZE"}));
        // 7 areas, each with 'AB' of both sizes and null of one.
        QCOMPARE(rows(conn, "select count(*) from " + made), QStringList{"21"});
        QCOMPARE(rows(conn, "select count(*) from " + made + " where NAICS is null"), QStringList{"7"});
        QCOMPARE(rows(conn, "select count(*) from " + made + " where NAICS = 'AB' collate binary"), QStringList{"14"});
    }
};

NELBO_TEST_MAIN(tst_distinctrows)
#include "tst_distinctrows.moc"
