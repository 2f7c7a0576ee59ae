// Creating databases and tables, linked tables, compaction and connection texts.

#include "testsupport.h"
#include "filebytes.h"
#include "fixture.h"

#include "platform/jet/catalog.h"
#include "platform/jet/opening.h"
#include "platform/jet/outsidewrites.h"
#include "platform/jet/connection.h"
#include "platform/jet/database.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/links.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"
#include "platform/win/errnums.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <sqlite3.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

QString firstValue(const ConnectionPtr& conn, const QString& sql)
{
    auto rs = Recordset::create();
    rs->Open(sql, conn);
    return rs->EOF() ? QStringLiteral("<none>") : rs->text(0);
}

// Opens through a full connection text rather than the bare path, in the same form and with the
// same trailing semicolon as the first row of connectionTexts, so each test also goes through the
// reading of "Data Source=". The mode is adModeUnknown unless the caller passes another.
ConnectionPtr openFile(const QString& path, ConnectMode mode = adModeUnknown)
{
    auto conn = Connection::create();
    conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';'), mode);
    return conn;
}

// Let go only as the program's statics go, as the program's module recordsets let theirs go.
ConnectionPtr heldToTheEnd;

} // namespace

// Each slot works on files in m_folder or in a TempFolder of its own. makeSource gives the small
// databases that the link and compaction tests copy, rename, link and compact.
class tst_catalog : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;

    // Creates a database at the name in m_folder with one table of two text columns, Code (size 6)
    // and Title (size 40), holding the single row ('C1', value), and returns its path. Because
    // every source has the code 'C1', a join on Code between two of them matches exactly their one
    // row each.
    QString makeSource(const QString& name, const QString& table, const QString& value)
    {
        const QString path = m_folder.file(name);
        auto conn = test::createDatabase(path);
        CreateTable(conn, table, {{QStringLiteral("Code"), adVarWChar, 6}, {QStringLiteral("Title"), adVarWChar, 40}});
        conn->Execute(QStringLiteral("insert into [%1] values ('C1', '%2')").arg(table, value));
        return path;
    }

