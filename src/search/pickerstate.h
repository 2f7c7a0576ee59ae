#pragma once
// The public members of the search window's three pickers, which keep their values after a
// picker has closed, and the two program-wide flags of the industry picker.

#include <QString>

namespace nelbo {

// frmIndProd: the classification last chosen in the industry-or-products picker.
struct IndProdState {
    QString NaicsFileName; // its dictionary table (edition-suffixed)
    QString NaicsFldName;  // its code column
};
inline IndProdState frmIndProdState;

// True for the industry-like classifications (NAICS and construction), false for products.
inline bool PickerIndustryFlag = false;
// True only while a NAICS classification is chosen.
inline bool PickerNaicsFlag = false;

// frmFldItems: "DATA" for data items, anything else for other dimensions.
struct FldItemsState {
    QString OpType;
};
inline FldItemsState frmFldItemsState;

// frmGeographySearch: set to "SEARCH" by the search window; read nowhere.
struct GeographySearchState {
    QString OpType;
};
inline GeographySearchState frmGeographySearchState;

} // namespace nelbo
