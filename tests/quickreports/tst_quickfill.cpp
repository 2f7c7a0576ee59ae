// The quick-report fillers on a started copy of the sample disc: the rows each writes into
// its report table for sample nodes of the census (TL0200A1), the business owners
// (GR0200A1) and the product lines (TL0200SL1), the titles, the heading table, root nodes,
// errors, and the mends: a Null figure, more than 32,767 rows, the data-file connection
// closed after a failure, and the industry table kept when the root is clicked.

#include "quickfixture.h"

#include "platform/jet/catalog.h"
#include "platform/win/dialogresponder.h"
#include "quickreports/quickfill.h"
#include "refdata/datalocation.h"
#include "refdata/empsizes.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"

#include <QDir>
#include <QFile>

using namespace nelbo;

namespace {

// Builds the input for one tree node: tag and text with the third member set true, which the root
// tests undo by clearing node.hasParent, plus the table index and the caption that the fill may
// write to the Struct table.
QuickFillInput nodeInput(const QString& tag, const QString& text, int table = 0, const QString& caption = {})
{
    return {{tag, text, true}, table, caption};
}

// Reads the first TABLE value of the Struct report table; value(0) yields an empty string when the
// table has no rows, so a missing caption compares as empty rather than failing.
QString structCaption()
{
    return test::reportColumn(QStringLiteral("Struct"), QStringLiteral("TABLE")).value(0);
}

// A null connection counts as released as well as a closed one, so each test can call this after
// any fill result.
bool connectionReleased(const QuickFillState& state)
{
    return !state.cnQuick || state.cnQuick->State() == jet::adStateClosed;
}

// A census file TL0200A1 of `rows` rows for the nation: six-digit codes "1nnnnn", figures
// and flags as given for the first row, plain for the others.
void writeCensusFile(const QString& path, int rows, const QString& firstRow)
{
    // The parent folder must exist before the database file is created in it; the temporary
    // folders start empty.
    QDir().mkpath(QFileInfo(path).path());
    jet::CreateDatabase(path);
    auto conn = jet::Connection::create();
    conn->Open(path, jet::adModeReadWrite);
    using jet::ColumnDef;
    // The first fifteen columns are text of width 20, including the flag columns that pair with
    // each figure.
    QList<ColumnDef> columns;
    // Every column that the catalogue lists for the file; the fills read the first twelve.
    for (const char* name : {"GEO_ID", "GEOTYPE", "NAICS2002", "OPTAX", "ESTAB_F", "RCPTOT_F", "PAYANT_F", "EMP_F", "ST",
                             "COUNTY", "PLACE", "MSA", "CSA", "MD", "YEAR"})
        columns << ColumnDef{QString::fromLatin1(name), jet::adVarWChar, 20};
    // The figure columns are integers, so a NULL can be inserted into them, which nullFigure
    // relies on.
    for (const char* name : {"ESTAB", "RCPTOT", "PAYANT", "EMP", "PAYQTR1"})
        columns << ColumnDef{QString::fromLatin1(name), jet::adInteger, 0};
    jet::CreateTable(conn, QStringLiteral("TL0200A1"), columns);
    // Only twelve columns are named, so the rest are left Null in every row.
    const QString insert = QStringLiteral(
        "insert into TL0200A1 (GEO_ID, GEOTYPE, NAICS2002, OPTAX, ESTAB, ESTAB_F, RCPTOT, RCPTOT_F, PAYANT, PAYANT_F, EMP, EMP_F) values ");
    // The first row is inserted on its own from the caller's values, so a test can give it NULLs
    // and flags while the rest stay plain.
    conn->Execute(insert + firstRow);
    QStringList values;
    // Rows 1 to rows−1 get codes 100000+i and ESTAB i; for example, i = 1 gives '100001' with
    // ESTAB 1. Together with the first row that makes `rows` rows, and with rows = 1 the loop adds
    // nothing.
    for (int i = 1; i < rows; ++i) {
        values << QStringLiteral("('01000US', '01', '%1', '00', %2, '', 1, '', 1, '', 1, '')").arg(100000 + i).arg(i);
        // Values are sent 500 per statement, and the remainder is flushed on the last i. For 33000
        // rows that is 65 full batches, covering i up to 32500, then one of 499.
        if (values.size() == 500 || i == rows - 1) {
            conn->Execute(insert + values.join(QStringLiteral(", ")));
            values.clear();
        }
    }
    conn->Close();
}

} // namespace

