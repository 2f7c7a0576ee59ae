#pragma once
// The create-column dialog frmCCol: a computed column from two numeric fields, an operator, a
// multiplier and a number of decimals. OK appends an unbound computed column to the caller's
// grid whose Tag holds "field1,operator,field2,multiplier".

#include "platform/jet/recordset.h"
#include "tableview/tabledialog.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace nelbo {

class TDBGrid;

struct CColState {
    bool Cancelled = true;
    jet::RecordsetPtr rsGrid; // whose numeric fields are offered
    TDBGrid* grid = nullptr;  // to which OK adds the column
    QString FldOp;            // "/", "*", "+" or "-"
    QString ColDecimal;       // "" or "." and zeros
    short ColMultiplier = 0;
    QString FldName1;
    QString FldName2;
    QString ColName;
    QString ColHeadName;
};

inline CColState frmCColState;

// Field types offered as numeric here.
bool IsCreateColumnType(int adoType);
// The operator of an entry ("Divide(/)" gives "/").
QString OperatorCharOf(const QString& entry);
// The decimal part of the format for a decimals entry: "None" gives "", ".01" gives ".00".
QString DecimalPartOf(const QString& entry);
// The caption of a created column: an empty name gives "FIELD" and the column count; a name
// holding "FIELD" in any case stays; any other gets " Field" appended.
QString CreatedColumnCaption(const QString& descriptiveName, int columnCount);

class frmCCol : public TableDialog {
    Q_OBJECT
public:
    explicit frmCCol(QWidget* parent = nullptr);
    // True when the table has no numeric field to offer; the dialog has said so.
    bool noNumericField() const { return m_noNumeric; }

    QComboBox* cboColName1 = nullptr;
    QLineEdit* txtColDesc1 = nullptr;
    QComboBox* cboOperator = nullptr;
    QComboBox* cboColName2 = nullptr;
    QLineEdit* txtColDesc2 = nullptr;
    QComboBox* cboMultiplier = nullptr;
    QLineEdit* txtColName = nullptr;
    QLineEdit* txtColDesc = nullptr;
    QComboBox* cboDecimal = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void reject() override;

private:
    void load();
    void showHeading(QLineEdit* field, const QString& name);
    void ok();

    bool m_noNumeric = true;
};

// Shows the dialog modally (not at all when the table has no numeric field).
void ShowCreateColumn();

} // namespace nelbo
