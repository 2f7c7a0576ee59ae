// Jet tables named as SQLite names its own catalogue (sqlite_master, sqlite_schema,
// sqlite_temp_master, sqlite_temp_schema, in any case): listed, read cell by cell as mdb-export
// reads them, sorted, filtered, counted and joined by their names, reached through links, and
// changed and saved back as a Jet file under those names.

#include "testsupport.h"
#include "fixture.h"
#include "mdbtools.h"
#include "rowlists.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/distinctrows.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/sqlitetojet.h"
#include "platform/win/vberror.h"

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// Rows written to every table; counts and Id ranges below derive from it, so a filter of Id >= 25
// expects Ids 29 down to 25.
constexpr int kRows = 30;

// In the file's order, with a table of an ordinary name between them.
const QStringList kTables{QStringLiteral("sqlite_master"), QStringLiteral("SQLite_Schema"), QStringLiteral("Plain"),
                          QStringLiteral("SQLITE_TEMP_MASTER"), QStringLiteral("sqlite_Temp_Schema")};

// Each table's rows are its own: a read of the wrong table shows in every column.
QVariantList rowOf(int table, int r)
{
    // Each row holds the Id r and a name of the table with r padded to two digits, so row 7 of
    // table 1 is "SQLite_Schema 07". Its Amount is table * 1000 + r * 1.25, so row 7 of table 1 is
    // 1008.75. Its Note is null whenever r is a multiple of 5. Amount and Name both rise with Id
    // within a table, which is why sorting on them below yields Ids in order.
    return {r, QStringLiteral("%1 %2").arg(kTables[table]).arg(r, 2, 10, QLatin1Char('0')), table * 1000 + r * 1.25,
            r % 5 ? QVariant(QStringLiteral("note %1").arg(r)) : QVariant()};
}

// Adds the tables in kTables order, each with the same four columns, and commits once after all
// rows. listedUnderTheirNames expects exactly this order back.
void writeTables(const QString& path)
{
    JetWriter writer(path);
    for (int t = 0; t < kTables.size(); ++t) {
        // addTable returns the index that addRow takes. Name is 40 wide; the longest value,
        // "SQLITE_TEMP_MASTER 29", needs 21.
        const int table = writer.addTable(kTables[t], {{QStringLiteral("Id"), adInteger},
                                                       {QStringLiteral("Name"), adVarWChar, 40},
                                                       {QStringLiteral("Amount"), adDouble},
                                                       {QStringLiteral("Note"), adLongVarWChar}});
        for (int r = 0; r < kRows; ++r)
            writer.addRow(table, rowOf(t, r));
    }
    writer.commit();
}

// Defaults to read-only; only the test that edits the copied file asks for adModeReadWrite.
ConnectionPtr open(const QString& path, ConnectMode mode = adModeRead)
{
    auto conn = Connection::create();
    conn->Open(path, mode);
    return conn;
}

// The Id column of each row, in the recordset's current order, so sorts and filters show up in the
// list.
QList<int> ids(const RecordsetPtr& rs)
{
    return test::wholeNumbers(rs, QStringLiteral("Id"));
}

