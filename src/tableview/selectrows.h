#pragma once
// The select-rows dialog frmSelRow: an operator and a number for one numeric data item. The
// caller sets the caption (the item's caption) and tag (its field name) of lblDataItems,
// shows the dialog, then reads Cancelled, FldOp and FldVal.

#include "tableview/tabledialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nelbo {

struct SelRowState {
    bool Cancelled = true;
    QString FldOp;            // "=", ">", "<", ">=" or "<="
    QString FldVal;           // the value as typed: digits with at most one point
    QString DataItemsCaption; // the caption of lblDataItems
    QString DataItemsTag;     // its tag: the field name
};

inline SelRowState frmSelRowState;

// The operator of an entry ("Greater than ( > )" gives ">").
QString OperatorOf(const QString& entry);
// How a typed character is taken: accepted, refused with the numeric-only message, or
// dropped without a word.
enum class TypedKey { Accept, Warn, Drop };
TypedKey TypedKeyOf(QChar c);
// A value the dialog hands on: digits with at most one point, at least one digit.
bool IsAcceptedValue(const QString& value);
// The digits of an accepted value that the comparison must keep: all but the leading zeros and
// the zeros that end its decimals. A number keeps at most MostValueDigits of them exactly.
int ValueDigits(const QString& value);
inline constexpr int MostValueDigits = 15;

class frmSelRow : public TableDialog {
    Q_OBJECT
public:
    explicit frmSelRow(QWidget* parent = nullptr);

    QLabel* lblHeading = nullptr;
    QLabel* lblDataItems = nullptr;
    QComboBox* cboOp = nullptr;
    QLineEdit* txtDataItems = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReset = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    void ok();
};

// Shows the dialog modally over the active window.
void ShowSelectRows();

} // namespace nelbo
