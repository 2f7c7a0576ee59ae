#pragma once
// The second edition's chooser frmDataSetVKD: a child window of the main window (Tag
// "Search") with a tab per survey programme of the edition, the programme's data files in a
// tree with their availability, the description page of the node clicked, and buttons to open
// the chosen file in a table window, show the tab's file-list page or the program help.
// There is no filter. Its properties live in frmDataSetVKDState (datasetvkdstate.h) and keep
// their values while the window is closed; the controls start afresh at every load.

#include "search/vkdprogramtree.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QSplitter;
class QTabBar;
class QToolBar;

namespace nelbo {

class FetchBuffer;
class SSTree;
class TreeNode;
class WebBrowser;

class frmDataSetVKD : public QWidget {
    Q_OBJECT
public:
    // Builds the controls and runs the load: the hidden programme tree, its working node, the
    // file list of tab 0 and the working node's description.
    explicit frmDataSetVKD(QWidget* parent = nullptr);
    ~frmDataSetVKD() override;

    // The hidden programme tree's loaders and selection (vkdprogramtree.h).
    void SearchPrepare(TreeNode* ParentNode, int TabNum);
    void SearchFetch(FetchBuffer& FetchBuffer, int TabNum);
    void SelectDefaultNode();
    // Rebuilds the file list for the working node and the current tab, and shows the working
    // node's description.
    void DoNodeClick();
    // The file tree takes the main window's grid font.
    void SetFormFont();

    // Events.
    void Form_Activate();
    void Form_Resize();
    void sstabAvail_Click(int PreviousTab);
    void cmdDataSet_Click(int Index);
    void tbFileDesc_ButtonClick(const QString& key);
    void ssFileNames_NodeClick(TreeNode* Node);
    void ssFileNames_DblClick();
    void ssFileNames_KeyPress(int KeyAscii);

    // Controls, top to bottom in the splitter; ssSearchTree is hidden.
    QSplitter* sssDataSet = nullptr;
    QTabBar* sstabAvail = nullptr;
    QLabel* lblDataSetCnt = nullptr;
    SSTree* ssFileNames = nullptr;
    QSplitter* sssFileDesc = nullptr;
    QToolBar* tbFileDesc = nullptr;
    WebBrowser* wbFileDesc = nullptr;
    QWidget* sspnlButtons = nullptr;
    QWidget* sspnlBtnTable = nullptr;
    std::array<QPushButton*, 5> cmdDataSet{};
    SSTree* ssSearchTree = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectEvents();
    void Form_Load();
    void InitSearchTree();
    void LoadFileNames(int tab);
    void ShowFileDesc(const QString& text, const QString& key);
    void ViewData();
    void ShowTabPage(const QString& page);

    VkdProgramTreeLoader m_programs;
    int m_currentTab = 0;
};

// Shows the one chooser maximised in the main window, loading it when it is not loaded, and
// brings it to the front.
void ShowDataSetVKD();
// The loaded chooser; none while it is not loaded.
frmDataSetVKD* DataSetVKD();

} // namespace nelbo
