#pragma once
// The state that a table window's load, column building and commands share.

#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"

#include <QString>
#include <array>

namespace nelbo {

// The filter categories (FilterSlot): five parallel arrays, one entry per slot 0 to 35.
inline constexpr int FilterSlotCount = 36;
using FilterTexts = std::array<QString, FilterSlotCount>;
// The last slot holds the data-item condition.
inline constexpr int DataItemSlot = 35;

struct GridViewState {
    bool LocalZIPFlag = false; // the zip-code edition, as it was when the table was opened
    bool LocalVKDFlag = false; // the second edition, as it was when the table was opened

    // The open data file; compare windows opened from this window share it and may outlive it.
    jet::ConnectionPtr DataConn;
    jet::RecordsetPtr rsData;      // the current query, shown by the grid
    jet::RecordsetPtr rsDataClone; // its clone, made anew after each fetch

    // The filter categories, slot by slot: field, caption, dictionary table, the condition
    // chosen and its display text.
    FilterTexts FilterFld;
    FilterTexts FilterCaption;
    FilterTexts FilterTable;
    FilterTexts strFilter;
    FilterTexts strShopText;
    int CurrentSlot = 0; // the category chosen in cboCategory

    QString WorkSQL; // scratch SQL: the compare window's SELECT, the sort-order query
};

} // namespace nelbo
