// The report designers over the sample disc: each quick report laid out over the rows its
// filler writes (titles, headings, rows, groups, notes), the summary report, the
// availability reports, the contacts, the file list and a file's description.

#include "quickfixture.h"

#include "quickreports/availdesigns.h"
#include "quickreports/filedesigns.h"
#include "quickreports/quickfill.h"
#include "quickreports/reportbinding.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/empsizes.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"

using namespace nelbo;

namespace {

// The default table is 0 and the default caption is empty. The industry and product tests rely on
// these defaults, while the geography tests pass table 1 and a caption.
QuickFillInput node(const QString& tag, const QString& text, int table = 0, const QString& caption = {})
{
    return {{tag, text, true}, table, caption};
}

// The quick report's pages as the window binds it: its tables located, its title set.
std::shared_ptr<const report::ReportPages> quickPages(const QString& name, const QString& title)
{
    // The tables are located before the title is set. The pages are built from the design's state
    // at the return.
    ReportDesignPtr design = NewQuickDesigner(name);
    LocateQuickReport(*design);
    design->setReportTitle(title);
    return design->pages();
}

// Keeps the order of the marks in the pages. Level 1 holds the outer bands the tests check.
QStringList groupLabels(const report::ReportPages& pages, int level)
{
    QStringList labels;
    for (const report::GroupMark& mark : pages.groups)
        if (mark.level == level)
            labels << mark.label;
    return labels;
}

// The texts from the first that equals `from`, `count` of them.
QStringList textsFrom(const QStringList& texts, const QString& from, int count)
{
    // For example, {"A", "Regions", "TL0223I1", "B"} taken from "Regions" with a count of 2 gives
    // {"Regions", "TL0223I1"}. A text that is absent gives an empty list, so .value(1) yields an
    // empty string rather than reading out of range.
    const qsizetype at = texts.indexOf(from);
    return at < 0 ? QStringList() : texts.mid(at, count);
}

} // namespace

// The disc starts once for all slots. Each test runs a filler that writes rows into a report
// table, then builds that report's pages from those rows.
class TestQuickDesigns : public QObject {
    Q_OBJECT

    test::StartedDisc disc;

private slots:
    void initTestCase()
    {
        // The disc must start before LoadEmpSizes, which runs only when the disc is available.
        if (!disc.start())
            QSKIP("The sample disc has not been built");
        LoadEmpSizes();
    }

    // After each slot, any dialog that failed during filling or laying out fails that test.
    void cleanup() { QVERIFY(DialogResponder::instance().failures().isEmpty()); }
    void cleanupTestCase() { disc.stop(); }

    void summary()
    {
        // The summary has eight rows in QuickTopics order. Row 1 is the root caption and row 8 is
        // topic 7's text.
        const auto pages = quickPages(SummaryReportName, SummaryReportTitle);
        const QStringList texts = test::pageTexts(*pages);
        QCOMPARE(texts.first(), SummaryReportTitle);
        QCOMPARE(pages->columnHeadings, (QStringList{"No.", "Type of report", "Tables", "Report", "Data file"}));
        QCOMPARE(pages->detailRows.size(), 8);
        QCOMPARE(pages->detailRows.first().mid(0, 2), (QStringList{"1", "Geography (Tollaby)"}));
        QCOMPARE(pages->detailRows.last().mid(0, 2), (QStringList{"8", QuickTopics().at(7).text}));
    }

