// Real Jet 3 and Jet 4 files, and files the layer's writer makes with what readers get wrong,
// read through the layer: every table of every file equals what mdb-export prints for it, and
// the import's child process stays far below its memory limit; damaged files give an error and
// never a crash; the cache.

#include "testsupport.h"
#include "fixture.h"
#include "mdbtools.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/connection.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/jetimport.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/links.h"
#include "platform/jet/recordset.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <sqlite3.h>
#include <cmath>
#include <limits>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

using test::Table;
using test::parseCsv;
using test::runTool;
using test::sameValue;

// Collects every .mdb file in the shared test data's jet3 folder, then its jet4 folder, sorted by
// name within each. This keeps the data rows in a stable order from run to run.
QStringList sharedJetFiles()
{
    QStringList files;
    const QString root = test::sharedTestdata();
    // With no shared test data the list is empty. The corpus then holds only the two files this
    // test writes, so the data-driven tests still get rows.
    if (root.isEmpty())
        return files;
    for (const char* sub : {"jet3", "jet4"})
        for (const QFileInfo& f : QDir(root + QLatin1Char('/') + QLatin1String(sub)).entryInfoList({"*.mdb"}, QDir::Files, QDir::Name))
            files.append(f.absoluteFilePath());
    return files;
}

// Only mdb-export is searched for on the PATH. The tests that also run mdb-tables rely on the two
// tools being installed together.
bool mdbtoolsPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty();
}

