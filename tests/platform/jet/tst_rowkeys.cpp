// Tables whose columns take the names SQLite gives a row's id (rowid, oid, _rowid_, in any
// case): every row reads once, with its own values, from a Jet file (against mdb-export), from a
// SQLite data file and from a kept result; sorted, filtered and written as any other table.

#include "testsupport.h"
#include "fixture.h"
#include "mdbtools.h"
#include "rowlists.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"
#include "platform/win/vberror.h"

#include <QStandardPaths>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

constexpr int kRows = 40;

// Each table has the column Value (the row's number, 0 to kRows - 1, in the order written)
// beside columns that take the row id's names. Their values would pass for row ids: whole
// numbers out of order and repeated, or texts.
struct KeyTable {
    const char* name;
    QList<ColumnDef> keys;
    QVariantList (*keyValues)(int row);
};

const QList<KeyTable>& keyTables()
{
    static const QList<KeyTable> tables = {
        {"lower rowid", {{QStringLiteral("rowid"), adVarWChar, 10}},
         [](int r) { return QVariantList{r % 7 ? QVariant(QStringLiteral("r%1").arg(r)) : QVariant()}; }},
        {"upper ROWID", {{QStringLiteral("ROWID"), adInteger}}, [](int r) { return QVariantList{kRows - r}; }},
        {"RowId and oid", {{QStringLiteral("RowId"), adInteger}, {QStringLiteral("oid"), adInteger}},
         [](int r) { return QVariantList{5, r % 3 ? QVariant(r / 2) : QVariant()}; }},
        {"_rowid_", {{QStringLiteral("_rowid_"), adDouble}}, [](int r) { return QVariantList{r * 1.5 + 1}; }},
        {"every name taken",
         {{QStringLiteral("Rowid"), adInteger}, {QStringLiteral("OID"), adInteger}, {QStringLiteral("_ROWID_"), adInteger}},
         [](int r) { return QVariantList{1, 2, kRows - r}; }},
    };
    return tables;
}

QList<ColumnDef> columnsOf(const KeyTable& t)
{
    return QList<ColumnDef>(t.keys) << ColumnDef{QStringLiteral("Value"), adInteger};
}

QVariantList rowOf(const KeyTable& t, int r)
{
    return t.keyValues(r) << r;
}

void writeJetFile(const QString& path)
{
    JetWriter writer(path);
    for (const KeyTable& t : keyTables()) {
        const int table = writer.addTable(QLatin1String(t.name), columnsOf(t));
        for (int r = 0; r < kRows; ++r)
            writer.addRow(table, rowOf(t, r));
    }
    writer.commit();
}

void writeSqliteFile(const QString& path)
{
    const ConnectionPtr conn = test::createDatabase(path);
    for (const KeyTable& t : keyTables()) {
        CreateTable(conn, QLatin1String(t.name), columnsOf(t));
        auto rs = Recordset::create();
        rs->Open(QLatin1String(t.name), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        for (int r = 0; r < kRows; ++r) {
            rs->AddNew();
            const QVariantList values = rowOf(t, r);
            for (int i = 0; i < values.size(); ++i)
                rs->setValue(i, values[i]);
            rs->Update();
        }
        rs->Close();
    }
}

QString connectionText(const QString& path)
{
    return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';');
}

QList<int> values(const RecordsetPtr& rs)
{
    return test::wholeNumbers(rs, QStringLiteral("Value"));
}

} // namespace

class tst_rowkeys : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    QString m_jet, m_sqlite;

