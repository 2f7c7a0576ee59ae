// The three formats written from one small table: read back byte by byte, through shapelib,
// and through gnumeric's ssconvert where it is installed.
#include "oexfixture.h"
#include "testsupport.h"

#include <QDir>
#include <QLocale>
#include <QtEndian>
#include <shapefil.h>

#include <cmath>
#include <cstring>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Several declared widths and decimals do not fit the values in Records. This lets dbfReadBack
// check that DBF fields are sized to the data rather than to the declaration.
const QList<OexVariable> Variables{
    {QStringLiteral("NAME"), OEX_TYPE_TEXT, 20, 0},    {QStringLiteral("CODE"), OEX_TYPE_WIDE_TEXT, 6, 0},
    {QStringLiteral("ESTAB"), OEX_TYPE_NUMBER, 4, 0},  {QStringLiteral("PAYROLL"), OEX_TYPE_NUMBER, 8, 2},
    {QStringLiteral("RATIO"), OEX_TYPE_NUMBER, 8, 0}, {QStringLiteral("NOTE"), OEX_TYPE_NUMBER, 8, 0},
    {QStringLiteral("OPENED"), OEX_TYPE_NUMBER, 8, 0}, // a date field, typed as a number
};
// Covers a non-ASCII text, a comma inside a text, leading zeros, empty values, a negative
// fraction, an exponent, text in a number variable, and date-like texts. The second record is the
// one dbfReadBack compares byte for byte.
const QList<QStringList> Records{
    {QStringLiteral("Café"), "01", "12", "1234.5", "12.5", "(D)", "1/2/2002"},
    {QStringLiteral("Total, all"), "", "-5", "", "-0.25", "3", ""},
    {"", "0001", "40000", "99999999.99", "1E+15", "", "12/31/2002"},
};
// The header row a reader sees for the spreadsheet formats, and the DBF field names, in variable
// order.
const QStringList Names{"NAME", "CODE", "ESTAB", "PAYROLL", "RATIO", "NOTE", "OPENED"};

// Any code other than DBF or WK1 maps to "wb1", so an unknown format gets no error here.
QString extensionOf(std::int32_t format)
{
    return format == OEX_FORMAT_DBF ? QStringLiteral("dbf") : format == OEX_FORMAT_WK1 ? QStringLiteral("wk1") : QStringLiteral("wb1");
}

// The entries of a folder, hidden ones included.
QStringList entries(const QString& folder)
{
    // Folders are listed as well, so a leftover spool folder would also break the counts in the
    // tests.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Cells that both parse as C-locale numbers are compared with a relative tolerance of 1e-12, which
// becomes absolute below a magnitude of 1. For example, "1E+15" against 1000000000000000 gets a
// tolerance of 1000, and "1234.50" matches "1234.5". All other cells must match exactly, so an
// empty cell equals only an empty one.
bool sameCell(const QString& actual, const QString& expected)
{
    bool actualNumber = false;
    bool expectedNumber = false;
    const double a = QLocale::c().toDouble(actual, &actualNumber);
    const double e = QLocale::c().toDouble(expected, &expectedNumber);
    if (actualNumber && expectedNumber)
        return std::abs(a - e) <= 1e-12 * std::max(1.0, std::abs(e));
    return actual == expected;
}

// Lets the expected bytes be written in spaced groups; the spaces are removed before decoding.
QByteArray hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

} // namespace

// Each test writes through writeOexTable into its own TempFolder, so files from one row never meet
// another's.
class tst_oexformats : public QObject {
    Q_OBJECT
private slots:
    void dbfReadBack();
    void recordBytes_data();
    void recordBytes();
    void wk1Numbers_data();
    void wk1Numbers();
    void longTexts_data();
    void longTexts();
    void rowLimit_data();
    void rowLimit();
    void replacesTarget_data();
    void replacesTarget();
    void ssconvertReads_data();
    void ssconvertReads();
};

