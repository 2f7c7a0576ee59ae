// The compare window's rules that need no window: the where-part of its query, the number
// formats and kinds of its columns, stub texts and tips.

#include "testsupport.h"

#include "compare/comparecells.h"
#include "compare/comparefields.h"
#include "refdata/ddnames.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"

#include <utility>

using namespace nelbo;

// Qt Test runs these private slots in declaration order, with initTestCase once before all of
// them. The lookups it fills are globals, so caption swaps them out and puts them back, and
// stubText adds a record to GeoRecs.
class TestCompareRules : public QObject {
    Q_OBJECT

private slots:
    // Each global lookup is reset before its entries are added, so whatever it held before cannot
    // reach the functions under test. Add takes the text first and the code second, as the
    // stubText rows show: DD_UNITS with ST gives "short tons".
    void initTestCase()
    {
        SetDDNames(QString());
        SymbolHash = Lookup();
        // Each flag letter gets the text "meaning of " plus the letter. cellTip relies on this:
        // "1,234p" gives "meaning of p" and "D" gives "meaning of D".
        for (const char* symbol : {"p", "D", "X"})
            SymbolHash.Add(QStringLiteral("meaning of ") + QLatin1String(symbol), SymbolKey(QLatin1String(symbol)));
        Naics2002Hash = Lookup();
        Naics2002Hash.Add(QStringLiteral("Wholesale trade"), QStringLiteral("42"));
        UnitHash = Lookup();
        UnitHash.Add(QStringLiteral("short tons"), QStringLiteral("ST"));
        FootnoteHash = Lookup();
        FootnoteHash.Add(QStringLiteral("Excludes resales."), QStringLiteral("12"));
        // The area table starts with Georgia as its only record. stubText tests that count before
        // adding its fallback record.
        GeoRecs = GeoRecCols();
        GeoRecClass area;
        area.GeoID = QStringLiteral("04000US13");
        area.ID_Title1 = QStringLiteral("Georgia");
        GeoRecs.Add(area);
    }