// Each test fills a report table through one of the Fill functions and then reads the table and
// the QuickFillState back; dialogs are answered through the shared DialogResponder.
class TestQuickFill : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // The disc is started once for the whole case in initTestCase and stopped in cleanupTestCase.
    test::StartedDisc disc;
    // The DataPath of the started disc is kept here, because several tests point DataPath at a
    // temporary folder and init must put it back.
    QString dataPath;

    // Only the report table name and the data directory are set; the directory is relative, and
    // the geography tests expect it to be joined onto DataPath.
    static QuickFillState stateFor(const QString& report, const QString& dirName = QStringLiteral("Sector00/"))
    {
        QuickFillState state;
        state.CRRptName = report;
        state.DirName = dirName;
        return state;
    }

private slots:
    void initTestCase()
    {
        // Without a built sample disc, every test in the case is skipped rather than failed.
        if (!disc.start())
            QSKIP("The sample disc has not been built");
        dataPath = DataPath;
        // Size classes must be loaded before any fill that prints a size class in place of a
        // figure, as censusGeographyRows and fillData expect.
        LoadEmpSizes(); // as the window does when it loads
    }

    void init()
    {
        // Answers queued by the previous test are dropped so they cannot answer this test's
        // dialogs.
        responder.clear();
        DataPath = dataPath;
    }

    void cleanup()
    {
        // Every answer a test queues must have been used by a dialog, and the responder must have
        // recorded no failure.
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void cleanupTestCase() { disc.stop(); }

    // ---- Census geography: the nation at each depth; the sector ranges at every depth.
    void censusGeography_data()
    {
        // The table index passed to the fill, the row count expected, and the length of the
        // longest plain code expected at that depth.
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("longest");
        // For example, table index 0 gives 19 rows whose plain codes are at most two digits long,
        // such as "48".
        QTest::newRow("table 1: sectors") << 0 << 19 << 2;
        QTest::newRow("table 2: sub-sectors") << 1 << 75 << 3;
        QTest::newRow("table 3: industry groups") << 2 << 164 << 4;
        QTest::newRow("table 4: down to six digits") << 3 << 439 << 6;
    }
    void censusGeography()
    {
        QFETCH(int, table);
        QFETCH(int, rows);
        QFETCH(int, longest);
        QuickFillState state = stateFor(QStringLiteral("GeoRpt"));
        state.ReportTitle = QStringLiteral("481, Air transportation");
        // The caption is the table's name in the first topic; the fill is expected to write it to
        // the Struct table, which is checked below.
        const QString caption = QuickTopics().at(0).tables.at(table);
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("01000US"), QStringLiteral("United States"), table, caption)),
                 FillResult::Filled);
        QCOMPARE(state.RowCount, rows);
        QCOMPARE(test::reportRowCount(QStringLiteral("GeoRpt")), rows);
        QCOMPARE(structCaption(), caption);
        QCOMPARE(state.DataFilePath, DataPath + QStringLiteral("Sector00/TL0200A1.mdb"));
        // The title set before the fill must survive it unchanged.
        QCOMPARE(state.ReportTitle, QStringLiteral("481, Air transportation")); // not the geography filler's
        QVERIFY(connectionReleased(state));
        const QStringList codes = test::reportColumn(QStringLiteral("GeoRpt"), QStringLiteral("NAICS2002"));
        // The first row carries the code "00" for all sectors.
        QCOMPARE(codes.first(), QStringLiteral("00"));
        // The sector ranges are written as hyphenated codes at every depth.
        for (const char* range : {"31-33", "44-45", "48-49"})
            QVERIFY2(codes.contains(QString::fromLatin1(range)), range);
        // Hyphenated ranges are skipped, so only plain codes count toward the depth; at table
        // index 3, a code such as "481111" gives 6.
        int deepest = 0;
        for (const QString& code : codes)
            if (!code.contains(QLatin1Char('-')))
                deepest = std::max(deepest, int(code.size()));
        QCOMPARE(deepest, longest);
        // removeDuplicates returns the number removed, so rows−1 means every row has the same
        // geography and population. At table index 0, that is 18 of 19 rows removed, leaving one.
        QCOMPARE(test::reportRows(QStringLiteral("GeoRpt"), {"GEOGRAPHY", "POPULATION"}).removeDuplicates(), rows - 1);
    }

    // Iowa's sectors: figures, size classes in place of withheld employment, tax status.
    void censusGeographyRows()
    {
        QuickFillState state = stateFor(QStringLiteral("GeoRpt"));
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("04000US19"), QStringLiteral("Iowa"))), FillResult::Filled);
        const QStringList rows = test::reportRows(
            QStringLiteral("GeoRpt"), {"GEOGRAPHY", "NAICS2002", "TYPE", "fldData1", "fldData2", "fldData3", "fldData4"});
        QCOMPARE(rows.size(), 19);
        // The geography column holds the record's ID_Title1 and not the node text "Iowa".
        const QString iowa = GeoRecs.Item(QStringLiteral("04000US19"))->ID_Title1;
        QCOMPARE(rows.at(0), iowa + QStringLiteral("|00|00|68,528|262,412,930|40,638,631|1,087,398"));
        QCOMPARE(rows.at(2), iowa + QStringLiteral("|22|00|208|8,321,784|Z|7,416"));
        // The employment column holds a size class here in place of a figure.
        QCOMPARE(rows.at(5), iowa + QStringLiteral("|42|00|4,193|87,395,116|3,029,866|50000-99999"));
        // The TYPE column carries the tax status code from the data, here A, in place of "00".
        QCOMPARE(rows.at(11), iowa + QStringLiteral("|54|A|5,821|5,147,631|3,200,425|54,039"));
        QCOMPARE(test::reportColumn(QStringLiteral("GeoRpt"), QStringLiteral("NAICSDesc")).at(1), Naics2002Hash.Item(QStringLiteral("21")));
        const QString population = GeoRecs.Item(QStringLiteral("04000US19"))->ID_Pop2002;
        // An empty population in the geography record is printed as "Not Available".
        QCOMPARE(test::reportColumn(QStringLiteral("GeoRpt"), QStringLiteral("POPULATION")).at(0),
                 population.isEmpty() ? QStringLiteral("Not Available") : population);
    }

    // A root node: the table is emptied and nothing is written; the count stays.
    void censusGeographyRoot()
    {
        QuickFillState state = stateFor(QStringLiteral("GeoRpt"));
        // The first fill leaves RowCount at 19, so the check after the root fill can show that the
        // count is not reset.
        FillGeoRpt(state, nodeInput(QStringLiteral("04000US19"), QStringLiteral("Iowa")));
        QuickFillInput root = nodeInput(QString(), QStringLiteral("Geography (Tollaby)"));
        // A node without a parent is treated as the root of the tree.
        root.node.hasParent = false;
        QCOMPARE(FillGeoRpt(state, root), FillResult::Stopped);
        QCOMPARE(state.RowCount, 19);
        // For geography the root empties the report table, while the count keeps the earlier 19;
        // industryRoot expects the opposite for the table.
        QCOMPARE(test::reportRowCount(QStringLiteral("GeoRpt")), 0);
        QVERIFY(connectionReleased(state));
    }

    // ---- Business owners' geography: the ownership groups in order; table 1 only the totals.
    void ownersGeography()
    {
        // The owners' reports read from GRN/GR0200A1.mdb instead of the census file.
        QuickFillState state = stateFor(QStringLiteral("GeoGRNRpt"), QStringLiteral("GRN/"));
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("04000US19"), QStringLiteral("Iowa"), 0, QStringLiteral("T1"))),
                 FillResult::Filled);
        QCOMPARE(state.DataFilePath, DataPath + QStringLiteral("GRN/GR0200A1.mdb"));
        // Table 1 of the owners' report is expected to hold just seven total rows, all with code
        // "00".
        QCOMPARE(test::reportColumn(QStringLiteral("GeoGRNRpt"), QStringLiteral("NAICS2002")), QStringList(7, QStringLiteral("00")));
        QStringList groups;
        // The expected groups are RaceHash entries "00" to "60" in ascending order, matching the
        // rows as written.
        for (const char* code : {"00", "10", "20", "30", "40", "50", "60"})
            groups << RaceHash.Item(QString::fromLatin1(code));
        QCOMPARE(test::reportColumn(QStringLiteral("GeoGRNRpt"), QStringLiteral("RACE_GROUP")), groups);
        // No fifth figure may be left as an empty string.
        QVERIFY(!test::reportColumn(QStringLiteral("GeoGRNRpt"), QStringLiteral("fldData5")).contains(QString()));

        // The same state is reused; the second fill replaces the table and the count with those of
        // table 3, 525 rows.
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("04000US19"), QStringLiteral("Iowa"), 2, QStringLiteral("T3"))),
                 FillResult::Filled);
        QCOMPARE(state.RowCount, 525);
        QCOMPARE(structCaption(), QStringLiteral("T3"));
    }

    // ---- Census industry: the nation and the states, the title, the footnote flag.
    void censusIndustry()
    {
        // The caption is written beforehand because the industry fill here gets no caption and
        // must leave the Struct table as it was.
        WriteStruct(QStringLiteral("kept"));
        QuickFillState state = stateFor(QStringLiteral("IndSmallRpt"));
        QCOMPARE(FillIndRpt(state, nodeInput(QStringLiteral("481"), QStringLiteral("481 Air transportation"))),
                 FillResult::Filled);
        QCOMPARE(state.RowCount, 52);
        // The program prefix follows the data directory: TL here and GR for the GRN/ reports.
        QCOMPARE(state.ProgPrefix, QStringLiteral("TL"));
        // The title is built from the code, a comma, and the NAICS description, not from the node
        // text.
        QCOMPARE(state.ReportTitle, QStringLiteral("481, ") + Naics2002Hash.Item(QStringLiteral("481")));
        QCOMPARE(structCaption(), QStringLiteral("kept"));
        QVERIFY(connectionReleased(state));
        const QStringList rows = test::reportRows(
            QStringLiteral("IndSmallRpt"), {"SHOWFOOTNOTEFLAG", "GEOGRAPHY", "fldData1", "fldData2", "fldData3", "fldData4"});
        // The first row is the nation, and for 481 it carries the footnote flag as "true".
        QCOMPARE(rows.first(), QStringLiteral("true|") + GeoRecs.Item(QStringLiteral("01000US"))->ID_Title1
                                   + QStringLiteral("|41,293|804,678|29,104,313|120,060,129"));
        QCOMPARE(rows.at(1).section(QLatin1Char('|'), 1, 1), GeoRecs.Item(QStringLiteral("04000US01"))->ID_Title1);

        // Industry 484 fills without any row flagged, so the flag depends on the industry filled.
        QCOMPARE(FillIndRpt(state, nodeInput(QStringLiteral("484"), QStringLiteral("484 Truck transportation"))),
                 FillResult::Filled);
        QVERIFY(state.RowCount > 0);
        QVERIFY(!test::reportColumn(QStringLiteral("IndSmallRpt"), QStringLiteral("SHOWFOOTNOTEFLAG")).contains(QStringLiteral("true")));
    }

    // An industry without rows: the table is empty, the count 0, and the title is set all the same.
    void industryWithoutRows()
    {
        QuickFillState state = stateFor(QStringLiteral("IndSmallRpt"));
        QCOMPARE(FillIndRpt(state, nodeInput(QStringLiteral("1111"), QStringLiteral("1111 Oilseed and grain farming"))),
                 FillResult::Filled);
        QCOMPARE(state.RowCount, 0);
        QCOMPARE(test::reportRowCount(QStringLiteral("IndSmallRpt")), 0);
        // Either title form is accepted for an industry with no rows; only the emptiness of the
        // table and the count are fixed.
        QVERIFY(state.ReportTitle.startsWith(QStringLiteral("1111, ")) || state.ReportTitle == SummaryReportTitle);
    }

    void ownersIndustry()
    {
        QuickFillState state = stateFor(QStringLiteral("INDGRNRpt"), QStringLiteral("GRN/"));
        QCOMPARE(FillIndRpt(state, nodeInput(QStringLiteral("481"), QStringLiteral("481 Air transportation"))),
                 FillResult::Filled);
        // With the owners' data, 481 gives 364 rows, starting with the nation and running from
        // group "00" to group "60".
        QCOMPARE(state.RowCount, 364);
        QCOMPARE(state.ProgPrefix, QStringLiteral("GR"));
        const QStringList groups = test::reportColumn(QStringLiteral("INDGRNRpt"), QStringLiteral("RACE_GROUP"));
        QCOMPARE(groups.first(), RaceHash.Item(QStringLiteral("00")));
        QCOMPARE(groups.last(), RaceHash.Item(QStringLiteral("60")));
        QCOMPARE(test::reportColumn(QStringLiteral("INDGRNRpt"), QStringLiteral("GEOGRAPHY")).first(),
                 GeoRecs.Item(QStringLiteral("01000US"))->ID_Title1);
    }

    // The root of an industry tree: the message, and the table keeps the rows its count counts.
    void industryRoot()
    {
        QuickFillState state = stateFor(QStringLiteral("IndSmallRpt"));
        FillIndRpt(state, nodeInput(QStringLiteral("481"), QStringLiteral("481 Air transportation")));
        QuickFillInput root = nodeInput(QString(), QStringLiteral("NAICS Industry (Tollaby)"));
        root.node.hasParent = false;
        // The root of an industry tree shows a message, so an OK answer is queued for it.
        responder.answerButton(vbOK);
        QCOMPARE(FillIndRpt(state, root), FillResult::Stopped);
        QCOMPARE(responder.shown().last().prompt, QStringLiteral("You must select an Industry!"));
        // Unlike the geography root, both the count and the table keep the 52 rows of the earlier
        // fill.
        QCOMPARE(state.RowCount, 52);
        QCOMPARE(test::reportRowCount(QStringLiteral("IndSmallRpt")), 52);
        QVERIFY(connectionReleased(state));
    }

    // ---- Products: each report over its side of the product and industry pair.
    void products_data()
    {
        QTest::addColumn<QString>("report");
        // True for the two reports keyed by an industry code, and false for the four keyed by a
        // product code.
        QTest::addColumn<bool>("prodByInd");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("title");
        const QString us = QStringLiteral("United States");
        QTest::newRow("ProdIndRpt: the product lines of air transportation")
            << "ProdIndRpt" << true << "481" << QStringList{"SHOWFOOTNOTEFLAG", "Code", "fldData1", "fldData2"}
            << QStringList{"true|48100|1,347|3,656,795"} << 1 << "481, Air transportation";
        QTest::newRow("ProdInd2Rpt: the same by state")
            << "ProdInd2Rpt" << true << "481" << QStringList{"SHOWFOOTNOTEFLAG", "Code", "fldData1"}
            << QStringList{"true|48100|1,347"} << 1 << "481, Air transportation";
        // One product's industries run from the sector range down to six digits, five rows with
        // the same figures.
        QTest::newRow("IndProdRpt: the industries of passenger air transportation")
            << "IndProdRpt" << false << "48100" << QStringList{"Code", "fldData1", "fldData2"}
            << QStringList{"48-49|1,347|3,656,795", "481|1,347|3,656,795", "4811|1,347|3,656,795",
                           "48111|1,347|3,656,795", "481111|1,347|3,656,795"}
            << 5 << "48100, Passenger air transportation";
        QTest::newRow("IndProd2Rpt: the same by state")
            << "IndProd2Rpt" << false << "48100" << QStringList{"Code", "GEOGRAPHY"}
            << QStringList{"48-49|" + us} << 56 << "48100, Passenger air transportation";
        // Each product row carries its unit text along with three figures.
        QTest::newRow("ManMinRpt: the products of a line, their units")
            << "ManMinRpt" << false << "211111" << QStringList{"Code", "Units", "fldData1", "fldData2", "fldData3"}
            << QStringList{"211111|Thousands of barrels of 42 gallons|171|13,006,435|5,884,028",
                           "2111111|Thousands of barrels of 42 gallons|60|4,915,662|2,165,719",
                           "2111114|Thousands of barrels of 42 gallons|111|8,090,773|3,718,309"}
            << 3 << "211111, Crude petroleum and natural gas";
        QTest::newRow("ManMin2Rpt: one figure, no units")
            << "ManMin2Rpt" << false << "211111" << QStringList{"GEOGRAPHY", "Code", "fldData1"}
            << QStringList{us + "|211111|171"} << 156 << "211111, Crude petroleum and natural gas";
    }
    void products()
    {
        QFETCH(QString, report);
        QFETCH(bool, prodByInd);
        QFETCH(QString, key);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, first);
        QFETCH(int, rows);
        QFETCH(QString, title);
        QuickFillState state = stateFor(report);
        // The key is given as both tag and text, and the caption "caption" must reach the Struct
        // table.
        QCOMPARE(FillProdRpt(state, nodeInput(key, key, 0, QStringLiteral("caption")), prodByInd), FillResult::Filled);
        QCOMPARE(state.RowCount, rows);
        QCOMPARE(state.ReportTitle, title);
        // For products, the data file path is stored as given, relative and without DataPath or an
        // extension.
        QCOMPARE(state.DataFilePath, QStringLiteral("Sector00/TL0200SL1"));
        QCOMPARE(structCaption(), QStringLiteral("caption"));
        QVERIFY(connectionReleased(state));
        // Only the leading rows listed in the data row are compared; the remaining rows are
        // counted through RowCount alone.
        QCOMPARE(test::reportRows(report, columns).mid(0, first.size()), first);
        if (report == QLatin1String("ManMin2Rpt")) {
            QVERIFY(!test::reportColumn(report, QStringLiteral("GEOGRAPHY")).contains(QString()));
            // The nation's ID_Title3 is the "United States" that the leading rows of the state
            // reports show in GEOGRAPHY.
            QCOMPARE(GeoRecs.Item(QStringLiteral("01000US"))->ID_Title3, QStringLiteral("United States"));
        }
    }

    // ---- Errors.
    // A failure after the data file is open: the error box, and the connection is closed.
    void failureClosesTheDataFile()
    {
        // There is no report table by this name, so the fill fails after the data file has been
        // opened and shows the error box, which the queued OK answers.
        QuickFillState state = stateFor(QStringLiteral("NoSuchRpt"));
        responder.answerButton(vbOK);
        QCOMPARE(FillIndRpt(state, nodeInput(QStringLiteral("481"), QStringLiteral("481 Air transportation"))),
                 FillResult::Failed);
        QVERIFY(responder.shown().last().prompt.startsWith(QStringLiteral("The following Error occurred:")));
        QVERIFY(connectionReleased(state));
    }

    // A data file that is not there: the table is emptied, the count and the title stay.
    void missingDataFile()
    {
        test::TempFolder empty;
        // An empty folder as DataPath means the data file cannot be found.
        DataPath = empty.path() + QLatin1Char('/');
        QuickFillState state = stateFor(QStringLiteral("GeoRpt"));
        state.RowCount = 7;
        // The message about the missing file is answered with Cancel.
        responder.answer(DialogKind::Message, DialogReply{false, vbCancel, {}, {}});
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("01000US"), QStringLiteral("United States"))), FillResult::NotOpened);
        // The count set above survives a fill that could not open its data.
        QCOMPARE(state.RowCount, 7);
        QCOMPARE(test::reportRowCount(QStringLiteral("GeoRpt")), 0);
    }

    // A Null figure prints its flag, or nothing, and the fill goes on.
    void nullFigure()
    {
        test::TempFolder folder;
        DataPath = folder.path() + QLatin1Char('/');
        // The first row has a Null ESTAB flagged D, a Null RCPTOT without a flag, and a PAYANT of
        // 5. The expected row "100000|D||5" shows the flag, then nothing, then 5.
        writeCensusFile(DataPath + QStringLiteral("Sector00/TL0200A1.mdb"), 3,
                        QStringLiteral("('01000US', '01', '100000', '00', NULL, 'D', NULL, '', 5, '', 6, '')"));
        QuickFillState state = stateFor(QStringLiteral("GeoRpt"));
        // Table index 3 reaches six-digit codes, so the code "100000" is among the rows filled.
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("01000US"), QStringLiteral("United States"), 3)), FillResult::Filled);
        QCOMPARE(state.RowCount, 3);
        QCOMPARE(test::reportRows(QStringLiteral("GeoRpt"), {"NAICS2002", "fldData1", "fldData2", "fldData3"}).first(),
                 QStringLiteral("100000|D||5"));
    }

    // More rows than a 16-bit counter holds.
    void manyRows()
    {
        test::TempFolder folder;
        DataPath = folder.path() + QLatin1Char('/');
        // 33000 is beyond 32,767, the largest value of a signed 16-bit count.
        const int rows = 33000;
        writeCensusFile(DataPath + QStringLiteral("Sector00/TL0200A1.mdb"), rows,
                        QStringLiteral("('01000US', '01', '100000', '00', 1, '', 1, '', 1, '', 1, '')"));
        QuickFillState state = stateFor(QStringLiteral("GeoRpt"));
        QCOMPARE(FillGeoRpt(state, nodeInput(QStringLiteral("01000US"), QStringLiteral("United States"), 3)), FillResult::Filled);
        QCOMPARE(state.RowCount, rows);
        QCOMPARE(test::reportRowCount(QStringLiteral("GeoRpt")), rows);
    }

    // ---- The row copy: the value columns alone.
    void fillData()
    {
        auto source = jet::Recordset::create();
        auto conn = jet::Connection::create();
        test::TempFolder folder;
        // One row: ESTAB 1234 flagged p, RCPTOT 2 flagged c, EMP 4 flagged S.
        writeCensusFile(folder.file(QStringLiteral("f.mdb")), 1, QStringLiteral("('01000US', '01', '100000', '00', 1234, 'p', 2, 'c', 3, '', 4, 'S')"));
        conn->Open(folder.file(QStringLiteral("f.mdb")));
        // The aliases give the fldDataN and flgDataN names that FillData reads pairwise from the
        // source.
        source->Open(QStringLiteral("select ESTAB as fldData1, ESTAB_F as flgData1, RCPTOT as fldData2, RCPTOT_F as "
                                    "flgData2, EMP as fldData3, EMP_F as flgData3 from TL0200A1"),
                     conn);
        // The report table is emptied so that the one row added below is the only row read back.
        DbQuickRpt->Execute(QStringLiteral("delete * from ManMinRpt"));
        auto target = jet::Recordset::create();
        target->Open(QStringLiteral("ManMinRpt"), DbQuickRpt, jet::adOpenDynamic, jet::adLockOptimistic, jet::adCmdTable);
        target->AddNew();
        // FillData writes into the row opened by AddNew, so Update must follow it for the row to
        // be stored.
        FillData(source, target, 2, true);
        target->Update();
        target->Close();
        // 1234 is printed with grouping and its flag appended, and the second figure comes out as
        // the size class 100-249. The third is left empty, since the count argument is 2.
        QCOMPARE(test::reportRows(QStringLiteral("ManMinRpt"), {"fldData1", "fldData2", "fldData3"}),
                 QStringList{QStringLiteral("1,234p|100-249|")});
    }
};

NELBO_TEST_MAIN(TestQuickFill)
#include "tst_quickfill.moc"
