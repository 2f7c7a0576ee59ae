// The Jet 4 writer: every file it makes opens with mdbtools (mdb-ver, mdb-tables, mdb-schema and
// mdb-export agree on the tables, types and values) and reads back through the layer's own Jet
// import with the same values; values a Jet column cannot hold are refused by number; a write
// that fails leaves the file it was to replace as it was.

#include "testsupport.h"
#include "fixture.h"
#include "mdbtools.h"

#include "platform/jet/adotypes.h"
#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/jetrow.h"
#include "platform/jet/jetwriter.h"
#include "platform/jet/recordset.h"
#include "platform/jet/sqlite.h"
#include "platform/jet/sqlitetojet.h"
#include "platform/jet/vbtext.h"
#include "platform/win/errnums.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <climits>
#include <cmath>
#include <functional>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// mdb-export shows no more than this many bytes (UTF-8) of a memo.
constexpr int kMdbExportMemoBytes = 199999;

// One written table: `name` is the data-row tag and the key `written()` looks cases up by, so it
// must be unique. `row(r)` gives the values in column order for r from 0 to `rows` - 1. Every test
// calls it again for its expected values, so it must give the same values on each call.
struct Case {
    const char* name;
    QString table;
    QList<ColumnDef> columns;
    int rows;
    std::function<QVariantList(int)> row;
};

// Builds the date-time in UTC, so the written and expected values do not move with the machine's
// time zone.
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::UTC);
}

// One column of each ADO type the writer is checked with, shared by the "every column type" and
// "Null in every type" cases. The Decimal column's trailing 0, 18, 4 are the size, precision and
// scale, so `schemaType` expects "Numeric (18, 4)" for it.
const QList<ColumnDef>& everyType()
{
    static const QList<ColumnDef> columns = {
        {QStringLiteral("Text"), adVarWChar, 20},     {QStringLiteral("Memo"), adLongVarWChar},
        {QStringLiteral("Byte"), adUnsignedTinyInt},  {QStringLiteral("Integer"), adSmallInt},
        {QStringLiteral("Long"), adInteger},          {QStringLiteral("Single"), adSingle},
        {QStringLiteral("Double"), adDouble},         {QStringLiteral("Currency"), adCurrency},
        {QStringLiteral("Date"), adDate},             {QStringLiteral("YesNo"), adBoolean},
        {QStringLiteral("Decimal"), adNumeric, 0, 18, 4}, {QStringLiteral("Guid"), adGUID},
    };
    return columns;
}

// Appends `piece` until the text reaches `length` UTF-16 units, then cuts it back to `length`. For
// example, "ab" with length 5 grows to "ababab" and is cut to "ababa"; "a é 日" (5 units) fits 255
// exactly after 51 rounds.
QString repeated(const QString& piece, int length)
{
    QString s;
    while (s.size() < length)
        s += piece;
    return s.left(length);
}