private slots:
    void initTestCase()
    {
        m_jet = m_folder.file(QStringLiteral("Keys.mdb"));
        m_sqlite = m_folder.file(QStringLiteral("keys.sqlite"));
        writeJetFile(m_jet);
        writeSqliteFile(m_sqlite);
    }

    void jetTableMatchesMdbExport_data()
    {
        QTest::addColumn<QString>("table");
        if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
            QSKIP("mdbtools' mdb-export is not installed: the Jet tables are not compared with it.");
        for (const KeyTable& t : keyTables())
            QTest::newRow(t.name) << QString::fromLatin1(t.name);
    }
    void jetTableMatchesMdbExport()
    {
        QFETCH(QString, table);
        const QString difference = test::differenceFromMdbExport(m_jet, table, kRows);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Every row once, in the order written, with its own key values; sorted and filtered.
    void everyRowReadsOnce_data()
    {
        QTest::addColumn<bool>("jetFile");
        QTest::addColumn<QString>("table");
        for (const bool jet : {true, false})
            for (const KeyTable& t : keyTables())
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(jet ? "Jet" : "SQLite", QLatin1String(t.name))))
                    << jet << QString::fromLatin1(t.name);
    }
    void everyRowReadsOnce()
    {
        QFETCH(bool, jetFile);
        QFETCH(QString, table);
        const KeyTable& t = *std::find_if(keyTables().begin(), keyTables().end(),
                                          [&](const KeyTable& k) { return table == QLatin1String(k.name); });
        auto conn = Connection::create();
        conn->Open(connectionText(jetFile ? m_jet : m_sqlite), adModeRead);
        const QString from = QStringLiteral(" from ") + bracketIdentifier(table);

        auto rs = test::openReadOnly(conn, QStringLiteral("select *") + from);
        QCOMPARE(rs->RecordCount(), long(kRows));
        QCOMPARE(values(rs), test::numbersFrom(0, kRows - 1));
        rs->MoveFirst();
        for (int r = 0; r < kRows; ++r, rs->MoveNext()) {
            const QVariantList expected = rowOf(t, r);
            for (int c = 0; c < t.keys.size(); ++c)
                QCOMPARE(rs->value(c).toString(), expected[c].toString());
        }
        rs->setSort(QStringLiteral("Value DESC"));
        QCOMPARE(values(rs), test::numbersFrom(kRows - 1, 0, -1));
        rs->setFilter(QStringLiteral("Value >= 30"));
        QCOMPARE(values(rs), test::numbersFrom(kRows - 1, 30, -1));

        QCOMPARE(values(test::openReadOnly(conn, QStringLiteral("select Value") + from + QStringLiteral(" where Value < 12 order by Value desc"))),
                 test::numbersFrom(11, 0, -1));
        // A result kept aside: its own table's row ids.
        QCOMPARE(values(test::openReadOnly(conn, QStringLiteral("select distinct *") + from + QStringLiteral(" order by Value"))),
                 test::numbersFrom(0, kRows - 1));
    }

    // A table opened for writing changes the row meant, and reads the rows it adds. Where the
    // columns take every name of the row id, no row can be named: a change says so and changes
    // nothing.
    void writtenRowsReadBack_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("changes");
        for (const KeyTable& t : keyTables())
            QTest::newRow(t.name) << QString::fromLatin1(t.name) << (qstrcmp(t.name, "every name taken") != 0);
    }
    void writtenRowsReadBack()
    {
        QFETCH(QString, table);
        QFETCH(bool, changes);
        const QString copy = m_folder.file(QStringLiteral("written.sqlite"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_sqlite, copy));
        auto conn = Connection::create();
        conn->Open(connectionText(copy));
        auto rs = Recordset::create();
        rs->Open(table, conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        rs->AddNew();
        rs->setValue(QStringLiteral("Value"), 100);
        rs->Update();
        QCOMPARE(rs->value(QStringLiteral("Value")).toInt(), 100);
        rs->MoveFirst();
        rs->Move(10);
        rs->setValue(QStringLiteral("Value"), 110);
        if (changes) {
            rs->Update();
        } else {
            try {
                rs->Update();
                QFAIL("a row without a name of its own was changed");
            } catch (const VbError& e) {
                QVERIFY2(e.description().contains(QLatin1String("rowid, oid and _rowid_")), qPrintable(e.description()));
            }
        }
        rs->Close();
        QCOMPARE(values(test::openReadOnly(conn, QStringLiteral("select Value from ") + bracketIdentifier(table))),
                 test::numbersFrom(0, 9) << (changes ? 110 : 10) << test::numbersFrom(11, kRows - 1) << 100);
    }
};

NELBO_TEST_MAIN(tst_rowkeys)
#include "tst_rowkeys.moc"
