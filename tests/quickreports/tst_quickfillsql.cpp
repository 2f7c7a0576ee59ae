// The quick reports' procedures that touch no window: the exact source queries of the
// fillers, a value's printed form, the footnote rule, the topic table and its texts, and
// the report names the binding knows.

#include "testsupport.h"

#include "platform/win/vberror.h"
#include "quickreports/quickfillsql.h"
#include "quickreports/quicktopics.h"
#include "quickreports/reportbinding.h"
#include "refdata/empsizes.h"

#include <QLocale>

using namespace nelbo;

namespace {

// Runs the action and returns the number of the VbError it throws, or 0 when it returns normally;
// an exception of any other type passes on to the test framework.
long errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

// The expected census geography select, ending in "where " so each row of geographyQuery_data
// appends the area, tax and depth clauses. QCOMPARE checks the text character for character, so
// the double blanks must stay exactly as written.
const QString CensusSelect = QStringLiteral(
    "Select NAICS2002, OPTAX, ESTAB as fldData1, RCPTOT as fldData2, PAYANT as fldData3,  EMP as fldData4, estab_f as "
    "flgData1,  RCPTOT_F as flgData2, PAYANT_F as flgData3, EMP_F as flgData4 from TL0200A1 where ");
// The owners' counterpart of CensusSelect: a RACE_GROUP column and five value and flag pairs
// instead of four, read from the GR table.
const QString OwnersSelect = QStringLiteral(
    "Select NAICS2002, OPTAX, RACE_GROUP, FIRMS as fldData1, RCPTOT as fldData2, FIRMSE as fldData3, RCPTOTE as "
    "fldData4, EMP as fldData5, FIRMS_F as flgData1, RCPTOT_F as flgData2, FIRMSE_F as flgData3, RCPTOTE_F as "
    "flgData4, EMP_F as flgData5 from GR0200A1 where ");
// Builds the expected select of the manufacturing and mining reports, with key as its third
// column. It ends in "where" with no blank, so each condition in productQuery_data starts with
// one. The mixed FldData2 and FlgData2 capitals are kept because the comparison is exact.
const QString ManMinSelect(const QString& key)
{
    return QStringLiteral("Select GEO_ID, OPTAX, ") + key +
           QStringLiteral(", UNITS, COMPLRG as fldData1, COMPLRG_F as flgData1, PRODQSHP as FldData2, PRODQSHP_F as "
                          "FlgData2, PRODVAL as fldData3, PRODVAL_F as flgData3 from TL0200SL1 where");
}
// The select of the product-line reports: two value and flag pairs, and list names the column the
// rows are grouped on, pscode or naics2002.
const QString LinesSelect(const QString& list)
{
    return QStringLiteral("Select GEO_ID, OPTAX, ") + list +
           QStringLiteral(", ESTAB as fldData1, ESTAB_F as flgData1, RCPTOT as fldData2, RCPTOT_F as flgData2 from "
                          "TL0200SL1 where");
}

} // namespace