// Built once as a function-local static. Slots pass indices into it as test data, and the row
// lambdas make values on demand, so the 100,000-row case stores none of them.
const QList<Case>& cases()
{
    static const QList<Case> all = {
        {"every column type", QStringLiteral("Types"), everyType(), 3,
         [](int r) -> QVariantList {
             // Values at or near each type's edges: Byte 0 and 255, Integer -32768 and 32767, Long
             // INT_MIN and INT_MAX, Single 3.25e38, Doubles of 1e±300, and dates from 1850 to
             // 9999-12-31 23:59:59. The GUIDs come with and without braces, and the YesNo values
             // are true, false and -1, which `canonical` and `exportText` both treat as true
             // because it is nonzero.
             const QList<QVariantList> rows = {
                 {QStringLiteral("Alpha"), QStringLiteral("A memo"), 0, -32768, INT_MIN, -1.5, -1e300, -123456789.1234,
                  at(1900, 1, 1), true, QStringLiteral("-9999999999.9999"),
                  QStringLiteral("{8E39276A-BCA8-4AC4-891E-49911D8438DD}")},
                 {QStringLiteral("omega"), QStringLiteral("Line one\r\nline \"two\""), 255, 32767, INT_MAX, 3.25e38, 1e-300,
                  99999999.9999, at(9999, 12, 31, 23, 59, 59), false, QStringLiteral("0.0001"),
                  QStringLiteral("00000000-0000-0000-0000-000000000001")},
                 {QStringLiteral("x"), QStringLiteral("y"), 17, 0, 0, 0.0, 0.0, 0.0, at(1850, 4, 1, 6), -1, 12345,
                  QStringLiteral("{ABCDEF01-2345-6789-ABCD-EF0123456789}")},
             };
             // The list is rebuilt on every call and only indices 0 to 2 exist, matching the
             // case's row count of 3.
             return rows[r];
         }},
        {"Null in every type", QStringLiteral("Nulls"), everyType(), 1,
         [](int) { return QVariantList(everyType().size()); }},
        {"empty text", QStringLiteral("Empty"), {{QStringLiteral("T"), adVarWChar, 10}, {QStringLiteral("M"), adLongVarWChar}}, 2,
         [](int r) { return r == 0 ? QVariantList{QString(QLatin1String("")), QString(QLatin1String(""))} : QVariantList{QVariant(), QVariant()}; }},
        {"255-character text", QStringLiteral("Long Texts"), {{QStringLiteral("T"), adVarWChar, 255}}, 3,
         [](int r) {
             // Pieces of one, two and mixed UTF-8 byte lengths. Each fills the Text (255) column
             // to exactly 255 UTF-16 units.
             const QString pieces[] = {QStringLiteral("x"), QStringLiteral("Ω"), QStringLiteral("a é 日")};
             return QVariantList{repeated(pieces[r], 255)};
         }},
        {"memo of 1 MB", QStringLiteral("Memos"), {{QStringLiteral("Id"), adInteger}, {QStringLiteral("M"), adLongVarWChar}}, 3,
         [](int r) {
             const QString pieces[] = {QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("ünïcödé 日本語 "), QStringLiteral("z")};
             // The first two memos reach well past `kMdbExportMemoBytes` once in UTF-8 (1,048,576
             // ASCII bytes; 300,000 units, many of them non-ASCII), so mdbtools cuts them and only
             // their start is compared. The 5000-character memo is compared whole.
             const int sizes[] = {1024 * 1024, 300000, 5000};
             return QVariantList{r, repeated(pieces[r], sizes[r])};
         }},
        {"Unicode and accented text", QStringLiteral("Unicode"), {{QStringLiteral("T"), adVarWChar, 50}, {QStringLiteral("M"), adLongVarWChar}}, 7,
         [](int r) {
             // Accented Latin, Greek, Japanese, typographic quotes and dashes. The memo column
             // gets each text doubled, so both column kinds see the same characters.
             const QString texts[] = {QStringLiteral("Zürich"), QStringLiteral("São Paulo — “quoted”"), QStringLiteral("Ωμέγα"),
                                      QStringLiteral("日本語のテキスト"), QStringLiteral("naïve café"), QStringLiteral("ab"),
                                      QStringLiteral("Łódź ÿ Ā")};
             return QVariantList{texts[r], texts[r] + texts[r]};
         }},
        {"Currency to its last digit", QStringLiteral("Money"), {{QStringLiteral("C"), adCurrency}}, 6,
         [](int r) {
             // The Currency edges are given as strings because a double cannot carry 19
             // significant digits. The qlonglong and the 0.0001 double check the other variant
             // types this column takes.
             const QVariant amounts[] = {QStringLiteral("922337203685477.5807"), QStringLiteral("-922337203685477.5807"),
                                         QStringLiteral("-922337203685477.5808"), QStringLiteral("123456789012.3456"),
                                         qlonglong(922337203685477), 0.0001};
             return QVariantList{amounts[r]};
         }},
        {"decimals a double does not carry", QStringLiteral("Decimals"),
         {{QStringLiteral("Big"), adNumeric, 0, 19, 0}, {QStringLiteral("Tiny"), adNumeric, 0, 28, 28},
          {QStringLiteral("Real"), adDouble}},
         4,
         [](int r) {
             // 9007199254740993 is 2^53 + 1, which no double holds, so a Big column that went
             // through a double would lose its last digit.
             const QVariant big[] = {QStringLiteral("999999999999999999"), qlonglong(9007199254740993LL),
                                     QStringLiteral("-12345678901234567"), QStringLiteral("1000000000000000")};
             // The Tiny column has precision 28 and scale 28, so all its digits are fractional.
             // "0.1234567890123456789012345678" has exactly 28 of them, and 0.1 is given once as
             // text and once as a double.
             const QVariant tiny[] = {QStringLiteral("0.1"), 0.1, QStringLiteral("0.1234567890123456789012345678"), 0.5};
             // NaN and negative zero check that a Double keeps its sign and NaN through writing
             // and copying back.
             const double real[] = {std::nan(""), -0.0, 1.5, 0.0};
             return QVariantList{big[r], tiny[r], real[r]};
         }},
        {"texts and Nulls in turn", QStringLiteral("Gaps"),
         {{QStringLiteral("A"), adVarWChar, 10}, {QStringLiteral("N"), adInteger}, {QStringLiteral("B"), adVarWChar, 10}}, 4,
         [](int r) {
             const QVariant text = QStringLiteral("text %1").arg(r);
             // Odd rows fill N and B, and even rows fill only A. For example, row 1 gives Null, 1,
             // "text 1", and row 2 gives "text 2", Null, Null, so Null runs alternate across the
             // columns.
             return r % 2 ? QVariantList{QVariant(), r, text} : QVariantList{text, QVariant(), QVariant()};
         }},
        {"no rows", QStringLiteral("Nothing"), {{QStringLiteral("T"), adVarWChar, 5}, {QStringLiteral("N"), adInteger}}, 0,
         [](int) { return QVariantList(); }},
        {"100,000 rows", QStringLiteral("Many"),
         {{QStringLiteral("GEO_ID"), adVarWChar, 12}, {QStringLiteral("ESTAB"), adInteger}, {QStringLiteral("PAYANT"), adDouble},
          {QStringLiteral("YEAR"), adDate}, {QStringLiteral("FLAG"), adBoolean}},
         100000,
         [](int r) {
             // For r = 13 this gives "05000US00013", 13*7 - 350000 = -349909, 16048.5, 2003-02-14
             // and false (13 % 3 is 1). Days stop at 28, so every generated date exists.
             return QVariantList{QStringLiteral("05000US%1").arg(r, 5, 10, QLatin1Char('0')), r * 7 - 350000, r * 1234.5,
                                 at(1990 + r % 20, 1 + r % 12, 1 + r % 28), r % 3 == 0};
         }},
        {"names with spaces and reserved words", QStringLiteral("Select From Where"),
         {{QStringLiteral("Order"), adInteger}, {QStringLiteral("Group By"), adVarWChar, 10}, {QStringLiteral("Date"), adDate},
          {QStringLiteral("Value ($1000)"), adDouble}, {QStringLiteral("Name"), adVarWChar, 30}},
         2,
         [](int r) { return QVariantList{r, QStringLiteral("g%1").arg(r), at(2002, 1 + r, 1), r * 0.5, QStringLiteral("Table")}; }},
        {"255 columns with long names", QStringLiteral("Wide"),
         [] {
             // Exactly 255 columns, the count that `refusedTables` shows one more of is refused.
             QList<ColumnDef> columns;
             for (int i = 0; i < 255; ++i)
                 columns.append({QStringLiteral("Column %1 whose name is as long as Jet allows ").arg(i, 3, 10, QLatin1Char('0')).leftJustified(64, QLatin1Char('x')),
                                 adInteger});
             return columns;
         }(),
         3,
         [](int r) {
             // Column i of row r holds r*1000 + i; for example, row 2, column 7 holds 2007, so a
             // shifted column would show.
             QVariantList row;
             for (int i = 0; i < 255; ++i)
                 row.append(r * 1000 + i);
             return row;
         }},
    };
    return all;
}

