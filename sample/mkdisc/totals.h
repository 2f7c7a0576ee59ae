#pragma once
// Totals that add up: in a data file, every row that stands above others (an industry above
// its industries, a product line above its finer lines, an area above the areas that make it
// up (the nation above its states, a region above its states), a total
// code of a coded column above the other codes) gets the sum of the rows below it. Figures are
// added up before any cell is withheld, so a withheld cell still counts in its total.

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>

namespace nelbo::mkdisc {

struct FigureRow {
    QString geoId;
    QString naics, product, material;
    QMap<QString, QString> codes;      // coded dimension columns (upper case) to their codes
    QHash<QString, double> figures;    // data items (upper case) to their values
    bool changed = false;              // set when a total replaced the made-up figures
};

struct TotalRules {
    QSet<QString> additive; // the data items that add up; the others keep their values
    // The parent of a NAICS code in the file's hierarchy ("00" above the sectors), empty for none.
    std::function<QString(const QString&)> naicsParent;
    // The depth of a NAICS code: larger below.
    std::function<int(const QString&)> naicsDepth;
    // The parent of a product code (the file's total product line above the broad lines), and
    // a product's depth.
    std::function<QString(const QString&)> productParent;
    std::function<int(const QString&)> productDepth;
    QMap<QString, QString> totalCodes; // a coded column to the code that totals its other codes
    QString wholeTaxCode;              // the tax-status code that counts every establishment
    QHash<QString, QSet<QString>> areaParts; // an area (GEO_ID) to the file's areas that make it up
    QHash<QString, int> decimals;      // decimals of an item's values (0 when not listed)
};

void addUp(QList<FigureRow>& rows, const TotalRules& rules);

} // namespace nelbo::mkdisc
