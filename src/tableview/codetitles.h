#pragma once
// Code titles for the stub column of a coded field: one value item per code of the field's
// stub table (the code stored, its title shown), read from the dictionary databases.

#include "refdata/lookups.h"

#include <QList>
#include <QString>

namespace nelbo {

struct CodeTitle {
    QString code;  // the code as stored
    QString title; // its title
};

// The NAICS 1997 and 2003 title collections, made and filled the first time they are needed
// (a failing load reaches the caller and leaves what was read).
Lookup& Naics1997Titles();
Lookup& Naics2003Titles();

// The query that lists a stub table's codes and titles for a field in a sector, or empty for
// a table that has no list (geography, NAICS 2002: their titles come per cell) or that is
// unknown (unknown is then set). Creates and fills the NAICS 1997 and 2003 title collections
// the first time they are needed.
QString ValueItemsQuery(const QString& stubTable, const QString& fldname, const QString& sector, bool& unknown);

// The value items of a stub table's codes. translate is set when the list is complete; it
// stays false for a table without list and after an error, which has been shown (items read
// before the error are kept). An unknown table shows "<table> stubfile not found for field -
// <field>".
QList<CodeTitle> ReadValueItems(const QString& stubTable, const QString& fldname, const QString& sector, bool& translate);

} // namespace nelbo