// The type text `test::schemaColumns` is expected to report for each ADO type. Memo always shows
// "(255)", and Yes/No carries NOT NULL. An unlisted type gives "?", which matches no schema line.
QString schemaType(const ColumnDef& c)
{
    switch (c.type) {
    case adVarWChar: return QStringLiteral("Text (%1)").arg(c.size);
    case adLongVarWChar: return QStringLiteral("Memo/Hyperlink (255)");
    case adUnsignedTinyInt: return QStringLiteral("Byte");
    case adSmallInt: return QStringLiteral("Integer");
    case adInteger: return QStringLiteral("Long Integer");
    case adSingle: return QStringLiteral("Single");
    case adDouble: return QStringLiteral("Double");
    case adCurrency: return QStringLiteral("Currency");
    case adDate: return QStringLiteral("DateTime");
    case adBoolean: return QStringLiteral("Boolean NOT NULL");
    case adNumeric: return QStringLiteral("Numeric (%1, %2)").arg(c.precision).arg(c.scale);
    case adGUID: return QStringLiteral("Replication ID");
    default: return QStringLiteral("?");
    }
}

// A value as the layer's own tools print it (jetcsv), for comparison with mdb-export.
QString exportText(const ColumnDef& c, const QVariant& v)
{
    // Checked before the Null test, so a Null Yes/No exports as "0"; the "Null in every type" case
    // expects that, since the schema makes the column NOT NULL.
    if (c.type == adBoolean)
        return v.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    if (!v.isValid() || v.isNull())
        return {};
    switch (c.type) {
    // Rounds through float first, so the value is printed as a 4-byte Single holds it, to 7
    // significant digits.
    case adSingle: return QString::number(double(float(v.toDouble())), 'g', 7);
    case adDouble: return QString::number(v.toDouble(), 'g', 15);
    // Doubles are printed with four decimals (0.0001 becomes "0.0001"). Strings and integers pass
    // as their own text, which keeps all 19 digits of an edge amount.
    case adCurrency: return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4) : v.toString();
    case adNumeric:
        // The decimals of a double are capped at 15. For example, 0.1 in the scale-28 Tiny column
        // prints as "0.100000000000000", not with 28 places.
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', qMin(c.scale, 15)) : v.toString();
    case adDate: return isoDateText(v.toDateTime());
    // Strips any braces and adds one pair, so "00000000-0000-0000-0000-000000000001" and the
    // braced GUIDs both compare in braced form.
    case adGUID: return QStringLiteral("{%1}").arg(v.toString().remove(QLatin1Char('{')).remove(QLatin1Char('}')));
    default: return v.toString();
    }
}

// A value in one form whatever type the reader gives it as.
QString canonical(const ColumnDef& c, const QVariant& v)
{
    // As in `exportText`, a Null Yes/No counts as false before Nulls are handled.
    if (c.type == adBoolean)
        return v.toDouble() != 0 ? QStringLiteral("true") : QStringLiteral("false");
    // "<null>" keeps a Null apart from an empty text, which the "empty text" case writes in its
    // first row and Nulls in its second.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    switch (c.type) {
    // Going through `toLongLong` makes an int given by the case and whatever integer type the
    // reader returns compare equal.
    case adUnsignedTinyInt: case adSmallInt: case adInteger: return QString::number(v.toLongLong());
    case adSingle: return QString::number(double(float(v.toDouble())), 'g', 7);
    // Seventeen significant digits tell apart any two different doubles, so a stored value that
    // drifted in its last bit fails the comparison.
    case adDouble: return QString::number(v.toDouble(), 'g', 17);
    // Drops dashes and braces and upper-cases the rest, so any form of the same GUID gives one
    // text.
    case adGUID: return v.toString().remove(QRegularExpression(QStringLiteral("[-{}]"))).toUpper();
    case adNumeric: case adCurrency: return test::normalDecimal(exportText(c, v));
    default: return exportText(c, v);
    }
}

// Adds the table, every row, then commits. `failedWriteLeavesTheTarget` shows that a writer left
// without `commit` changes nothing at its path.
void writeCase(const Case& c, const QString& path)
{
    JetWriter writer(path);
    const int table = writer.addTable(c.table, c.columns);
    for (int r = 0; r < c.rows; ++r)
        writer.addRow(table, c.row(r));
    writer.commit();
}

// Looks only for mdb-export on the PATH; the slots take its presence to mean mdb-ver, mdb-tables
// and mdb-schema are there too.
bool mdbtoolsPresent()
{
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty();
}

} // namespace

// `m_folder` lives as long as the test object, so a case file written once by `written()` is
// reused by every slot that asks for it.
class tst_jetwriter : public QObject {
    Q_OBJECT

    test::TempFolder m_folder;

