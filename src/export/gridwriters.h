#pragma once
// The direct writers of Save As: the grid's own delimited-text and HTML exports (TXT, CSV,
// XLS, HTM) and the recordset's XML form. Each file takes the place of an earlier one only
// when it is complete; a save that `progress` stops ends with "Saving aborted" and leaves the
// earlier file.

#include "platform/jet/recordset.h"
#include "platform/win/writeprogress.h"

#include <QString>

namespace nelbo {

class TDBGrid;

// Writes the grid's rows (rowSelector 0: all, 1: the selected rows) as the type says, compared
// in upper case: CSV (quoted, comma-separated), TXT (quoted, blank-separated), XLS
// (tab-separated text under the .xls name) or HTM (an HTML table), each with the column
// captions first; then "Finished Saving!". Any failure, an unknown type included, goes to
// ShowError instead.
void SaveGrid(TDBGrid& grid, const QString& path, const QString& type, int rowSelector,
              const WriteProgress& progress = {});

// Writes the recordset's fields and records in the persisted-recordset XML form, then
// "Finished Saving!". Errors are raised to the caller.
void SaveGridXML(const jet::RecordsetPtr& recordset, const QString& path, const WriteProgress& progress = {});

} // namespace nelbo
