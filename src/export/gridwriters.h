#pragma once
// The direct writers of Save As: the grid's own delimited-text and HTML exports (TXT, CSV,
// XLS, HTM) and the recordset's XML form. Each file takes the place of an earlier one only
// when it is complete; a save that `progress` stops leaves the earlier file. Each gives how
// it ended, for the caller's closing message once its save no longer shows.

#include "platform/jet/recordset.h"
#include "platform/win/writeprogress.h"
#include "tableview/gridsaver.h"

#include <QString>

namespace nelbo {

class TDBGrid;

// Writes the grid's rows (rowSelector 0: all, 1: the selected rows) as the type says, compared
// in upper case: CSV (quoted, comma-separated), TXT (quoted, blank-separated), XLS
// (tab-separated text under the .xls name) or HTM (an HTML table), each with the column
// captions first. Any failure, an unknown type included, goes to ShowError (SaveEnd::Failed).
SaveEnd SaveGrid(TDBGrid& grid, const QString& path, const QString& type, int rowSelector,
              const WriteProgress& progress = {});

// Writes the recordset's fields and records in the persisted-recordset XML form. Errors are
// raised to the caller.
SaveEnd SaveGridXML(const jet::RecordsetPtr& recordset, const QString& path, const WriteProgress& progress = {});

} // namespace nelbo