    // The census geography report: the caption and area on top, one line per industry,
    // indented by depth, and the notes.
    void censusGeography()
    {
        QuickFillState state;
        // CRRptName picks the report table the filler writes to. The designer is later opened by
        // the same name.
        state.CRRptName = QStringLiteral("GeoRpt");
        const QString caption = QuickTopics().at(0).tables.at(1);
        FillGeoRpt(state, node(QStringLiteral("04000US19"), QStringLiteral("Iowa"), 1, caption));
        // The title passed here is expected to be absent from the output. The top three texts are
        // the caption, the area's title and the population line.
        const auto pages = quickPages(QStringLiteral("GeoRpt"), QStringLiteral("a stale title"));
        const QStringList texts = test::pageTexts(*pages);
        QCOMPARE(texts.mid(0, 3), (QStringList{caption, GeoRecs.Item(QStringLiteral("04000US19"))->ID_Title1,
                                               QStringLiteral("Population (2002): ") + GeoRecs.Item(QStringLiteral("04000US19"))->ID_Pop2002}));
        QVERIFY(!texts.contains(QStringLiteral("a stale title")));
        QCOMPARE(pages->columnHeadings,
                 (QStringList{"NAICS code", "Industry", "Tax status", "Establish-ments", "Sales, receipts or shipments ($1,000)",
                              "Annual payroll ($1,000)", "Paid employees"}));
        // The row count equals the filler's RowCount, so every row written is shown.
        QCOMPARE(pages->detailRows.size(), state.RowCount);
        QCOMPARE(pages->detailRows.first(),
                 (QStringList{"00", Naics2002Hash.Item(QStringLiteral("00")), "All", "68,528", "262,412,930", "40,638,631", "1,087,398"}));
        // A sub-sector is indented under its sector.
        for (const QStringList& row : pages->detailRows)
            if (row.first().size() == 3)
                QVERIFY2(row.at(1).startsWith(QStringLiteral("   ")), qPrintable(row.at(1)));
        // The footer reads "Page 1 of N", where N is pageCount().
        QVERIFY(texts.contains(QStringLiteral("Page 1 of %1").arg(pages->pageCount())));
        QVERIFY(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Tax status: All covers")));
        QVERIFY(!texts.contains(QStringLiteral("There are no figures for this selection.")));
    }

    // The owners' geography report: a band per ownership group, in the data's order.
    void ownersGeography()
    {
        QuickFillState state;
        state.CRRptName = QStringLiteral("GeoGRNRpt");
        // The "GRN/" directory is set before filling, as the owners' reports need.
        state.DirName = QStringLiteral("GRN/");
        FillGeoRpt(state, node(QStringLiteral("04000US19"), QStringLiteral("Iowa"), 1, QStringLiteral("T2")));
        const auto pages = quickPages(QStringLiteral("GeoGRNRpt"), QString());
        QStringList groups;
        // The expected bands are RaceHash's labels for codes 00 to 60, in that order: seven
        // groups.
        for (const char* code : {"00", "10", "20", "30", "40", "50", "60"})
            groups << RaceHash.Item(QString::fromLatin1(code));
        QCOMPARE(groupLabels(*pages, 1), groups);
        QCOMPARE(pages->columnHeadings,
                 (QStringList{"NAICS code", "Industry", "All firms Number of firms", "All firms Sales and receipts ($1,000)",
                              "Firms with paid employees Number of firms", "Firms with paid employees Sales and receipts ($1,000)",
                              "Firms with paid employees Paid employees"}));
        QCOMPARE(pages->detailRows.size(), state.RowCount);
    }

    // The census industry report: the title, the states, and the air-transportation note only for its codes.
    void censusIndustry_data()
    {
        // The air-transportation note appears for 481 but not for 484.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("note");
        QTest::newRow("air transportation") << "481" << "481 Air transportation" << true;
        QTest::newRow("truck transportation") << "484" << "484 Truck transportation" << false;
    }
    void censusIndustry()
    {
        QFETCH(QString, tag);
        QFETCH(QString, caption);
        QFETCH(bool, note);
        QuickFillState state;
        state.CRRptName = QStringLiteral("IndSmallRpt");
        FillIndRpt(state, node(tag, caption));
        // The filler composes ReportTitle, and the test hands it to the designer, as the window
        // does.
        const auto pages = quickPages(QStringLiteral("IndSmallRpt"), state.ReportTitle);
        const QStringList texts = test::pageTexts(*pages);
        // The first text is topic 2's first table caption, followed by the composed title.
        QCOMPARE(texts.mid(0, 2), (QStringList{QuickTopics().at(2).tables.at(0), state.ReportTitle}));
        QCOMPARE(pages->columnHeadings,
                 (QStringList{"Geographic area", "Population (2002)", "Establish-ments", "Paid employees",
                              "Annual payroll ($1,000)", "Sales, receipts or shipments ($1,000)"}));
        QCOMPARE(pages->detailRows.size(), state.RowCount);
        // The first row is the area whose ID is 01000US, titled from GeoRecs.
        QCOMPARE(pages->detailRows.first().first(), GeoRecs.Item(QStringLiteral("01000US"))->ID_Title1);
        QCOMPARE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("air transportation (NAICS 481)")), note);
    }

    void ownersIndustry()
    {
        QuickFillState state;
        state.CRRptName = QStringLiteral("INDGRNRpt");
        state.DirName = QStringLiteral("GRN/");
        FillIndRpt(state, node(QStringLiteral("481"), QStringLiteral("481 Air transportation")));
        const auto pages = quickPages(QStringLiteral("INDGRNRpt"), state.ReportTitle);
        // Seven ownership bands, matching the seven codes in ownersGeography.
        QCOMPARE(groupLabels(*pages, 1).size(), 7);
        QCOMPARE(pages->columnHeadings.first(), QStringLiteral("Geographic area"));
        QCOMPARE(pages->detailRows.size(), state.RowCount);
        QVERIFY(pages->pageCount() > 1);
        // The ownership group's band opens each page it runs on to.
        const QStringList second = test::pageTexts(*pages, 1);
        // On page two, the text right after the last heading "Paid\nemployees", as it wraps on the
        // page, is a band label. This shows the band is repeated at the top of a continued page.
        QVERIFY(groupLabels(*pages, 1).contains(second.at(second.indexOf(QStringLiteral("Paid\nemployees")) + 1)));
    }

    // The product reports: the product and industry reports, by state grouped by code.
    void products_data()
    {
        // prodByInd is passed to FillProdRpt. ProdIndRpt, IndProdRpt and ManMinRpt have no bands.
        // ProdInd2Rpt and ManMin2Rpt band by "code  title", with two spaces between.
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("prodByInd");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("firstRow");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("ProdIndRpt") << "ProdIndRpt" << true << "481"
                                    << QStringList{"Product line code", "Product line", "Establishments with the product line",
                                                   "Product line sales ($1,000)"}
                                    << QStringList{"48100", "Passenger air transportation", "1,347", "3,656,795"} << QStringList();
        QTest::newRow("ProdInd2Rpt") << "ProdInd2Rpt" << true << "481"
                                     << QStringList{"State", "Establishments with the product line", "Product line sales ($1,000)"}
                                     << QStringList{"United States", "1,347", "3,656,795"}
                                     << QStringList{"48100  Passenger air transportation"};
        QTest::newRow("IndProdRpt") << "IndProdRpt" << false << "48100"
                                    << QStringList{"NAICS code", "Industry", "Establishments with the product line",
                                                   "Product line sales ($1,000)"}
                                    << QStringList{"48-49", "Transportation and warehousing", "1,347", "3,656,795"} << QStringList();
        QTest::newRow("ManMinRpt") << "ManMinRpt" << false << "211111"
                                   << QStringList{"Product code", "Product", "Unit of measure", "Companies shipping $100,000+",
                                                  "Quantity shipped", "Value of shipments ($1,000)"}
                                   << QStringList{"211111", "Crude petroleum and natural gas", "Thousands of barrels of 42 gallons",
                                                  "171", "13,006,435", "5,884,028"}
                                   << QStringList();
        QTest::newRow("ManMin2Rpt") << "ManMin2Rpt" << false << "211111"
                                    << QStringList{"State", "Companies with shipments of $100,000 or more"}
                                    << QStringList{"United States", "171"}
                                    << QStringList{"211111  Crude petroleum and natural gas", "2111111  Crude petroleum",
                                                   "2111114  Natural gas"};
    }
    void products()
    {
        QFETCH(QString, report);
        QFETCH(bool, prodByInd);
        QFETCH(QString, key);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, firstRow);
        QFETCH(QStringList, groups);
        QuickFillState state;
        state.CRRptName = report;
        FillProdRpt(state, node(key, key), prodByInd);
        const auto pages = quickPages(report, state.ReportTitle);
        // The composed title is the second text on the pages.
        QCOMPARE(test::pageTexts(*pages).at(1), state.ReportTitle);
        QCOMPARE(pages->columnHeadings, headings);
        QCOMPARE(pages->detailRows.size(), state.RowCount);
        QCOMPARE(pages->detailRows.first(), firstRow);
        QCOMPARE(groupLabels(*pages, 1), groups);
    }

    // A report table without rows says so.
    void noRows()
    {
        // Empties IndProd2Rpt, which no other slot here reads. Even with no rows, the pages must
        // still print the title and the no-figures line.
        DbQuickRpt->Execute(QStringLiteral("delete * from IndProd2Rpt"));
        const QStringList texts = test::pageTexts(*quickPages(QStringLiteral("IndProd2Rpt"), QStringLiteral("9999, None")));
        QVERIFY(texts.join(QLatin1Char(' ')).contains(QStringLiteral("There are no figures for this selection.")));
        QVERIFY(texts.contains(QStringLiteral("9999, None")));
    }

    // ---- Availability: the files that hold each level, planned files and empty levels left out.
    void availabilityByGeography()
    {
        ICRAvailGeo design;
        // Table 1 is pointed at AvailGeo.mdb before the pages are built.
        design.Database().Tables(1).Location = AuxilFile(QStringLiteral("AvailGeo.mdb"));
        const auto pages = design.pages();
        const QStringList texts = test::pageTexts(*pages);
        QCOMPARE(texts.first(), QStringLiteral("Data Availability by Geography"));
        QVERIFY(texts.contains(QStringLiteral("TL  ") + ProgramHash.Item(QStringLiteral("TL"))));
        QVERIFY(!texts.contains(QStringLiteral("TL0272Z1"))); // planned
        QVERIFY(texts.contains(QStringLiteral("Partly available")));
        // The census programme's part: from its band to the next programme's.
        const QStringList programmes = groupLabels(*pages, 1);
        const QString census = QStringLiteral("TL  ") + ProgramHash.Item(QStringLiteral("TL"));
        const QString next = programmes.value(programmes.indexOf(census) + 1);
        // The slice runs from the census band's label to the next band's label. For example,
        // labels at 10 and 40 give 30 texts.
        const QStringList tollaby = texts.mid(texts.indexOf(census), texts.indexOf(next) - texts.indexOf(census));
        QVERIFY(tollaby.contains(QStringLiteral("Counties")));
        QVERIFY(!tollaby.contains(QStringLiteral("Commercial regions"))); // no census file has them
        // Within that slice, the file TL0223I1 directly follows "Regions".
        QCOMPARE(textsFrom(tollaby, QStringLiteral("Regions"), 2).value(1), QStringLiteral("TL0223I1"));
        QCOMPARE(pages->columnHeadings, (QStringList{"File", "Title", "Sector", "Status"}));
    }

    void availabilityByIndustry()
    {
        ICRAvailInd design;
        // Table 1 is pointed at AvailInd.mdb before the pages are built.
        design.Database().Tables(1).Location = AuxilFile(QStringLiteral("AvailInd.mdb"));
        const QStringList texts = test::pageTexts(*design.pages());
        QCOMPARE(texts.first(), QStringLiteral("Data Availability by Industry and Product"));
        QVERIFY(texts.contains(QStringLiteral("Sectors (2-digit)")));
        QVERIFY(texts.contains(QStringLiteral("Products (10-digit)")));
    }

    // ---- The file-information reports.
    void contacts()
    {
        ReportDesignPtr design = NewFileInfoReport(QStringLiteral("contacts"), QString());
        // A "contacts" report with no formula takes its table 1 from DD_SURVINSTCOMM.mdb.
        QCOMPARE(design->Database().Tables(1).Location, AuxilPath + QStringLiteral("DD_SURVINSTCOMM.mdb"));
        design->setReportTitle(QStringLiteral("Grennick Survey of Business Owners"));
        const auto pages = design->pages();
        QCOMPARE(pages->columnHeadings, (QStringList{"Sector", "Subject", "Contact", "Telephone", "E-mail"}));
        // Fifteen contact rows, banded by programme, with the census programme first.
        QCOMPARE(pages->detailRows.size(), 15);
        QCOMPARE(groupLabels(*pages, 1).first(), QStringLiteral("TL  ") + ProgramHash.Item(QStringLiteral("TL")));
        QCOMPARE(pages->detailRows.first(),
                 (QStringList{"00", "Economy-wide statistics and the geographic area series", "Marta Oyelaran", "555-0101",
                              "tollaby.general@example.org"}));
        QCOMPARE(test::pageTexts(*pages).first(), QStringLiteral("Grennick Survey of Business Owners"));
    }

    void fileList()
    {
        // Program 'TL' with progress not '3'. The planned TL0272Z1 and the other programme's
        // GR0200A1 are both left out.
        const QString formula = QStringLiteral("( {DD_CDAFFFILE.program} = 'TL') and ({DD_CDAFFFILE.progress} <> '3')");
        ReportDesignPtr design = NewFileInfoReport(QStringLiteral("FileInfo"), formula);
        // The formula reaches the design unchanged.
        QCOMPARE(design->RecordSelectionFormula(), formula);
        QCOMPARE(design->Database().Tables(2).Location, AuxilPath + QStringLiteral("DD_SURVINSTSECT.mdb"));
        const auto pages = design->pages();
        QCOMPARE(pages->columnHeadings, (QStringList{"File", "Series", "Title", "Status"}));
        QStringList files;
        for (const QStringList& row : pages->detailRows)
            files << row.first();
        QVERIFY(files.contains(QStringLiteral("TL0200A1")));
        QVERIFY(!files.contains(QStringLiteral("TL0272Z1"))); // planned
        QVERIFY(!files.contains(QStringLiteral("GR0200A1")));
        // The bands are sector labels, starting with sector 00.
        const QStringList sectors = groupLabels(*pages, 1);
        QCOMPARE(sectors.first(), QStringLiteral("Sector 00: Economy-Wide Statistics"));
        QVERIFY(sectors.contains(QStringLiteral("Sector 31: Manufacturing")));
        QCOMPARE(pages->detailRows.first(),
                 (QStringList{"TL0200A1", "Geographic Area Series, Summary Statistics",
                              "Summary statistics for the United States, states, counties, places, and metropolitan areas: 2002",
                              "Available"}));
    }

    void fileDescription()
    {
        ReportDesignPtr design = NewFileInfoReport(QStringLiteral("TL0200A1"), QString());
        // A file's short name as the report name gives a formula that selects that file by
        // cshrtname.
        QCOMPARE(design->RecordSelectionFormula(), QStringLiteral("{DD_CDAFFFILE.cshrtname} = 'TL0200A1'"));
        design->setReportTitle(ProgramHash.Item(QStringLiteral("TL")));
        const auto pages = design->pages();
        QCOMPARE(test::pageTexts(*pages).at(1),
                 QStringLiteral("Summary statistics for the United States, states, counties, places, and metropolitan areas: 2002"));
        // The first detail row is the GEO_ID item, with an empty third column.
        QCOMPARE(pages->detailRows.first(), (QStringList{"GEO_ID", "Geographic area", ""}));
        // Single quotes are doubled inside the quoted value: O'Hare becomes 'O''Hare'.
        QCOMPARE(FileDescFormula(QStringLiteral("O'Hare")), QStringLiteral("{DD_CDAFFFILE.cshrtname} = 'O''Hare'"));
    }
};

NELBO_TEST_MAIN(TestQuickDesigns)
#include "tst_quickdesigns.moc"