// Each data-driven slot pairs a _data function that builds the rows with the check that fetches
// them. The cleanData texts depend on the locale and the size table that initTestCase sets up, so
// it must run first.
class TestQuickFillSql : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected texts in cleanData use commas as group separators, such as "1,234,567".
        // Fixing the default locale keeps them from depending on the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Loaded once for the whole case; the cleanData rows that turn a size letter into a range,
        // such as "c" to "100-249", expect this table to be present.
        LoadEmpSizes();
    }

    // ---- Geography: the depth of each table; the census' deepest table goes to six digits.
    void geographyQuery_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("sql");
        // The area clause expected right after the select for the id that geographyQuery passes.
        const QString area = QStringLiteral("Geo_ID = '04000US19' and ");
        // Only the census rows carry this tax filter; the owners rows go straight from the area to
        // the industry clause.
        const QString tax = QStringLiteral("OPTAX in ('00','99', 'A') and ");
        // Closes the depth test: a code counts if it is at most N characters long or has a hyphen
        // in third place, as in the range "48-49". The rows are ordered by code.
        const QString census = QStringLiteral(" Or mid$(NAICS2002, 3, 1) = '-') Order By NAICS2002");
        // Tables 0 to 2 give depths 2, 3 and 4, but table 3 jumps to 6 and skips 5. For example,
        // table 1 expects "len(NAICS2002) <= 3".
        QTest::newRow("census table 1") << "TL" << 0 << CensusSelect + area + tax + "(len(NAICS2002) <= 2" + census;
        QTest::newRow("census table 2") << "TL" << 1 << CensusSelect + area + tax + "(len(NAICS2002) <= 3" + census;
        QTest::newRow("census table 3") << "TL" << 2 << CensusSelect + area + tax + "(len(NAICS2002) <= 4" + census;
        QTest::newRow("census table 4: six digits") << "TL" << 3 << CensusSelect + area + tax + "(len(NAICS2002) <= 6" + census;
        // Owners table 0 tests for one code by equality instead of depth, and every owners query
        // sorts by RACE_GROUP before the code.
        QTest::newRow("owners table 1: all industries, no tax filter")
            << "GR" << 0 << OwnersSelect + area + "NAICS2002 = '00' Order By RACE_GROUP, NAICS2002";
        QTest::newRow("owners table 2") << "GR" << 1
                                        << OwnersSelect + area +
                                               "(len(NAICS2002) <= 2 Or mid$(NAICS2002, 3, 1) = '-') Order By RACE_GROUP, NAICS2002";
        QTest::newRow("owners table 3") << "GR" << 2
                                        << OwnersSelect + area +
                                               "(len(NAICS2002) <= 3 Or mid$(NAICS2002, 3, 1) = '-') Order By RACE_GROUP, NAICS2002";
    }
    void geographyQuery()
    {
        QFETCH(QString, prefix);
        QFETCH(int, table);
        QFETCH(QString, sql);
        // Every row passes the same area id, so only the prefix and the table index vary between
        // rows.
        QCOMPARE(GeoRptSQL(prefix, QStringLiteral("04000US19"), table), sql);
    }

    void geographyQueryRejectsOtherTables()
    {
        // Owners accept tables 0 to 2 and the census accepts 0 to 3. One past either end, and a
        // negative index, must raise VbError 5 instead of returning a query.
        QCOMPARE(errorOf([] { GeoRptSQL(QStringLiteral("GR"), QStringLiteral("01000US"), 3); }), 5L);
        QCOMPARE(errorOf([] { GeoRptSQL(QStringLiteral("TL"), QStringLiteral("01000US"), 4); }), 5L);
        QCOMPARE(errorOf([] { GeoRptSQL(QStringLiteral("TL"), QStringLiteral("01000US"), -1); }), 5L);
    }

    // ---- Industry: the census and the business owners, the code quoted safely.
    void industryQuery_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sql");
        // The census industry query selects the rows of GEOTYPE '01' or '02' for one code, keeps
        // the tax filter, and sorts by GEO_ID.
        QTest::newRow("census")
            << "TL" << "481"
            << "select GEO_ID, OPTAX, ESTAB as fldData1, estab_f as flgData1, EMP as fldData2,EMP_F as flgData2, PAYANT "
               "as fldData3, PAYANT_F as flgData3, RCPTOT as fldData4, RCPTOT_F as flgData4 from TL0200a1 where "
               "(GEOTYPE in ('01','02')) and NAICS2002 = '481' and OPTAX in ('00','99', 'A') Order By GEO_ID";
        // The owners query adds ST < '60' and sorts by RACE_GROUP before GEO_ID. The range code is
        // quoted as it is, hyphen included.
        QTest::newRow("business owners")
            << "GR" << "48-49"
            << "select GEO_ID, OPTAX, RACE_GROUP, FIRMS as fldData1, RCPTOT as fldData2, FIRMSE as fldData3, RCPTOTE "
               "as fldData4, EMP as fldData5, FIRMS_F as flgData1, RCPTOT_F as flgData2, FIRMSE_F as flgData3, "
               "RCPTOTE_F as flgData4, EMP_F as flgData5 from GR0200a1 where (GEOTYPE in ('01','02')) and NAICS2002 = "
               "'48-49' and ST < '60' and OPTAX in ('00','99', 'A') Order By RACE_GROUP, GEO_ID";
        // A single quote in the code is doubled, so "4'1" becomes '4''1' and cannot end the string
        // literal early.
        QTest::newRow("a quote in the code is doubled")
            << "TL" << "4'1"
            << "select GEO_ID, OPTAX, ESTAB as fldData1, estab_f as flgData1, EMP as fldData2,EMP_F as flgData2, PAYANT "
               "as fldData3, PAYANT_F as flgData3, RCPTOT as fldData4, RCPTOT_F as flgData4 from TL0200a1 where "
               "(GEOTYPE in ('01','02')) and NAICS2002 = '4''1' and OPTAX in ('00','99', 'A') Order By GEO_ID";
    }
    void industryQuery()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, code);
        QFETCH(QString, sql);
        QCOMPARE(IndRptSQL(prefix, code), sql);
    }

    void industryCodeOfCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        // IndustryCodeOfCaption keeps the text up to the first blank; when there is no blank, the
        // whole caption is the code.
        QTest::newRow("code and title") << "481 Air transportation" << "481";
        QTest::newRow("range") << "48-49 Transportation and warehousing" << "48-49";
        QTest::newRow("no blank") << "4811" << "4811";
    }
    void industryCodeOfCaption()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QCOMPARE(IndustryCodeOfCaption(caption), code);
    }

    // ---- Products: each report's query by the side the node stands for.
    void productQuery_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("prodByInd");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("values");
        // Two query tails: one for nation rows only, and one for nation and state rows. The second
        // carries the same ST < '60' limit as the owners industry query.
        const QString nation = QStringLiteral(" and geotype = '01' and OPTAX in ('00','99', 'A')");
        const QString states = QStringLiteral(" and geotype in ('01','02') and ST < '60' and OPTAX in ('00','99', 'A')");
        // The last column is ProdRptValueColumns' count: 3 here, 1 for ManMin2Rpt, and 2 for the
        // line reports. ManMin2Rpt counts one value column even though its select names three.
        QTest::newRow("ManMinRpt: every product of the line")
            << "ManMinRpt" << false << ManMinSelect("pscode") + " pscode like '2111%'" + nation << 3;
        // ManMinRpt matches every pscode that begins with the code ('2111%'). ManMin2Rpt keeps the
        // code itself plus the codes exactly one character longer ('2111_').
        QTest::newRow("ManMin2Rpt: the line and one character longer")
            << "ManMin2Rpt" << false << ManMinSelect("pscode") + " (pscode like '2111_' or pscode = '2111')" + states << 1;
        QTest::newRow("ProdIndRpt: an industry's product lines")
            << "ProdIndRpt" << true << LinesSelect("pscode") + " naics2002 = '2111'" + nation + " order by pscode, GEO_ID" << 2;
        // In the two-table variants "order by" follows the state tail's closing parenthesis with
        // no blank; the exact comparison holds it to that.
        QTest::newRow("ProdInd2Rpt: no blank before order by")
            << "ProdInd2Rpt" << true << LinesSelect("pscode") + " naics2002 = '2111'" + states + "order by pscode, GEO_ID" << 2;
        QTest::newRow("IndProdRpt: a product line's industries")
            << "IndProdRpt" << false << LinesSelect("naics2002") + " pscode = '2111'" + nation + " order by naics2002, GEO_ID" << 2;
        // Report names match without regard to case, so "INDPROD2RPT" yields the IndProd2Rpt
        // query.
        QTest::newRow("IndProd2Rpt, name in capitals")
            << "INDPROD2RPT" << false << LinesSelect("naics2002") + " pscode = '2111'" + states + "order by naics2002, GEO_ID" << 2;
    }
    void productQuery()
    {
        QFETCH(QString, report);
        QFETCH(bool, prodByInd);
        QFETCH(QString, sql);
        QFETCH(int, values);
        // Every row uses the same code, "2111". The prodByInd flag is true only for the ProdInd
        // reports.
        QCOMPARE(ProdRptSQL(report, prodByInd, QStringLiteral("2111")), sql);
        QCOMPARE(ProdRptValueColumns(report), values);
    }

    void productQueryRejectsOtherReports()
    {
        // A report outside the product family, such as GeoRpt, raises VbError 5 instead of
        // returning a query.
        QCOMPARE(errorOf([] { ProdRptSQL(QStringLiteral("GeoRpt"), true, QStringLiteral("21")); }), 5L);
    }

    // ---- A value's printed form.
    void cleanData_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("empFlag");
        QTest::addColumn<QString>("text");
        // Whole numbers print with group separators and no decimals.
        QTest::newRow("no flag") << QVariant(1234567) << "" << false << "1,234,567";
        // A flag of one blank counts as no flag, and empFlag changes nothing when no size letter
        // is given.
        QTest::newRow("one blank") << QVariant(1234.0) << " " << true << "1,234";
        QTest::newRow("zero") << QVariant(0) << "" << false << "0";
        // Fractions print as whole numbers: 2.5 prints as "3".
        QTest::newRow("fraction rounds") << QVariant(2.5) << "" << false << "3";
        QTest::newRow("negative") << QVariant(-4321) << "" << false << "-4,321";
        // A lower-case p or s is added after the formatted number, so 1235 with "p" gives
        // "1,235p". A capital P replaces the number instead, like any other flag.
        QTest::newRow("p follows the number") << QVariant(1235) << "p" << false << "1,235p";
        QTest::newRow("s follows the number") << QVariant(99) << "s" << true << "99s";
        QTest::newRow("capital P is a flag") << QVariant(1235) << "P" << false << "P";
        // Other flags take the value's place entirely, so a zero with "D" shows only "D".
        QTest::newRow("withheld") << QVariant(0) << "D" << false << "D";
        // A size letter becomes its employment range only when empFlag is set; otherwise it prints
        // as it is. Capitals map too: "G" gives "1000-2499".
        QTest::newRow("size letter in an industry report") << QVariant(0) << "c" << false << "c";
        QTest::newRow("size letter in a geography report") << QVariant(0) << "c" << true << "100-249";
        QTest::newRow("capital size letter") << QVariant(0) << "G" << true << "1000-2499";
        // A flag that names no size class prints unchanged, even with empFlag set.
        QTest::newRow("flag of no size class shows itself") << QVariant(0) << "(S)" << true << "(S)";
        // A null value with no flag prints as empty text, not "0"; a null with a flag shows the
        // flag.
        QTest::newRow("Null without a flag is empty") << QVariant() << "" << true << "";
        QTest::newRow("Null with a flag shows the flag") << QVariant() << "(D)" << false << "(D)";
    }
    void cleanData()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, flag);
        QFETCH(bool, empFlag);
        QFETCH(QString, text);
        QCOMPARE(CleanData(value, flag, empFlag), text);
    }

    // ---- The footnote rule: exact text of five codes.
    void footnoteFlag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("shown");
        // True only for these five exact texts. A sibling ("4812"), a parent ("48"), a code with a
        // leading or trailing blank, and empty text all give false, so the rule is exact text, not
        // a prefix.
        for (const char* code : {"48-49", "481", "4811", "48111", "481111"})
            QTest::newRow(code) << QString::fromLatin1(code) << true;
        for (const char* code : {"48", "4812", "482", " 481", "4811 ", ""})
            QTest::newRow(qPrintable(QStringLiteral("not '%1'").arg(QLatin1String(code)))) << QString::fromLatin1(code) << false;
    }
    void footnoteFlag()
    {
        QFETCH(QString, tag);
        QFETCH(bool, shown);
        QCOMPARE(ShowFootnoteFlag(tag), shown);
    }

    // ---- The topics.
    void topics()
    {
        const QList<QuickTopic>& topics = QuickTopics();
        // The table must hold eight topics. Detach Report is on for topics 0, 2, 4, 5 and 7, the
        // same detachOn values that the window's detach test reads.
        QCOMPARE(topics.size(), 8);
        QStringList detach;
        for (int i = 0; i < topics.size(); ++i)
            if (topics.at(i).detachOn)
                detach << QString::number(i);
        QCOMPARE(detach, (QStringList{"0", "2", "4", "5", "7"}));
        // QuickTopicIndex matches a topic's text without regard to case, and returns -1 for text
        // that is no topic.
        QCOMPARE(QuickTopicIndex(QStringLiteral("NAICS INDUSTRY (GRENNICK)")), 3);
        QCOMPARE(QuickTopicIndex(QStringLiteral("industry by products (all other sectors (except construction))")), 7);
        QCOMPARE(QuickTopicIndex(QStringLiteral("Geography")), -1);
        // One blank after the hyphen in topic 3's table, none in topic 1's.
        QVERIFY(topics.at(3).tables.at(0).contains(QStringLiteral("Minority- and Women-Owned")));
        QVERIFY(topics.at(1).tables.at(0).contains(QStringLiteral("Minority-and Women-Owned")));
        QCOMPARE(topics.at(0).tables.size(), 4);
        QCOMPARE(topics.at(5).tables.at(1), QStringLiteral("Table 2: Products Statistics by State: 2002"));
    }

    void secondTableReport_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("second");
        // SecondTableReport maps a first-table report to its "2" variant. A name that is already
        // second-table, or a one-report topic such as GeoRpt, comes back unchanged.
        QTest::newRow("IndProdRpt") << "IndProdRpt" << "IndProd2Rpt";
        QTest::newRow("ProdIndRpt") << "ProdIndRpt" << "ProdInd2Rpt";
        QTest::newRow("ManMinRpt") << "ManMinRpt" << "ManMin2Rpt";
        QTest::newRow("a second-table report stays") << "ManMin2Rpt" << "ManMin2Rpt";
        QTest::newRow("geography has one report") << "GeoRpt" << "GeoRpt";
    }
    void secondTableReport()
    {
        QFETCH(QString, report);
        QFETCH(QString, second);
        QCOMPARE(SecondTableReport(report), second);
    }

    void groupNames()
    {
        // Group names match without regard to case ("regions", "METROPOLITAN AREAS"), and both
        // "Place" and "Places" count.
        for (const char* name : {"Geography (Tollaby)", "States", "regions", "METROPOLITAN AREAS", "Counties", "Places",
                                 "Place", "Combined Statistical Areas", "Metropolitan Statistical Areas",
                                 "Micropolitan Statistical Areas", "Metropolitan Divisions", "Island Areas", "Municipios"})
            QVERIFY2(IsQuickGroupName(QString::fromLatin1(name)), name);
        // Area names and the owners' geography root are not group names. "Statesboro" is rejected
        // even though it starts with "States", so the whole text must match.
        for (const char* name : {"Iowa", "United States", "Geography (Grennick)", "Statesboro"})
            QVERIFY2(!IsQuickGroupName(QString::fromLatin1(name)), name);
    }

    void textsAndPaths()
    {
        // The two blanks after each full stop are part of the expected text.
        QCOMPARE(DataNotAvailableMessage,
                 QStringLiteral("The data you are interested in is not yet available.  Please review the Data "
                                "Availability tables under the Information menu."));
        // The node's text takes the place of the opening words "The data you are interested in".
        QCOMPARE(NodeNotAvailableMessage(QStringLiteral("Iowa")),
                 QStringLiteral("Iowa is not yet available.  Please review the Data Availability tables under the "
                                "Information menu."));
        QCOMPARE(CodeTitle(QStringLiteral("481"), QStringLiteral("Air transportation")), QStringLiteral("481, Air transportation"));
        // "grn/", written in lower case here, gives "GR"; "Sector00/" gives "TL".
        QCOMPARE(QuickProgramPrefix(QStringLiteral("grn/")), QStringLiteral("GR"));
        QCOMPARE(QuickProgramPrefix(QStringLiteral("Sector00/")), QStringLiteral("TL"));
        // The area file joins the data path, the directory and the prefix with "0200A1.mdb". The
        // product file takes only the data path and always sits under Sector00 as TL0200SL1.mdb.
        QCOMPARE(QuickAreaDataFile(QStringLiteral("/d/Data/"), QStringLiteral("GRN/"), QStringLiteral("GR")),
                 QStringLiteral("/d/Data/GRN/GR0200A1.mdb"));
        QCOMPARE(QuickProductDataFile(QStringLiteral("/d/Data/")), QStringLiteral("/d/Data/Sector00/TL0200SL1.mdb"));
    }

    // ---- The designers the report names choose.
    void quickDesigners_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("tables");
        // The count is the number of tables in the designer's database: two for each geography
        // report, one for the rest. Names match without regard to case.
        QTest::newRow("summary") << "QuickRpt" << 1;
        QTest::newRow("census geography") << "GeoRpt" << 2;
        QTest::newRow("owners geography, lower case") << "geogrnrpt" << 2;
        for (const char* name : {"IndSmallRpt", "INDGRNRpt", "IndProdRpt", "IndProd2Rpt", "ManMinRpt", "ManMin2Rpt",
                                 "ProdIndRpt", "PRODIND2RPT"})
            QTest::newRow(name) << QString::fromLatin1(name) << 1;
    }
    void quickDesigners()
    {
        QFETCH(QString, name);
        QFETCH(int, tables);
        ReportDesignPtr design = NewQuickDesigner(name);
        QVERIFY(design);
        QCOMPARE(design->Database().Count(), tables);
        // Only the owners' geography report shows a group tree, in whatever case its name is
        // given.
        QCOMPARE(QuickReportShowsGroupTree(name), name.toUpper() == QLatin1String("GEOGRNRPT"));
    }

    void unknownDesigner()
    {
        // An unknown name or an empty one yields a null designer instead of an error.
        QVERIFY(!NewQuickDesigner(QStringLiteral("NoSuchRpt")));
        QVERIFY(!NewQuickDesigner(QString()));
    }

    void programLetters_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("letters");
        QTest::newRow("one code") << "'TL'" << "TL";
        // ProgramLetters returns the first quoted code of a comma-separated list without its
        // quotes; empty input gives empty text.
        QTest::newRow("a list: its first code") << "'GR','TL','JX'" << "GR";
        QTest::newRow("empty") << "" << "";
    }
    void programLetters()
    {
        QFETCH(QString, program);
        QFETCH(QString, letters);
        QCOMPARE(ProgramLetters(program), letters);
    }
};

NELBO_TEST_MAIN(TestQuickFillSql)
#include "tst_quickfillsql.moc"