QStringList mdbTables(const QString& file)
{
    // With -1, mdb-tables prints one name per line. SkipEmptyParts drops the empty piece after a
    // trailing newline, so the list compares directly with kTables.
    return test::runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_catalognames : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    // Written once in initTestCase and only read afterwards; the link and copy tests depend on it
    // holding the original rows.
    QString m_file;

private slots:
    void initTestCase()
    {
        // The file name must stay "names.mdb", because the links in linkedUnderTheirNames name it
        // relative to the same folder.
        m_file = m_folder.file(QStringLiteral("names.mdb"));
        writeTables(m_file);
    }

    void listedUnderTheirNames()
    {
        // Both the external tool and TableNames must return every name with its stored case and in
        // file order, not just the same set.
        QCOMPARE(mdbTables(m_file), kTables);
        QCOMPARE(TableNames(open(m_file)), kTables);
    }

    void readAsMdbExportReadsThem_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString& name : kTables)
            QTest::newRow(qPrintable(name)) << name;
    }
    void readAsMdbExportReadsThem()
    {
        QFETCH(QString, table);
        // Returns an empty string when the read matches mdb-export cell for cell; otherwise the
        // text is printed as the failure message.
        const QString difference = test::differenceFromMdbExport(m_file, table, kRows);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Named in brackets or bare, in another case, qualified, aliased: each query reads the
    // table it names, sorted, filtered and counted.
    void queriedSortedAndFiltered_data()
    {
        QTest::addColumn<int>("table");
        for (int t = 0; t < kTables.size(); ++t)
            QTest::newRow(qPrintable(kTables[t])) << t;
    }
    void queriedSortedAndFiltered()
    {
        QFETCH(int, table);
        const QString name = kTables[table];
        const QString bracketed = QLatin1Char('[') + name + QLatin1Char(']');
        const ConnectionPtr conn = open(m_file);

        auto rs = test::openReadOnly(conn, QStringLiteral("select * from ") + bracketed);
        // Counting all 30 rows shows the bracketed name reached the table and did not resolve to a
        // catalogue of another kind.
        QCOMPARE(rs->RecordCount(), long(kRows));
        // Moving 7 from the first record lands on Id 7, whose four cells, Note included, must
        // equal that table's own row.
        rs->Move(7);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(rs->value(c), rowOf(table, 7)[c]);
        rs->setSort(QStringLiteral("Amount DESC"));
        // Sorting by Amount DESC reverses the Ids to 29 down to 0, because Amount rises with Id.
        QCOMPARE(ids(rs), test::numbersFrom(kRows - 1, 0, -1));
        rs->setFilter(QStringLiteral("Id >= 25"));
        // The filter keeps the descending sort, leaving 29, 28, 27, 26, 25.
        QCOMPARE(ids(rs), test::numbersFrom(kRows - 1, 25, -1));

        // The bare upper-case name must find the table despite the stored mixed case.
        QCOMPARE(test::openReadOnly(conn, QStringLiteral("select count(*) from ") + name.toUpper())->value(0).toInt(), kRows);
        // The bracketed qualifier and the lower-cased table name must resolve to one table; Ids 3
        // to 5 ordered by Amount descending give 5, 4, 3.
        QCOMPARE(ids(test::openReadOnly(conn, QStringLiteral("select %1.Id from %2 where %1.Id between 3 and 5 order by %1.Amount desc")
                                     .arg(bracketed, name.toLower()))),
                 test::numbersFrom(5, 3, -1));
        QCOMPARE(ids(test::openReadOnly(conn, QStringLiteral("select t.Id from %1 as t where t.Id < 4").arg(bracketed))), test::numbersFrom(0, 3));
        // A result kept aside, grouped, holds the table's own rows.
        auto grouped = test::openReadOnly(conn, QStringLiteral("select Name, count(*) as N from %1 where Id < 3 group by Name order by Name").arg(bracketed));
        // Names are unique per row, so Ids 0 to 2 form three groups, and the first by Name is row
        // 0's.
        QCOMPARE(grouped->RecordCount(), 3L);
        QCOMPARE(grouped->value(QStringLiteral("Name")), rowOf(table, 0)[1]);
        // A cross join with Plain, where the alias keeps the two apart even when the table under
        // test is Plain. For table 0 the Amount is 2.5; for Plain it is 2002.5.
        QCOMPARE(test::openReadOnly(conn, QStringLiteral("select other.Amount from [Plain], %1 as other where other.Id = 2 and [Plain].Id = 2")
                                 .arg(bracketed))->value(0).toDouble(), rowOf(table, 2)[2].toDouble());

        auto opened = Recordset::create();
        // With adCmdTable the name is passed bare and unbracketed, and rows come back in stored
        // order 0 to 29.
        opened->Open(name, conn, adOpenStatic, adLockReadOnly, adCmdTable);
        QCOMPARE(ids(opened), test::numbersFrom(0, kRows - 1));
        // For table 0 this filters on "sqlite_master 09", which matches Id 9 only.
        opened->setFilter(QStringLiteral("Name = '%1'").arg(rowOf(table, 9)[1].toString()));
        QCOMPARE(ids(opened), QList<int>{9});

        // The filter trees read the distinct values of a table's columns.
        const QString distinct = DistinctRows(conn, name, {QStringLiteral("Name")});
        // The returned name is opened in brackets. Every Name is distinct, so the distinct rows
        // number kRows.
        QCOMPARE(test::openReadOnly(conn, QStringLiteral("select count(*) from [%1]").arg(distinct))->value(0).toInt(), kRows);
    }

    // Two such tables joined, each under its own name.
    void joinedByTheirNames()
    {
        const ConnectionPtr conn = open(m_file);
        // The lower-case bracketed name must match the table stored as "sqlite_Temp_Schema".
        auto rs = test::openReadOnly(conn, QStringLiteral("select sqlite_master.Id, [sqlite_temp_schema].Amount from sqlite_master inner join "
                                             "[sqlite_temp_schema] on sqlite_master.Id = [sqlite_temp_schema].Id where "
                                             "sqlite_master.Id < 3 order by sqlite_master.Id"));
        QCOMPARE(ids(rs), test::numbersFrom(0, 2));
        rs->MoveLast();
        // indexOf is case-sensitive, so it takes the stored spelling and gives 4. The last row is
        // Id 2, whose Amount is 4002.5.
        QCOMPARE(rs->value(1).toDouble(), rowOf(int(kTables.indexOf(QStringLiteral("sqlite_Temp_Schema"))), 2)[2].toDouble());
    }

    // A file's links may take those names, and reach tables of those names.
    void linkedUnderTheirNames()
    {
        const QString holder = m_folder.file(QStringLiteral("holder.mdb"));
        {
            JetWriter writer(holder);
            writer.addRow(writer.addTable(QStringLiteral("Own"), {{QStringLiteral("Id"), adInteger}}), {QVariantList{1}});
            // The link's name, Sqlite_Schema, names another table of the target file,
            // sqlite_master, so a lookup must go through the link and not to a same-named table.
            writer.addLink(Link{QStringLiteral("Sqlite_Schema"), QStringLiteral("names.mdb"), QStringLiteral("sqlite_master")});
            writer.addLink(Link{QStringLiteral("sqlite_temp_master"), QStringLiteral("names.mdb"), QStringLiteral("SQLITE_TEMP_MASTER")});
            // The target is given in lower case, while the file stores "sqlite_Temp_Schema".
            writer.addLink(Link{QStringLiteral("Elsewhere"), QStringLiteral("names.mdb"), QStringLiteral("sqlite_temp_schema")});
            writer.commit();
        }
        const ConnectionPtr conn = open(holder);
        // The holder's own table comes first, then the links in the order they were added, each
        // with its link name's case.
        QCOMPARE(TableNames(conn), (QStringList{QStringLiteral("Own"), QStringLiteral("Sqlite_Schema"),
                                                QStringLiteral("sqlite_temp_master"), QStringLiteral("Elsewhere")}));
        const struct {
            const char* link;
            int table;
        } cases[] = {{"sqlite_schema", 0}, {"SQLITE_TEMP_MASTER", 3}, {"Elsewhere", 4}};
        for (const auto& c : cases) {
            auto rs = test::openReadOnly(conn, QStringLiteral("select * from [%1] where Id >= 20 order by Id desc").arg(QLatin1String(c.link)));
            QCOMPARE(ids(rs), test::numbersFrom(kRows - 1, 20, -1));
            rs->MoveFirst();
            // After the descending sort the first row is Id 29, for example "sqlite_master 29"
            // through the sqlite_schema link.
            QCOMPARE(rs->value(QStringLiteral("Name")), rowOf(c.table, kRows - 1)[1]);
        }
        // The tables of the linked file that the holder does not link stay unknown to it, by name.
        for (const QString& unlinked : {QStringLiteral("Plain"), QStringLiteral("sqlite_master")}) {
            try {
                test::openReadOnly(conn, QStringLiteral("select * from [%1]").arg(unlinked));
                // Reached only if the query did not throw.
                QFAIL(qPrintable(unlinked + QStringLiteral(" was read through a link the holder lacks")));
            } catch (const VbError& e) {
                QCOMPARE(e.number(), jeterr::TableNotFound);
                QCOMPARE(e.description(), QStringLiteral("Cannot find the table or query '%1'.").arg(unlinked));
            }
        }
    }

    // A copy of the file in the layer's own database is changed through the table and through
    // SQL, and written back as a Jet file: under the same names, with the changes.
    void changedAndSavedBackUnderTheirNames()
    {
        const QString copy = m_folder.file(QStringLiteral("names.sqlite"));
        // The edits below go to this copy, leaving names.mdb untouched for the comparisons at the
        // end.
        CompactDatabase(m_file, copy);
        {
            const ConnectionPtr conn = open(copy, adModeReadWrite);
            QCOMPARE(TableNames(conn), kTables);
            auto rs = Recordset::create();
            // Opened by a lower-case name while the stored name is "SQLite_Schema"; Amount and
            // Note of the added row stay unset.
            rs->Open(QStringLiteral("sqlite_schema"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
            rs->AddNew();
            rs->setValue(QStringLiteral("Id"), 100);
            rs->setValue(QStringLiteral("Name"), QStringLiteral("added"));
            rs->Update();
            rs->MoveFirst();
            // MoveFirst reaches Id 0, which is why the saved export shows "0,changed" on its first
            // data row.
            rs->setValue(QStringLiteral("Name"), QStringLiteral("changed"));
            rs->Update();
            rs->Close();
            // Ids 0 and 1 are updated, so 2 rows are affected.
            QCOMPARE(conn->Execute(QStringLiteral("update SQLITE_MASTER set Name = 'updated' where Id < 2")), 2LL);
            // Ids 10 to 29 are deleted, 20 rows, leaving 10.
            QCOMPARE(conn->Execute(QStringLiteral("delete from [sqlite_temp_schema] where Id >= 10")), 20LL);
        }
        const QString saved = m_folder.file(QStringLiteral("saved.mdb"));
        writeJetCopy(copy, saved);
        // The written file keeps every name with its case, and the order.
        QCOMPARE(mdbTables(saved), kTables);
        for (const QString& table : {QStringLiteral("Plain"), QStringLiteral("SQLITE_TEMP_MASTER")})
            QCOMPARE(test::runTool(QStringLiteral("mdb-export"), {saved, table}), test::runTool(QStringLiteral("mdb-export"), {m_file, table}));
        const auto exported = [&](const QString& table) {
            // Row 0 of each parsed export is the header line, so data rows start at index 1.
            return test::parseCsv(test::runTool(QStringLiteral("mdb-export"), {saved, table}));
        };
        const test::Table schema = exported(QStringLiteral("SQLite_Schema"));
        // The header, 30 rows and the added one give 32, with the added row last.
        QCOMPARE(schema.size(), kRows + 2);
        QCOMPARE(schema[1].mid(0, 2), (QStringList{QStringLiteral("0"), QStringLiteral("changed")}));
        QCOMPARE(schema.last().mid(0, 2), (QStringList{QStringLiteral("100"), QStringLiteral("added")}));
        const test::Table master = exported(QStringLiteral("sqlite_master"));
        QCOMPARE(master.size(), kRows + 1);
        // Index 2 is Id 1, updated; index 3, Id 2, must keep "sqlite_master 02".
        QCOMPARE(master[2].mid(0, 2), (QStringList{QStringLiteral("1"), QStringLiteral("updated")}));
        QCOMPARE(master[3][1], rowOf(0, 2)[1].toString());
        // The 10 rows left after the delete, plus the header.
        QCOMPARE(exported(QStringLiteral("sqlite_Temp_Schema")).size(), 10 + 1);
    }
};

NELBO_TEST_MAIN(tst_catalognames)
#include "tst_catalognames.moc"
