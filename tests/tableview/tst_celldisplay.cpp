// What cells show beyond their stored values, without a window: values under their flags,
// created columns, code titles, the look of sector codes, the tips over cells and headings,
// and the steps of a long move to a record.

#include "testsupport.h"

#include "../refdata/dictfixture.h"
#include "refdata/ddnames.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "tableview/celldisplay.h"
#include "tableview/gotorec.h"
#include "tableview/headcols.h"

using namespace nelbo;
using namespace nelbo::test;

// Tests of the cell-display and go-to-record functions, run on globals that initTestCase fills by
// hand instead of from a disc, so each expected text below follows from those few entries.
class TestCellDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void flags_data();
    void flags();
    void convertFlagSkipsElementZero();
    void createdColumns_data();
    void createdColumns();
    void createdColumnsRefuseText();
    void stubTitles_data();
    void stubTitles();
    void sectorCodes();
    void tips_data();
    void tips();
    void gotoSteps_data();
    void gotoSteps();
};

void TestCellDisplay::initTestCase()
{
    // Every symbol slot is cleared first, so only the four slots set below can match a flag.
    SymbolCodes.fill(QString());
    SymbolTexts.fill(QString());
    // Slot 0 holds "b" with a text so that convertFlagSkipsElementZero can show slot 0 is never
    // matched: "b" must give an empty string, not "never read".
    SymbolCodes[0] = QStringLiteral("b");
    SymbolTexts[0] = QStringLiteral("never read");
    SymbolCodes[1] = QStringLiteral("a");
    SymbolTexts[1] = QStringLiteral("0 to 19 employees");
    // Slot 52 holds "m", so the "range flag m" row checks that the lookup reaches that far into
    // the table.
    SymbolCodes[52] = QStringLiteral("m");
    SymbolTexts[52] = QStringLiteral("100,000 employees or more");
    // Slot 20 holds a two-letter code, which the "a longer flag in a range" row expects to be
    // matched whole.
    SymbolCodes[20] = QStringLiteral("b2");
    SymbolTexts[20] = QStringLiteral("a long flag");
    // SymbolHash maps meanings to symbol keys; the tips rows expect "p" to give "10 to 19 percent
    // imputed" and "D" to give "Withheld" through it.
    SymbolHash = Lookup();
    SymbolHash.Add(QStringLiteral("10 to 19 percent imputed"), SymbolKey(QStringLiteral("p")));
    SymbolHash.Add(QStringLiteral("Withheld"), SymbolKey(QStringLiteral("D")));
    Naics2002Hash = Lookup();
    Naics2002Hash.Add(QStringLiteral("Wholesale trade"), QStringLiteral("42"));
    Naics2002Hash.Add(QStringLiteral("Merchant wholesalers"), QStringLiteral("423"));
    MatFuelHash = Lookup();
    MatFuelHash.Add(QStringLiteral("Electricity"), QStringLiteral("980004"));
    UnitHash = Lookup();
    UnitHash.Add(QStringLiteral("Short tons"), QStringLiteral("TON"));
    // These are the table names StubCodeTitle is asked about; the "an unknown area" row passes
    // "dd_georef" in lower case and still expects an area title.
    TblGEOREF = QStringLiteral("DD_GEOREF");
    TblNAICS2002 = QStringLiteral("DD_NAICS2002");
    TblMATFUEL = QStringLiteral("DD_MATFUEL");
    TblSYMBOLS = QStringLiteral("DD_SYMBOLS");
    TblUNITS = QStringLiteral("DD_UNITS");
    GeoRecs = GeoRecCols();
    // The record with GeoID "0" carries "No title", the text the "an unknown area" row expects for
    // a code with no record of its own.
    GeoRecClass none;
    none.GeoID = QStringLiteral("0");
    none.ID_Title1 = QStringLiteral("No title");
    GeoRecs.Add(none);
    GeoRecClass ny;
    ny.GeoID = QStringLiteral("04000US36");
    ny.ID_Title1 = QStringLiteral("New York");
    GeoRecs.Add(ny);
    // The head-column registry is emptied before ESTAB is added, so ESTAB is the only registered
    // column: its caption "Establishments" and descriptor "Number of establishments" are what the
    // heading tips expect, and "ESTAB_F" stays unregistered.
    ResetHeadColList();
    QString field = QStringLiteral("ESTAB");
    AddHeadCol(field, {}, QStringLiteral("D"), QStringLiteral("ESTAB_F"), QStringLiteral("Establishments"),
               QStringLiteral("Number of establishments"), 500, 0);
}