// Builds the UTC date and time, to the millisecond, that the writer stores and the read tests
// expect back.
QDateTime at(int y, int m, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

// The list is built once, on first call. writeExactNumbers gives row r the Id r + 1 and the double
// specials[r], so specials must have at least as many entries as this list. madeNumbersReadExactly
// finds 9007199254740993, at index 1, as Id 2.
const QStringList& bigDecimals()
{
    static const QStringList values{"999999999999999999", "9007199254740993", "12345678901234567", "-999999999999999999",
                                    "1000000000000000"};
    return values;
}

// Numbers a double does not carry: decimals of 16 to 19 whole digits and of 28 decimals, and
// the doubles SQLite does not keep as they are (NaN, -0).
void writeExactNumbers(JetWriter& writer)
{
    // Big takes whole numbers of up to 19 digits. Tiny takes only a fraction of 28 digits. Real is
    // a plain double, so NaN and -0 go through the double column.
    const int table = writer.addTable(QStringLiteral("Exact Numbers"),
                                      {{QStringLiteral("Id"), adInteger},
                                       {QStringLiteral("Big"), adNumeric, 0, 19, 0},
                                       {QStringLiteral("Tiny"), adNumeric, 0, 28, 28},
                                       {QStringLiteral("Real"), adDouble}});
    // Aligned with bigDecimals by row: the first row stores NaN and the second -0.
    // madeNumbersReadExactly checks exactly those two rows.
    const double specials[] = {std::nan(""), -0.0, 2.5, 1.5, 0.0};
    // Only the first row's Tiny is 0.1. The others carry the full 28-digit fraction, and
    // madeNumbersReadExactly reads back only the first.
    for (int r = 0; r < bigDecimals().size(); ++r)
        writer.addRow(table, {r + 1, bigDecimals()[r], r == 0 ? QStringLiteral("0.1") : QStringLiteral("0.1234567890123456789012345678"),
                              specials[r]});
}

// Both names hold a character outside the basic plane, so each takes two UTF-16 units in the
// QString. The mdb tests map them with test::mdbShown before comparing with what mdbtools prints.
const QString kEmojiTable = QStringLiteral("Emoji \U0001F600");
const QString kEmojiColumn = QStringLiteral("Party \U0001F389");

// Names beyond the first 65,536 characters.
void writeEmojiNames(JetWriter& writer)
{
    // One row is enough: matchesMdbExport checks that the column name comes back unchanged.
    const int table = writer.addTable(kEmojiTable, {{kEmojiColumn, adVarWChar, 10}});
    writer.addRow(table, {QStringLiteral("x")});
}

// Every column type the writer makes, with values readers have got wrong: text that looks like
// a number in a memo, characters beyond the basic plane, NUL, Currency at both limits, times
// just before midnight, empty text beside Null.
void writeEveryType(const QString& path)
{
    // All three tables, including those added by writeExactNumbers and writeEmojiNames, go into
    // this one writer. They reach the file only at the commit at the end.
    JetWriter writer(path);
    const int table = writer.addTable(
        QStringLiteral("Every Type"),
        {{QStringLiteral("Id"), adInteger},           {QStringLiteral("Text"), adVarWChar, 50},
         {QStringLiteral("Memo"), adLongVarWChar},    {QStringLiteral("Byte"), adUnsignedTinyInt},
         {QStringLiteral("Integer"), adSmallInt},     {QStringLiteral("Single"), adSingle},
         {QStringLiteral("Double"), adDouble},        {QStringLiteral("Currency"), adCurrency},
         {QStringLiteral("When"), adDate},            {QStringLiteral("YesNo"), adBoolean},
         {QStringLiteral("Decimal"), adNumeric, 0, 18, 4}, {QStringLiteral("Guid"), adGUID},
         {QStringLiteral("Binary"), adVarBinary, 16}, {QStringLiteral("Ole"), adLongVarBinary}});
    const QString emoji = QStringLiteral("grin \U0001F600, party \U0001F389");
    // A memo of 70,000 digits: text that a reader could mistake for a number, and long enough to
    // span many pages.
    const QString digits = QStringLiteral("1234567890").repeated(7000);
    // Each row lists its 14 values in column order, and QVariant() is Null. Row 7 stores empty
    // text where row 8 stores Null, and YesNo gets false even in the Null rows. Currency is given
    // as strings at both extremes, but as doubles in rows 5 and 6.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("00123"), QStringLiteral("00123"), 0, -32768, -1.5f, -1e300, QStringLiteral("922337203685477.5807"),
         at(2002, 12, 31, 23, 59, 59, 600), true, QStringLiteral("-99999999999999.9999"),
         QStringLiteral("{8E39276A-BCA8-4AC4-891E-49911D8438DD}"), QByteArray("\x7f\x01\xfe\xff", 4), QByteArray(5000, 'o')},
        {2, QStringLiteral("1e5"), QStringLiteral("1e5"), 255, 32767, 3.25e38f, 1e-300, QStringLiteral("-922337203685477.5807"),
         at(1999, 12, 31, 23, 59, 59, 999), false, QStringLiteral("0.0001"), QStringLiteral("{00000000-0000-0000-0000-000000000001}"),
         QByteArray(16, '\xab'), QByteArray("ole", 3)},
        {3, QStringLiteral(" 42 "), QStringLiteral(" 42 "), 7, 0, 0.0f, 0.0, QStringLiteral("123456789012.3456"),
         at(1850, 4, 1, 23, 59, 59, 500), true, 12345, QVariant(), QVariant(), QVariant()},
        {4, emoji, emoji + emoji, 1, 1, 1.0f, 12.5, QStringLiteral("12.5"), at(2002, 6, 30, 12, 0, 0, 1), false,
         QStringLiteral("12.50"), QVariant(), QVariant(), QVariant()},
        {5, QStringLiteral("12.50"), QStringLiteral("123456789012345678901234567890"), 2, 2, 2.0f, 2.0, 0.0001,
         at(2000, 1, 1, 0, 0, 0, 0), false, 0, QVariant(), QVariant(), QVariant()},
        {6, QStringLiteral("digits"), digits, 3, 3, 3.0f, 3.0, -0.0001, at(2000, 1, 1, 0, 0, 0, 0), false, 0, QVariant(), QVariant(),
         QVariant()},
        {7, QString(QLatin1String("")), QString(QLatin1String("")), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), false, QVariant(), QVariant(), QVariant(), QVariant()},
        {8, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), false, QVariant(),
         QVariant(), QVariant(), QVariant()},
        {9, QStringLiteral("before NUL"), QString::fromUtf16(u"before\0after", 12), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), false, QVariant(), QVariant(), QVariant(), QVariant()},
    };
    // Rows go in by Id order 1 to 9, which the read tests rely on through "order by Id".
    for (const QVariantList& row : rows)
        writer.addRow(table, row);
    writeExactNumbers(writer);
    writeEmojiNames(writer);
    writer.commit();
}

