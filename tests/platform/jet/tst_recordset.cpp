// The recordset on small fixture databases: counts, moves, bookmarks, Find both ways, Filter,
// Sort, clones, Null handling, field metadata, writing a table and saving as XML.

#include "testsupport.h"
#include "fixture.h"

#include "platform/jet/catalog.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// Walks the recordset from MoveFirst to EOF and gathers the named field's text, one entry per row
// in the order the recordset's moves give them. It leaves the recordset standing on EOF, so a
// caller that reads a value afterwards must move first.
QStringList column(const RecordsetPtr& rs, const QString& name)
{
    QStringList out;
    for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext())
        out.append(rs->text(name));
    return out;
}

} // namespace

class tst_recordset : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    // Made once in initTestCase and read by most tests through open(). datesStoredAsText rewrites
    // its Seen table, so rows there last for one data row only.
    ConnectionPtr m_conn;

    // Opens a static recordset on the shared connection, read-only by default. The tests that
    // write open their own recordsets with adOpenDynamic and adLockOptimistic instead. options
    // goes through unchanged as the command's options.
    RecordsetPtr open(const QString& sql, int options = 0, LockType lock = adLockReadOnly)
    {
        auto rs = Recordset::create();
        rs->Open(sql, m_conn, adOpenStatic, lock, options);
        return rs;
    }

