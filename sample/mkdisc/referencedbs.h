#pragma once
// The reference dictionaries that carry no edition suffix: footnotes, geography, materials and
// fuels, units, the three NAICS vintages with their bridges and synonyms, products and services
// (first edition, shared with the zip-code edition), and the zip-code areas.

#include "sources.h"

#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

// Writes them into the Auxil folder; returns the database files written.
QStringList writeReferenceDictionaries(const DiscSources& sources, const QString& auxil);

// DD_ZIPREF.mdb: the zip-code areas, with the nation and their states.
QString writeZipAreas(const DiscSources& sources, const QString& auxil);

} // namespace nelbo::mkdisc
