/*
 * Implements the Save As helpers that the header declares and hands them to the table window's
 * GridSaver through InstallGridSaver. A save goes through them in order: the dialog options give a
 * path, SaveTypeOf takes its extension, and SaveRouteOf turns that into a route. GridWriter and
 * XmlWriter routes go to SaveDirect. Any other type goes to the export object, which PrepareExport
 * fills using DataFormatOf. Type comparisons ignore case, and an empty or unknown type falls to
 * the export object with DataFormat 0.
 */
#include "export/saveas.h"

#include "export/gridwriters.h"
#include "export/ivrasave.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "tableview/displayprefs.h"
#include "tableview/gridsaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nelbo {

QString SaveAsFilter()
{
    return QStringLiteral("Text Files TXT (*.txt)|*.txt|Comma delimited CSV (*.csv)|*.csv|Jet Engine MDB (*.mdb)|*.mdb|"
                          "DBase Files DBF (*.dbf)|*.dbf|Excel files XLS (*.xls)|*.xls|Lotus files WK1 (*.wk1)|*.wk1|"
                          "Quattro Files WB1 (*.wb1)|*.wb1|HTML Files htm (*.htm)|*.htm|XML Files xml (*.xml)|*.xml");
}

FileDialogOptions SaveAsDialogOptions()
{
    FileDialogOptions options;
    options.filter = SaveAsFilter();
    // The filter pairs run TXT, CSV, MDB, so 3 opens the dialog on Jet Engine MDB.
    options.filterIndex = 3;
    options.initDir = QCoreApplication::applicationDirPath();
    // Fallback chain: the program's folder, then Documents, then the home folder when Documents is
    // empty or is not a folder.
    if (!QFileInfo(options.initDir).isWritable()) {
        options.initDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (options.initDir.isEmpty() || !QFileInfo(options.initDir).isDir())
            options.initDir = QDir::homePath();
    }
    options.fileName = QStringLiteral("savefile");
    options.typeExtension = true;
    options.overwritePrompt = true;
    options.cancelError = true;
    return options;
}

QString SaveTypeOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the file name is searched, so "/a.b/out.tar.csv" gives "csv" and "/a.b/readme" gives an
    // empty type.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

SaveRoute SaveRouteOf(const QString& type)
{
    // toUpper makes "csv" and "Csv" both reach GridWriter; an empty type reaches ExportObject.
    const QString kind = type.toUpper();
    if (kind == QLatin1String("CSV") || kind == QLatin1String("HTM") || kind == QLatin1String("TXT") ||
        kind == QLatin1String("XLS"))
        return SaveRoute::GridWriter;
    if (kind == QLatin1String("XML"))
        return SaveRoute::XmlWriter;
    return SaveRoute::ExportObject;
}

int DataFormatOf(const QString& type)
{
    const QString kind = type.toUpper();
    if (kind == QLatin1String("MDB"))
        return DataFormatMDB;
    if (kind == QLatin1String("DBF"))
        return DataFormatDBF;
    if (kind == QLatin1String("WK1"))
        return DataFormatWK1;
    if (kind == QLatin1String("WB1"))
        return DataFormatWB1;
    return 0;
}

SaveEnd SaveDirect(TDBGrid& grid, const QString& path, const QString& type, const WriteProgress& progress)
{
    if (SaveRouteOf(type) == SaveRoute::XmlWriter) {
        // The XML writer reads the grid's recordset, so a grid without one raises ObjectNotSet
        // before anything is written.
        if (!grid.DataSource())
            throw VbError(err::ObjectNotSet, QStringLiteral("The grid has no rows to save."));
        return SaveGridXML(grid.DataSource(), path, progress);
    }
    // One selected bookmark is enough to save only the selection.
    return SaveGrid(grid, path, type, grid.SelBookmarks().Count() > 0 ? SelectedRows : AllRows, progress);
}

void PrepareExport(ivrasave& save, TDBGrid& grid, const QString& path, const QString& type, long long rowCount)
{
    save.DataStyles = frmPreferencesState.FormatFlag != 0 ? DataStyleFormatted : DataStyleRecordset;
    save.DataFormat = DataFormatOf(type);
    save.MainGrid = &grid;
    save.Action = 2;
    save.filename = path;
    save.WYSIWYG = false;
    save.RecordLayout = frmPreferencesState.LayoutFlag != 0;
    // NumberOfRows holds the last row's index, so 100 rows give 99 and 0 rows give -1.
    save.NumberOfRows = qint32(rowCount - 1);
}

void ShowSaveOutcome(bool aborted)
{
    MsgBox(aborted ? QStringLiteral("Saving aborted") : QStringLiteral("Finished Saving!"), vbOKOnly);
}

void InstallGridSaver()
{
    GridSaver.DialogOptions = SaveAsDialogOptions;
    GridSaver.TypeOf = SaveTypeOf;
    // Both GridWriter and XmlWriter count as direct; only ExportObject does not.
    GridSaver.SavesDirectly = [](const QString& type) { return SaveRouteOf(type) != SaveRoute::ExportObject; };
    GridSaver.SaveDirect = SaveDirect;
    GridSaver.SaveThroughExportObject = ExportObjectRoute<ivrasave>(PrepareExport);
    GridSaver.ShowOutcome = ShowSaveOutcome;
}

} // namespace nelbo
