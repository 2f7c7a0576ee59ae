#pragma once
// The published data files: one database per catalogue entry on this disc, holding one table named
// like the file, with the geographic levels, industries, products and dimensions that the entry's
// catalogue flags and layout name.

#include "sources.h"

#include <QString>

namespace nelbo::mkdisc {

// Writes one entry's data file at path; returns the rows written.
qint64 writeDataFile(const DiscSources& sources, const CatalogueEntry& entry, const QString& path);

// The path of an entry's data file under the data folder.
QString dataFilePath(const QString& dataFolder, const CatalogueEntry& entry);

} // namespace nelbo::mkdisc