// Writes the shared table as DBF, checks the raw layout, then checks the field definitions and
// values through shapelib's reader.
void tst_oexformats::dbfReadBack()
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("table.dbf"));
    QCOMPARE(writeOexTable(OEX_FORMAT_DBF, path, Variables, Records).status, OEX_OK);
    QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("table.dbf")}); // no spool, no .cpg, nothing left over

    const QByteArray bytes = readFile(path);
    QCOMPARE(static_cast<uchar>(bytes[29]), uchar(0x03)); // language driver: Windows ANSI 1252
    // The header, the records one after the other, and one end-of-file mark after the last.
    const int headerLength = 32 + 32 * 7 + 1, recordLength = 1 + 10 + 4 + 5 + 11 + 19 + 8 + 10;
    QCOMPARE(bytes.size(), headerLength + 3 * recordLength + 1);
    QCOMPARE(bytes.back(), '\x1A');
    QCOMPARE(bytes.count('\x1A'), 1);

    DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
    QVERIFY(dbf);
    // The guard closes the handle on every return, including the early return a failing QCOMPARE
    // makes.
    const auto closeDbf = qScopeGuard([dbf] { DBFClose(dbf); });
    QCOMPARE(DBFGetRecordCount(dbf), 3);
    QCOMPARE(DBFGetFieldCount(dbf), 7);
    // Numeric fields are sized to their values: ESTAB needs 5 characters although 4 were declared,
    // RATIO needs 16 before the point and 2 decimals although none were declared. OPENED has no
    // number at all: its texts are kept in a character field. Texts are as wide as their longest
    // value, whatever width was declared.
    const struct {
        const char* name;
        char type;
        int width;
        int decimals;
    } fields[] = {{"NAME", 'C', 10, 0},    {"CODE", 'C', 4, 0},  {"ESTAB", 'N', 5, 0},
                  {"PAYROLL", 'N', 11, 2}, {"RATIO", 'N', 19, 2}, {"NOTE", 'N', 8, 0}, {"OPENED", 'C', 10, 0}};
    for (int i = 0; i < 7; ++i) {
        // The extra byte holds the terminating zero, and zero-filling keeps shorter names
        // terminated.
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0;
        int decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        QCOMPARE(QByteArray(name), QByteArray(fields[i].name));
        QCOMPARE(DBFGetNativeFieldType(dbf, i), fields[i].type);
        QCOMPARE(width, fields[i].width);
        QCOMPARE(decimals, fields[i].decimals);
    }
    // Record 2 as stored: texts left, numbers right, a Null number blank, "." as decimal point.
    const QByteArray tuple(DBFReadTuple(dbf, 1), 1 + 10 + 4 + 5 + 11 + 19 + 8 + 10);
    // The leading blank is the flag of an undeleted record. CODE, PAYROLL and OPENED are empty in
    // this record, so they are all blanks. NOTE holds 3 here and is right-aligned in its width of
    // 8.
    const QByteArray stored = " " + QByteArray("Total, all").leftJustified(10) + QByteArray(4, ' ')
        + QByteArray("-5").rightJustified(5) + QByteArray(11, ' ') + QByteArray("-0.25").rightJustified(19)
        + QByteArray("3").rightJustified(8) + QByteArray(10, ' ');
    QCOMPARE(tuple, stored);

    QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 0, 0)), QByteArray("Caf\xE9"));
    QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 0, 1)), QByteArray("01"));
    // PAYROLL declares 2 decimals, so 1234.5 is stored as 1234.50.
    QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 0, 3)), QByteArray("1234.50"));
    QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 2, 3)), QByteArray("99999999.99"));
    // RATIO got 2 decimals because -0.25 needs them. So 1E+15 is written out as 16 digits plus
    // ".00", 19 characters, which is the field's width.
    QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 2, 4)), QByteArray("1000000000000000.00"));
    // Nulls: an empty value, and text in a numeric variable.
    QVERIFY(DBFIsAttributeNULL(dbf, 0, 5));
    QVERIFY(DBFIsAttributeNULL(dbf, 1, 3));
    QVERIFY(DBFIsAttributeNULL(dbf, 2, 0));
    QVERIFY(!DBFIsAttributeNULL(dbf, 1, 5));
    // OPENED is a character field, so the date text comes back exactly as it was given.
    QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 2, 6)), QByteArray("12/31/2002"));
}

