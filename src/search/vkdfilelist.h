#pragma once
// The file list of the second edition's chooser: every data file of the current tab's
// programme, whatever its availability, in a tree of programme, categories (one per sector),
// series and files, each file with the picture "Check" (available) or "RedX". Also what a
// file-tree node gives the window: the buttons a click enables and the tool tip.

#include <QString>

namespace nelbo {

class SSTreeModel;
class TreeNode;

// The programme of a tab: "AA" for 0, "BB" for 1, "CC" for 2; "" for any other tab.
QString VkdTabProgram(int tab);

// The list query of a programme; sqlWhere, when not empty, is an extra catalogue condition.
QString VkdFileListSQL(const QString& program, const QString& sqlWhere);
// The report selection formula of a programme (CRSQLWhere).
QString VkdFileListFormula(const QString& program);
// The count label: ten blanks, the number, " files available", ten blanks.
QString VkdFileCountText(long files);

// Builds the file tree of the tab's programme; sets ProgCode and CRSQLWhere of the chooser.
// Gives the count label's text, or an empty text when the build failed: the error has been
// shown and the nodes added so far stay.
QString VkdLoadFileNames(SSTreeModel& files, int tab);

// The buttons a click on a file-tree node enables.
struct VkdNodeButtons {
    bool viewData = false; // View Data: an available file
    bool hidden = false;   // the two hidden buttons: any file
};
VkdNodeButtons VkdButtonsFor(const TreeNode& node);

// The tool tip over a file-tree node; empty for a node whose picture is neither of the two
// (the tool tip then stays as it was).
QString VkdFileNodeTip(const TreeNode& node);

} // namespace nelbo
