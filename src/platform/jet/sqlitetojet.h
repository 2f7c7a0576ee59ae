#pragma once
// A Jet 4 copy of a SQLite database that the layer wrote: every table with the types its
// columns declare, every row in the order stored, and the links the database records.

#include "platform/jet/catalog.h"
#include "platform/win/writeprogress.h"

#include <QDateTime>
#include <QString>

namespace nelbo::jet {

// The Jet column of a column of the layer's database, by its declared type ("VARCHAR(6)",
// "DECIMAL(10,2)"); a column without a declared type holds long text.
ColumnDef jetColumnOf(const QString& name, const QString& declared);

// Writes the copy at `jetPath` (replacing a file there only once the copy is whole). With a
// valid `created`, the copy carries that creation time, so that two copies are the same.
// `progress` is told of the rows written a few times a second and once at the end; when it
// answers false the copy stops (UserInterrupt) and leaves no file. Throws VbError: 75 when a
// file cannot be read or written, and those of JetWriter for tables or values a Jet file
// cannot hold.
void writeJetCopy(const QString& sqlitePath, const QString& jetPath, const QDateTime& created = {},
                  const WriteProgress& progress = {});

} // namespace nelbo::jet