void tst_oexformats::recordBytes_data()
{
    // Each expected value is the whole file, from BOF to EOF, so any change in record order,
    // padding or code page shows up as a byte difference.
    QTest::addColumn<std::int32_t>("format");
    QTest::addColumn<QByteArray>("expected");
    // A number variable N and a text variable T; one record: 5 and "é".
    QTest::newRow("WK1: BOF 0x0406, RANGE, labels in code page 850, INTEGER, EOF")
        << std::int32_t(OEX_FORMAT_WK1)
        << hex("0000 0200 0604"
               "0600 0800 0000 0000 0100 0100"
               "0f00 0800 ff 0000 0000 27 4e 00"
               "0f00 0800 ff 0100 0000 27 54 00"
               "0d00 0700 ff 0000 0100 0500"
               "0f00 0800 ff 0100 0100 27 82 00"
               "0100 0000");
    QTest::newRow("WB1: BOF 0x1001, one page, labels in code page 1252, FLOATING POINT, EOF")
        << std::int32_t(OEX_FORMAT_WB1)
        << hex("0000 0200 0110"
               "ca00 0000"
               "0f00 0900 00 00 0000 0000 27 4e 00"
               "0f00 0900 01 00 0000 0000 27 54 00"
               "0e00 0e00 00 00 0100 0000 0000000000001440"
               "0f00 0900 01 00 0100 0000 27 e9 00"
               "cb00 0000"
               "0100 0000");
}

void tst_oexformats::recordBytes()
{
    QFETCH(std::int32_t, format);
    QFETCH(QByteArray, expected);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("small.") + extensionOf(format));
    const QList<OexVariable> variables{{QStringLiteral("N"), OEX_TYPE_NUMBER, 4, 0}, {QStringLiteral("T"), OEX_TYPE_TEXT, 10, 0}};
    QCOMPARE(writeOexTable(format, path, variables, {{"5", QStringLiteral("é")}}).status, OEX_OK);
    // Comparing spaced hex dumps makes a failure show exactly which byte differs.
    QCOMPARE(readFile(path).toHex(' '), expected.toHex(' '));
}

// Whole values from -32767 to 32767 go into the 0x0D INTEGER record; anything else takes 0x0E,
// including -32768 and fractions. The text is parsed first, accepting an exponent, blanks and a
// plus sign, so "1.5E+3" becomes the whole number 1500. The format byte changes with the declared
// decimals.
void tst_oexformats::wk1Numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<uchar>("formatByte");
    QTest::addColumn<double>("value");
    QTest::newRow("largest INTEGER") << "32767" << 0 << 0x0D << uchar(0xFF) << 32767.0;
    QTest::newRow("smallest INTEGER") << "-32767" << 0 << 0x0D << uchar(0xFF) << -32767.0;
    QTest::newRow("beyond INTEGER") << "32768" << 0 << 0x0E << uchar(0xFF) << 32768.0;
    QTest::newRow("-32768 is not an INTEGER in 1-2-3") << "-32768" << 0 << 0x0E << uchar(0xFF) << -32768.0;
    QTest::newRow("fraction") << "0.125" << 0 << 0x0E << uchar(0xFF) << 0.125;
    QTest::newRow("exponent, whole") << "1.5E+3" << 0 << 0x0D << uchar(0xFF) << 1500.0;
    QTest::newRow("blanks and plus sign") << " +7 " << 0 << 0x0D << uchar(0xFF) << 7.0;
    QTest::newRow("two decimals: fixed format") << "12" << 2 << 0x0D << uchar(0x82) << 12.0;
}

void tst_oexformats::wk1Numbers()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(int, recordType);
    QFETCH(uchar, formatByte);
    QFETCH(double, value);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("n.wk1"));
    QCOMPARE(writeOexTable(OEX_FORMAT_WK1, path, {{QStringLiteral("N"), OEX_TYPE_NUMBER, 8, std::int16_t(decimals)}}, {{text}}).status,
             OEX_OK);
    const QList<SheetRecord> records = sheetRecords(readFile(path));
    QCOMPARE(records.size(), 5); // BOF, RANGE, the name, the number, EOF
    const SheetRecord& cell = records[3];
    QCOMPARE(int(cell.type), recordType);
    QCOMPARE(static_cast<uchar>(cell.body[0]), formatByte);
    // body[0] is the format byte checked above, and the value starts at offset 5. INTEGER holds a
    // little-endian 16-bit integer; the other record type holds an 8-byte little-endian double.
    const double stored = recordType == 0x0D ? double(qFromLittleEndian<qint16>(cell.body.constData() + 5))
                                             : qFromLittleEndian<double>(cell.body.constData() + 5);
    QCOMPARE(stored, value);
}

