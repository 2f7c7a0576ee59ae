#pragma once
// What the Save As commands of the table and compare windows share: the save dialog's
// settings, the type of the chosen path and its route, the export object's settings, and the
// closing message. A window's command runs:
//
//   path = GetSaveFileName(SaveAsDialogOptions());       // Cancel raises 32755
//   type = SaveTypeOf(path);
//   route GridWriter or XmlWriter: end = SaveDirect(grid, path, type, progress);
//   route ExportObject: make an ivrasave, connect its events,
//       PrepareExport(save, grid, path, type, rowCount); save.Save();
//   either under a SaveJob (tableview/savejob.h); once that has ended, unless the save failed
//   (its reason shown): ShowSaveOutcome(stopped or cancelled).

#include "platform/win/writeprogress.h"
#include "tableview/gridsaver.h"

#include <QString>

namespace nelbo {

class TDBGrid;
class ivrasave;
struct FileDialogOptions;

// The nine file types of the dialog, in order.
QString SaveAsFilter();
// The dialog: the file types with MDB shown first, the file name "savefile" with the shown
// type's extension (which follows the type the user picks), asking before
// an existing file is replaced, Cancel raising an error; it opens in the program's folder, or
// in the user's documents folder when the program's folder cannot be written.
FileDialogOptions SaveAsDialogOptions();

// The type of a path: the extension of its file name (after the last "."), as typed; empty
// when the file name has none. A folder's dots and further dots of the name do not count.
QString SaveTypeOf(const QString& path);

enum class SaveRoute {
    GridWriter,   // TXT, CSV, XLS, HTM: SaveGrid
    XmlWriter,    // XML: SaveGridXML
    ExportObject, // anything else: the export object
};
SaveRoute SaveRouteOf(const QString& type);
// The export object's DataFormat for a type: MDB 2, DBF 4, WK1 5, WB1 6; 0 for any other,
// which the export object refuses with a message.
int DataFormatOf(const QString& type);

// The direct routes: SaveGrid with the selected rows when any row of the grid is selected,
// else all rows; or SaveGridXML with the grid's recordset (whose errors are raised). Either
// reports its progress and stops when `progress` answers false, and gives how it ended.
SaveEnd SaveDirect(TDBGrid& grid, const QString& path, const QString& type, const WriteProgress& progress = {});

// The export object's settings for a save from a grid window: the grid copy when the Format
// preference is on, else the recordset; the layout file when the Layout preference is on; the
// rows 0 to rowCount - 1.
void PrepareExport(ivrasave& save, TDBGrid& grid, const QString& path, const QString& type, long long rowCount);

// The closing message box: "Saving aborted" or "Finished Saving!".
void ShowSaveOutcome(bool aborted);

// Installs the above as the table window's writers (GridSaver of tableview/gridsaver.h).
void InstallGridSaver();

} // namespace nelbo