    // The name must be one of `cases()`. The file is named after it with spaces as underscores, so
    // "every column type" becomes "every_column_type.mdb", and it is written only when absent.
    QString written(const char* name)
    {
        const QString path = m_folder.file(QString::fromLatin1(name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".mdb"));
        if (!QFileInfo::exists(path))
            writeCase(*std::find_if(cases().begin(), cases().end(), [&](const Case& c) { return qstrcmp(c.name, name) == 0; }), path);
        return path;
    }

private slots:
    void casesOpenWithMdbtools_data()
    {
        QTest::addColumn<int>("index");
        // Skipping in the data function skips every row of `casesOpenWithMdbtools` at once.
        if (!mdbtoolsPresent())
            QSKIP("mdbtools' command-line tools are not installed.");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void casesOpenWithMdbtools()
    {
        QFETCH(int, index);
        const Case& c = cases()[index];
        const QString file = written(c.name);
        // Checks that mdbtools sees a Jet 4 file.
        QCOMPARE(test::runTool(QStringLiteral("mdb-ver"), {file}).trimmed(), QStringLiteral("JET4"));
        // "-1" lists one table per line, so the case's table must be the only one shown.
        QCOMPARE(test::runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList{c.table});
        QStringList expectedSchema;
        // Each expected line is "[name] type"; for example, the Text column of `everyType` gives
        // "[Text] Text (20)".
        for (const ColumnDef& column : c.columns)
            expectedSchema.append(QStringLiteral("[%1] %2").arg(column.name, schemaType(column)));
        QCOMPARE(test::schemaColumns(file, c.table), expectedSchema);

        // One format serves as both the date and the date-time format, so dates print with their
        // time of day, as `exportText` gives them.
        const QString format = QStringLiteral("%Y-%m-%d %H:%M:%S");
        const test::Table theirs = test::parseCsv(test::runTool(
            QStringLiteral("mdb-export"), {QStringLiteral("-D"), format, QStringLiteral("-T"), format, file, c.table}));
        QVERIFY(!theirs.isEmpty());
        QStringList names;
        for (const ColumnDef& column : c.columns)
            names.append(column.name);
        QCOMPARE(theirs.first(), names);
        // The header line plus one line per row; the "no rows" case gives the header alone.
        QCOMPARE(theirs.size(), c.rows + 1);
        for (int r = 0; r < c.rows; ++r) {
            const QVariantList row = c.row(r);
            for (int i = 0; i < c.columns.size(); ++i) {
                const QString ours = exportText(c.columns[i], row[i]);
                const QString& mdb = theirs[r + 1][i];
                // mdbtools cuts long memos, so an export within 4 bytes of the limit counts as
                // cut, and only the start of our memo is checked against it.
                if (c.columns[i].type == adLongVarWChar && mdb.toUtf8().size() >= kMdbExportMemoBytes - 4) {
                    QVERIFY2(ours.startsWith(mdb), qPrintable(QStringLiteral("row %1: the memo's start differs").arg(r)));
                    continue;
                }
                QString why;
                // `test::sameValue` compares by column type and fills `why` with the difference
                // shown on failure.
                QVERIFY2(test::sameValue(c.columns[i].type, ours, mdb, &why),
                         qPrintable(QStringLiteral("row %1, %2: %3").arg(r).arg(c.columns[i].name, why)));
            }
        }
    }

    void casesReadBackThroughTheLayer_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void casesReadBackThroughTheLayer()
    {
        QFETCH(int, index);
        const Case& c = cases()[index];
        auto conn = Connection::create();
        conn->Open(written(c.name), adModeRead);
        QCOMPARE(TableNames(conn), QStringList{c.table});
        auto rs = Recordset::create();
        // The bracketed name lets table names with spaces or reserved words, such as "Select From
        // Where", pass through SQL.
        rs->Open(QStringLiteral("select * from ") + bracketIdentifier(c.table), conn, adOpenStatic, adLockReadOnly);
        QCOMPARE(rs->fieldCount(), int(c.columns.size()));
        for (int i = 0; i < c.columns.size(); ++i) {
            QCOMPARE(rs->field(i).Name(), c.columns[i].name);
            QCOMPARE(rs->field(i).Type(), c.columns[i].type);
            // Only Text columns are checked for their defined size, the character count given in
            // the case.
            if (c.columns[i].type == adVarWChar)
                QCOMPARE(rs->field(i).DefinedSize(), c.columns[i].size);
        }
        QCOMPARE(rs->RecordCount(), long(c.rows));
        // Rows are expected back in the order written, and the cursor advances with the row index.
        for (int r = 0; r < c.rows; ++r, rs->MoveNext()) {
            const QVariantList row = c.row(r);
            // Values are compared in canonical form. A failure shows at most 60 characters of each
            // side, so a 1 MB memo does not flood the log.
            for (int i = 0; i < c.columns.size(); ++i)
                if (canonical(c.columns[i], rs->value(i)) != canonical(c.columns[i], row[i]))
                    QFAIL(qPrintable(QStringLiteral("row %1, %2: read '%3', written '%4'")
                                         .arg(r)
                                         .arg(c.columns[i].name, canonical(c.columns[i], rs->value(i)).left(60),
                                              canonical(c.columns[i], row[i]).left(60))));
        }
    }

    void refusedValues_data()
    {
        QTest::addColumn<QList<ColumnDef>>("columns");
        QTest::addColumn<QVariantList>("row");
        QTest::addColumn<long>("error");
        QTest::addColumn<QString>("says");
        // A table of one column, named "C", which the descriptions below are expected to name.
        const auto one = [](int type, long size = 0) { return QList<ColumnDef>{{QStringLiteral("C"), type, size}}; };
        // One character too many: the description must state the column's size in characters.
        QTest::newRow("text longer than its column") << one(adVarWChar, 3) << QVariantList{QStringLiteral("abcd")} << 3163L
                                                     << "longer than the column's 3 characters";
        // Each emoji is a surrogate pair, so two characters take four UTF-16 places in a column of
        // three.
        QTest::newRow("emoji that take more places than the column has")
            << one(adVarWChar, 3) << QVariantList{QStringLiteral("\U0001F600\U0001F389")} << 3163L
            << "its 2 characters take 4 places, and the column has 3";
        // One ten-thousandth past the highest Currency, .5807.
        QTest::newRow("currency past its highest") << one(adCurrency) << QVariantList{QStringLiteral("922337203685477.5808")}
                                                   << long(err::Overflow) << QString();
        // The fifth decimal puts the value past the lowest Currency, .5808, which the "Currency to
        // its last digit" case shows is taken.
        QTest::newRow("currency past its lowest") << one(adCurrency) << QVariantList{QStringLiteral("-922337203685477.58085")}
                                                  << long(err::Overflow) << QString();
        QTest::newRow("currency past its range as a double") << one(adCurrency) << QVariantList{1e15} << long(err::Overflow) << QString();
        // A comma as the decimal mark does not read as an amount, which gives a type mismatch, not
        // an overflow.
        QTest::newRow("text that is no amount") << one(adCurrency) << QVariantList{QStringLiteral("12,5")} << long(err::TypeMismatch)
                                                << QString();
        QTest::newRow("byte over 255") << one(adUnsignedTinyInt) << QVariantList{256} << long(err::Overflow) << QString();
        QTest::newRow("byte below 0") << one(adUnsignedTinyInt) << QVariantList{-1} << long(err::Overflow) << QString();
        QTest::newRow("integer over 32767") << one(adSmallInt) << QVariantList{32768} << long(err::Overflow) << QString();
        QTest::newRow("long over 2147483647") << one(adInteger) << QVariantList{qint64(2147483648LL)} << long(err::Overflow) << QString();
        QTest::newRow("single over its range") << one(adSingle) << QVariantList{1e39} << long(err::Overflow) << QString();
        QTest::newRow("text that is no number") << one(adInteger) << QVariantList{QStringLiteral("abc")} << long(err::TypeMismatch) << QString();
        QTest::newRow("text that is no date") << one(adDate) << QVariantList{QStringLiteral("soon")} << long(err::TypeMismatch) << QString();
        // Precision 5 with scale 2 leaves three whole digits, and "1234.5" needs four.
        QTest::newRow("decimal of too many digits")
            << QList<ColumnDef>{{QStringLiteral("C"), adNumeric, 0, 5, 2}} << QVariantList{QStringLiteral("1234.5")} << long(err::Overflow) << QString();
        QTest::newRow("text that is no GUID") << one(adGUID) << QVariantList{QStringLiteral("{1234}")} << long(err::TypeMismatch) << QString();
        QList<ColumnDef> wide;
        QVariantList wideRow;
        for (int i = 0; i < 10; ++i) {
            wide.append({QStringLiteral("C%1").arg(i), adVarWChar, 255});
            // Ten columns of 255 Ω characters make 5100 bytes at UTF-16's two bytes each, more
            // than a 4096-byte Jet 4 page.
            wideRow.append(QString(255, QChar(0x3a9)));
        }
        QTest::newRow("a row larger than a page") << wide << wideRow << 3047L << QString();
    }
    void refusedValues()
    {
        QFETCH(QList<ColumnDef>, columns);
        QFETCH(QVariantList, row);
        QFETCH(long, error);
        QFETCH(QString, says);
        // The writer is never committed; each row reuses the same file name.
        JetWriter writer(m_folder.file(QStringLiteral("refused.mdb")));
        const int table = writer.addTable(QStringLiteral("T"), columns);
        try {
            writer.addRow(table, row);
            QFAIL("the value was taken");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), error);
            // The row-size error, 3047, concerns the whole row, so only its description may leave
            // out the column name. An empty `says` is contained in any description.
            QVERIFY2(e.description().contains(columns.first().name) || error == 3047, qPrintable(e.description()));
            QVERIFY2(e.description().contains(says), qPrintable(e.description()));
        }
    }

    void refusedTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QList<ColumnDef>>("columns");
        QTest::addColumn<long>("error");
        QList<ColumnDef> tooMany;
        // One column more than the 255 of the "Wide" case.
        for (int i = 0; i < 256; ++i)
            tooMany.append({QStringLiteral("C%1").arg(i), adInteger});
        QTest::newRow("256 columns") << "T" << tooMany << 3190L;
        QTest::newRow("a dot in a column name") << "T" << QList<ColumnDef>{{QStringLiteral("A.B"), adInteger}} << 3125L;
        QTest::newRow("a bracket in a table name") << "T[1]" << QList<ColumnDef>{{QStringLiteral("A"), adInteger}} << 3125L;
        // One character past the 64 that the "Wide" column names use.
        QTest::newRow("a name of 65 characters") << "T" << QList<ColumnDef>{{QString(65, QLatin1Char('n')), adInteger}} << 3125L;
        // Names differing only in case count as one name.
        QTest::newRow("two columns of one name")
            << "T" << QList<ColumnDef>{{QStringLiteral("Name"), adInteger}, {QStringLiteral("NAME"), adDouble}} << 3191L;
        // The lower-case name still clashes with the system catalogue's table.
        QTest::newRow("a system table's name") << "msysobjects" << QList<ColumnDef>{{QStringLiteral("A"), adInteger}}
                                               << long(jeterr::TableExists);
        QTest::newRow("no columns") << "T" << QList<ColumnDef>{} << long(jeterr::BadArgument);
        QTest::newRow("a type Jet has no column for") << "T" << QList<ColumnDef>{{QStringLiteral("A"), adEmpty}}
                                                      << long(jeterr::BadArgument);
    }
    void refusedTables()
    {
        QFETCH(QString, table);
        QFETCH(QList<ColumnDef>, columns);
        QFETCH(long, error);
        JetWriter writer(m_folder.file(QStringLiteral("refused.mdb")));
        QVERIFY_VBERROR(writer.addTable(table, columns), error);
    }

    // The target already holds other bytes. The writer adds a row, is refused on the next (100000
    // does not fit an Integer), and goes out of scope uncommitted.
    void failedWriteLeavesTheTarget()
    {
        test::TempFolder folder;
        const QString target = folder.write(QStringLiteral("saved.mdb"), "the user's old file");
        {
            JetWriter writer(target);
            const int table = writer.addTable(QStringLiteral("T"), {{QStringLiteral("N"), adSmallInt}});
            writer.addRow(table, {1});
            QVERIFY_VBERROR(writer.addRow(table, {100000}), err::Overflow);
        }
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The old content must be untouched.
        QCOMPARE(file.readAll(), QByteArray("the user's old file"));
        // Listing hidden files too, the folder must hold only the target, so no side file is left
        // behind.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("saved.mdb")});
        // A target in a folder that does not exist is refused when the writer is constructed,
        // before any table is added.
        QVERIFY_VBERROR((void)JetWriter(folder.file(QStringLiteral("gone/saved.mdb"))), err::PathFileAccessError);
    }

    // With the creation time fixed, two writes of the same table and row must give identical
    // bytes; the second write replaces the first file at the same path.
    void fixedCreationTimeGivesTheSameBytes()
    {
        QByteArray files[2];
        for (QByteArray& bytes : files) {
            const QString path = m_folder.file(QStringLiteral("same.mdb"));
            JetWriter writer(path);
            writer.setCreated(at(2004, 6, 1, 12));
            const int table = writer.addTable(QStringLiteral("T"), {{QStringLiteral("N"), adInteger}});
            writer.addRow(table, {42});
            writer.commit();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bytes = f.readAll();
        }
        QCOMPARE(files[0], files[1]);
    }

    // A row given value by value, numbers as doubles and texts as texts (as UTF-16, or as
    // Latin-1 where they are), is the row the same values give as QVariants, byte for byte;
    // also when the values come last column first, or each text or Null comes after another
    // text given to its column before.
    void rowsGivenValueByValue_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }
    void rowsGivenValueByValue()
    {
        QFETCH(int, index);
        const Case& c = cases()[index];
        // `AsVariants` is the baseline built with `addRow`; each other way gives the same rows
        // through `RowEncoder` and must match it byte for byte.
        enum Way { AsVariants, ByValue, Latin1Texts, LastFirst, TextsGivenAgain, NullsAfterTexts, Ways };
        QByteArray files[Ways];
        for (int byValue = 0; byValue < Ways; ++byValue) {
            const QString path = m_folder.file(QStringLiteral("byvalue.mdb"));
            JetWriter writer(path);
            writer.setCreated(at(2004, 6, 1, 12));
            const int table = writer.addTable(c.table, c.columns);
            for (int r = 0; r < c.rows; ++r) {
                const QVariantList row = c.row(r);
                if (!byValue) {
                    writer.addRow(table, row);
                    continue;
                }
                RowEncoder& encoder = writer.startRow(table);
                for (int k = 0; k < row.size(); ++k) {
                    // `LastFirst` walks the columns backwards; for five columns, k = 0 sets column
                    // 4.
                    const int i = byValue == LastFirst ? int(row.size()) - 1 - k : k;
                    const bool text = row[i].typeId() == QMetaType::QString;
                    // Only Text columns take the earlier value: a text that is given again, or a
                    // Null that follows a text.
                    const bool givenBefore = c.columns[i].type == adVarWChar &&
                                             ((byValue == TextsGivenAgain && text) ||
                                              (byValue == NullsAfterTexts && !row[i].isValid()));
                    if (givenBefore)
                        encoder.setText(i, QLatin1StringView("r"));
                    // A Null given after the "r" text is set explicitly, since Nulls are otherwise
                    // left unset.
                    if (givenBefore && !text)
                        encoder.set(i, QVariant());
                    // Doubles go through `setNumber`; every other way still sends Latin-1 texts as
                    // one-byte views, and `ByValue` always sends UTF-16.
                    if (row[i].typeId() == QMetaType::Double)
                        encoder.setNumber(i, row[i].toDouble());
                    else if (text && byValue != ByValue && isLatin1(row[i].toString()))
                        encoder.setText(i, QLatin1StringView(row[i].toString().toLatin1()));
                    else if (text)
                        encoder.setText(i, row[i].toString());
                    else if (row[i].isValid())
                        encoder.set(i, row[i]);
                }
                writer.addStartedRow(table);
            }
            writer.commit();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            files[byValue] = f.readAll();
        }
        // Each way is compared with the baseline, and the failure message names the way by its
        // number.
        for (int way = ByValue; way < Ways; ++way)
            QVERIFY2(files[AsVariants] == files[way], qPrintable(QStringLiteral("way %1").arg(way)));
    }

    // True when every UTF-16 unit is at most 0xFF; an empty text counts as Latin-1.
    static bool isLatin1(const QString& text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
    }

    // Whole number columns given doubles store them rounded half to even, as the same doubles
    // given as values do, byte for byte.
    void wholeNumbersGivenAsDoublesAreStoredAlike()
    {
        const QList<ColumnDef> columns = {{QStringLiteral("B"), adUnsignedTinyInt, 0},
                                          {QStringLiteral("I"), adSmallInt, 0},
                                          {QStringLiteral("L"), adInteger, 0}};
        // Halves round to even: 2.5 to 2, 3.5 to 4, -0.5 to 0, 254.5 to 254, -2.5 to -2 and 1e9 +
        // 0.5 to 1000000000. Values such as 255.4, -32768.4 and -2147483648.4 round back inside
        // the range, so neither way may refuse them.
        const QList<QList<double>> rows = {{2.5, 3.5, -0.5},       {255.4, -32768.4, 2147483647.2},
                                           {0.49, 32767.0, -2147483648.4}, {254.5, -2.5, 1e9 + 0.5}};
        QByteArray files[2];
        for (int byNumber = 0; byNumber < 2; ++byNumber) {
            const QString path = m_folder.file(QStringLiteral("whole.mdb"));
            JetWriter writer(path);
            writer.setCreated(at(2004, 6, 1, 12));
            const int table = writer.addTable(QStringLiteral("W"), columns);
            for (const QList<double>& row : rows) {
                if (!byNumber) {
                    writer.addRow(table, QVariantList(row.begin(), row.end()));
                    continue;
                }
                RowEncoder& encoder = writer.startRow(table);
                for (int i = 0; i < row.size(); ++i)
                    encoder.setNumber(i, row[i]);
                writer.addStartedRow(table);
            }
            writer.commit();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            files[byNumber] = f.readAll();
        }
        // Without this check, two empty files would also compare equal.
        QVERIFY(!files[0].isEmpty());
        QVERIFY(files[0] == files[1]);
    }

    void valuesGivenOneByOneAreRefusedAlike_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<long>("error");
        // Every column here is built with size 3, which only the text row uses.
        QTest::newRow("text longer than its column") << int(adVarWChar) << QVariant(QStringLiteral("abcd")) << 3163L;
        QTest::newRow("an endless double") << int(adDouble) << QVariant(HUGE_VAL) << long(err::Overflow);
        QTest::newRow("a double past a long") << int(adInteger) << QVariant(1e10) << long(err::Overflow);
        // 255.5 rounds half to even to 256, one past a Byte.
        QTest::newRow("a double rounded past a byte") << int(adUnsignedTinyInt) << QVariant(255.5) << long(err::Overflow);
        // -32768.6 rounds to -32769, one below an Integer.
        QTest::newRow("a double rounded past an integer") << int(adSmallInt) << QVariant(-32768.6) << long(err::Overflow);
        QTest::newRow("an endless double in a long") << int(adInteger) << QVariant(-HUGE_VAL) << long(err::Overflow);
        QTest::newRow("text that is no date") << int(adDate) << QVariant(QStringLiteral("soon")) << long(err::TypeMismatch);
    }
    void valuesGivenOneByOneAreRefusedAlike()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(long, error);
        JetWriter writer(m_folder.file(QStringLiteral("refused.mdb")));
        const int table = writer.addTable(QStringLiteral("T"), {{QStringLiteral("C"), type, 3}});
        RowEncoder& encoder = writer.startRow(table);
        if (value.typeId() == QMetaType::Double)
            QVERIFY_VBERROR(encoder.setNumber(0, value.toDouble()), error);
        else
            QVERIFY_VBERROR(encoder.setText(0, value.toString()), error);
        // Texts are tried again as a Latin-1 view on a freshly started row, which must be refused
        // with the same number.
        if (value.typeId() == QMetaType::QString) {
            const QByteArray latin1 = value.toString().toLatin1();
            QVERIFY_VBERROR(writer.startRow(table).setText(0, QLatin1StringView(latin1)), error);
        }
    }

    // A Jet file compacted into a SQLite file of the layer and written back as a Jet file holds
    // its own tables only: none of the layer's.
    void compactedJetFileCopiesBack()
    {
        // Both the SQLite file and the copy are written in the shared folder; the SQLite file is
        // removed first so the compaction starts without an older file.
        const QString compacted = m_folder.file(QStringLiteral("compacted.sqlite"));
        QFile::remove(compacted);
        CompactDatabase(written("every column type"), compacted);
        const QString target = m_folder.file(QStringLiteral("again.mdb"));
        writeJetCopy(compacted, target);
        auto conn = Connection::create();
        conn->Open(target, adModeRead);
        // Only the original "Types" table comes back; the tables the SQLite file holds for the
        // layer itself are not copied.
        QCOMPARE(TableNames(conn), QStringList{QStringLiteral("Types")});
        if (mdbtoolsPresent())
            QCOMPARE(test::runTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), target}).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                     QStringList{QStringLiteral("Types")});
    }

    // Decimals read into a SQLite file of the layer and written back keep every digit, and
    // doubles their sign and NaN.
    void decimalsCopyBackExactly()
    {
        if (!mdbtoolsPresent())
            QSKIP("mdbtools' mdb-export is not installed: the copy is compared with what it prints.");
        const QString original = written("decimals a double does not carry");
        const QString compacted = m_folder.file(QStringLiteral("decimals.sqlite"));
        QFile::remove(compacted);
        CompactDatabase(original, compacted);
        const QString copy = m_folder.file(QStringLiteral("decimals-again.mdb"));
        writeJetCopy(compacted, copy);
        const auto exported = [](const QString& file) {
            return test::runTool(QStringLiteral("mdb-export"), {file, QStringLiteral("Decimals")});
        };
        // Both exports are compared whole, so any digit, sign or NaN lost on the way shows.
        QCOMPARE(exported(copy), exported(original));
        // Row 0's Big value keeps all 18 digits, and its Tiny value keeps all 28 decimals.
        QVERIFY(exported(copy).contains(QStringLiteral("999999999999999999,0.1000000000000000000000000000,")));
    }

    // The copy asks its progress whether to go on; told to stop, it leaves no file at the target.
    void stoppedSqliteCopyLeavesNoFile()
    {
        const QString source = m_folder.file(QStringLiteral("stopped.sqlite"));
        auto conn = test::createDatabase(source);
        CreateTable(conn, QStringLiteral("Rows"), {{QStringLiteral("A"), adInteger}});
        test::run(conn, {QStringLiteral("insert into Rows values (1)"), QStringLiteral("insert into Rows values (2)")});
        conn->Close();
        const QString target = m_folder.file(QStringLiteral("stopped.mdb"));
        int asked = 0;
        // The callback's answer decides whether to go on. The first call returns false (asked
        // becomes 1, not above 1), so the copy stops with `UserInterrupt`.
        QVERIFY_VBERROR(writeJetCopy(source, target, {}, [&asked](qint64, qint64) { return ++asked > 1; }),
                        nelbo::err::UserInterrupt);
        // The copy stops at the first refusal without asking again.
        QCOMPARE(asked, 1);
        QVERIFY(!QFile::exists(target));
        // A progress that always answers true lets the same copy finish.
        writeJetCopy(source, target, {}, [](qint64, qint64) { return true; });
        QVERIFY(QFile::exists(target));
    }

    // A SQLite database of the layer copies into a Jet file with its declared types, rows and links.
    void sqliteCopy()
    {
        const QString source = m_folder.file(QStringLiteral("staged.sqlite"));
        auto conn = test::createDatabase(source);
        CreateTable(conn, QStringLiteral("Figures"),
                    {{QStringLiteral("GEO_ID"), adVarWChar, 12}, {QStringLiteral("PAYANT"), adDouble}, {QStringLiteral("OK"), adBoolean},
                     {QStringLiteral("WHEN"), adDate}, {QStringLiteral("RATE"), adCurrency}, {QStringLiteral("NOTE"), adLongVarWChar}});
        // -1 for OK must read back as true. 3000000000 needs the Double column because it is past
        // a Long, and the date is given as text.
        test::run(conn, {QStringLiteral("insert into Figures values ('01000US', 3000000000, -1, '2002-12-31 00:00:00', 1.25, 'n')"),
                         QStringLiteral("insert into Figures values (null, null, 0, null, null, null)")});
        // An empty table is still copied, in the order created.
        CreateTable(conn, QStringLiteral("Second"), {{QStringLiteral("A"), adSmallInt}});
        conn->Close();
        const QString other = m_folder.file(QStringLiteral("other.sqlite"));
        // The created connection is used only to add the table that the link points at.
        CreateTable(test::createDatabase(other), QStringLiteral("Elsewhere"), {{QStringLiteral("A"), adInteger}});
        LinkTable(source, QStringLiteral("Elsewhere"), other);
        const QString target = m_folder.file(QStringLiteral("copy.mdb"));
        writeJetCopy(source, target);

        auto jet = Connection::create();
        jet->Open(target, adModeRead);
        // The linked table is listed after the source's own tables.
        QCOMPARE(TableNames(jet), QStringList({"Figures", "Second", "Elsewhere"}));
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from Figures"), jet, adOpenStatic, adLockReadOnly);
        const int types[] = {adVarWChar, adDouble, adBoolean, adDate, adCurrency, adLongVarWChar};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(rs->field(i).Type(), types[i]);
        QCOMPARE(rs->text(0), QStringLiteral("01000US"));
        // Three billion, past a Long, comes back as the same double.
        QCOMPARE(rs->value(1).toDouble(), 3e9);
        QCOMPARE(rs->value(2), QVariant(true));
        QCOMPARE(rs->value(3).toDateTime(), at(2002, 12, 31));
        QCOMPARE(rs->text(4), QStringLiteral("1.25"));
        rs->MoveNext();
        // The second row's Nulls stay Null, while its Yes/No 0 reads as false.
        QVERIFY(rs->field(0).isNull() && rs->field(1).isNull() && rs->field(5).isNull());
        QCOMPARE(rs->value(2), QVariant(false));
        if (!mdbtoolsPresent())
            QSKIP("mdbtools' mdb-export is not installed: the link's catalogue row is not read back.");
        const test::Table objects = test::parseCsv(test::runTool(QStringLiteral("mdb-export"), {target, QStringLiteral("MSysObjects")}));
        const qsizetype name = objects.first().indexOf(QStringLiteral("Name"));
        const auto link = std::find_if(objects.begin(), objects.end(), [&](const QStringList& row) { return row[name] == QLatin1String("Elsewhere"); });
        QVERIFY(link != objects.end());
        // A linked table's catalogue row has type 6, the path of the other SQLite file, and the
        // table's name there as its ForeignName.
        QCOMPARE((*link)[objects.first().indexOf(QStringLiteral("Type"))], QStringLiteral("6"));
        QVERIFY((*link)[objects.first().indexOf(QStringLiteral("Database"))].endsWith(QStringLiteral("other.sqlite")));
        QCOMPARE((*link)[objects.first().indexOf(QStringLiteral("ForeignName"))], QStringLiteral("Elsewhere"));
    }
};

NELBO_TEST_MAIN(tst_jetwriter)
#include "tst_jetwriter.moc"
