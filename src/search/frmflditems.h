#pragma once
// The data item and other dimension picker frmFldItems: lists the fields of the field
// dictionary of one kind (OpType "DATA": data items; anything else: other dimensions),
// narrowed by the start of the field name. Ok writes the chosen field's name and description
// into the search selection (DataItem and DataItemLabel, or dataType and DataTypeLabel);
// Cancel writes nothing. OpType lives in frmFldItemsState (pickerstate.h).

#include "platform/jet/recordset.h"
#include "search/pickerdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace nelbo {

class TDBGrid;

class frmFldItems : public PickerDialog {
    Q_OBJECT
public:
    explicit frmFldItems(QWidget* parent = nullptr);
    ~frmFldItems() override;

    // Runs the field query for the start text and binds the result to grid.
    void FetchFldItemsGrid(TDBGrid* grid, const QString& strTxtKeyWord);

    void cmdGo_Click();
    void cmdOk_Click();
    void cmdReset_Click();

    QLineEdit* txtKeyWords = nullptr;
    QPushButton* cmdGo = nullptr;
    TDBGrid* TDBgrdFldItems = nullptr;
    QWidget* sspnlButtons = nullptr;
    QLabel* lblFldItems = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReset = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    jet::RecordsetPtr m_rs;
};

} // namespace nelbo