void tst_oexformats::longTexts_data()
{
    QTest::addColumn<std::int32_t>("format");
    QTest::addColumn<int>("kept");
    QTest::newRow("WK1 labels: 240") << std::int32_t(OEX_FORMAT_WK1) << 240;
    QTest::newRow("WB1 labels: 255") << std::int32_t(OEX_FORMAT_WB1) << 255;
    QTest::newRow("DBF character field: 254") << std::int32_t(OEX_FORMAT_DBF) << 254;
}

// The declared width of 300 is above every limit, so the cut comes from the format, not from the
// declaration.
void tst_oexformats::longTexts()
{
    QFETCH(std::int32_t, format);
    QFETCH(int, kept);
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("long.") + extensionOf(format));
    const QString text = QString(300, u'x');
    QCOMPARE(writeOexTable(format, path, {{QStringLiteral("T"), OEX_TYPE_TEXT, 300, 0}}, {{text}}).status, OEX_OK);
    if (format == OEX_FORMAT_DBF) {
        DBFHandle dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
        QVERIFY(dbf);
        // shapelib accepts null outputs here when only the field type is wanted.
        QCOMPARE(DBFGetFieldInfo(dbf, 0, nullptr, nullptr, nullptr), FTString);
        QCOMPARE(QByteArray(DBFReadStringAttribute(dbf, 0, 0)), QByteArray(kept, 'x'));
        DBFClose(dbf);
        return;
    }
    const QList<SheetRecord> records = sheetRecords(readFile(path));
    // The label is the last cell. It comes just before EOF in WK1; WB1 has one more record between
    // its cells and EOF, as recordBytes shows.
    const SheetRecord& label = records[records.size() - (format == OEX_FORMAT_WB1 ? 3 : 2)];
    QCOMPARE(int(label.type), 0x0F);
    QVERIFY(label.body.endsWith(QByteArray("'") + QByteArray(kept, 'x') + '\0'));
}

void tst_oexformats::rowLimit_data()
{
    QTest::addColumn<std::int32_t>("format");
    QTest::addColumn<QString>("message");
    QTest::newRow("WK1") << std::int32_t(OEX_FORMAT_WK1)
                         << "A WK1 worksheet holds at most 8192 rows: the names and 8191 records; record 8192 does not fit.";
    QTest::newRow("WB1") << std::int32_t(OEX_FORMAT_WB1)
                         << "A WB1 notebook page holds at most 8192 rows: the names and 8191 records; record 8192 does not fit.";
}

// The names row plus 8191 records fill exactly 8192 rows and succeed. One more record fails in
// WriteRecord with OEX_ERR_LIMIT, and the target keeps the old content written beforehand.
void tst_oexformats::rowLimit()
{
    QFETCH(std::int32_t, format);
    QFETCH(QString, message);
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("rows.") + extensionOf(format), "the old file");
    const QList<OexVariable> variables{{QStringLiteral("N"), OEX_TYPE_NUMBER, 8, 0}};
    QList<QStringList> records;
    for (int i = 1; i <= 8191; ++i)
        records.append({QString::number(i)});

    QCOMPARE(writeOexTable(format, path, variables, records).status, OEX_OK);
    const QList<SheetRecord> written = sheetRecords(readFile(path));
    // The 8192 row records, plus BOF, RANGE and EOF for WK1. WB1 has four records around its
    // cells, as in recordBytes.
    QCOMPARE(written.size(), 8192 + (format == OEX_FORMAT_WK1 ? 3 : 4));
    if (format == OEX_FORMAT_WK1)
        QCOMPARE(written[1].body, hex("0000 0000 0000 ff1f")); // RANGE A1..A8192

    records.append({QStringLiteral("8192")});
    // The successful run replaced the target, so the target is rewritten with the old content
    // before the failing run.
    QFile::remove(path);
    folder.write(QFileInfo(path).fileName(), "the old file");
    const OexResult result = writeOexTable(format, path, variables, records);
    QCOMPARE(result.step, QStringLiteral("WriteRecord"));
    QCOMPARE(result.status, OEX_ERR_LIMIT);
    QCOMPARE(result.message, message);
    QCOMPARE(readFile(path), QByteArray("the old file"));
    // Only the target remains; the failed export leaves no partial or temporary file.
    QCOMPARE(entries(folder.path()).size(), 1);
}

