#pragma once
// The report designers of the quick-reports window, one per report table of the quick-report
// database (QuickRpt.mdb). The geography designers read two tables (the report table and the
// heading table Struct); the others one. Each is titled by the window's ReportTitle where it
// shows a title; the geography reports take their heading from Struct and the area instead.

#include "quickreports/reportlayout.h"

namespace nelbo {

// The summary of the topics: table QuickRpt.
class ICRQuickRpt : public ReportLayout {
public:
    ICRQuickRpt();
};

// The geography reports: the report table and Struct, headed by the table caption, the area
// and its population.
class GeographyLayout : public ReportLayout {
protected:
    explicit GeographyLayout(const QString& reportTable);
};

// One area of the census by industry: GeoRpt and Struct.
class ICRGeo : public GeographyLayout {
public:
    ICRGeo();
};

// One area of the business-owners survey by ownership group and industry: GeoGRNRpt and Struct.
class ICRGeoGRN : public GeographyLayout {
public:
    ICRGeoGRN();
};

// One industry of the census for the United States and the states: IndSmallRpt.
class ICRIndSmall : public ReportLayout {
public:
    ICRIndSmall();
};

// One industry of the business-owners survey by ownership group and area: INDGRNRpt.
class ICRIndGRN : public ReportLayout {
public:
    ICRIndGRN();
};

// The product lines of one industry, the United States: ProdIndRpt; and by state: ProdInd2Rpt.
class ICRProdInd : public ReportLayout {
public:
    ICRProdInd();
};
class ICRProdInd2 : public ReportLayout {
public:
    ICRProdInd2();
};

// The industries of one product line, the United States: IndProdRpt; and by state: IndProd2Rpt.
class ICRIndProd : public ReportLayout {
public:
    ICRIndProd();
};
class ICRIndProd2 : public ReportLayout {
public:
    ICRIndProd2();
};

// The products of one manufacturing or mining product line: ManMinRpt; and by state: ManMin2Rpt.
class ICRManMin : public ReportLayout {
public:
    ICRManMin();
};
class ICRManMin2 : public ReportLayout {
public:
    ICRManMin2();
};

} // namespace nelbo
