// The product-line reports: the product lines of an industry, the industries of a product
// line, and the products of a manufacturing or mining product line, for the United States
// and by state.

#include "quickreports/quickdesigns.h"

#include "quickreports/quicktopics.h"

namespace nelbo {

using namespace report;

namespace {

// All six product-line reports close with this one source line.
const QString ProductSource = QStringLiteral("Source: 2002 Tollaby, Subject Series, Product Lines (TL0200SL1)");
// Only the two reports of an industry's product lines carry this note, matching the fill, which
// writes SHOWFOOTNOTEFLAG for ProdIndRpt and ProdInd2Rpt alone.
const QString AirNote = QStringLiteral(
    "Note: Data for air transportation (NAICS 481) do not cover the large certificated passenger carriers of the industry.");

// The four product-line reports share these two figures, fldData1 and fldData2; the ManMin reports
// define their own.
ReportColumn lineEstablishments() { return ReportColumn::figure(QStringLiteral("Establishments\nwith the\nproduct line"), QStringLiteral("fldData1"), 76); }
ReportColumn lineSales() { return ReportColumn::figure(QStringLiteral("Product line\nsales\n($1,000)"), QStringLiteral("fldData2"), 86); }
// GEOGRAPHY holds the area's short title, which the fill writes only for the by-state tables.
ReportColumn stateColumn() { return ReportColumn::text(QStringLiteral("State"), QStringLiteral("GEOGRAPHY"), 0, true); }

// "code  title" of a row: the heading of a group of states.
Value codeAndTitle()
{
    // The band heading joins Code and Desc with two spaces between them.
    return Value::formula([](const Row& row) {
        return row.text(QStringLiteral("Code")) + QStringLiteral("  ") + row.text(QStringLiteral("Desc"));
    });
}

bool footnoteShown(const Row& row)
{
    // A row whose flag is unset reads as false, which leaves the note out.
    return row.value(QStringLiteral("SHOWFOOTNOTEFLAG")).toBool();
}

} // namespace

ICRProdInd::ICRProdInd()
{
    addTable(QStringLiteral("ProdIndRpt"));
    // The captions come from QuickTopics by position: topic 4 for the product lines of an
    // industry, 6 for the industries of a product line, 5 for the manufacturing and mining
    // products; table 0 is the United States, table 1 by state.
    addCaptionAndTitle(QuickTopics().at(4).tables.at(0));
    setColumns({ReportColumn::text(QStringLiteral("Product\nline code"), QStringLiteral("Code"), 60),
                ReportColumn::text(QStringLiteral("Product line"), QStringLiteral("Desc"), 0, true), lineEstablishments(),
                lineSales()});
    addNoRowsNote(QStringLiteral("Code"));
    addNote(AirNote, footnoteShown);
    addFlagNote();
    setSource(ProductSource);
}

ICRProdInd2::ICRProdInd2()
{
    addTable(QStringLiteral("ProdInd2Rpt"));
    addCaptionAndTitle(QuickTopics().at(4).tables.at(1));
    // Each code opens a band headed by code and name, with one row per state beneath it.
    addBandedGroup(Value::field(QStringLiteral("Code")), codeAndTitle());
    setColumns({stateColumn(), lineEstablishments(), lineSales()});
    addNoRowsNote(QStringLiteral("Code"));
    addNote(AirNote, footnoteShown);
    addFlagNote();
    setSource(ProductSource);
}

ICRIndProd::ICRIndProd()
{
    addTable(QStringLiteral("IndProdRpt"));
    addCaptionAndTitle(QuickTopics().at(6).tables.at(0));
    // The industry names are indented by their Code, as in the geography reports.
    setColumns({ReportColumn::text(QStringLiteral("NAICS\ncode"), QStringLiteral("Code"), 50),
                ReportColumn::formula(QStringLiteral("Industry"),
                                      [](const Row& row) { return indentedByCode(row, QStringLiteral("Code"), QStringLiteral("Desc")); },
                                      0, true),
                lineEstablishments(), lineSales()});
    addNoRowsNote(QStringLiteral("Code"));
    addFlagNote();
    setSource(ProductSource);
}

ICRIndProd2::ICRIndProd2()
{
    addTable(QStringLiteral("IndProd2Rpt"));
    addCaptionAndTitle(QuickTopics().at(6).tables.at(1));
    addBandedGroup(Value::field(QStringLiteral("Code")), codeAndTitle());
    setColumns({stateColumn(), lineEstablishments(), lineSales()});
    addNoRowsNote(QStringLiteral("Code"));
    addFlagNote();
    setSource(ProductSource);
}

ICRManMin::ICRManMin()
{
    addTable(QStringLiteral("ManMinRpt"));
    // This is the only product report with an explicit sort, by Code; its by-state pair keeps the
    // data file's order instead.
    sortBy(QStringLiteral("Code"));
    addCaptionAndTitle(QuickTopics().at(5).tables.at(0));
    setColumns({ReportColumn::text(QStringLiteral("Product\ncode"), QStringLiteral("Code"), 56),
                ReportColumn::text(QStringLiteral("Product"), QStringLiteral("Desc"), 0, true),
                ReportColumn::text(QStringLiteral("Unit of\nmeasure"), QStringLiteral("Units"), 96, true),
                ReportColumn::figure(QStringLiteral("Companies\nshipping\n$100,000+"), QStringLiteral("fldData1"), 54),
                ReportColumn::figure(QStringLiteral("Quantity\nshipped"), QStringLiteral("fldData2"), 64),
                ReportColumn::figure(QStringLiteral("Value of\nshipments\n($1,000)"), QStringLiteral("fldData3"), 68)});
    addNoRowsNote(QStringLiteral("Code"));
    addFlagNote();
    setSource(ProductSource);
}

ICRManMin2::ICRManMin2()
{
    addTable(QStringLiteral("ManMin2Rpt"));
    addCaptionAndTitle(QuickTopics().at(5).tables.at(1));
    // The rows come in the data file's order: the products in code order, the areas within each.
    addBandedGroup(Value::field(QStringLiteral("Code")), codeAndTitle(), GroupOrder::Ascending);
    // The by-state table carries only the count of companies, from fldData1.
    setColumns({stateColumn(),
                ReportColumn::figure(QStringLiteral("Companies with\nshipments of\n$100,000 or more"), QStringLiteral("fldData1"), 110)});
    addNoRowsNote(QStringLiteral("Code"));
    addFlagNote();
    setSource(ProductSource);
}

} // namespace nelbo