private slots:
    // Geo's six rows are chosen for the tests below: titles in mixed case for Find and Sort, Nulls
    // in Amount, Seen and Note, one empty Note, a date before 1900, a time on 1899-12-30, and two
    // rows whose UsFlag is True.
    void initTestCase()
    {
        m_conn = test::createDatabase(m_folder.file(QStringLiteral("fixture.mdb")));
        CreateTable(m_conn, QStringLiteral("Geo"),
                    {{QStringLiteral("GEO_ID"), adVarWChar, 12},
                     {QStringLiteral("Title1"), adVarWChar, 60},
                     {QStringLiteral("POP"), adInteger, 0},
                     {QStringLiteral("UsFlag"), adBoolean, 0},
                     {QStringLiteral("Amount"), adCurrency, 0},
                     {QStringLiteral("Seen"), adDate, 0},
                     {QStringLiteral("Note"), adLongVarWChar, 0}});
        test::run(m_conn, {
            "insert into Geo values ('01000US', 'United States', 280000000, True, 12.5, '2002-01-31 00:00:00', 'all')",
            "insert into Geo values ('04000US01', 'alabama', 4400000, False, 3.25, '1899-12-30 06:00:00', null)",
            "insert into Geo values ('04000US02', 'Alaska', 640000, False, null, null, 'cold')",
            "insert into Geo values ('05000US01001', 'Autauga County', 44000, False, 0, '1850-07-04 00:00:00', '')",
            "insert into Geo values ('04000US04', 'arizona', 5300000, True, 1.0001, null, null)",
            "insert into Geo values ('05000US04001', 'Apache County', 69000, False, 2, null, null)",
        });
        // Seen starts empty; datesStoredAsText fills it one row at a time.
        CreateTable(m_conn, QStringLiteral("Seen"), {{QStringLiteral("AtTime"), adDate, 0}});
    }

    // Each query gives the same six rows. In the join, each GEO_ID in Geo is distinct, so each row
    // meets only itself and the count stays 6, not more.
    void moves_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("one table: row ids only") << "select * from Geo";
        QTest::newRow("a result kept in a temporary table") << "select distinct geo_id, title1 from Geo";
        QTest::newRow("joined") << "select g.GEO_ID, h.POP from Geo g inner join Geo h on g.GEO_ID = h.GEO_ID";
    }
    void moves()
    {
        QFETCH(QString, sql);
        auto rs = open(sql);
        QCOMPARE(rs->RecordCount(), 6L);
        QVERIFY(!rs->BOF() && !rs->EOF());
        QCOMPARE(rs->AbsolutePosition(), 1L);
        rs->MoveLast();
        QCOMPARE(rs->AbsolutePosition(), 6L);
        rs->MoveNext();
        QVERIFY(rs->EOF());
        // Standing on EOF, AbsolutePosition gives -3, not 7.
        QCOMPARE(rs->AbsolutePosition(), -3L);
        // Moving on from EOF, or reading a value there, raises 3021 instead of leaving the
        // recordset where it is.
        QVERIFY_VBERROR(rs->MoveNext(), 3021);
        QVERIFY_VBERROR(rs->value(0), 3021);
        rs->MovePrevious();
        QCOMPARE(rs->AbsolutePosition(), 6L);
        // Moves are relative to the current row: from row 6, Move(-5) lands on row 1.
        rs->Move(-5);
        QCOMPARE(rs->AbsolutePosition(), 1L);
        rs->MovePrevious();
        QVERIFY(rs->BOF() && !rs->EOF());
        QVERIFY_VBERROR(rs->MovePrevious(), 3021);
        // From BOF, Move(3) lands on row 3, so BOF counts as position 0 for relative moves.
        rs->Move(3);
        QCOMPARE(rs->AbsolutePosition(), 3L);
        // A move beyond the last row ends on EOF and raises nothing, unlike MoveNext from EOF.
        rs->Move(100);
        QVERIFY(rs->EOF());
        rs->setAbsolutePosition(4);
        const QString fourth = rs->text(0);
        const Bookmark mark = rs->bookmark();
        rs->MoveFirst();
        rs->setBookmark(mark);
        QCOMPARE(rs->text(0), fourth);
        // Position 7 of six rows raises 3001, a different error from the 3021 that moves past the
        // end raise.
        QVERIFY_VBERROR(rs->setAbsolutePosition(7), 3001);
    }

    void emptyResult()
    {
        auto rs = open("select * from Geo where false");
        QCOMPARE(rs->RecordCount(), 0L);
        // An empty result is at BOF and EOF together, and MoveFirst on it changes nothing and
        // raises nothing.
        QVERIFY(rs->BOF() && rs->EOF());
        rs->MoveFirst();
        QVERIFY(rs->BOF() && rs->EOF());
        QVERIFY_VBERROR(rs->text(QStringLiteral("geo_id")), 3021);
    }

    void fieldsAndValues()
    {
        // The query mixes a plain column, a bracketed alias, an unnamed expression and a column
        // repeated under an alias, so that each way a field gets its name is checked.
        auto rs = open("select geo_id, title1 as [Area Name], pop, usflag, amount, seen, note, len(geo_id), pop as PopTotal "
                       "from Geo order by geo_id");
        QCOMPARE(rs->fieldCount(), 9);
        QCOMPARE(rs->field(8).Name(), QStringLiteral("PopTotal")); // an alias keeps the case it was written in
        QCOMPARE(rs->field(0).Name(), QStringLiteral("GEO_ID")); // spelled as the table spells it
        QCOMPARE(rs->field(1).Name(), QStringLiteral("Area Name"));
        // The unnamed len(geo_id) gets a generated name.
        QCOMPARE(rs->field(7).Name(), QStringLiteral("Expr1000"));
        QCOMPARE(rs->field(QStringLiteral("area name")).Name(), QStringLiteral("Area Name"));
        QVERIFY_VBERROR(rs->field(QStringLiteral("nothing")), err::ItemNotFound);
        QVERIFY_VBERROR(rs->value(9), err::ItemNotFound);

        // DefinedSize is the declared length for text, the byte width for fixed types (2 for
        // yes/no, 8 for currency and date) and 536870910 for a memo.
        const struct {
            int index;
            int type;
            long size;
        } meta[] = {{0, adVarWChar, 12}, {1, adVarWChar, 60}, {2, adInteger, 4}, {3, adBoolean, 2},
                    {4, adCurrency, 8},  {5, adDate, 8},      {6, adLongVarWChar, 536870910}, {7, adInteger, 4}};
        for (const auto& m : meta) {
            QCOMPARE(rs->field(m.index).Type(), m.type);
            QCOMPARE(rs->field(m.index).DefinedSize(), m.size);
        }

        // 01000US: the first row in order.
        QCOMPARE(rs->value(QStringLiteral("UsFlag")), QVariant(true));
        QCOMPARE(rs->text(QStringLiteral("UsFlag")), QStringLiteral("True"));
        // POP, declared adInteger, reads as a Qt int.
        QCOMPARE(rs->value(2).typeId(), int(QMetaType::Int));
        QCOMPARE(rs->value(4).toDouble(), 12.5);
        QCOMPARE(rs->value(5).toDateTime().date(), QDate(2002, 1, 31));
        // A date with no time part prints as the date alone, month first.
        QCOMPARE(rs->text(5), QStringLiteral("1/31/2002"));
        // len('01000US') is 7.
        QCOMPARE(rs->value(7).toInt(), 7);
        rs->MoveNext(); // 04000US01: a time on day zero, a Null memo
        // Since the date is 1899-12-30, the text shows only the time, in 12-hour form.
        QCOMPARE(rs->text(5), QStringLiteral("6:00:00 AM"));
        QVERIFY(rs->field(6).isNull());
        // A Null memo reads as an empty string as text; only field().isNull() tells it apart from
        // the empty Note further down.
        QCOMPARE(rs->text(6), QString());
        QCOMPARE(rs->text(QStringLiteral("amount")), QStringLiteral("3.25"));
        rs->MoveNext(); // 04000US02: Null currency and date
        QVERIFY(rs->field(4).isNull());
        // A Null date reads as an invalid QVariant.
        QVERIFY(!rs->value(5).isValid());
        rs->MoveNext(); // 04000US04
        // Currency keeps the fourth decimal of 1.0001.
        QCOMPARE(rs->text(4), QStringLiteral("1.0001"));
        rs->MoveNext(); // 05000US01001: empty text is not Null; a date before 1900
        QVERIFY(!rs->field(6).isNull());
        QCOMPARE(rs->value(5).toDateTime().date(), QDate(1850, 7, 4));
    }

    // Dates stored as text read as dates, with or without a time; other text stays text.
    void datesStoredAsText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("value");
        // Builds each expected value as a UTC QDateTime, with the time parts left at zero for rows
        // that give only a date or only hours and minutes.
        const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
            return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC));
        };
        QTest::newRow("date") << "2002-01-31" << at(2002, 1, 31);
        QTest::newRow("date and time") << "2002-01-31 13:04:05" << at(2002, 1, 31, 13, 4, 5);
        QTest::newRow("with milliseconds") << "1850-07-04 06:00:00.250" << at(1850, 7, 4, 6, 0, 0, 250);
        QTest::newRow("hours and minutes") << "2002-01-31 13:04" << at(2002, 1, 31, 13, 4);
        // February 30 and hour 25 have the shape of a date but name no real time, so they must
        // stay text: the reading checks ranges, not only the shape.
        QTest::newRow("no such day") << "2002-02-30" << QVariant(QStringLiteral("2002-02-30"));
        QTest::newRow("no such hour") << "2002-01-31 25:00:00" << QVariant(QStringLiteral("2002-01-31 25:00:00"));
        QTest::newRow("not a date") << "soon" << QVariant(QStringLiteral("soon"));
    }

    void datesStoredAsText()
    {
        QFETCH(QString, stored);
        QFETCH(QVariant, value);
        // Seen is emptied first, so the recordset's only row is this data row's string, inserted
        // as written.
        test::run(m_conn, {QStringLiteral("delete from Seen"), QStringLiteral("insert into Seen values ('%1')").arg(stored)});
        const RecordsetPtr rs = open(QStringLiteral("select * from Seen"));
        QCOMPARE(rs->value(0), value);
    }

    void countReadsAsNumber()
    {
        // usflag = -1 matches the two True rows, United States and arizona.
        auto rs = open("Select count(*) from Geo where usflag = -1");
        QCOMPARE(rs->value(0).toInt(), 2);
        // count(*) reads as an adInteger field.
        QCOMPARE(rs->field(0).Type(), int(adInteger));
    }

    void find_data()
    {
        QTest::addColumn<QString>("criteria");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("direction");
        // A negative startAt takes a bookmark at row |startAt| and then moves to the last row, so
        // Find has to begin from the bookmark and not from the current row.
        QTest::addColumn<int>("startAt");   // absolute position to stand on, or to take a bookmark from (negative)
        QTest::addColumn<QString>("found"); // GEO_ID, or "EOF"/"BOF"
        // In GEO_ID order the rows are 01000US, 04000US01, 04000US02, 04000US04, 05000US01001,
        // 05000US04001. Forward from the bookmark of row 1, the match is 04000US02, although the
        // recordset stands on row 6.
        QTest::newRow("forward from a bookmark of row 1") << "GEO_ID = '04000US02'" << 0 << 1 << -1 << "04000US02";
        QTest::newRow("forward without regard to case") << "title1 = 'ARIZONA'" << 0 << 1 << -1 << "04000US04";
        // Row 1, 01000US, is True, but a skip of 1 passes over it, so the next True row found is
        // 04000US04 on row 4.
        QTest::newRow("forward, skipping the current row") << "UsFlag = True" << 1 << 1 << 1 << "04000US04";
        QTest::newRow("forward, not found") << "GEO_ID = 'nothing'" << 0 << 1 << 2 << "EOF";
        // Backward from row 6, both 05000 rows fail the pattern, so 04000US04 on row 4 is the
        // first match.
        QTest::newRow("backward from the current row") << "GEO_ID like '04000*'" << 0 << -1 << 6 << "04000US04";
        QTest::newRow("backward, not found") << "pop > 500000000" << 0 << -1 << 6 << "BOF";
        // Forward from row 1, Autauga's 44000 is the first pop under 50000.
        QTest::newRow("with a number") << "pop < 50000" << 0 << 1 << 1 << "05000US01001";
    }
    void find()
    {
        QFETCH(QString, criteria);
        QFETCH(int, skip);
        QFETCH(int, direction);
        QFETCH(int, startAt);
        QFETCH(QString, found);
        auto rs = open("select * from Geo order by GEO_ID");
        // start stays empty when startAt is positive, so Find begins at the current row.
        std::optional<Bookmark> start;
        rs->setAbsolutePosition(qAbs(startAt));
        if (startAt < 0) {
            start = rs->bookmark();
            rs->MoveLast();
        }
        rs->Find(criteria, skip, SearchDirection(direction), start);
        if (found == QLatin1String("EOF"))
            QVERIFY(rs->EOF());
        else if (found == QLatin1String("BOF"))
            QVERIFY(rs->BOF());
        else
            QCOMPARE(rs->text(QStringLiteral("GEO_ID")), found);
    }

    void filterAndSort()
    {
        auto rs = open("select * from Geo");
        // like 'a*' ignores case. United States fails the pattern and Autauga County (44000) fails
        // pop > 50000, which leaves four rows.
        rs->setFilter(QStringLiteral("title1 like 'a*' AND pop > 50000"));
        QCOMPARE(rs->RecordCount(), 4L);
        QCOMPARE(column(rs, QStringLiteral("geo_id")),
                 QStringList({"04000US01", "04000US02", "04000US04", "05000US04001"}));
        rs->setSort(QStringLiteral("UsFlag ASC, Title1 DESC"));
        // Yes/no fields sort True (-1) first, as Jet sorts them.
        QCOMPARE(column(rs, QStringLiteral("title1")), QStringList({"arizona", "Apache County", "Alaska", "alabama"}));
        // Clearing the filter brings back all six rows under the sort that still holds. United
        // States is True and sorts above arizona in descending order, so it comes first.
        rs->setFilter(QString());
        QCOMPARE(rs->RecordCount(), 6L);
        QCOMPARE(rs->text(QStringLiteral("title1")), QStringLiteral("United States")); // sorted, first row
        rs->setSort(QString());
        QCOMPARE(column(rs, QStringLiteral("geo_id")).first(), QStringLiteral("01000US"));
        // A sort on a field that doesn't exist raises ItemNotFound, and Sort() still reads empty
        // afterwards.
        QVERIFY_VBERROR(rs->setSort(QStringLiteral("nothing DESC")), err::ItemNotFound);
        QCOMPARE(rs->Sort(), QString());
    }

    void sortKeepsTiesInQueryOrder()
    {
        auto rs = open("select geo_id, usflag from Geo order by geo_id desc");
        // True (-1) rows come first. Rows with equal flags keep the query's geo_id descending
        // order, so the sort is stable: 04000US04 comes before 01000US, and the four False rows
        // keep their order.
        rs->setSort(QStringLiteral("usflag"));
        QCOMPARE(column(rs, QStringLiteral("geo_id")),
                 QStringList({"04000US04", "01000US", "05000US04001", "05000US01001", "04000US02", "04000US01"}));
    }

    void clonesAreIndependent()
    {
        auto rs = open("select * from Geo order by pop");
        rs->MoveLast();
        auto clone = rs->Clone();
        // A clone starts on its own first row, not on the original's current row.
        QCOMPARE(clone->AbsolutePosition(), 1L);
        QCOMPARE(rs->AbsolutePosition(), 6L);
        clone->MoveNext();
        // Moving the clone leaves the original where it was.
        QCOMPARE(rs->AbsolutePosition(), 6L);
        // Bookmarks are shared; the clone keeps its order when the original is sorted.
        const Bookmark mark = rs->bookmark();
        rs->setSort(QStringLiteral("GEO_ID DESC"));
        clone->setBookmark(mark);
        // 01000US has the largest pop, so it is row 6 in the clone's order, and it is also last
        // under GEO_ID DESC, so both read 6, each by its own order.
        QCOMPARE(clone->AbsolutePosition(), 6L);
        QCOMPARE(clone->text(QStringLiteral("GEO_ID")), QStringLiteral("01000US"));
        rs->setBookmark(mark);
        QCOMPARE(rs->AbsolutePosition(), 6L);
        // A clone of a sorted recordset has its order.
        auto sortedClone = rs->Clone();
        // The clone of the sorted recordset starts on its first row, 05000US04001, not on the
        // original's 01000US.
        QCOMPARE(sortedClone->text(QStringLiteral("GEO_ID")), QStringLiteral("05000US04001"));
        rs->Close();
        // Closing the original leaves the clone readable with all six rows.
        QCOMPARE(clone->RecordCount(), 6L);
    }

    void writeATable()
    {
        auto conn = test::createDatabase(m_folder.file(QStringLiteral("write.mdb")));
        CreateTable(conn, QStringLiteral("Quick Report"),
                    {{QStringLiteral("Code"), adVarWChar, 6}, {QStringLiteral("Count"), adInteger, 0},
                     {QStringLiteral("Flag"), adBoolean, 0}});
        auto rs = Recordset::create();
        // adCmdTable opens the table by name, bracketed because of the space.
        rs->Open(QStringLiteral("[Quick Report]"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        QCOMPARE(rs->RecordCount(), 0L);
        for (int i = 1; i <= 3; ++i) {
            rs->AddNew();
            rs->setValue(0, QStringLiteral("C%1").arg(i));
            // Field names match without regard to case.
            rs->setValue(QStringLiteral("count"), i * 10);
            rs->field(2).setValue(i == 2);
            rs->Update();
        }
        QCOMPARE(rs->RecordCount(), 3L);
        // After three AddNew and Update calls the recordset stands on the last row added, C3.
        QCOMPARE(rs->text(0), QStringLiteral("C3"));
        // Text that is no number can't go into the adInteger field.
        QVERIFY_VBERROR(rs->setValue(1, QStringLiteral("many")), err::TypeMismatch);
        // Removes C1, whose count is 10, leaving C2 (flag true, count 20) and C3.
        conn->Execute(QStringLiteral("delete * from [Quick Report] where Count = 10"));
        auto check = Recordset::create();
        check->Open(QStringLiteral("select * from [Quick Report] where flag = true"), conn);
        QCOMPARE(check->RecordCount(), 1L);
        QCOMPARE(check->value(QStringLiteral("count")).toInt(), 20);
        // Opened with the default arguments, this recordset refuses AddNew with 3251.
        QVERIFY_VBERROR(check->AddNew(), 3251);
        // Execute returns the number of rows deleted: C2 and C3, so 2.
        QCOMPARE(conn->Execute(QStringLiteral("delete * from [Quick Report]")), 2LL);

        // The rows written reach the file when the recordset closes, or when it is dropped.
        auto reader = Connection::create();
        // A second, read-only connection sees only what has already reached the file.
        reader->Open(m_folder.file(QStringLiteral("write.mdb")), adModeRead);
        auto countRows = [&] {
            auto n = Recordset::create();
            n->Open(QStringLiteral("select count(*) from [Quick Report]"), reader);
            return n->value(0).toInt();
        };
        rs->AddNew();
        rs->setValue(0, QStringLiteral("C4"));
        rs->Update();
        rs->Close();
        // C4 is the only row, since the delete emptied the table before it was added.
        QCOMPARE(countRows(), 1);
        {
            auto dropped = Recordset::create();
            dropped->Open(QStringLiteral("[Quick Report]"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
            dropped->AddNew();
            dropped->setValue(0, QStringLiteral("C5"));
            dropped->Update();
        }
        // C5 reaches the file once dropped goes out of scope without Close.
        QCOMPARE(countRows(), 2);
    }

    // A number set into a field reads back as the text appendStoredNumber gives for the field's
    // type (the saves that write without a table rely on it).
    void storedNumbersReadBack()
    {
        const QList<int> types{adSmallInt, adInteger, adBigInt, adDouble, adCurrency, adSingle};
        QList<ColumnDef> columns;
        for (const int type : types)
            columns.append({QStringLiteral("F%1").arg(type), type, 0});
        auto conn = test::createDatabase(m_folder.file(QStringLiteral("numbers.mdb")));
        CreateTable(conn, QStringLiteral("Numbers"), columns);
        // These values round differently by type: halves, a negative zero, 0.1 + 0.2 (which is not
        // exactly 0.3 as a double), more digits than a single holds, and a third.
        const QList<double> numbers{2.5, -2.5, 1234.5, -0.0, 0.1 + 0.2, 12345.678901234567, 1.0 / 3};
        auto written = Recordset::create();
        written->Open(QStringLiteral("Numbers"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        for (const double number : numbers) {
            written->AddNew();
            for (int i = 0; i < types.size(); ++i)
                written->setValue(i, number);
            written->Update();
        }
        written->Close();
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from Numbers"), conn, adOpenStatic);
        for (const double number : numbers) {
            for (int i = 0; i < types.size(); ++i) {
                QByteArray expected;
                // The expected text comes from appendStoredNumber for the column's own type, so
                // the check holds whatever rounding each type applies.
                appendStoredNumber(types[i], number, expected);
                QCOMPARE(rs->text(i).toUtf8(), expected);
            }
            // The rows come back in insertion order, one per number, and are checked in that
            // order.
            rs->MoveNext();
        }
    }

    void saveAsXml()
    {
        // Only Autauga County (44000) and Apache County (69000) have pop under 100000.
        auto rs = open("select geo_id, title1 as [Area Name], pop, usflag, seen from Geo where pop < 100000 order by geo_id");
        const QString path = m_folder.file(QStringLiteral("saved.xml"));
        rs->Save(path, adPersistXML);
        // A save onto an existing file raises this error and leaves the file in place.
        QVERIFY_VBERROR(rs->Save(path, adPersistXML), -2147286960); // the file exists
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList types, rows;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("datatype"))
                types.append(xml.attributes().value(QStringLiteral("dt:type")).toString());
            if (xml.isStartElement() && xml.name() == QLatin1String("row"))
                rows.append(xml.attributes().value(QStringLiteral("GEO_ID")).toString() + QLatin1Char('|') +
                            xml.attributes().value(QStringLiteral("c1")).toString() + QLatin1Char('|') +
                            xml.attributes().value(QStringLiteral("Seen")).toString());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(types, QStringList({"string", "string", "int", "boolean", "dateTime"}));
        // Apache County's Null date leaves out the Seen attribute, which reads as empty text.
        QCOMPARE(rows, QStringList({"05000US01001|Autauga County|1850-07-04T00:00:00", "05000US04001|Apache County|"}));
    }

    // Each kind of value as its attribute's text: markup and line breaks escaped, controls left
    // out, text beyond ASCII in UTF-8, numbers to the digits that read back, Null as no attribute.
    void savedXmlRowsHoldEachKindOfValue()
    {
        auto conn = test::createDatabase(m_folder.file(QStringLiteral("xmlkinds.mdb")));
        CreateTable(conn, QStringLiteral("Kinds"),
                    {{QStringLiteral("T"), adVarWChar, 50}, {QStringLiteral("S"), adSingle, 0},
                     {QStringLiteral("D"), adDouble, 0}, {QStringLiteral("L"), adInteger, 0},
                     {QStringLiteral("B"), adBoolean, 0}, {QStringLiteral("Dt"), adDate, 0}});
        // Row one holds every character that needs escaping plus char 1, a control character. Row
        // two holds text beyond ASCII, including a character outside the Basic Multilingual Plane.
        // Row three is all Null.
        const QList<QVariantList> values = {
            {QStringLiteral("a&b<c>'d\"e\tf\ng\rh") + QChar(1) + QStringLiteral("i"), 1.1, 0.1, -42, true,
             QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)},
            {QStringLiteral("Zürich 日本 \U0001F600"), 2.5, 1.0 / 3, 0, false, QVariant()},
            {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        };
        auto written = Recordset::create();
        written->Open(QStringLiteral("Kinds"), conn, adOpenDynamic, adLockOptimistic, adCmdTable);
        for (const QVariantList& row : values) {
            written->AddNew();
            for (int i = 0; i < row.size(); ++i)
                written->setValue(i, row[i]);
            written->Update();
        }
        written->Close();
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from Kinds"), conn, adOpenStatic);
        const QString path = m_folder.file(QStringLiteral("kinds.xml"));
        rs->Save(path, adPersistXML);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> rows;
        // Only lines that start with a tab and then <z:row are rows; everything else in the file
        // is skipped.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("\t<z:row"))
                rows.append(line);
        // S holds 1.1 as a single and prints nine significant digits, 1.10000002; D's 0.1 and 1/3
        // print seventeen digits. 2.5 and 0 print as they are, char 1 is dropped from between h
        // and i, and the all-Null row has no attributes at all.
        QCOMPARE(rows, QList<QByteArray>({
                           "\t<z:row T='a&amp;b&lt;c&gt;&apos;d&quot;e&#9;f&#10;g&#13;hi' S='1.10000002' "
                           "D='0.10000000000000001' L='-42' B='True' Dt='2001-02-03T04:05:06'/>",
                           "\t<z:row T='Zürich 日本 \xF0\x9F\x98\x80' S='2.5' D='0.33333333333333331' L='0' B='False'/>",
                           "\t<z:row/>",
                       }));
    }

    void closedRecordset()
    {
        auto rs = Recordset::create();
        QCOMPARE(rs->State(), int(adStateClosed));
        // A recordset that was never opened reports adStateClosed and raises 3704 for RecordCount.
        QVERIFY_VBERROR(rs->RecordCount(), 3704);
        rs = open("select * from Geo");
        QCOMPARE(rs->State(), int(adStateOpen));
        // The recordset keeps reading after its connection is re-opened elsewhere.
        auto conn = Connection::create();
        conn->Open(m_conn->filePath());
        auto other = Recordset::create();
        other->Open(QStringLiteral("select * from Geo"), conn);
        // The connection closes before any row is read, yet the recordset still counts and reads
        // its six rows.
        conn->Close();
        QCOMPARE(other->RecordCount(), 6L);
        QCOMPARE(other->text(0), QStringLiteral("01000US"));
    }
};

NELBO_TEST_MAIN(tst_recordset)
#include "tst_recordset.moc"
