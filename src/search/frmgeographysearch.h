#pragma once
// The geographic area picker "Geographic Area": browse the geography tree, or type words and
// pick from the areas whose titles contain them. Ok writes the area's code and full title
// into the search selection (GeoCode, GeoCodeLabel); Cancel writes nothing. Its one public
// member, OpType, lives in frmGeographySearchState (pickerstate.h). Each showing is a fresh
// dialog.

#include "search/geokeyword.h"
#include "search/pickerdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace nelbo {

class SSTree;
class TreeNode;

class frmGeographySearch : public PickerDialog {
    Q_OBJECT
public:
    explicit frmGeographySearch(QWidget* parent = nullptr);

    // The pending choice: the text and tag of the node clicked last.
    struct PendingChoice {
        QString text;
        QString tag;
    };
    PendingChoice txtGeoResult;

    void cmdGo_Click();
    void cmdOk_Click();
    void cmdReset_Click();
    void cmdCancel_Click();

    QLabel* lblHeader = nullptr;
    QLineEdit* txtKeyWord = nullptr;
    QPushButton* cmdGo = nullptr;
    SSTree* ssGeoSel = nullptr;
    SSTree* SSGeoSearch = nullptr;
    QWidget* SSPanel1 = nullptr;
    QLabel* lblGeoSearchCnt = nullptr;
    QWidget* sspnlBtnTable = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReset = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Load();
    void showBrowseTree();
    void ssGeoSel_NodeClick(TreeNode* node);
    void SSGeoSearch_NodeClick(TreeNode* node);

    QStackedWidget* m_treePane = nullptr;
    GeoKeywordLoader m_results;
};

} // namespace nelbo