void TestCellDisplay::flags_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("shown");
    // A numeric value with a flag is rounded to a whole number and grouped by thousands before the
    // flag is appended: 1234.6 with "p" gives "1,235p".
    QTest::newRow("suffix p") << "1234.6" << "p" << "1,235p";
    // Blanks around the flag are dropped: " q " is appended as "q".
    QTest::newRow("suffix q with blanks") << "1234.6" << " q " << "1,235q";
    // With no flag, or only blanks, the value comes back as stored, without rounding or grouping.
    QTest::newRow("no flag") << "1234.6" << "" << "1234.6";
    QTest::newRow("blank flag") << "1234.6" << "   " << "1234.6";
    // An empty value with a suffix flag shows the flag alone.
    QTest::newRow("suffix on nothing") << "" << "p" << "p";
    QTest::newRow("nothing at all") << "" << "" << "";
    // A flag found in the symbol table replaces the value with the slot's text.
    QTest::newRow("range flag a") << "12" << "a" << "0 to 19 employees";
    QTest::newRow("range flag m") << "12" << "m" << "100,000 employees or more";
    // "b" sits only in slot 0, which is skipped, so the cell shows nothing.
    QTest::newRow("range flag b missing") << "12" << "b" << "";
    QTest::newRow("a longer flag in a range") << "12" << "b2" << "a long flag";
    // Flags absent from the table are shown as they are, in place of the value.
    QTest::newRow("d between the ranges") << "12" << "d" << "d";
    QTest::newRow("capital D") << "12" << "D" << "D";
    QTest::newRow("n past the ranges") << "12" << "n" << "n";
    QTest::newRow("(D)") << "12" << "(D)" << "(D)";
}

void TestCellDisplay::flags()
{
    QFETCH(QString, value);
    QFETCH(QString, flag);
    QFETCH(QString, shown);
    QCOMPARE(OverlayFlag(value, flag), shown);
}

void TestCellDisplay::convertFlagSkipsElementZero()
{
    QCOMPARE(ConvertFlag(QStringLiteral("b")), QString());
    // The match is exact, so "A" does not find the "a" in slot 1.
    QCOMPARE(ConvertFlag(QStringLiteral("A")), QString()); // exact, case-sensitive
    QCOMPARE(ConvertFlag(QStringLiteral("a")), QStringLiteral("0 to 19 employees"));
}

void TestCellDisplay::createdColumns_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("multiplier");
    QTest::addColumn<QString>("result");
    // The first value is combined with the second by the operator, and the result is multiplied: 1
    // / 4 = 0.25, times 100 gives "25".
    QTest::newRow("quarter as percent") << "1" << "4" << "/" << "100" << "25";
    // Division by zero gives "N" instead of an error.
    QTest::newRow("divided by zero") << "7" << "0" << "/" << "1" << "N";
    QTest::newRow("sum") << "1200" << "34" << "+" << "1" << "1234";
    // (10 - 34) times 10 gives -240.
    QTest::newRow("difference") << "10" << "34" << "-" << "10" << "-240";
    QTest::newRow("product") << "12" << "12" << "*" << "1000" << "144000";
    // Single precision: large whole numbers lose their last digits.
    QTest::newRow("single precision") << "123456789" << "0" << "+" << "1" << "123456792";
    // One third held in single precision and printed to 15 significant digits gives
    // 0.333333343267441, not a run of threes.
    QTest::newRow("thirds") << "1" << "3" << "/" << "1" << "0.333333343267441";
}

void TestCellDisplay::createdColumns()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, op);
    QFETCH(QString, multiplier);
    QFETCH(QString, result);
    QCOMPARE(NewColumn(a, b, op, multiplier), result);
}

void TestCellDisplay::createdColumnsRefuseText()
{
    // errorOf gives the number of the VbError the call raises: text such as "(D)" as an operand
    // raises 13, and a multiplier of 99999 raises 6.
    QCOMPARE(errorOf([] { NewColumn(QStringLiteral("(D)"), QStringLiteral("4"), QStringLiteral("/"), QStringLiteral("1")); }),
             13L);
    QCOMPARE(errorOf([] { NewColumn(QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("/"), QStringLiteral("99999")); }),
             6L);
}

void TestCellDisplay::stubTitles_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("an area") << "DD_GEOREF" << "04000US36" << "New York";
    // An unknown area falls back to the title of the GeoID "0" record, while an unknown industry,
    // below, shows its own code.
    QTest::newRow("an unknown area") << "dd_georef" << "04000US99" << "No title";
    QTest::newRow("an industry") << "DD_NAICS2002" << "42" << "Wholesale trade";
    QTest::newRow("an unknown industry") << "DD_NAICS2002" << "99" << "99";
    QTest::newRow("a material") << "DD_MATFUEL" << "980004" << "Electricity";
    QTest::newRow("a unit") << "DD_UNITS" << "TON" << "Short tons";
    QTest::newRow("a symbol by itself") << "DD_SYMBOLS" << "D" << "D";
    // A symbol looked up by the code "68" gives the meaning registered for "D", while "D" given as
    // it is comes back unchanged.
    QTest::newRow("a symbol by its code") << "DD_SYMBOLS" << "68" << "Withheld";
    // Tables other than the five set in initTestCase return the code untouched.
    QTest::newRow("any other table") << "DD_OTHER" << "42" << "42";
    QTest::newRow("nothing") << "DD_NAICS2002" << "" << "";
}