void tst_oexformats::replacesTarget_data()
{
    QTest::addColumn<std::int32_t>("format");
    QTest::newRow("DBF") << std::int32_t(OEX_FORMAT_DBF);
    QTest::newRow("WK1") << std::int32_t(OEX_FORMAT_WK1);
    QTest::newRow("WB1") << std::int32_t(OEX_FORMAT_WB1);
}

// Writing over an existing file must give the same bytes as writing a new one. The new file must
// also get the permissions an ordinary file gets in that folder, which "reference" provides.
void tst_oexformats::replacesTarget()
{
    QFETCH(std::int32_t, format);
    TempFolder folder;
    const QString reference = folder.write(QStringLiteral("reference"), "made the usual way");
    const QString path = folder.write(QStringLiteral("OUT.") + extensionOf(format).toUpper(), "the old file");
    const QString fresh = folder.file(QStringLiteral("new.") + extensionOf(format));
    QCOMPARE(writeOexTable(format, path, Variables, Records).status, OEX_OK);
    QCOMPARE(writeOexTable(format, fresh, Variables, Records).status, OEX_OK);
    const auto content = [format](const QString& file) {
        QByteArray bytes = readFile(file);
        if (format == OEX_FORMAT_DBF)
            bytes.replace(1, 3, "YMD"); // the date of the last change
        return bytes;
    };
    QCOMPARE(content(path), content(fresh));
    QCOMPARE(QFile::permissions(fresh), QFile::permissions(reference)); // not a temporary file's private ones
    // The reference, the replaced target, and the new file, and nothing else.
    QCOMPARE(entries(folder.path()).size(), 3);
}

// The spreadsheets read back as the names row followed by the records unchanged. The DBF
// expectations differ only where a numeric field holds a Null: NOTE of record 1 ("(D)"), PAYROLL
// of record 2, and NOTE of record 3.
void tst_oexformats::ssconvertReads_data()
{
    QTest::addColumn<std::int32_t>("format");
    QTest::addColumn<QList<QStringList>>("expected");
    QList<QStringList> sheet{Names};
    sheet += Records;
    QTest::newRow("WK1") << std::int32_t(OEX_FORMAT_WK1) << sheet;
    QTest::newRow("WB1") << std::int32_t(OEX_FORMAT_WB1) << sheet;
    // gnumeric's xbase reader shows an empty numeric field as 0.
    QList<QStringList> table{Names};
    table += Records;
    table[1][5] = "0";
    table[2][3] = "0";
    table[3][5] = "0";
    QTest::newRow("DBF") << std::int32_t(OEX_FORMAT_DBF) << table;
}

void tst_oexformats::ssconvertReads()
{
    QFETCH(std::int32_t, format);
    QFETCH(QList<QStringList>, expected);
    // Where ssconvert is missing the test is reported as skipped, not failed.
    if (ssconvert().isEmpty())
        QSKIP("ssconvert (gnumeric) is not installed: no independent reader to check the file with");
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("table.") + extensionOf(format));
    QCOMPARE(writeOexTable(format, path, Variables, Records).status, OEX_OK);
    const QList<QStringList> rows = readWithSsconvert(path);
    // sameCell lets numeric cells differ in form, so "1E+15" read back as 1000000000000000 still
    // matches.
    QCOMPARE(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(rows[r].size(), expected[r].size());
        for (int c = 0; c < rows[r].size(); ++c)
            QVERIFY2(sameCell(rows[r][c], expected[r][c]),
                     qPrintable(QStringLiteral("row %1 column %2: %3 instead of %4").arg(r).arg(c).arg(rows[r][c], expected[r][c])));
    }
}

NELBO_TEST_MAIN(tst_oexformats)
#include "tst_oexformats.moc"
