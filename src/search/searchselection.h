#pragma once
// The search selection: the public members of the first edition's search window that the
// pickers write, the filter chain works from and the table window reads when it opens a
// table. They live outside the window so that they keep their values while it is closed.
// ProgCode, NaicsFldName, FieldName and GridTitle belong to the shell (frmDataSet02State in
// shell/searchstate.h), because start-up sets them and the main window reads ProgCode.

#include <QString>

namespace nelbo {

class DataSet02Selection {
public:
    QString GeoCode;        // a GEO_ID or a GEO_ID pattern ending in "%"; empty: any area
    QString GeoCodeLabel;
    QString IndCode;        // a NAICS, construction or product code; empty: any
    QString IndCodeLabel;
    bool IndProdFlag = false; // the industry picker's industry flag at its last close
    QString NaicsFileName;  // the industry dictionary table of IndCode less its first three characters
    short NaicsLevel = 0;
    QString DataItem;       // a field name of the field dictionary; empty: any
    QString DataItemLabel;
    QString dataType;       // the field name of an other dimension; empty: any
    QString DataTypeLabel;
    bool HistFlag = false;  // the history box is ticked
    QString PRODFldName;    // the data column of a product or construction code
    QString SQLWhere;       // the catalogue condition of the filters
    QString CRSQLWhere;     // the record-selection formula of the file list shown
    QString CRWhereStr;
    QString SQLStr;
    QString FldTypeCode;
    QString FldType;
    // The sector and the programmes of the last filter compilation, which a history click
    // works from (Sector and ProgCode themselves follow the program tree and the file list).
    QString FilterSector;
    QString FilterProgCode;

    // The captions of the filter labels as the window shows them (the designed captions until
    // the window first loads); the table window reads lblGeo and lblIndProd.
    QString lblGeoCaption = QStringLiteral("Geo");
    QString lblIndProdCaption = QStringLiteral("Ind or Prod");
    QString lblFldTypeCaption = QStringLiteral("Other");
    QString lblDataItemsCaption = QStringLiteral("Data");

    // The sector stores "32" and "33" as "31", "45" as "44" and "49" as "48".
    const QString& Sector() const { return m_sector; }
    void setSector(const QString& sector);

    // Reset all's values of the filters (the labels keep their captions until they are
    // refreshed): no area, industry, item or dimension, no catalogue condition, level 0.
    void resetFilters();

private:
    QString m_sector;
};

inline DataSet02Selection frmDataSet02Selection;

// The sector as the selection stores it.
QString FoldSector(const QString& sector);

} // namespace nelbo
