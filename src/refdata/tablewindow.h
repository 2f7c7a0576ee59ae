#pragma once
// The members that the table window and the compare window share and that other code
// reaches by name: the catalogue reader writes them, the filter-tree loaders read them.

#include <QString>

namespace nelbo {

struct TableWindow {
    // Catalogue flags: which geographic levels, NAICS code lengths and product-code
    // lengths the open table holds.
    bool HasUS = false;
    bool HasSt = false;
    bool HasCo = false;
    bool HasCSA = false;
    bool HasMeSA = false;
    bool HasMiSA = false;
    bool HasMD = false;
    bool HasCenRegion = false;
    bool HasComRegion = false;
    bool HasCons = false;
    bool HasPl = false;
    bool HasOff = false;
    bool HasNAICS2 = false;
    bool HasNAICS3 = false;
    bool HasNAICS4 = false;
    bool HasNAICS5 = false;
    bool HasNAICS6 = false;
    bool HasProd6 = false;
    bool HasProd7 = false;
    bool HasProd8 = false;
    bool HasProd10 = false;

    QString Sector;         // two-digit sector code, "00" for all sectors
    QString PubSer;         // publication-series letter
    QString Program;        // survey programme code ("TL", "IA", ...)
    QString GridTitle;      // the table's title
    QString CurrentTblName; // the name the open table is queried and looked up under

    // The table window stores PubSer upper-cased; the compare window as given.
    bool PubSerUpperCase = false;
};

} // namespace nelbo
