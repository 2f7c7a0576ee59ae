#pragma once
// The fixed translation between geography types ("01".."14") and GEO_ID summary-level
// prefixes and level words, and a state's FIPS code to its short abbreviation.

#include <QString>

namespace nelbo {

// A type gives its GEO_ID prefix; a GEO_ID (by its first seven characters) or a level word
// gives its type ("08','09" for metropolitan and micropolitan areas together); anything
// else gives "". Comparisons are exact.
QString ConvertGeoType(const QString& code);

// "01" gives "AL" ... "83" gives "Pacific OA"; an unknown code gives "XX".
QString GetStateAbbr(const QString& code);

} // namespace nelbo
