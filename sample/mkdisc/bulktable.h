#pragma once
// The large data file that --rows adds for benchmarks: TL0200B1, about 20 columns, the given
// number of rows of areas, industries and years, with its catalogue and per-file field rows.

#include "catalogue.h"
#include "sources.h"

namespace nelbo::mkdisc {

// The catalogue entry of the large table (first edition).
CatalogueEntry bulkEntry(qint64 rows);

// Writes its data file; returns the rows written.
qint64 writeBulkTable(const DiscSources& sources, const CatalogueEntry& entry, const QString& path, qint64 rows);

} // namespace nelbo::mkdisc