void TestCellDisplay::stubTitles()
{
    QFETCH(QString, table);
    QFETCH(QString, code);
    QFETCH(QString, shown);
    QCOMPARE(StubCodeTitle(table, code, false), shown);
}

void TestCellDisplay::sectorCodes()
{
    // Two-digit sectors and hyphenated ranges of sectors count as sector level; a three-digit
    // code, a single digit and an empty string do not.
    for (const char* code : {"31-33", "42", "44-45"})
        QVERIFY2(IsSectorLevelCode(QLatin1String(code)), code);
    for (const char* code : {"423", "4", ""})
        QVERIFY2(!IsSectorLevelCode(QLatin1String(code)), code);
}

void TestCellDisplay::tips_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("tip");
    // A plain figure in a value column gets no tip; a flag on it, or a flag alone, gets the flag's
    // meaning from SymbolHash.
    QTest::newRow("a figure") << "Establishments" << "#,##0" << "" << 5 << 2 << "1,234" << 1 << "";
    QTest::newRow("a figure with a flag") << "Establishments" << "#,##0" << "" << 5 << 2 << "1,234p" << 1
                                          << "10 to 19 percent imputed";
    QTest::newRow("a lone flag") << "Establishments" << "#,##0" << "" << 5 << 2 << "p" << 1
                                 << "10 to 19 percent imputed";
    QTest::newRow("a lone D") << "Establishments" << "#,##0" << "" << 5 << 2 << "D" << 1 << "Withheld";
    // A symbol with no meaning in SymbolHash is shown as its own tip.
    QTest::newRow("a symbol without meaning") << "Establishments" << "#,##0" << "" << 5 << 2 << "Q" << 1 << "Q";
    QTest::newRow("an industry code") << "NAICS code" << "" << "NAICS2002" << 3 << 0 << "423" << 1
                                      << "Merchant wholesalers";
    QTest::newRow("an unknown industry code") << "NAICS code" << "" << "NAICS2002" << 3 << 0 << "999" << 1 << "999";
    // Another numeric column gives an empty tip, while a text cell repeats its text.
    QTest::newRow("a number of another column") << "Year" << "" << "YEAR" << 3 << 0 << "2002" << 1 << "";
    QTest::newRow("text") << "Meaning of NAICS code" << "" << "NAICS2002" << 4 << 0 << "Wholesale trade" << 1
                          << "Wholesale trade";
    // Row -1 stands for a heading: a "Meaning of" stub heading and a value caption with blanks and
    // a different case both lead to the registered ESTAB descriptor.
    QTest::newRow("a stub heading") << "Meaning of Establishments" << "" << "ESTAB" << 4 << -1
                                    << "Meaning of Establishments" << 1 << "Number of establishments";
    QTest::newRow("a value heading") << " establishments " << "#,##0" << "" << 4 << -1 << "Establishments" << 1
                                     << "Number of establishments";
    QTest::newRow("an unregistered heading") << "Flag" << "" << "ESTAB_F" << 4 << -1 << "Flag" << 1 << "Flag";
    // With tips off (flag 0), or in a column past 350, the proposed text is returned unchanged.
    QTest::newRow("tips off") << "Establishments" << "#,##0" << "" << 5 << 2 << "1,234" << 0 << "1,234";
    QTest::newRow("past column 350") << "Establishments" << "#,##0" << "" << 351 << 2 << "1,234" << 1 << "1,234";
}

void TestCellDisplay::tips()
{
    QFETCH(QString, caption);
    QFETCH(QString, format);
    QFETCH(QString, field);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, proposed);
    QFETCH(int, flag);
    QFETCH(QString, tip);
    QCOMPARE(CellTipText({caption, format, field}, col, row, proposed, static_cast<short>(flag), false), tip);
}

void TestCellDisplay::gotoSteps_data()
{
    QTest::addColumn<qint64>("counter");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<int>("steps");
    // A target up to 500 records away takes no steps; at 501 away there are 4 steps, at 4999 away
    // there are 48, and moving backwards takes none.
    QTest::newRow("near") << qint64(2) << qint64(40) << 0;
    QTest::newRow("exactly 500 away") << qint64(2) << qint64(502) << 0;
    QTest::newRow("501 away") << qint64(2) << qint64(503) << 4;
    QTest::newRow("far") << qint64(1) << qint64(5000) << 48;
    QTest::newRow("far backwards") << qint64(5000) << qint64(2) << 0;
}

void TestCellDisplay::gotoSteps()
{
    QFETCH(qint64, counter);
    QFETCH(qint64, target);
    QFETCH(int, steps);
    QCOMPARE(GotoRecSteps(counter, target), steps);
    // These two checks use no fetched data, so they repeat on every row; in both cases the smaller
    // of the two arguments is returned.
    QCOMPARE(GotoRecTarget(9000, 7944), qint64(7944));
    QCOMPARE(GotoRecTarget(2, 7944), qint64(2));
}

NELBO_TEST_MAIN(TestCellDisplay)
#include "tst_celldisplay.moc"
