// The summary report and the geography and industry reports of the census and of the
// business-owners survey.

#include "quickreports/quickdesigns.h"

#include "quickreports/quicktopics.h"

namespace nelbo {

using namespace report;

namespace {

// Each source line closes its group of reports through setSource: CensusSource the census
// geography and industry reports, OwnersSource the two business-owners reports.
const QString CensusSource = QStringLiteral("Source: 2002 Tollaby, Geographic Area Series (TL0200A1)");
const QString OwnersSource = QStringLiteral("Source: Grennick Survey of Business Owners (GR0200A1)");

// The census figures: establishments, sales, payroll and employees, in the order given.
ReportColumn establishments(const QString& ref) { return ReportColumn::figure(QStringLiteral("Establish-\nments"), ref, 54); }
ReportColumn sales(const QString& ref) { return ReportColumn::figure(QStringLiteral("Sales, receipts\nor shipments\n($1,000)"), ref, 78); }
// ICRGeo reads fldData1 to fldData4 as establishments, sales, payroll and employees, while
// ICRIndSmall reads fldData2 as employees and fldData4 as sales; each report's columns must follow
// its own table's field order.
ReportColumn payroll(const QString& ref) { return ReportColumn::figure(QStringLiteral("Annual\npayroll\n($1,000)"), ref, 62); }
ReportColumn employees(const QString& ref) { return ReportColumn::figure(QStringLiteral("Paid\nemployees"), ref, 58); }

// The business-owners figures, fldData1 to fldData5, under their two span headings.
QList<ReportColumn> ownerFigures()
{
    // The first two figures belong to all firms and the last three to firms with paid employees;
    // ownerSpans relies on this order.
    return {ReportColumn::figure(QStringLiteral("Number\nof firms"), QStringLiteral("fldData1"), 54),
            ReportColumn::figure(QStringLiteral("Sales and\nreceipts\n($1,000)"), QStringLiteral("fldData2"), 68),
            ReportColumn::figure(QStringLiteral("Number\nof firms"), QStringLiteral("fldData3"), 54),
            ReportColumn::figure(QStringLiteral("Sales and\nreceipts\n($1,000)"), QStringLiteral("fldData4"), 68),
            ReportColumn::figure(QStringLiteral("Paid\nemployees"), QStringLiteral("fldData5"), 56)};
}
// firstFigure is the zero-based column of fldData1 in the whole column list, and both spans
// include their end columns: with two leading columns, ownerSpans(2) spans columns 2–3 and 4–6.
QList<SpanHeading> ownerSpans(int firstFigure)
{
    return {{QStringLiteral("All firms"), firstFigure, firstFigure + 1},
            {QStringLiteral("Firms with paid employees"), firstFigure + 2, firstFigure + 4}};
}

// The tax status of a census row as a word.
QString taxStatus(const QString& optax)
{
    // Both "00" and "99" read as All, and "A" in either case as Taxable; any other code, an empty
    // one included, is shown as it stands.
    if (optax == QLatin1String("00") || optax == QLatin1String("99"))
        return QStringLiteral("All");
    if (optax.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Taxable");
    return optax;
}

} // namespace

ICRQuickRpt::ICRQuickRpt()
{
    addTable(QStringLiteral("QuickRpt"));
    // Sorting by TopicNo keeps the rows in topic order; the No. column counts from one, so TopicNo
    // 0 prints as 1.
    sortBy(QStringLiteral("{QuickRpt.TopicNo}"));
    // The heading reads the window's ReportTitle through a special value rather than from a field
    // of the table.
    addTitleLine(Value::special(Special::ReportTitle), titleStyle(), 20);
    addTitleText(QStringLiteral("The quick reports of the 2002 Tollaby on this disc"), subtitleStyle(), 16);
    addTitleText(QStringLiteral("Choose a type of report and one of its tables, then click an area, an industry or a "
                                "product line in the tree: Get Report shows its report here, and Detach Report opens "
                                "the report shown in a window of its own."),
                 Style(textStyle()).withSize(9).withAlign(Align::Center), 14, true);
    setColumns({ReportColumn::formula(QStringLiteral("No."),
                                      [](const Row& row) { return QString::number(row.number(QStringLiteral("TopicNo")) + 1); }, 22),
                ReportColumn::text(QStringLiteral("Type of report"), QStringLiteral("Topic"), 0, true),
                ReportColumn::text(QStringLiteral("Tables"), QStringLiteral("Tables"), 150, true),
                ReportColumn::text(QStringLiteral("Report"), QStringLiteral("ReportTables"), 96, true),
                ReportColumn::text(QStringLiteral("Data file"), QStringLiteral("DataFile"), 84)});
    detail().height = 16;
    setSource(QStringLiteral("Quick reports"));
}

GeographyLayout::GeographyLayout(const QString& reportTable)
{
    // Struct holds the single row that WriteStruct writes with the table caption before the fill,
    // so {Struct.TABLE} gives one heading to the whole report; GEOGRAPHY and POPULATION come from
    // the report rows, which the fill gives the same area throughout.
    addTable(reportTable);
    addTable(QStringLiteral("Struct"));
    addTitleLine(Value::field(QStringLiteral("{Struct.TABLE}")), titleStyle(), 20, true);
    addTitleLine(Value::field(QStringLiteral("GEOGRAPHY")), subtitleStyle(), 15, true);
    // The fill writes "Not Available" into POPULATION where the area's record has no population,
    // so that text then follows the label.
    addTitleLine(Value::formula([](const Row& row) {
                     return QStringLiteral("Population (2002): ") + row.text(QStringLiteral("POPULATION"));
                 }),
                 Style(subtitleStyle()).withBold(false).withSize(9), 14);
}

ICRGeo::ICRGeo() : GeographyLayout(QStringLiteral("GeoRpt"))
{
    // The industry column indents each NAICSDesc by its NAICS2002 code through indentedByCode, and
    // the tax-status column turns the TYPE field, which the fill copies from OPTAX, into a word.
    setColumns({ReportColumn::text(QStringLiteral("NAICS\ncode"), QStringLiteral("NAICS2002"), 42),
                ReportColumn::formula(QStringLiteral("Industry"),
                                      [](const Row& row) { return indentedByCode(row, QStringLiteral("NAICS2002"), QStringLiteral("NAICSDesc")); },
                                      0, true),
                ReportColumn::formula(QStringLiteral("Tax\nstatus"), [](const Row& row) { return taxStatus(row.text(QStringLiteral("TYPE"))); }, 36),
                establishments(QStringLiteral("fldData1")), sales(QStringLiteral("fldData2")),
                payroll(QStringLiteral("fldData3")), employees(QStringLiteral("fldData4"))});
    addNoRowsNote(QStringLiteral("GEOGRAPHY"));
    addNote(QStringLiteral("Tax status: All covers every establishment of the industry; Taxable covers only the "
                           "establishments subject to federal income tax. An employment range in place of a figure "
                           "is the size class of a withheld figure."));
    addFlagNote();
    setSource(CensusSource);
}

ICRGeoGRN::ICRGeoGRN() : GeographyLayout(QStringLiteral("GeoGRNRpt"))
{
    // Rows are banded under each RACE_GROUP value, which serves as both the band's key and its
    // heading; the fill writes the ownership group's name there, or its code when the names cannot
    // be read.
    addBandedGroup(Value::field(QStringLiteral("RACE_GROUP")), Value::field(QStringLiteral("RACE_GROUP")));
    QList<ReportColumn> columns = {
        ReportColumn::text(QStringLiteral("NAICS\ncode"), QStringLiteral("NAICS2002"), 40),
        ReportColumn::formula(QStringLiteral("Industry"),
                              [](const Row& row) { return indentedByCode(row, QStringLiteral("NAICS2002"), QStringLiteral("NAICSDesc")); },
                              0, true)};
    // The two leading columns put fldData1 at column 2, hence ownerSpans(2).
    setColumns(columns + ownerFigures(), ownerSpans(2));
    addNoRowsNote(QStringLiteral("GEOGRAPHY"));
    addFlagNote();
    setSource(OwnersSource);
}

ICRIndSmall::ICRIndSmall()
{
    addTable(QStringLiteral("IndSmallRpt"));
    // The caption comes from the first table of the topic at index 2 in QuickTopics; reordering
    // those topics changes the caption of this report and of every other report that indexes them.
    addCaptionAndTitle(QuickTopics().at(2).tables.at(0));
    setColumns({ReportColumn::text(QStringLiteral("Geographic area"), QStringLiteral("GEOGRAPHY"), 0, true),
                // Text, right-aligned with the figures: "Not Available" where there is none.
                ReportColumn{QStringLiteral("Population\n(2002)"), Value::field(QStringLiteral("POPULATION")), 62, true},
                establishments(QStringLiteral("fldData1")), employees(QStringLiteral("fldData2")),
                payroll(QStringLiteral("fldData3")), sales(QStringLiteral("fldData4"))});
    addNoRowsNote(QStringLiteral("GEOGRAPHY"));
    // The air-transportation note shows only where the row's SHOWFOOTNOTEFLAG is true; the fill
    // writes that flag only into IndSmallRpt.
    addNote(QStringLiteral("Note: Data for air transportation (NAICS 481) do not cover the large certificated passenger "
                           "carriers of the industry."),
            [](const Row& row) { return row.value(QStringLiteral("SHOWFOOTNOTEFLAG")).toBool(); });
    addFlagNote();
    setSource(CensusSource);
}

ICRIndGRN::ICRIndGRN()
{
    addTable(QStringLiteral("INDGRNRpt"));
    addCaptionAndTitle(QuickTopics().at(3).tables.at(0));
    addBandedGroup(Value::field(QStringLiteral("RACE_GROUP")), Value::field(QStringLiteral("RACE_GROUP")));
    // With one leading column, fldData1 is column 1, so the spans start there.
    setColumns(QList<ReportColumn>{ReportColumn::text(QStringLiteral("Geographic area"), QStringLiteral("GEOGRAPHY"), 0, true)}
                   + ownerFigures(),
               ownerSpans(1));
    addNoRowsNote(QStringLiteral("GEOGRAPHY"));
    addFlagNote();
    setSource(OwnersSource);
}

} // namespace nelbo
