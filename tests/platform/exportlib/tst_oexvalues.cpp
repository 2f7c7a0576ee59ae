// How the export library writes numbers and names DBF fields.
#include "platform/exportlib/dbffieldnames.h"
#include "platform/exportlib/numbertext.h"
#include "testsupport.h"

#include <charconv>
#include <cmath>
#include <string_view>

using namespace nelbo::oex;

// Each private slot runs as a QtTest test function; fieldNames_data supplies the rows, and
// fieldNames runs once for each of them.
class tst_oexvalues : public QObject {
    Q_OBJECT
private slots:
    void fixedShapes();
    void fixedForms();
    void fieldNames_data();
    void fieldNames();
};

void tst_oexvalues::fixedShapes()
{
    // Written in fixed form, 1e15 is a 1 followed by fifteen zeros: sixteen digits and no
    // fractional part, so integerChars counts every digit.
    QCOMPARE(fixedShape(1e15).integerChars, 16);
    QCOMPARE(fixedShape(1e15).decimals, 0);
    // The minus sign counts among the integer characters: -0.25 gives "-0" before the point, which
    // is two characters, then two decimals.
    QCOMPARE(fixedShape(-0.25).integerChars, 2);
    QCOMPARE(fixedShape(-0.25).decimals, 2);
    QCOMPARE(fixedShape(0.1).decimals, 1); // the shortest form, not the binary expansion
    // 99999999.99 keeps its two decimals from the shortest text that reads back to the same
    // double, although that double is not exactly this value.
    QCOMPARE(fixedShape(99999999.99).decimals, 2);
}

// Whole numbers take a shorter way to the same fixed-point forms as any number.
void tst_oexvalues::fixedForms()
{
    // The list covers both signed zeros, whole numbers just below and at 1e15 with both signs,
    // fractions that need one and three decimals, and a value far beyond the whole range. Each one
    // is checked against std::to_chars.
    for (const double number : {0.0, -0.0, 7.0, -12.0, 999999999999999.0, 1e15, -1e15, 2.5, -0.125, 1e300}) {
        char general[FixedChars];
        // With fixed format and no precision, to_chars gives the shortest text that reads back to
        // the same double. Its end pointer minus the start is the length.
        const std::string_view shortest(general, size_t(std::to_chars(general, general + FixedChars, number,
                                                                      std::chars_format::fixed).ptr - general));
        const size_t point = shortest.find('.');
        const FixedShape shape = fixedShape(number);
        // When there is no point, the whole text is integer characters. For example, -12.0 gives
        // "-12": integerChars 3, decimals 0.
        QCOMPARE(shape.integerChars, int(point == std::string_view::npos ? shortest.size() : point));
        QCOMPARE(shape.decimals, int(point == std::string_view::npos ? 0 : shortest.size() - point - 1));
        // The longest case is 1e300 at 15 decimals: 301 integer digits, a point and 15 decimals,
        // and both buffers must hold all of them.
        for (const int decimals : {0, 2, 15}) {
            char written[FixedChars];
            const char* end = std::to_chars(general, general + FixedChars, number, std::chars_format::fixed, decimals).ptr;
            // writeFixed returns the end of what it wrote, so end minus start gives the length
            // that is compared byte for byte.
            QCOMPARE(QByteArray(written, writeFixed(number, decimals, written) - written),
                     QByteArray(general, end - general));
        }
    }
}

void tst_oexvalues::fieldNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("kept") << QStringList{"GEO_ID", "ESTAB"} << QStringList{"GEO_ID", "ESTAB"};
    QTest::newRow("upper case") << QStringList{"estab"} << QStringList{"ESTAB"};
    // Names are cut to ten characters, the dBase field-name limit.
    QTest::newRow("cut to 10") << QStringList{"NAICS2002_TTL"} << QStringList{"NAICS2002_"};
    QTest::newRow("accents dropped") << QStringList{QStringLiteral("Año")} << QStringList{"ANO"};
    // Each character other than a letter, digit or underscore becomes an underscore before the
    // cut: "PCT__OF_TOTAL" is cut to its first ten characters.
    QTest::newRow("other characters") << QStringList{"Pct. of total"} << QStringList{"PCT__OF_TO"};
    // A name that does not start with a letter gets an F in front, and the cut to ten comes after
    // that: "F2002_VALUE" becomes "F2002_VALU".
    QTest::newRow("leading digit") << QStringList{"2002 value"} << QStringList{"F2002_VALU"};
    QTest::newRow("leading underscore") << QStringList{"_X"} << QStringList{"F_X"};
    QTest::newRow("empty") << QStringList{""} << QStringList{"F"};
    // A clash takes an _n ending that replaces the tail, so the name stays within ten characters.
    // The third name clashes with the first and takes _2, because _1 went to the second.
    QTest::newRow("same after cutting") << QStringList{"ESTABLISHMENTS_2002", "ESTABLISHMENTS_1997", "ESTABLISHM"}
                                        << QStringList{"ESTABLISHM", "ESTABLIS_1", "ESTABLIS_2"};
    // Clashes are found after upper-casing, so names that differ only in case collide.
    QTest::newRow("same but for case") << QStringList{"Geo", "GEO"} << QStringList{"GEO", "GEO_1"};
    // An ending that a later name already holds is skipped, so the repeated AB takes _2.
    QTest::newRow("ending already taken") << QStringList{"AB", "AB_1", "AB"} << QStringList{"AB", "AB_1", "AB_2"};
    QStringList eleven;
    for (int i = 0; i < 11; ++i)
        eleven << "ABCDEFGHIJKL";
    // The tenth duplicate needs _10, so one more character is cut: "ABCDEFG" plus "_10".
    QTest::newRow("two-digit ending") << eleven
                                      << QStringList{"ABCDEFGHIJ", "ABCDEFGH_1", "ABCDEFGH_2", "ABCDEFGH_3",
                                                     "ABCDEFGH_4", "ABCDEFGH_5", "ABCDEFGH_6", "ABCDEFGH_7",
                                                     "ABCDEFGH_8", "ABCDEFGH_9", "ABCDEFG_10"};
}

void tst_oexvalues::fieldNames()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, fields);
    // The whole list goes in at once, because each name's ending depends on the names before it.
    QCOMPARE(DbfFieldNames(names), fields);
}

NELBO_TEST_MAIN(tst_oexvalues)
#include "tst_oexvalues.moc"