// A table of its own and links, named apart from their tables, to the tables of `source`
// (beside it).
void writeLinks(const QString& path, const QString& source)
{
    // The link names its source by file name only, so Links.mdb and Made.mdb must stay in the same
    // folder. initTestCase writes both into made/.
    JetWriter writer(path);
    const int table = writer.addTable(QStringLiteral("Local"), {{QStringLiteral("Id"), adInteger}});
    writer.addRow(table, {1});
    // The link's name differs from the table it reads. tableNames expects it listed after the
    // names mdb-tables prints, and matchesMdbExport compares it with the source table.
    writer.addLink(Link{QStringLiteral("Renamed Types"), QFileInfo(source).fileName(), QStringLiteral("Every Type")});
    writer.commit();
}

} // namespace

class tst_jetfiles : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;
    QString m_made;  // every column type
    QString m_links; // links to the tables of m_made

    // The path is appended without quoting. foldersNamedWithSeparators uses this text only for the
    // rows marked plainToo, and opens every folder with connectionTextOf.
    static QString connectionText(const QString& path)
    {
        return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';');
    }

    // The shared files come first, then Made.mdb, then Links.mdb. Each data function builds its
    // rows from this list.
    QStringList corpus() const { return sharedJetFiles() << m_made << m_links; }

    // Names a data row by parent folder and file, e.g. "jet4/testV2000.mdb" or "made/Made.mdb".
    // matchesMdbExport_data compares this text to pick out the file whose rows moved.
    static QString rowName(const QString& file)
    {
        return QFileInfo(file).dir().dirName() + QLatin1Char('/') + QFileInfo(file).fileName();
    }

