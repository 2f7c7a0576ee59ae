#pragma once
// The catalogue file list of the search window: the published data files of the programme or
// sector selected in the program tree, on one of three tabs (0 all, 1 available, 2 planned),
// grouped by category and publication series, each file with its availability picture.

#include <QString>
#include <QStringList>

namespace nelbo {

class SSTreeModel;
class TreeNode;

// What one build of the list asks of the catalogue.
struct FileListQuery {
    QString sql;
    QString countText; // " files available", " files planned" or " files available and planned"
    QString formula;   // the record-selection formula of the printed list (CRSQLWhere)
};

// Sets Sector and ProgCode for the node (a programme or a sector key such as "TL31") and gives
// the list query for the tab, from the selection's SQLWhere and IndCode.
FileListQuery FileListSelection(const QString& nodeKey, int tab);

// The count text of a tab, after the number of files.
QString FileCountText(int tab);

// The record-selection formula that prints exactly the files listed: the programme's files
// among `shortNames` (none when the list is empty); an empty programme leaves it out.
QString ListedFilesFormula(const QString& programme, const QStringList& shortNames);

// The sector label of a category: as the program tree's, but "00" shows only in "TL".
QString CategorySectorLabel(const QString& sector, const QString& programme);

// Builds the file tree for the program-tree node and tab: the programme node "ROOT" (for a
// programme), categories, series and files, or "No files found". Sets Sector, ProgCode and
// CRSQLWhere; with filters set, CRSQLWhere names the listed files, so that the printed list is
// the one shown. Returns the count line, or an empty text when the build failed (the error has
// been shown and the nodes added so far stay).
QString LoadFileNames(SSTreeModel& files, const TreeNode& node, int tab);

// Empties the file tree to the one node "No files found" (the filters leave no programme) and
// makes the printed list empty too. Returns the count line of the tab, with 0 files.
QString ShowNoFiles(SSTreeModel& files, int tab);

// The tool tip over a file-tree node by its picture; nodes without one by the tab and the
// node's caption.
QString FileNodeTip(const TreeNode& node, int tab);

} // namespace nelbo
