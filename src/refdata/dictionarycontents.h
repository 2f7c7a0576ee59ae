#pragma once
// What each dictionary file must hold for the program to read it right: its tables, the
// columns that the program reads from each, and the kind of value each column must hold. A
// file that lacks one of them, or holds a column as another kind (codes as numbers, yes/no
// flags as text), is damaged: read anyway it would give wrong titles and headings.

#include "platform/jet/connection.h"

#include <QString>
#include <QStringList>

namespace nelbo {

// The yes/no columns that mark the sectors of a field, value or industry, in their order.
const QStringList& SectorFlagColumns();
// The same for products and services, which have no construction sector.
const QStringList& ProductSectorFlagColumns();

// Why the dictionary file `fileName` ("DD_FIELD.mdb", or the edition's "DD_FIELDVKD.mdb"),
// open on `connection`, cannot be read right: the first table or column it lacks or holds as
// the wrong kind, in a sentence. Empty when it holds them all, and for a file that is none of
// the dictionaries.
QString ContentsFault(const QString& fileName, const jet::ConnectionPtr& connection);

// What a published data file holds against what its catalogue entry says.
struct DataFileContents {
    // Why the file cannot be read as its catalogue entry says (its table, or a column that the
    // catalogue lists for it, is not there); empty when it holds them.
    QString fault;
    // The file holds its areas' GEO_ID as another kind than text: the ids show as stored,
    // without their titles.
    bool idsNotText = false;
};

// Checks the data file open on `connection`: its table `table` and the columns that the field
// catalogue lists for `cshrtname` (a flag column may be missing: its figures show without flags).
DataFileContents CheckDataFileContents(const jet::ConnectionPtr& connection, const QString& table,
                                       const QString& cshrtname);

} // namespace nelbo
