#pragma once
// The opening query of a first-edition table window: the search selection as a WHERE clause,
// the conditions that the selection leaves in the filter slots, and the slots combined into
// the WHERE clause of a re-query.

#include "tableview/gridviewstate.h"

#include <QString>
#include <QStringList>

namespace nelbo {

// What the table window reads of the search selection when it opens a table.
struct OpeningSelection {
    QString GeoCode;          // a GEO_ID or a pattern holding "%"; empty: any area
    QString IndCode;          // an industry or product code, possibly ending in "#"; empty: any
    QString PRODFldName;      // the column of a product or construction code
    QString NaicsFldName;     // the search's NAICS column
    QString PickerFldName;    // the industry picker's code column (frmIndProd.NaicsFldName)
    bool PickerNaicsFlag = false; // the picker last chose a NAICS classification
    QString GeoCaption;       // the caption of the search window's area label
    QString IndProdCaption;   // the caption of its industry or product label
};

// The search selection as it stands now.
OpeningSelection ReadOpeningSelection();

// The condition, without " where ", that selects the areas of a GEO_ID pattern.
QString ConvertGeoIDtoAll(const QString& GeoID);

// " where " and the conditions of the area and the industry or product code, or empty when
// both are empty. FldItem: the code's column; empty compares the search's NAICS column.
// YearNum is not used.
QString getSQLString(const QString& GeoNum, const QString& NaicsNum, const QString& FldItem,
                     const QString& YearNum = {});

// The conditions the opening selection leaves in the area and industry slots, in
// parentheses; a pattern code keeps its pattern condition so that a re-query keeps the rows
// the table opened with.
QString GeoSlotCondition(const QString& geoCode);
// pickerFldName: the column of a plain code (empty: the search's NAICS column).
QString IndSlotCondition(const QString& indCode, const QString& pickerFldName);

// "select * from " and the table name in brackets, followed by the WHERE clause.
QString SelectAllFrom(const QString& table, const QString& where = {});

// Writes the selection into slots 0, 2 and 3 (GetWhereStr refills lstShop after each) and
// gives the opening WHERE clause.
QString ApplyOpeningSelection(const OpeningSelection& selection, GridViewState& state, QStringList& lstShop);
// Takes the whole table after all: slots 0, 2 and 3 and the list emptied.
void ClearOpeningSelection(GridViewState& state, QStringList& lstShop);

// The WHERE clause of the slots: empty while slot 0 is empty; else " where " and the
// fragments of slots 1 to 35 joined by " and " (empty when none is set). lstShop is refilled
// with the display text of each fragment used.
QString GetWhereStr(const FilterTexts& strFilter, const FilterTexts& strShopText, QStringList& lstShop);
// The same condition without " where " and without the list: the recordset filter's text.
QString FilterCondition(const FilterTexts& strFilter);

} // namespace nelbo