    void wherePart_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("where");
        // The result runs from the "where" to the end of the query, so every condition after it is
        // kept.
        QTest::newRow("request") << "select * from [TL0242A1] where NAICS2002 = '42' and geotype = '02'"
                                 << "where NAICS2002 = '42' and geotype = '02'";
        // 'somewhere' also contains the word, but the earlier " where A" is the one that counts.
        QTest::newRow("first where") << "Select * from T where A = 'somewhere' and geotype = '01'"
                                     << "where A = 'somewhere' and geotype = '01'";
        // An upper-case WHERE is not found, so the match depends on case, and a query without a
        // where-part gives an empty string.
        QTest::newRow("lower case only") << "SELECT * FROM T WHERE A = '1'" << "";
        QTest::newRow("none") << "select * from T" << "";
    }
    void wherePart()
    {
        QFETCH(QString, sql);
        QFETCH(QString, where);
        QCOMPARE(WherePartOf(sql), where);
    }

    // The caption words the rows compared as the table window lists its filters, not as SQL.
    void caption_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("geotype");
        QTest::addColumn<QString>("caption");
        // 42 and 02 are replaced by the titles that caption installs, and the two parts are joined
        // by ", ".
        QTest::newRow("titled") << "42" << "02" << "Compare View: 42 Wholesale trade, States";
        // The codes are trimmed before lookup, so blanks give the same caption as the "titled"
        // row.
        QTest::newRow("blanks around the codes") << " 42 " << "02 " << "Compare View: 42 Wholesale trade, States";
        // Codes with no title appear as they are.
        QTest::newRow("without titles") << "99" << "77" << "Compare View: 99, 77";
    }
    void caption()
    {
        QFETCH(QString, code);
        QFETCH(QString, geotype);
        // std::exchange empties both globals and keeps their old contents. The known titles are
        // then installed only for this call.
        const Lookup naics = std::exchange(Naics2002Hash, Lookup());
        const Lookup levels = std::exchange(GeoTypeHash, Lookup());
        Naics2002Hash.Add(QStringLiteral("Wholesale trade"), QStringLiteral("42"));
        GeoTypeHash.Add(QStringLiteral("States"), QStringLiteral("02"));
        const QString caption = CompareCaptionOf(code, geotype);
        // The globals are restored before QTEST, because a failing QTEST returns from the slot and
        // would otherwise leave the test lookups in place.
        Naics2002Hash = naics;
        GeoTypeHash = levels;
        QTEST(caption, "caption");
    }

    void valueFormat_data()
    {
        QTest::addColumn<QString>("decimals");
        QTest::addColumn<QString>("format");
        // The format gets one zero after the point for each decimal: 2 gives "#,##0.00".
        QTest::newRow("0") << "0" << "#,##0";
        QTest::newRow("1") << "1" << "#,##0.0";
        QTest::newRow("2") << "2" << "#,##0.00";
        QTest::newRow("9") << "9" << "#,##0.000000000";
        QTest::newRow("10") << "10" << "#,##0.0000000000";
        // The count is capped at ten, so 11 gives the same format as 10.
        QTest::newRow("11") << "11" << "#,##0.0000000000";
        // A negative count, an empty string or text that is not a number all fall back to ten
        // decimals.
        QTest::newRow("-1") << "-1" << "#,##0.0000000000";
        QTest::newRow("empty") << "" << "#,##0.0000000000";
        QTest::newRow("not a number") << "x" << "#,##0.0000000000";
    }
    void valueFormat()
    {
        QFETCH(QString, decimals);
        QFETCH(QString, format);
        QCOMPARE(CompareValueFormat(decimals), format);
    }

    void columnKinds()
    {
        // 4-byte integers, singles and doubles are values; 2-byte integers and bytes are not.
        QCOMPARE(QList<bool>({IsCompareValueType(2), IsCompareValueType(3), IsCompareValueType(4),
                              IsCompareValueType(5), IsCompareValueType(17), IsCompareValueType(202)}),
                 QList<bool>({false, true, true, true, false, false}));
        // Matching is case-insensitive, since naics2002 in lower case passes. NAICS2003 shows that
        // only listed names count.
        QVERIFY(IsCompareStyledField(QStringLiteral("naics2002")));
        QVERIFY(IsCompareStyledField(QStringLiteral("MATFUEL")));
        QVERIFY(!IsCompareStyledField(QStringLiteral("NAICS2003")));
        QVERIFY(IsCompareValueListTable(QStringLiteral("dd_validval")));
        // Names must match in full: DD_NAICS1997BDG passes while DD_NAICS1997 fails. An empty name
        // is never a value-list table.
        QVERIFY(IsCompareValueListTable(QStringLiteral("DD_NAICS1997BDG")));
        QVERIFY(IsCompareValueListTable(QStringLiteral("DD_ZIPREF")));
        QVERIFY(!IsCompareValueListTable(QStringLiteral("DD_NAICS2003")));
        QVERIFY(!IsCompareValueListTable(QStringLiteral("DD_NAICS1997")));
        QVERIFY(!IsCompareValueListTable(QString()));
    }

    void plannedColumns_data()
    {
        QTest::addColumn<int>("adoType");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("stub");
        QTest::addColumn<bool>("format");
        QTest::addColumn<QString>("dataCaption");
        QTest::addColumn<bool>("dataVisible");
        QTest::addColumn<bool>("valueColumn");
        QTest::addColumn<bool>("stubColumn");
        // In the value-kind rows the data caption becomes "Salesish" and the raw data column stays
        // hidden, whether showCol is false or true.
        QTest::newRow("double, not shown") << 5 << false << false << true << "Salesish" << false << true << false;
        QTest::newRow("integer, shown") << 3 << true << false << true << "Salesish" << false << true << false;
        // The non-value row keeps the plain caption, and its data column is visible because
        // showCol is set.
        QTest::newRow("byte") << 17 << true << false << true << "Sales" << true << false << false;
        // A stub request with format on gives a stub column and hides the data column.
        QTest::newRow("hidden text") << 202 << false << true << true << "Sales" << false << false << true;
        // With format off the stub request is ignored, and visibility follows showCol alone.
        QTest::newRow("stub, format off") << 202 << true << true << false << "Sales" << true << false << false;
    }
    void plannedColumns()
    {
        QFETCH(int, adoType);
        QFETCH(bool, shown);
        QFETCH(bool, stub);
        QFETCH(bool, format);
        FieldDescription field;
        field.fieldName = QStringLiteral("RCPTOT");
        field.caption = QStringLiteral("Sales");
        // With decimals "2", a value column must get "#,##0.00", the same rule valueFormat checks.
        // Any other column gets no format.
        field.decimals = QStringLiteral("2");
        field.showCol = shown;
        field.showStub = stub;
        field.stubTable = QStringLiteral("DD_VALIDVAL");
        const CompareFieldColumns c = PlanCompareColumns(field, adoType, format);
        QTEST(c.dataCaption, "dataCaption");
        QTEST(c.dataVisible, "dataVisible");
        QTEST(c.valueColumn, "valueColumn");
        QTEST(c.stubColumn, "stubColumn");
        QCOMPARE(c.valueFormat, c.valueColumn ? QStringLiteral("#,##0.00") : QString());
        // DD_VALIDVAL is a value-list table, so any stub column planned here must also be marked
        // as a value list.
        QCOMPARE(c.stubValueList, c.stubColumn);
    }

    void stubText_data()
    {
        QTest::addColumn<QString>("stub");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("area") << "DD_GEOREF" << "04000US13" << "Georgia";
        // An unlisted area gets the title of the "0" record.
        QTest::newRow("unknown area") << "DD_GEOREF" << "04000US99" << "No title";
        QTest::newRow("NAICS 2002") << "dd_naics2002" << "42" << "Wholesale trade";
        // A NAICS 2002 code with no title comes back unchanged. The lower-case dd_naics2002 row
        // shows the table name matches regardless of case.
        QTest::newRow("NAICS 2002, missing") << "DD_NAICS2002" << "99" << "99";
        QTest::newRow("units") << "DD_UNITS" << "ST" << "short tons";
        // Footnote and NAICS 2003 stubs, and an empty stub name, return the code unchanged.
        QTest::newRow("footnotes stay") << "DD_FOOTNOTES" << "12" << "12";
        QTest::newRow("NAICS 2003 stays") << "DD_NAICS2003" << "42" << "42";
        QTest::newRow("no stub") << "" << "42" << "42";
    }
    void stubText()
    {
        QFETCH(QString, stub);
        QFETCH(QString, code);
        // The record "0" stands for every area the records lack.
        if (GeoRecs.Count() == 1) {
            GeoRecClass none;
            none.GeoID = QStringLiteral("0");
            none.ID_Title1 = QStringLiteral("No title");
            GeoRecs.Add(none);
        }
        QTEST(CompareStubText(stub, code), "text");
    }

    void cellTip_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("heading");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<double>("width");
        // The descriptor answers only the key SALES. This row reaches it even though its texts are
        // padded and in mixed case, and the tip becomes the long name.
        QTest::newRow("heading of a value column") << " Sales " << "#,##0" << true << "Sales" << "Sales of merchants" << 0.0;
        // The "FormatText Event" format and a heading with no descriptor both get the caption
        // itself as their tip.
        QTest::newRow("heading of a stub column")
            << "Meaning of Sales" << "FormatText Event" << true << "Meaning of Sales" << "Meaning of Sales" << 0.0;
        QTest::newRow("heading without descriptor") << "Other" << "" << true << "Other" << "Other" << 0.0;
        // A plain formatted number gets no tip.
        QTest::newRow("plain value") << "Sales" << "#,##0" << false << "1,234" << "" << 0.0;
        QTest::newRow("value with suffix flag") << "Sales" << "#,##0" << false << "1,234p" << "meaning of p" << 0.0;
        QTest::newRow("lone flag") << "Sales" << "#,##0" << false << "D" << "meaning of D" << 0.0;
        // A flag with no meaning in SymbolHash becomes its own tip.
        QTest::newRow("flag without meaning") << "Sales" << "#,##0" << false << "Q" << "Q" << 0.0;
        // A numeric code in a text column gets no tip.
        QTest::newRow("numeric code") << "NAICS code" << "" << false << "423" << "" << 0.0;
        QTest::newRow("short text") << "Area" << "" << false << "Georgia" << "Georgia" << 0.0;
        // Only text longer than 50 characters sets a wrap width, 4000 here. The 50-character row
        // leaves it at 0.
        QTest::newRow("long text wraps")
            << "Area" << "" << false << QString(51, QLatin1Char('x')) << QString(51, QLatin1Char('x')) << 4000.0;
        QTest::newRow("50 characters") << "Area" << "" << false << QString(50, QLatin1Char('x'))
                                       << QString(50, QLatin1Char('x')) << 0.0;
    }
    void cellTip()
    {
        QFETCH(QString, caption);
        QFETCH(QString, format);
        QFETCH(bool, heading);
        QFETCH(QString, proposed);
        auto sales = std::make_shared<HeadCols>();
        sales->HeadName120 = QStringLiteral("Sales of merchants");
        const DescriptorLookup describe = [&sales](const QString& key) {
            return key == QLatin1String("SALES") ? sales : HeadColPtr();
        };
        // Starting at -1 proves that CompareCellTip writes the width itself, because every row
        // expects at least 0.
        double width = -1;
        QTEST(CompareCellTip(caption, format, heading, proposed, describe, width), "tip");
        QTEST(width, "width");
    }
};

NELBO_TEST_MAIN(TestCompareRules)
#include "tst_comparerules.moc"
