#pragma once
// The first edition's search window frmDataSet02: four filters and the history box narrow
// the catalogue of data files; the program and sector tree shows the programmes and sectors
// with matching files, the file list their files, the description pane the chosen file's
// page; View Data opens a file in a table window.
//
// Its public members live in the search selection (searchselection.h, shell/searchstate.h),
// so they keep their values while the window is closed; each showing after a close makes the
// window anew and runs Load. The window's procedures are split by concern: the window and its
// trees (frmdataset02.cpp), the filter commands (dataset02filters.cpp), the file list, file
// buttons and description pane (dataset02files.cpp).

#include "search/programtree.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QPushButton;
class QSplitter;
class QTabBar;
class QToolBar;

namespace nelbo {

class FetchBuffer;
class SSTree;
class TreeNode;
class WebBrowser;

class frmDataSet02 : public QWidget {
    Q_OBJECT
public:
    explicit frmDataSet02(QWidget* parent = nullptr);
    ~frmDataSet02() override;

    // Load: help ids, the selection reset and the default program-tree node.
    void Load();

    // Filter commands.
    void sscmdGeo_Click();
    void sscmdIndProd_Click();
    void sscmdFldType_Click();
    void sscmdDataItem_Click();
    void sschkHistory_Click(short Value);
    void sscmdReset_Click();

    // The program and sector tree.
    void SearchPrepare(TreeNode* ParentNode, int TabNum);
    void SearchFetch(FetchBuffer& FetchBuffer, int TabNum);
    void DoNodeClick();
    void SelectDefaultNode();

    // The filter pane: "BASIC"/"HIDE" collapse it, "ADVANCE"/"ADVAN"/"SHOW" open it.
    void ToggleSearch(const QString& SearchType);
    void SetFormFont();
    void RefreshFilterLabels();

    // File buttons (0 View Data, 3 Print File List, 4 Help), description pane and toolbar.
    void cmdDataSet_Click(int Index);
    void ShowFileDesc(const QString& text, const QString& key);
    void tbFileDesc_ButtonClick(const QString& key);
    // The tab click of the file list, with the index of the tab shown before.
    void sstabAvail_Click(int PreviousTab);

    // Controls.
    QFrame* sssAdvSearch = nullptr;
    QLabel* lblHeader = nullptr;
    QPushButton* cmdGeo = nullptr;
    QPushButton* cmdIndProd = nullptr;
    QPushButton* cmdFldType = nullptr;
    QPushButton* cmdDataItem = nullptr;
    QLabel* lblGeo = nullptr;
    QLabel* lblIndProd = nullptr;
    QLabel* lblFldType = nullptr;
    QLabel* lblDataItems = nullptr;
    QCheckBox* chkHistory = nullptr;
    QPushButton* cmdReset = nullptr;
    QPushButton* cmdSearch = nullptr;
    SSTree* ssSearchTree = nullptr;
    QTabBar* sstabAvail = nullptr;
    QLabel* lblDataSetCnt = nullptr;
    SSTree* ssFileNames = nullptr;
    QToolBar* tbFileDesc = nullptr;
    WebBrowser* wbFileDesc = nullptr;
    QWidget* sspnlButtons = nullptr;
    QWidget* sspnlBtnTable = nullptr;
    std::array<QPushButton*, 5> cmdDataSet{};

    // The splitter's panes 0 to 4 (filters, program tree, file list, description, buttons).
    QWidget* pane(int index) const;
    int paneHeight(int index) const;

    // The window became the active child window, or stopped being it.
    void Activate();
    void Deactivate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFilterFrame();
    void buildLowerPanes();
    void layoutControls();
    void layoutFilterFrame();
    // The header and the filter toggle above the filter rows; `edge` is where controls end.
    void layoutHeaderRow(int edge, int labelWidth);
    void layoutButtonPanel();
    void setPaneHeight(int index, int height);
    // The file list gets three quarters of the program tree's height.
    void shareRightPanes();
    void runFilterChain();
    void finishFilterChain();
    void loadFileNames(TreeNode* node, int tab);
    void showNoFiles();
    void ssFileNames_NodeClick(TreeNode* node);
    void ssSearchTree_MouseDown(Qt::MouseButton button, const QPoint& point);
    void setFileButtons(bool view, bool others);
    bool reportErrors(const std::function<void()>& command);

    ProgramTreeLoader m_treeLoader;
    QSplitter* sssDataSet = nullptr;
    QSplitter* m_lowerSplit = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QWidget* m_fileListPane = nullptr;
    QWidget* m_descPane = nullptr;
    // The filter toggle's designed width, and the least that shows either of its captions whole.
    int m_toggleWidth = 0;
    int m_toggleLeastWidth = 0;
};

} // namespace nelbo