private slots:
    // Each row pairs a connection text with the path dataSourceOf must find. Keys match in any
    // case with blanks trimmed. A quoted value keeps its semicolons, and a doubled quote inside it
    // stands for one quote. In a plain value "/a;b/c.mdb;" the inner semicolon stays in the path,
    // while "; Jet OLEDB:Engine Type=5" is cut off. A text with no key is taken as the path
    // itself, and one without Data Source gives an empty string.
    void connectionTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("the program's form") << "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=/d/Auxil/DD_FIELD.mdb;" << "/d/Auxil/DD_FIELD.mdb";
        QTest::newRow("key in another case, blanks") << "Provider=x; data source = /a b/c.mdb ;Jet OLEDB:Engine Type=5" << "/a b/c.mdb";
        QTest::newRow("quoted") << "Data Source=\"/a;b/c.mdb\"" << "/a;b/c.mdb";
        QTest::newRow("quoted, a quote doubled inside") << "Data Source='/it''s;x/c.mdb';Mode=1" << "/it's;x/c.mdb";
        QTest::newRow("a semicolon in a plain path") << "Provider=x;Data Source=/a;b/c.mdb;" << "/a;b/c.mdb";
        QTest::newRow("a bare path") << "/tmp/x.mdb" << "/tmp/x.mdb";
        QTest::newRow("no data source") << "Provider=x;" << "";
    }
    void connectionTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QCOMPARE(dataSourceOf(text), path);
    }

    void createDatabaseAndTables()
    {
        const QString path = m_folder.file(QStringLiteral("new.mdb"));
        CreateDatabase(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        // The same path, created once already, is refused with 3204.
        QVERIFY_VBERROR(CreateDatabase(path), 3204);
        QVERIFY_VBERROR(CreateDatabase(m_folder.file(QStringLiteral("gone/new.mdb"))), err::PathNotFound);
        auto conn = openFile(path);
        // One column of each type the layer creates. sizes at 646 is indexed in step with this
        // list, so the two must keep the same order and length.
        const QList<ColumnDef> columns{{"Text", adVarWChar, 40},     {"Memo", adLongVarWChar, 0}, {"Small", adSmallInt, 0},
                                       {"Long", adInteger, 0},       {"Single", adSingle, 0},     {"Double", adDouble, 0},
                                       {"Money", adCurrency, 0},     {"When", adDate, 0},         {"Flag", adBoolean, 0},
                                       {"Byte", adUnsignedTinyInt, 0}, {"Big", adBigInt, 0},      {"Num", adNumeric, 0},
                                       {"Guid", adGUID, 0},          {"Bytes", adLongVarBinary, 0}};
        CreateTable(conn, QStringLiteral("All Types"), columns);
        CreateTable(conn, QStringLiteral("Second"), {{"A", adVarWChar, 0}});
        // Table names clash without regard to case: "all types" meets "All Types" and gives 3010.
        QVERIFY_VBERROR(CreateTable(conn, QStringLiteral("all types"), {{"A", adInteger, 0}}), 3010);
        QCOMPARE(TableNames(conn), QStringList({"All Types", "Second"}));
        auto rs = Recordset::create();
        // Opened as a table with adCmdTable, so Name, Type and DefinedSize come from the declared
        // columns.
        rs->Open(QStringLiteral("[All Types]"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        // The text column reports its declared 40. Memo reports 536870910 and long binary reports
        // 1073741823, though both were declared with 0. Fixed types report their widths, for
        // example 8 for Double and 16 for Guid.
        const long sizes[] = {40, 536870910, 2, 4, 4, 8, 8, 8, 2, 1, 8, 19, 16, 1073741823};
        for (int i = 0; i < columns.size(); ++i) {
            QCOMPARE(rs->field(i).Name(), columns[i].name);
            QCOMPARE(rs->field(i).Type(), columns[i].type);
            QCOMPARE(rs->field(i).DefinedSize(), sizes[i]);
        }
        // Reopening the same recordset object on Second replaces the first source. Second's only
        // column was declared with size 0.
        rs->Open(QStringLiteral("Second"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        QCOMPARE(rs->field(0).DefinedSize(), 255L); // text without a size
        // Values come back as the types say.
        conn->Execute(QStringLiteral("insert into [All Types] (Single, Money, Flag, Byte) values (0.1, 1.25, true, 200)"));
        rs->Open(QStringLiteral("select Single, Money, Flag, Byte from [All Types]"), conn);
        QCOMPARE(rs->text(0), QStringLiteral("0.1"));
        QCOMPARE(rs->value(1).toDouble(), 1.25);
        QCOMPARE(rs->value(2), QVariant(true));
        QCOMPARE(rs->value(3).toInt(), 200);

        // A second connection on the same file, opened read-only while the first is still open.
        // Both a new table and a delete are refused there with 3027.
        auto readOnly = openFile(path, adModeRead);
        QVERIFY_VBERROR(CreateTable(readOnly, QStringLiteral("Third"), {{"A", adInteger, 0}}), 3027);
        QVERIFY_VBERROR(readOnly->Execute(QStringLiteral("delete * from Second")), 3027);
    }

    // A file named .mdb that holds plain text fails Open with JetUnspecified, and the description
    // names the file. The connection is then left closed.
    void openErrors()
    {
        const QString text = m_folder.write(QStringLiteral("notes.mdb"), "just some text, long enough to look at");
        auto conn = Connection::create();
        try {
            conn->Open(text);
            QFAIL("a text file opened as a database");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::JetUnspecified);
            QVERIFY(e.description().contains(text));
        }
        QCOMPARE(conn->State(), adStateClosed);
        // What is asked of it then says why it could not open, naming the file.
        QVERIFY(OpenFailureOf(*conn).contains(text));
        // Until Close, each request on the failed connection gives 3049, for Execute and
        // Recordset::Open alike. After Close the same request gives 3704, so the remembered
        // failure lasts only until Close.
        QVERIFY_VBERROR(conn->Execute(QStringLiteral("delete * from x")), 3049);
        auto rs = Recordset::create();
        QVERIFY_VBERROR(rs->Open(QStringLiteral("select * from x"), conn), 3049);
        conn->Close();
        QVERIFY_VBERROR(conn->Execute(QStringLiteral("delete * from x")), 3704);
        // A file whose pages are cut short fails its check, naming itself.
        const QString whole = makeSource(QStringLiteral("whole.mdb"), QStringLiteral("T"), QStringLiteral("x"));
        // The table grows by doubling. This insert takes 1 row to 2. The eight rounds below double
        // both the rows and the titles, ending with 512 rows whose longest Title is 256
        // characters, enough pages that halving the file cuts some. Each openFile call makes a
        // connection of its own that is let go when its statement ends.
        openFile(whole)->Execute(QStringLiteral("insert into T select Code, Title from T"));
        for (int i = 0; i < 8; ++i)
            openFile(whole)->Execute(QStringLiteral("insert into T select Code, Title & Title from T"));
        // The file passes its check before it is cut, so the failure at 694 comes from the cut
        // alone.
        CheckIntegrity(*openFile(whole));
        QFile cut(whole);
        QVERIFY(cut.resize(cut.size() / 2));
        QVERIFY_VBERROR(CheckIntegrity(*openFile(whole, adModeRead)), err::JetUnspecified);
        // Re-opening one connection object on another file closes the first.
        const QString a = makeSource(QStringLiteral("a.mdb"), QStringLiteral("TA"), QStringLiteral("first"));
        const QString b = makeSource(QStringLiteral("b.mdb"), QStringLiteral("TB"), QStringLiteral("second"));
        // Even with adAsyncConnect, State is open as soon as Open returns.
        conn->Open(a, adModeUnknown, adAsyncConnect);
        QCOMPARE(conn->State(), adStateOpen);
        // Opened on b without a Close: filePath then gives b's absolute path, and the query reads
        // b's table TB.
        conn->Open(b);
        QCOMPARE(conn->filePath(), QFileInfo(b).absoluteFilePath());
        QCOMPARE(firstValue(conn, QStringLiteral("select title from TB")), QStringLiteral("second"));
    }

    // A connection whose Open failed, let go only after the program's own statics have gone,
    // goes without touching them.
    void connectionLetGoAtExit()
    {
        // Kept in the namespace-scope static, so this connection is destroyed only during static
        // destruction, after every slot has run.
        heldToTheEnd = Connection::create();
        // Opening a file that does not exist fails with JetFileNotFound and leaves a non-empty
        // OpenFailureOf on the connection, which it still holds at exit.
        QVERIFY_VBERROR(heldToTheEnd->Open(m_folder.file(QStringLiteral("missing.mdb"))), err::JetFileNotFound);
        QVERIFY(!OpenFailureOf(*heldToTheEnd).isEmpty());
    }

    // SQLite gives a column its affinity by the name of its declared type: text must stay
    // text ("00123" is no number), while numbers, dates and yes/no are kept as numbers.
    void declaredTypesKeepTheirAffinity_data()
    {
        // Each row gives a type constant and whether a column of that type must store its values
        // as text.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("text");
        const struct {
            const char* name;
            int type;
            bool text;
        } types[] = {{"text", adVarWChar, true},        {"ansi text", adVarChar, true},     {"char", adChar, true},
                     {"wide char", adWChar, true},      {"memo", adLongVarWChar, true},     {"ansi memo", adLongVarChar, true},
                     {"bstr", adBSTR, true},            {"small", adSmallInt, false},       {"long", adInteger, false},
                     {"single", adSingle, false},       {"double", adDouble, false},        {"currency", adCurrency, false},
                     {"yes/no", adBoolean, false},      {"decimal", adDecimal, false},      {"numeric", adNumeric, false},
                     {"tiny", adTinyInt, false},        {"byte", adUnsignedTinyInt, false}, {"big", adBigInt, false},
                     {"date", adDate, false},           {"timestamp", adDBTimeStamp, false}};
        for (const auto& t : types)
            QTest::newRow(t.name) << t.type << t.text;
    }
    void declaredTypesKeepTheirAffinity()
    {
        QFETCH(int, type);
        QFETCH(bool, text);
        const QString path = m_folder.file(QStringLiteral("affinity.sqlite"));
        QFile::remove(path);
        auto conn = test::createDatabase(path);
        CreateTable(conn, QStringLiteral("T"), {{QStringLiteral("V"), type, 10}});
        // Each of these texts looks like a number. Under a numeric affinity each must be stored as
        // integer or real: for example "00123" stops being text, and the 30-digit one is too large
        // for an integer. A text column must keep each one exactly as written, leading zeros and
        // blanks included.
        const QStringList written{"00123", "1e5", "12.50", " 42 ", "123456789012345678901234567890"};
        for (const QString& value : written)
            conn->Execute(QStringLiteral("insert into T values ('%1')").arg(value));
        // The number 12, written without quotes, goes in last. In a text column it must still be
        // stored as text, as the check at 756 requires.
        conn->Execute(QStringLiteral("insert into T values (12)"));
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select typeof(V), V from T"), conn);
        // The loop takes the rows in the order they were inserted, one written value each, and
        // leaves the cursor on the row of 12.
        for (const QString& value : written) {
            const QString storage = rs->text(0);
            QVERIFY2(text ? storage == QLatin1String("text") : storage == QLatin1String("integer") || storage == QLatin1String("real"),
                     qPrintable(value + QStringLiteral(": ") + storage));
            if (text)
                QCOMPARE(rs->text(1), value);
            rs->MoveNext();
        }
        QCOMPARE(rs->text(0) == QLatin1String("text"), text); // a number in a text column is text
        // Dates are kept as their text.
        if (type == adDate || type == adDBTimeStamp) {
            conn->Execute(QStringLiteral("delete * from T"));
            conn->Execute(QStringLiteral("insert into T values ('2002-12-31 23:59:59')"));
            QCOMPARE(firstValue(conn, QStringLiteral("select typeof(V) & '/' & V from T")), QStringLiteral("text/2002-12-31 23:59:59"));
        }
    }

    void links()
    {
        const QString holder = makeSource(QStringLiteral("DD_VALSYN.mdb"), QStringLiteral("DD_VALSYN"), QStringLiteral("synonym"));
        const QString source = makeSource(QStringLiteral("DD_NAICS2002.mdb"), QStringLiteral("DD_NAICS2002"), QStringLiteral("Food"));
        // Gives the holder a table DD_NAICS2002 that reads the table of the same name in source.
        LinkTable(holder, QStringLiteral("DD_NAICS2002"), source);
        // A second start-up finds the link there already, as it finds a table of that name.
        QVERIFY_VBERROR(LinkTable(holder, QStringLiteral("dd_naics2002"), source), err::LinkExists);
        // A name already taken by the holder's own table is refused like an existing link. A table
        // the source lacks gives 3011, and a missing source file gives JetFileNotFound.
        QVERIFY_VBERROR(LinkTable(holder, QStringLiteral("DD_VALSYN"), source), err::LinkExists);
        QVERIFY_VBERROR(LinkTable(holder, QStringLiteral("Missing"), source), 3011);
        QVERIFY_VBERROR(LinkTable(holder, QStringLiteral("X"), m_folder.file(QStringLiteral("none.mdb"))), err::JetFileNotFound);

        auto conn = openFile(holder, adModeRead);
        // Both sources were made with code 'C1', so this inner join yields exactly one row, mixing
        // the holder's title with the linked title.
        QCOMPARE(firstValue(conn, QStringLiteral("select v.title & '/' & n.title from DD_VALSYN v inner join DD_NAICS2002 n on v.code = n.code")),
                 QStringLiteral("synonym/Food"));
        // The link is listed among the table names, after the holder's own table.
        QCOMPARE(TableNames(conn), QStringList({"DD_VALSYN", "DD_NAICS2002"}));
        // A linked table reads by row ids like any other.
        auto rs = Recordset::create();
        // The filter 'c1' finds the row stored as 'C1', so this comparison of text does not depend
        // on case.
        rs->Open(QStringLiteral("select * from DD_NAICS2002 where code = 'c1'"), conn);
        QCOMPARE(rs->RecordCount(), 1L);
        // Sorting the open recordset keeps its one row. The field is then named in lower case as
        // "title", and the lookup still finds Title.
        rs->setSort(QStringLiteral("Title DESC"));
        QCOMPARE(rs->text(QStringLiteral("title")), QStringLiteral("Food"));

        // A source that has gone leaves the holder readable and the name unknown.
        QVERIFY(QFile::rename(source, source + QStringLiteral(".moved")));
        auto again = openFile(holder, adModeRead);
        QCOMPARE(firstValue(again, QStringLiteral("select title from DD_VALSYN")), QStringLiteral("synonym"));
        QVERIFY_VBERROR(firstValue(again, QStringLiteral("select * from DD_NAICS2002")), -2147217865);
        // Put back under its own name, because the copy below reads the source from this path.
        QVERIFY(QFile::rename(source + QStringLiteral(".moved"), source));

        // Copied elsewhere with its source, the holder reads the copy beside it, not the old folder.
        test::TempFolder copy;
        QVERIFY(QFile::copy(holder, copy.file(QStringLiteral("DD_VALSYN.mdb"))));
        // The copied source is named in lower case, though the link was made to
        // "DD_NAICS2002.mdb". The update to 'Copied' shows that the holder's copy reads this file
        // and not the original source.
        const QString copiedSource = copy.file(QStringLiteral("dd_naics2002.mdb"));
        QVERIFY(QFile::copy(source, copiedSource));
        openFile(copiedSource, adModeReadWrite)->Execute(QStringLiteral("update DD_NAICS2002 set title = 'Copied'"));
        QCOMPARE(firstValue(openFile(copy.file(QStringLiteral("DD_VALSYN.mdb")), adModeRead),
                            QStringLiteral("select title from DD_NAICS2002")),
                 QStringLiteral("Copied"));
    }

    void linksOutsideTheHolder()
    {
        test::TempFolder disc;
        const QString holder = disc.file(QStringLiteral("DD_FIELD.mdb"));
        const QString source = disc.file(QStringLiteral("DD_VALIDVAL.mdb"));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("f.mdb"), QStringLiteral("DD_FIELD"), QStringLiteral("field")), holder));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("v.mdb"), QStringLiteral("DD_VALIDVAL"), QStringLiteral("value")), source));
        // A disc's file is never written: not even when the program could write it.
        const QByteArray before = test::fileBytes(holder);
        LinkTableOutside(holder, QStringLiteral("DD_VALIDVAL"), source);
        // Even kept outside the holder, a second link of the same name is refused.
        QVERIFY_VBERROR(LinkTableOutside(holder, QStringLiteral("DD_VALIDVAL"), source), err::LinkExists);
        QCOMPARE(test::fileBytes(holder), before);
        QCOMPARE(firstValue(openFile(holder, adModeRead), QStringLiteral("select title from DD_VALIDVAL")), QStringLiteral("value"));
        // Nor when it cannot (a read-only medium).
        const QString other = disc.file(QStringLiteral("DD_SURVINSTSECT.mdb"));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("s.mdb"), QStringLiteral("DD_SURVINSTSECT"), QStringLiteral("sector")), other));
        // Read-only for owner, group and others, so a write to this holder would fail.
        QVERIFY(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        LinkTableOutside(other, QStringLiteral("DD_VALIDVAL"), source);
        QCOMPARE(firstValue(openFile(other, adModeRead), QStringLiteral("select title from DD_VALIDVAL")), QStringLiteral("value"));
        // Another disc in the same place: the old links are not used, and are made anew.
        QVERIFY(QFile::remove(holder));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("f2.mdb"), QStringLiteral("DD_FIELD"), QStringLiteral("another field")), holder));
        // The new file at the same path answers the linked name with -2147217865 until it is
        // linked again at 828.
        QVERIFY_VBERROR(firstValue(openFile(holder, adModeRead), QStringLiteral("select title from DD_VALIDVAL")), -2147217865);
        LinkTableOutside(holder, QStringLiteral("DD_VALIDVAL"), source);
        QCOMPARE(firstValue(openFile(holder, adModeRead), QStringLiteral("select title from DD_VALIDVAL")), QStringLiteral("value"));
    }

    // Links kept outside made in one batch of the store serve at once, as each is made, and are
    // kept for later starts once it is committed, or ends uncommitted.
    void linksOutsideMadeInOneBatch()
    {
        test::TempFolder disc;
        const QString field = disc.file(QStringLiteral("DD_FIELD.mdb")), sector = disc.file(QStringLiteral("DD_SURVINSTSECT.mdb")),
                      source = disc.file(QStringLiteral("DD_VALIDVAL.mdb")), other = disc.file(QStringLiteral("DD_SURVINST.mdb"));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("bf.mdb"), QStringLiteral("DD_FIELD"), QStringLiteral("field")), field));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("bs.mdb"), QStringLiteral("DD_SURVINSTSECT"), QStringLiteral("sector")), sector));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("bv.mdb"), QStringLiteral("DD_VALIDVAL"), QStringLiteral("value")), source));
        QVERIFY(QFile::copy(makeSource(QStringLiteral("bi.mdb"), QStringLiteral("DD_SURVINST"), QStringLiteral("instrument")), other));
        const QString query = QStringLiteral("select title from DD_VALIDVAL");
        {
            // The links made inside this scope go into one batch, which is committed at 850.
            LinkStoreBatch batch;
            LinkTableOutside(field, QStringLiteral("DD_VALIDVAL"), source);
            LinkTableOutside(sector, QStringLiteral("DD_VALIDVAL"), source);
            // Inside a batch, a link that already exists is still refused.
            QVERIFY_VBERROR(LinkTableOutside(field, QStringLiteral("DD_VALIDVAL"), source), err::LinkExists);
            // The link serves before the batch is committed.
            QCOMPARE(firstValue(openFile(field, adModeRead), query), QStringLiteral("value"));
            batch.commit();
        }
        {
            // This batch goes out of scope without a commit, yet its link is expected both in the
            // count at 865 and in the read at 867.
            LinkStoreBatch uncommitted;
            LinkTableOutside(field, QStringLiteral("DD_SURVINST"), other);
        }
        // A later start reads the store anew.
        sqlite3* store = openSqliteHandle(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                              QStringLiteral("/nelbo02/links.sqlite"),
                                          true);
        // Closes the handle on every way out of the slot, including a failed QCOMPARE, which
        // returns early.
        const auto close = qScopeGuard([store] { sqlite3_close_v2(store); });
        Statement kept(store, QStringLiteral("select count(*) from outside_links where holder in (?, ?)"));
        kept.bind(1, QFileInfo(field).canonicalFilePath());
        kept.bind(2, QFileInfo(sector).canonicalFilePath());
        QVERIFY(kept.step());
        // Three rows are expected: field to DD_VALIDVAL and sector to DD_VALIDVAL from the
        // committed batch, and field to DD_SURVINST from the uncommitted one. The refused
        // duplicate adds none.
        QCOMPARE(kept.int64(0), 3);
        QCOMPARE(firstValue(openFile(sector, adModeRead), query), QStringLiteral("value"));
        QCOMPARE(firstValue(openFile(field, adModeRead), QStringLiteral("select title from DD_SURVINST")), QStringLiteral("instrument"));
    }

    // A store of links that a system crash left damaged is made again when a batch links tables
    // over it: the links serve, nothing is thrown, and later starts read them from a sound store.
    void linksOutsideMadeOverADamagedStore_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("cut short inside its first page") << "truncated";
        QTest::newRow("its table's page garbled") << "garbled";
    }

    void linksOutsideMadeOverADamagedStore()
    {
        QFETCH(QString, damage);
        test::TempFolder disc;
        const QString field = disc.file(QStringLiteral("DD_FIELD.mdb")), sector = disc.file(QStringLiteral("DD_SURVINSTSECT.mdb")),
                      source = disc.file(QStringLiteral("DD_VALIDVAL.mdb"));
        // The names carry the data row's damage as a prefix, so each row makes sources of its own
        // in m_folder.
        QVERIFY(QFile::copy(makeSource(damage + QStringLiteral("f.mdb"), QStringLiteral("DD_FIELD"), QStringLiteral("field")), field));
        QVERIFY(QFile::copy(makeSource(damage + QStringLiteral("s.mdb"), QStringLiteral("DD_SURVINSTSECT"), QStringLiteral("sector")), sector));
        QVERIFY(QFile::copy(makeSource(damage + QStringLiteral("v.mdb"), QStringLiteral("DD_VALIDVAL"), QStringLiteral("value")), source));
        const QString storeFile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                  QStringLiteral("/nelbo02/links.sqlite");
        const QString query = QStringLiteral("select title from DD_VALIDVAL");
        // For "garbage" the store is 4096 bytes of 0x55, with no database header at all.
        QByteArray bytes(4096, '\x55');
        if (damage != QLatin1String("garbage")) {
            // For the other two rows a sound store is made first by linking sector, and its bytes
            // are then damaged. "truncated" cuts it to 2000 bytes, inside the first 4096-byte
            // page. "garbled" fills the second page, bytes 4096 to 8191, with 0x55.
            LinkTableOutside(sector, QStringLiteral("DD_VALIDVAL"), source);
            bytes = test::fileBytes(storeFile);
            QVERIFY(bytes.size() >= 2 * 4096); // the schema's page, the table's page
            if (damage == QLatin1String("truncated"))
                bytes.truncate(2000);
            else
                bytes.replace(4096, 4096, QByteArray(4096, '\x55'));
        }
        // The store's folder is made first, because in the "garbage" row nothing has created it
        // yet.
        QVERIFY(QDir().mkpath(QFileInfo(storeFile).absolutePath()));
        QFile store(storeFile);
        QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate) && store.write(bytes) == bytes.size());
        store.close();
        {
            // The batch is opened over the damaged store. The link must still serve at once, and
            // the commit must throw nothing.
            LinkStoreBatch batch;
            LinkTableOutside(field, QStringLiteral("DD_VALIDVAL"), source);
            QCOMPARE(firstValue(openFile(field, adModeRead), query), QStringLiteral("value"));
            batch.commit();
        }
        sqlite3* made = openSqliteHandle(storeFile, true);
        const auto close = qScopeGuard([made] { sqlite3_close_v2(made); });
        // An integrity check of "ok" shows the store was made again rather than left damaged. Only
        // field's link is looked for, since sector's was made in the store before it was damaged.
        QCOMPARE(scalar(made, QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        Statement kept(made, QStringLiteral("select source_table from outside_links where holder = ?"));
        kept.bind(1, QFileInfo(field).canonicalFilePath());
        QVERIFY(kept.step());
        QCOMPARE(kept.text(0), QStringLiteral("DD_VALIDVAL"));
        QCOMPARE(firstValue(openFile(field, adModeRead), query), QStringLiteral("value"));
    }

    void linksWithJetFiles()
    {
        const QString jetFile = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        if (!QFileInfo::exists(jetFile))
            QSKIP(test::sharedTestdataMissing().constData());
        // A SQLite holder linking a table of a Jet file.
        const QString holder = makeSource(QStringLiteral("holder.mdb"), QStringLiteral("Local"), QStringLiteral("here"));
        // A SQLite holder linking a table of a shared Jet test file. Exactly one row of Table1 has
        // A = 'ABCDEFG'.
        LinkTable(holder, QStringLiteral("Table1"), jetFile);
        auto conn = openFile(holder);
        QCOMPARE(firstValue(conn, QStringLiteral("select count(*) from Table1 where A = 'ABCDEFG'")), QStringLiteral("1"));
        // A Jet holder (read-only) keeps its links beside it, in the cache folder.
        const QString jetHolder = m_folder.file(QStringLiteral("jetholder.mdb"));
        QVERIFY(QFile::copy(test::sharedTestdata() + QStringLiteral("/jet4/delTestV2000.mdb"), jetHolder));
        LinkTable(jetHolder, QStringLiteral("Local"), holder);
        QVERIFY_VBERROR(LinkTable(jetHolder, QStringLiteral("Local"), holder), err::LinkExists);
        // The Jet holder's own table "Table" counts as taken, like an existing link.
        QVERIFY_VBERROR(LinkTable(jetHolder, QStringLiteral("Table"), holder), err::LinkExists); // its own table
        auto jet = openFile(jetHolder);
        QCOMPARE(firstValue(jet, QStringLiteral("select title from Local")), QStringLiteral("here"));
        // The holder's own table still reads, with its two rows, next to the linked one.
        QCOMPARE(firstValue(jet, QStringLiteral("select count(*) from [Table]")), QStringLiteral("2"));
    }

    // A Jet file may carry links itself (catalogue entries of type 6); a publisher's disc links
    // one dictionary's table into another this way, with a path written on another machine.
    void linksStoredInAJetFile()
    {
        const QString source = m_folder.file(QStringLiteral("DD_NAICS2002.mdb"));
        {
            // JetWriter builds the Jet file directly. Each writer is scoped so its commit and
            // destruction finish before the file is opened.
            JetWriter writer(source);
            const int table = writer.addTable(QStringLiteral("DD_NAICS2002"), {{QStringLiteral("Code"), adVarWChar, 6},
                                                                               {QStringLiteral("Title"), adVarWChar, 40}});
            writer.addRow(table, {QStringLiteral("11"), QStringLiteral("Agriculture")});
            writer.commit();
        }
        const QString holder = m_folder.file(QStringLiteral("DD_GEONAICS.mdb"));
        {
            JetWriter writer(holder);
            const int table = writer.addTable(QStringLiteral("DD_GEONAICS"), {{QStringLiteral("Code"), adVarWChar, 6}});
            writer.addRow(table, {QStringLiteral("11")});
            // The link NAICS names a Windows path on a D: drive and a lower-case file name. The
            // reads below expect the rows of DD_NAICS2002.mdb, the file beside the holder.
            writer.addLink(Link{QStringLiteral("NAICS"), QStringLiteral("D:\\Auxil\\dd_naics2002.mdb"), QStringLiteral("DD_NAICS2002")});
            writer.commit();
        }
        auto conn = openFile(holder, adModeRead);
        QCOMPARE(TableNames(conn), QStringList({"DD_GEONAICS", "NAICS"}));
        // linksOf reads the links the Jet file carries: exactly one, with the link's name apart
        // from its source table's name.
        const QList<Link> links = linksOf(*conn->database());
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().name, QStringLiteral("NAICS"));
        QCOMPARE(links.first().sourceTable, QStringLiteral("DD_NAICS2002"));
        QCOMPARE(firstValue(conn, QStringLiteral("select n.Title from DD_GEONAICS g inner join NAICS n on g.Code = n.Code")),
                 QStringLiteral("Agriculture"));
        // Named apart from its table, the link reads its rows like a table of the holder ...
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from NAICS"), conn);
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->text(QStringLiteral("Title")), QStringLiteral("Agriculture"));
        // The link is read here under an alias, in brackets, with a where and an order by.
        rs->Open(QStringLiteral("select n.Code, Title from [NAICS] as n where Code = '11' order by Title"), conn);
        QCOMPARE(rs->text(0) + rs->text(1), QStringLiteral("11Agriculture"));
        // The filter is written in lower case, and it still keeps the row titled "Agriculture".
        rs->setFilter(QStringLiteral("Title = 'agriculture'"));
        QCOMPARE(rs->RecordCount(), 1L);
        // ... and the name of its table, which the holder does not have, is unknown there.
        QVERIFY_VBERROR(firstValue(conn, QStringLiteral("select * from DD_NAICS2002")), -2147217865);
        QVERIFY_VBERROR(firstValue(conn, QStringLiteral("select count(*) from DD_NAICS2002")), -2147217865);
    }

    void compaction()
    {
        const QString source = makeSource(QStringLiteral("QuickRpt.mdb"), QStringLiteral("Report1"), QStringLiteral("kept"));
        {
            auto conn = openFile(source);
            // 200 rows of 300 characters are added and then deleted, leaving free pages that
            // compaction can drop, so the target comes out smaller.
            for (int i = 0; i < 200; ++i)
                conn->Execute(QStringLiteral("insert into Report1 values ('X', '%1')").arg(QString(300, QLatin1Char('x'))));
            conn->Execute(QStringLiteral("delete * from Report1 where code = 'X'"));
        }
        const qint64 before = QFileInfo(source).size();
        const QString target = m_folder.file(QStringLiteral("Quick2Rpt.mdb"));
        // Both sides are connection texts. The target's text also carries an Engine Type key after
        // the path.
        CompactDatabase(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + source,
                        QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + target + QStringLiteral(";Jet OLEDB:Engine Type=5"));
        QVERIFY(QFileInfo(target).size() < before);
        QCOMPARE(QFileInfo(source).size(), before); // the source is left as it was
        QCOMPARE(firstValue(openFile(target), QStringLiteral("select title from Report1")), QStringLiteral("kept"));
        // With the target already present, bare paths are refused with 3204. The target is then
        // removed, so the scratch file written at 1005 is the only thing left under its name.
        QVERIFY_VBERROR(CompactDatabase(source, target), 3204);
        QVERIFY(QFile::remove(target));

        // In place: a scratch file left behind by an interrupted run goes first.
        m_folder.write(QStringLiteral("Quick2Rpt.mdb"), "left behind");
        // The second path serves as the scratch file. The stale one there is dealt with first, and
        // none is left once the compacted file has taken the source's place.
        CompactInPlace(source, target);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(source).size() < before);
        QCOMPARE(firstValue(openFile(source), QStringLiteral("select title from Report1")), QStringLiteral("kept"));
        // A failure leaves the original in place.
        QVERIFY_VBERROR(CompactInPlace(source, m_folder.file(QStringLiteral("gone/Quick2Rpt.mdb"))), err::PathNotFound);
        QCOMPARE(firstValue(openFile(source), QStringLiteral("select title from Report1")), QStringLiteral("kept"));

        // Into another folder: the source is only read.
        test::TempFolder work;
        const QByteArray sourceBytes = test::fileBytes(source);
        const QString copy = work.file(QStringLiteral("QuickRpt.mdb"));
        // Compacts into copy, using the file in work as scratch. The byte compare shows the source
        // is unchanged, and no scratch file is left.
        CompactInto(source, copy, work.file(QStringLiteral("Quick2Rpt.mdb")));
        QCOMPARE(test::fileBytes(source), sourceBytes);
        QVERIFY(!QFileInfo::exists(work.file(QStringLiteral("Quick2Rpt.mdb"))));
        // Deleting the copy's rows leaves the source's bytes as they were, so the copy is a
        // separate, writable file.
        openFile(copy)->Execute(QStringLiteral("delete * from Report1"));
        QCOMPARE(firstValue(openFile(copy), QStringLiteral("select count(*) from Report1")), QStringLiteral("0"));
        QCOMPARE(test::fileBytes(source), sourceBytes);
    }
};

NELBO_TEST_MAIN(tst_catalog)
#include "tst_catalog.moc"
