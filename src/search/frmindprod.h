#pragma once
// The industry or products picker "Industry or Products": a classification (NAICS 2002, NAICS
// 1997, type of construction, construction kind of business, products and services) and a
// code from its load-on-demand tree, or in the NAICS classifications from a search of the
// synonyms or of the codes' leading digits shown in a grid. Ok writes the code and its label
// into the search selection (IndCode, IndCodeLabel). The classification last chosen stays in
// frmIndProdState and the flags PickerIndustryFlag and PickerNaicsFlag (pickerstate.h);
// closing without Ok puts back the classification the dialog was opened with, so that they
// keep describing the chosen code.

#include "platform/jet/recordset.h"
#include "search/pickerdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace nelbo {

class FetchBuffer;
class SSTree;
class TDBGrid;
class TreeNode;

class frmIndProd : public PickerDialog {
    Q_OBJECT
public:
    explicit frmIndProd(QWidget* parent = nullptr);
    ~frmIndProd() override;

    // The pending choice: its label and its code.
    struct PendingChoice {
        QString text;
        QString tag;
    };
    PendingChoice txtInd;

    // Runs a search ("TEXT" or "NAICS") and shows its rows in the grid.
    void FetchProdGrid(const QString& strTmpGeo, const QString& strSearchType);
    // Binds the rows of query to grid; the number of rows.
    long FetchGrid(TDBGrid* grid, const jet::ConnectionPtr& connection, jet::RecordsetPtr& recordset,
                   const QString& query);

    void cboIndDtl_Click();
    void cmdGo_Click();
    void cmdOk_Click();
    void cmdReset_Click();
    // A click on the result grid at a height of the grid.
    void TDBGrid2_RowClick(int y);

    QWidget* SSPanel2 = nullptr;
    QLabel* lblHeader1 = nullptr;
    QLabel* lblHeader2 = nullptr;
    QRadioButton* optSearch[2] = {};
    QComboBox* cboIndDtl = nullptr;
    QLineEdit* txtProdInd = nullptr;
    QPushButton* cmdGo = nullptr;
    QLabel* lblLabel6 = nullptr;
    SSTree* ssIndProd = nullptr;
    TDBGrid* TDBGrid2 = nullptr;
    QWidget* SSPanel1 = nullptr;
    QLabel* lblRecCnt = nullptr;
    QWidget* sspnlBtnTable = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReset = nullptr;

    void done(int result) override;

private:
    void treePrepare(TreeNode* parent, bool& answer);
    void treeFetch(FetchBuffer& buffer);
    void setSearchControlsVisible(bool visible);
    QString searchType() const;

    int m_mode = 0;
    jet::RecordsetPtr m_rs;
    QStackedWidget* m_treePane = nullptr;
    // The classification when the dialog opened, put back when it closes without Ok.
    struct Classification {
        QString fileName, fldName, prodFldName;
        bool industry = false, naics = false;
    } m_opened;
};

} // namespace nelbo
