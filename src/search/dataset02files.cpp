// The search window's file list, file buttons and description pane.

#include "search/filedesc.h"
#include "search/filelist.h"
#include "search/frmdataset02.h"
#include "search/searchselection.h"

#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/win/mousepointer.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/childwindows.h"
#include "shell/helpservices.h"
#include "shell/searchstate.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace nelbo {

// A new list has no file chosen yet, so the file buttons wait for a click on one.
void frmDataSet02::loadFileNames(TreeNode* node, int tab)
{
    // LoadFileNames returns an empty string after an error it has already shown, so in that case
    // the count label keeps its old text.
    const QString countLine = LoadFileNames(*ssFileNames->Nodes(), *node, tab);
    setFileButtons(false, false);
    if (!countLine.isEmpty())
        lblDataSetCnt->setText(countLine);
}

void frmDataSet02::showNoFiles()
{
    lblDataSetCnt->setText(ShowNoFiles(*ssFileNames->Nodes(), sstabAvail->currentIndex()));
    setFileButtons(false, false);
}

// DoNodeClick reloads the list for the new tab before the labels change. The tab being left loses
// its enclosing '<' and '>', and the current tab gains them; for example, "Planned" becomes
// "<Planned>".
void frmDataSet02::sstabAvail_Click(int PreviousTab)
{
    DoNodeClick();
    const QString before = sstabAvail->tabText(PreviousTab);
    if (before.startsWith(QLatin1Char('<')))
        sstabAvail->setTabText(PreviousTab, before.mid(1, before.size() - 2));
    const int current = sstabAvail->currentIndex();
    sstabAvail->setTabText(current, QLatin1Char('<') + sstabAvail->tabText(current) + QLatin1Char('>'));
}

// Button 0 opens the chosen file; buttons 1 and 2 are set together.
void frmDataSet02::setFileButtons(bool view, bool others)
{
    cmdDataSet[0]->setEnabled(view);
    cmdDataSet[1]->setEnabled(others);
    cmdDataSet[2]->setEnabled(others);
}

// The buttons are disabled first, so a category or series node leaves them all off. Available and
// in-progress files enable all three buttons; a red-X file enables only buttons 1 and 2.
void frmDataSet02::ssFileNames_NodeClick(TreeNode* node)
{
    setFileButtons(false, false);
    ShowFileDesc(node->Text(), node->Key());
    if (node->Image() == imgCheck || node->Image() == imgInProgress)
        setFileButtons(true, true);
    else if (node->Image() == imgRedX)
        setFileButtons(false, true);
}

// Case 0 needs the node's Key (the short name) and its Tag (the dbdir folder) to build the path,
// and it disables itself once the table window opens. Indices 1 and 2 do nothing here.
void frmDataSet02::cmdDataSet_Click(int Index)
{
    switch (Index) {
    case 0: {
        TreeNode* node = ssFileNames->SelectedItem();
        if (!node || node->Key().isEmpty() || node->Tag().isEmpty())
            return;
        CurrentFile = DataFilePath(DataPath, node->Tag(), node->Key());
        frmDataSet02State.GridTitle = node->Text();
        childWindows().openTableWindow(node->Text());
        cmdDataSet[0]->setEnabled(false);
        break;
    }
    case 3:
        childWindows().showFileListReport(frmDataSet02Selection.CRSQLWhere, frmDataSet02State.ProgCode);
        break;
    case 4:
        if (HelpUsable())
            HelpCSH().RH_ShowHelp(this, ProgramHelpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT,
                                  GetHelpMapID(QStringLiteral("Search_Help")));
        break;
    default: break;
    }
}

// Lookup errors are shown by reportErrors rather than passed on. An empty page leaves the pane
// showing what it had.
void frmDataSet02::ShowFileDesc(const QString&, const QString& key)
{
    reportErrors([&] {
        const QString page = FileDescriptionPage(key);
        if (!page.isEmpty())
            wbFileDesc->Navigate(page);
    });
}

void frmDataSet02::tbFileDesc_ButtonClick(const QString& key)
{
    wbFileDesc->RunDocumentKey(key);
}

} // namespace nelbo