private slots:
    // Runs once before every test, so m_made and m_links are filled and written before any data
    // function reads corpus().
    void initTestCase()
    {
        m_made = m_folder.file(QStringLiteral("made/Made.mdb"));
        m_links = m_folder.file(QStringLiteral("made/Links.mdb"));
        // The folder must exist before JetWriter writes into it.
        QVERIFY(QDir().mkpath(m_folder.file(QStringLiteral("made"))));
        writeEveryType(m_made);
        writeLinks(m_links, m_made);
    }

    // Each row's links are the names the layer lists that mdb-tables does not. Only Links.mdb has
    // one.
    void tableNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("links");
        if (!mdbtoolsPresent())
            QSKIP("mdbtools' command-line tools are not installed.");
        for (const QString& f : corpus())
            QTest::newRow(qPrintable(rowName(f))) << f << (f == m_links ? QStringList{QStringLiteral("Renamed Types")} : QStringList());
    }
    void tableNames()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, links);
        // With -1, mdb-tables prints one table name per line, and the split drops the empty last
        // line.
        const QStringList theirs = runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        auto conn = Connection::create();
        conn->Open(connectionText(file), adModeRead);
        QStringList ours = TableNames(conn);
        // Checked before the names are passed through mdbShown, so it is the layer's own name that
        // must keep the emoji.
        if (file == m_made)
            QVERIFY2(ours.contains(kEmojiTable), qPrintable(ours.join(QLatin1Char(','))));
        for (QString& name : ours)
            name = test::mdbShown(name);
        QCOMPARE(ours, theirs + links);
        // The connection was opened with adModeRead and must report itself read-only.
        QVERIFY(conn->isReadOnly());
    }

    // The import's child process runs under a limit of address space that only a hostile file
    // should meet: every real file takes a small part of it.
    void importChildMemory_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString& f : corpus())
            QTest::newRow(qPrintable(rowName(f))) << f;
    }
    // The target is removed first so each row imports into a new SQLite file. The check bounds the
    // growth of the child's address space at 64 MiB; the resident size is only logged.
    void importChildMemory()
    {
        QFETCH(QString, file);
        const QString target = m_folder.file(QStringLiteral("memory.sqlite"));
        QFile::remove(target);
        const ImportMemory peak = importJetFileGuarded(file, target);
        qInfo("%s: address space +%lld kB, resident +%lld kB at the peak", qPrintable(rowName(file)), peak.addressSpace / 1024,
              peak.resident / 1024);
        QVERIFY2(peak.addressSpace < 64LL * 1024 * 1024, qPrintable(QString::number(peak.addressSpace)));
    }

    // One row for every table mdb-tables lists, across the whole corpus, plus one for the link.
    // The emoji table goes to the layer by its real name and to mdb-export by the name mdb-tables
    // shows.
    void matchesMdbExport_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("exportFile"); // where mdb-export reads it: a link's source
        QTest::addColumn<QString>("exportTable");
        // Access moved rows of this file that grew: mdb-export reads them where their copies lie,
        // after the others, and the layer at their places. Their rows are compared in any order.
        QTest::addColumn<bool>("rowsMoved");
        if (!mdbtoolsPresent())
            QSKIP("mdbtools' command-line tools are not installed.");
        for (const QString& f : corpus())
            for (const QString& t : runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), f}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                QTest::newRow(qPrintable(rowName(f) + QLatin1Char(' ') + t))
                    << f << (t == test::mdbShown(kEmojiTable) ? kEmojiTable : t) << f << t
                    << (rowName(f) == QLatin1String("jet4/overflowTestV2000.mdb"));
        // The layer reads the link in Links.mdb, while mdb-export reads the table it points at in
        // Made.mdb.
        QTest::newRow("a link named apart from its table") << m_links << "Renamed Types" << m_made << "Every Type" << false;
    }
    void matchesMdbExport()
    {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, exportFile);
        QFETCH(QString, exportTable);
        QFETCH(bool, rowsMoved);
        // Dates and times use the same format, binaries are printed in hex and Nulls as
        // test::kMdbNull. This lets each mdb-export cell be set against the layer's cell by type.
        const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
        Table theirs = parseCsv(runTool(QStringLiteral("mdb-export"),
                                              {QStringLiteral("-D"), format, QStringLiteral("-T"), format, QStringLiteral("-b"),
                                               QStringLiteral("hex"), QStringLiteral("-0"), test::kMdbNull, exportFile, exportTable}));
        int code = 0;
        // With --types the program adds a second line of ADO type numbers, one per column. It is
        // taken out below before the rows are compared.
        Table ours = parseCsv(runTool(test::jetcsvProgram(), {QStringLiteral("--types"), file, table}, &code));
        QCOMPARE(code, 0);
        // At least a header and the types line from the layer, and a header from mdb-export.
        QVERIFY(ours.size() >= 2 && !theirs.isEmpty());
        QCOMPARE(ours[0].size(), theirs[0].size()); // column names
        for (qsizetype c = 0; c < ours[0].size(); ++c)
            QCOMPARE(test::mdbShown(ours[0][c]), theirs[0][c]);
        if (table == kEmojiTable)
            QCOMPARE(ours[0], QStringList{kEmojiColumn});
        // After this, ours and theirs have the same layout: header, then data rows.
        const QStringList types = ours.takeAt(1);
        QCOMPARE(ours.size(), theirs.size()); // rows
        if (rowsMoved) {
            // Only the data rows are sorted; the header at index 0 stays in place.
            std::sort(ours.begin() + 1, ours.end());
            std::sort(theirs.begin() + 1, theirs.end());
        }
        int skipped = 0;
        for (qsizetype r = 1; r < ours.size(); ++r) {
            QCOMPARE(ours[r].size(), theirs[r].size());
            for (qsizetype c = 0; c < ours[r].size(); ++c) {
                const int type = types[c].toInt();
                const QString& mine = ours[r][c];
                const QString& mdb = theirs[r][c];
                QString why;
                // A Null on either side is judged by sameNull, and anything else by sameValue for
                // that column's type. A value that cannot be compared comes back with the reason
                // "skip" and is only counted.
                const bool null = mine.isNull() || mdb == test::kMdbNull;
                if (null ? !test::sameNull(type, mine, mdb, &why) : !sameValue(type, mine, mdb, &why))
                    QFAIL(qPrintable(QStringLiteral("row %1, %2: %3").arg(r).arg(theirs[0][c], why)));
                skipped += why == QLatin1String("skip") ? 1 : 0;
            }
        }
        if (skipped)
            qInfo("%d dates that mdb-export cannot show (before 1900, or less than a second before midnight) were not compared",
                  skipped);
    }

    // Checks the ADO types and defined sizes of the nine columns of Table1, and a few values,
    // against one known row.
    void typesAndSizes()
    {
        const QString file = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        if (!QFileInfo::exists(file))
            QSKIP(test::sharedTestdataMissing().constData());
        auto conn = Connection::create();
        conn->Open(connectionText(file));
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from Table1 where a = 'ABCDEFG'"), conn, adOpenStatic);
        QCOMPARE(rs->RecordCount(), 1L);
        const struct {
            int type;
            long size;
        } expected[] = {{adVarWChar, 50}, {adVarWChar, 100}, {adUnsignedTinyInt, 1}, {adSmallInt, 2}, {adInteger, 4},
                        {adDouble, 8},    {adDate, 8},       {adCurrency, 8},       {adBoolean, 2}};
        // The nine steps match the nine entries of expected, in column order.
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(rs->field(i).Type(), expected[i].type);
            QCOMPARE(rs->field(i).DefinedSize(), expected[i].size);
        }
        QCOMPARE(rs->value(QStringLiteral("I")), QVariant(true));
        QCOMPARE(rs->value(QStringLiteral("I")).toBool() ? -1 : 0, -1);
        QCOMPARE(rs->value(QStringLiteral("G")).toDateTime().date(), QDate(1974, 9, 21));
        QCOMPARE(rs->text(QStringLiteral("H")), QStringLiteral("3.5"));
        // The connection was opened without a read mode, yet the delete still fails with 3027.
        QVERIFY_VBERROR(conn->Execute(QStringLiteral("delete * from Table1")), 3027); // Jet files are read-only
    }

    // Jet stores a date as days since 30 December 1899; before that day the fraction still
    // counts forwards from midnight (libmdb gets those dates wrong, so the layer converts).
    void daySerials_data()
    {
        // The integer part of a serial counts days and the fraction counts forward from that day's
        // midnight, even below zero. For example, -1.25 is day -1 (1899-12-29) plus a quarter day,
        // 06:00.
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("date");
        QTest::newRow("day zero") << 0.0 << "1899-12-30 00:00:00";
        QTest::newRow("noon of day two") << 2.5 << "1900-01-01 12:00:00";
        QTest::newRow("a day before, at six") << -1.25 << "1899-12-29 06:00:00";
        QTest::newRow("the year 1850") << -18170.0 << "1850-04-01 00:00:00";
        QTest::newRow("the year 100") << -657434.0 << "0100-01-01 00:00:00";
        QTest::newRow("2000") << 36526.75 << "2000-01-01 18:00:00";
        QTest::newRow("a second before midnight") << 1.0 - 1.0 / 86400 << "1899-12-30 23:59:59";
        QTest::newRow("milliseconds kept") << 36526.5 + 0.25 / 86400 << "2000-01-01 12:00:00.250";
        // 37622 minus 0.4 s lands on day 37621 at 23:59:59.600, not on the next day.
        QTest::newRow("0.6 s before midnight: the same day") << 37622.0 - 0.4 / 86400 << "2002-12-31 23:59:59.600";
        // 1e-10 of a day is under a millisecond. The expected text shows .999 on the same day, so
        // the time is cut to the millisecond and never rounded up to midnight.
        QTest::newRow("a hair before midnight: the same day") << 37622.0 - 1e-10 << "2002-12-31 23:59:59.999";
        // -1 - (1 - 0.4/86400) is -2 + 0.4/86400. Its integer part is -1 and its fraction is just
        // below one, giving 1899-12-29 at 23:59:59.600.
        QTest::newRow("0.6 s before midnight, before 1900") << -1.0 - (1.0 - 0.4 / 86400) << "1899-12-29 23:59:59.600";
    }
    void daySerials()
    {
        QFETCH(double, serial);
        QFETCH(QString, date);
        // The expected texts show milliseconds only where they are not zero.
        QCOMPARE(isoDateText(dateFromSerial(serial)), date);
    }

    // Values mdb-export cannot show as they are: a memo keeps characters beyond the basic plane
    // and goes on past a NUL, Currency to its last digit, a time to its millisecond.
    void madeValuesReadExactly()
    {
        // Reads back the first four rows of Every Type, then the row whose memo holds a NUL.
        auto conn = Connection::create();
        conn->Open(connectionText(m_made), adModeRead);
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select Memo, Currency, [When] from [Every Type] order by Id"), conn, adOpenStatic);
        const QString emoji = QStringLiteral("grin \U0001F600, party \U0001F389");
        const QStringList memos{"00123", "1e5", " 42 ", emoji + emoji};
        const QStringList currencies{"922337203685477.5807", "-922337203685477.5807", "123456789012.3456", "12.5"};
        const QDateTime times[] = {at(2002, 12, 31, 23, 59, 59, 600), at(1999, 12, 31, 23, 59, 59, 999),
                                   at(1850, 4, 1, 23, 59, 59, 500), at(2002, 6, 30, 12, 0, 0, 1)};
        // The loop ends after four MoveNext calls, leaving the cursor on Id 5. Move(4) below then
        // lands on Id 9.
        for (int r = 0; r < 4; ++r, rs->MoveNext()) {
            QCOMPARE(rs->value(0), QVariant(memos[r]));
            // Compared as text, so all four decimals of Currency must survive, even at its limits.
            QCOMPARE(rs->text(1), currencies[r]);
            QCOMPARE(rs->value(2).toDateTime(), times[r]);
        }
        rs->Move(4);
        QCOMPARE(rs->text(0), QString::fromUtf16(u"before\0after", 12));
    }

    // Decimals of 16 to 19 digits as stored, through the field, its text and a query's
    // comparison; NaN and -0 as stored.
    void madeNumbersReadExactly()
    {
        // Every Big value must come back digit for digit both through the field's text and through
        // vbText of its value.
        auto conn = Connection::create();
        conn->Open(connectionText(m_made), adModeRead);
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select Big, Tiny, Real from [Exact Numbers] order by Id"), conn, adOpenStatic);
        for (int r = 0; r < bigDecimals().size(); ++r, rs->MoveNext()) {
            QCOMPARE(rs->text(0), bigDecimals()[r]);
            QCOMPARE(vbText(rs->value(0)), bigDecimals()[r]);
        }
        // Back to the first row, Id 1, whose Tiny is 0.1 and whose Real is NaN. The next row holds
        // -0.
        rs->MoveFirst();
        QCOMPARE(rs->text(1), QStringLiteral("0.1"));
        QVERIFY2(std::isnan(rs->value(2).toDouble()), qPrintable(rs->text(2)));
        rs->MoveNext();
        QCOMPARE(rs->value(2).typeId(), int(QMetaType::Double));
        // -0 equals 0 as a double, so only its sign bit tells it apart.
        QVERIFY(std::signbit(rs->value(2).toDouble()) && rs->value(2).toDouble() == 0);
        rs->Close();
        // The literal is compared against a 19-digit decimal column and must find exactly one row,
        // the second in bigDecimals.
        rs->Open(QStringLiteral("select Id from [Exact Numbers] where Big = 9007199254740993"), conn, adOpenStatic);
        QCOMPARE(rs->RecordCount(), 1L);
        QCOMPARE(rs->value(0).toInt(), 2);
    }

    // A memo is read a page at a time, emoji and all, whatever its length; one larger than the
    // program reads makes the file unreadable with a message that names its table and column,
    // never calling the file damaged.
    void longMemos()
    {
        // Writes one short and one long memo, checks both read back in full, then imports the file
        // again under three long-value limits.
        const QString file = m_folder.file(QStringLiteral("made/Memos.mdb"));
        const QString small = QStringLiteral("short \U0001F600 é ").repeated(100000);
        const QString large = QStringLiteral("Ωmega \U0001F389 text ").repeated(700000); // 20 MB in the file, 12 MB of UTF-8
        {
            JetWriter writer(file);
            const int table = writer.addTable(QStringLiteral("Long Memo"), {{QStringLiteral("Notes"), adLongVarWChar}});
            writer.addRow(table, {small});
            writer.addRow(table, {large});
            writer.commit();
        }
        auto conn = Connection::create();
        conn->Open(connectionText(file), adModeRead);
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select Notes from [Long Memo]"), conn, adOpenStatic);
        QVERIFY(rs->text(0) == small);
        rs->MoveNext();
        QVERIFY(rs->text(0) == large);

        struct Limit {
            qint64 bytes;
            bool reads;
        };
        // Below the short memo, below the long one (measured before it is read), above both.
        for (const Limit limit : {Limit{1000000, false}, Limit{10000000, false}, Limit{40000000, true}}) {
            // The limit is put back to kLongValueLimit before the result is checked. A failing
            // check therefore does not leave the small limit in place for later tests.
            setLongValueLimit(limit.bytes);
            // Each limit writes its own SQLite file, named after the limit.
            const QString target = m_folder.file(QStringLiteral("memos-%1.sqlite").arg(limit.bytes));
            sqlite3* out = nullptr;
            QCOMPARE(sqlite3_open(target.toUtf8().constData(), &out), SQLITE_OK);
            const ImportResult result = importJetFile(file, out);
            sqlite3_close(out);
            setLongValueLimit(kLongValueLimit);
            QCOMPARE(result.ok, limit.reads);
            // A refused import must name the column and table in quotes and never call the file
            // damaged.
            if (!limit.reads) {
                QVERIFY2(result.error.contains(QStringLiteral("'Notes'")) && result.error.contains(QStringLiteral("'Long Memo'")) &&
                             result.error.contains(QStringLiteral("larger than the program reads")) &&
                             !result.error.contains(QStringLiteral("damaged")),
                         qPrintable(result.error));
            }
        }
    }

    // A Jet 3 file's text is in code page 1252, whose five unassigned bytes stand for the
    // control characters of the same number.
    void jet3CodePage()
    {
        // The copy changes nine bytes of text in place, so no other byte of the file moves.
        const QString source = test::sharedTestdata() + QStringLiteral("/jet3/testV1997.mdb");
        if (!QFileInfo::exists(source))
            QSKIP(test::sharedTestdataMissing().constData());
        QFile in(source);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // indexOf gives -1 when the text is missing, and the check also rules out an offset of
        // zero.
        const qsizetype at = bytes.indexOf("hijklmnop");
        QVERIFY(at > 0);
        bytes.replace(at, 9, QByteArray("h\x81\x8d\x8f\x90\x9d\xe9\x80p"));
        const QString copy = m_folder.write(QStringLiteral("codepage.mdb"), bytes);
        auto conn = Connection::create();
        conn->Open(connectionText(copy), adModeRead);
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select B from Table1 where A = 'abcdefg'"), conn, adOpenStatic);
        QCOMPARE(rs->text(0), QString::fromUtf16(u"h\u0081\u008d\u008f\u0090\u009d\u00e9\u20acp"));
    }

    // Jet stores a replication ID as three little-endian numbers and eight bytes in order.
    void guidTexts_data()
    {
        // The first four stored bytes print reversed, then two pairs each reversed, then the last
        // eight in order. So 00 01 02 03 gives 03020100, 04 05 gives 0504, and 06 07 gives 0706.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("all zero") << QByteArray(16, 0) << "{00000000-0000-0000-0000-000000000000}";
        QTest::newRow("all ones") << QByteArray(16, char(0xff)) << "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}";
        QTest::newRow("counting bytes") << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
                                        << "{03020100-0504-0706-0809-0A0B0C0D0E0F}";
        QTest::newRow("a stored ID") << QByteArray::fromHex("6a27398ea8bcc44a891e49911d8438dd")
                                     << "{8E39276A-BCA8-4AC4-891E-49911D8438DD}";
    }
    void guidTexts()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        // guidText is handed a raw pointer, and every row supplies exactly 16 bytes.
        QCOMPARE(guidText(reinterpret_cast<const unsigned char*>(stored.constData())), text);
    }

    // The fixed seed makes the random content and the scrambled bytes the same on every run.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray random(64 * 1024, Qt::Uninitialized);
        QRandomGenerator gen(42);
        for (char& c : random)
            c = char(gen.bounded(256));
        QTest::newRow("random bytes") << random;
        QTest::newRow("empty") << QByteArray();
        QByteArray header = random;
        // The first 20 bytes become a Jet header over random pages. The Jet 3 row below differs
        // from it in the single byte at 0x14.
        header.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        header[0x14] = 1;
        QTest::newRow("a Jet 4 header over random pages") << header;
        QByteArray jet3 = header;
        jet3[0x14] = 0;
        QTest::newRow("a Jet 3 header over random pages") << jet3;
        const QString file = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        QFile real(file);
        // The rows cut from a real file are added only when the shared test file can be read.
        if (real.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = real.readAll();
            QTest::newRow("truncated inside a page") << bytes.left(bytes.size() / 2 + 100);
            // Cut after eight 4096-byte blocks, so the file ends on a block boundary rather than
            // inside one.
            QTest::newRow("truncated at a page") << bytes.left(8 * 4096);
            QByteArray scrambled = bytes;
            // Every 97th byte from offset 4096 on is replaced, while the first 4096 bytes are kept
            // as they were.
            for (qsizetype i = 4096; i < scrambled.size(); i += 97)
                scrambled[i] = char(gen.bounded(256));
            QTest::newRow("pages overwritten here and there") << scrambled;
        }
    }
    // Either the file opens and every table scans to its end, or the open or a read raises a
    // VbError with JetUnspecified that names the file. Only VbError is caught here.
    void damagedFiles()
    {
        QFETCH(QByteArray, content);
        // Each row writes a file named after its data tag, so the file named in an error message
        // is that row's own.
        const QString path = m_folder.write(QStringLiteral("%1.mdb").arg(QTest::currentDataTag()), content);
        auto conn = Connection::create();
        try {
            conn->Open(connectionText(path));
            // A file libmdb reads without complaint must still answer queries.
            for (const QString& t : TableNames(conn)) {
                auto rs = Recordset::create();
                rs->Open(QStringLiteral("select * from [") + t + QLatin1Char(']'), conn);
                while (!rs->EOF())
                    rs->MoveNext();
            }
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::JetUnspecified);
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
        }
    }

    // A missing file in an existing folder, a file in a missing folder and a folder given as the
    // file each give their own error number. After all three the connection is still closed.
    void missingFiles()
    {
        auto conn = Connection::create();
        QVERIFY_VBERROR(conn->Open(connectionText(m_folder.file(QStringLiteral("none.mdb")))), err::JetFileNotFound);
        QVERIFY_VBERROR(conn->Open(connectionText(m_folder.file(QStringLiteral("gone/none.mdb")))), err::JetDriveNotReady);
        QVERIFY_VBERROR(conn->Open(connectionText(m_folder.path())), err::JetUnspecified);
        QCOMPARE(conn->State(), adStateClosed);
    }

    // A folder named with the characters connection texts are made of opens: by the program's
    // own text, and by a plain one where the path runs on over parts that are no "key=value".
    void foldersNamedWithSeparators_data()
    {
        // The row with quotes and an equals sign is not tried with the plain text, whose unquoted
        // path would be split at them.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("plainToo");
        QTest::newRow("a semicolon") << "Census; 2002" << true;
        QTest::newRow("ending in a semicolon") << "discs;" << true;
        QTest::newRow("quotes, a semicolon and an equals sign") << "it's \"ours\";Mode=1" << false;
    }
    void foldersNamedWithSeparators()
    {
        QFETCH(QString, folder);
        QFETCH(bool, plainToo);
        QVERIFY(QDir().mkpath(m_folder.file(folder)));
        const QString copy = m_folder.file(folder + QStringLiteral("/Made.mdb"));
        // QFile::copy does not overwrite, so a copy left by an earlier row is removed first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_made, copy));
        QStringList texts{connectionTextOf(copy)};
        if (plainToo)
            texts << connectionText(copy);
        for (const QString& text : texts) {
            // Each text must give back the exact path, separators included.
            QCOMPARE(dataSourceOf(text), copy);
            auto conn = Connection::create();
            conn->Open(text, adModeRead);
            QVERIFY(TableNames(conn).contains(QStringLiteral("Every Type")));
        }
    }

    // Builds the cache for a copy twice and expects the same file, not rewritten. It then moves
    // the copy's time forward and expects a new cache file, with the old one removed.
    void cacheIsReusedUntilTheFileChanges()
    {
        const QString source = test::sharedTestdata() + QStringLiteral("/jet3/testV1997.mdb");
        if (!QFileInfo::exists(source))
            QSKIP(test::sharedTestdataMissing().constData());
        const QString copy = m_folder.file(QStringLiteral("copy.mdb"));
        QVERIFY(QFile::copy(source, copy));
        const QString first = jetCacheFile(copy);
        const QDateTime made = QFileInfo(first).lastModified();
        QCOMPARE(jetCacheFile(copy), first);
        QCOMPARE(QFileInfo(first).lastModified(), made);
        QFile f(copy); // read-only, as the shared file it copies
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Sixty seconds ahead, so the modification time surely differs from the one the first
        // cache was made for.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        f.close();
        const QString second = jetCacheFile(copy);
        QVERIFY(second != first);
        QVERIFY(!QFileInfo::exists(first)); // the copy for the old version goes
    }
};

NELBO_TEST_MAIN(tst_jetfiles)
#include "tst_jetfiles.moc"
