#pragma once
// Plausible, made-up statistics: an area's establishments, employment, payroll and receipts in an
// industry follow from its population, the sector's typical rates and the industry's share of its
// sector, with a little noise. The same inputs always give the same figures.

#include "geography.h"
#include "naics.h"

#include <QHash>
#include <QString>

namespace nelbo::mkdisc {

struct Measures {
    double establishments = 0;
    double employees = 0;
    double payroll = 0;  // $1,000 a year
    double receipts = 0; // $1,000 a year
};

class Figures {
public:
    explicit Figures(const NaicsVintage& naics2002);

    // The measures of an area in an industry; seed keeps files apart (two files of one area and
    // industry differ a little, as separate publications do).
    Measures measures(const Area& area, const QString& naics, const QString& seed) const;
    // The industry's share of its sector (1 for sectors, ranges and the all-sectors total).
    double share(const QString& naics) const { return m_share.value(naics, 1.0); }

private:
    QHash<QString, double> m_share;
};

// Populations that drive the figures: an area's 2002 population, with a nominal one for areas that
// have no residents (the offshore mining areas).
double drivingPopulation(const Area& area);

} // namespace nelbo::mkdisc
