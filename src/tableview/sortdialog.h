#pragma once
// The sort dialog frmSort: up to three fields of the caller's recordset, each ascending or
// descending, turned into the sort text SortKey ("F ASC,G DESC"). An employment column sorts
// together with its flag column. Its public values outlive the dialog: the caller sets
// rsGrid, shows the dialog, then reads Cancelled and SortKey.

#include "platform/jet/recordset.h"
#include "tableview/tabledialog.h"

#include <QString>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace nelbo {

struct SortState {
    bool Cancelled = true;
    QString SortKey;
    QString OrgSortKey;        // handed back by "Original Sort"
    jet::RecordsetPtr rsGrid;  // the recordset whose fields are offered
    std::array<QString, 3> levelTerms; // each empty or a sort term followed by ","
};

inline SortState frmSortState;

// The sort term of a field in a direction ("ASC", "DESC"); "EMP" also orders by its flag
// column, named by its descriptor (by EMP alone when there is none).
QString GetDBFld(const QString& ColHead, const QString& DirFlag);

// The entry of a field in the lists ("heading - (name)"); empty for a field the dictionary
// does not offer (flag fields, fields missing from it).
QString SortEntryOf(const QString& fieldName);
// The field name of an entry: the part after "- (" less its closing parenthesis.
QString SortFieldOf(const QString& entry);

class frmSort : public TableDialog {
    Q_OBJECT
public:
    explicit frmSort(QWidget* parent = nullptr);

    std::array<QComboBox*, 3> cboFlds{};
    std::array<QRadioButton*, 3> Sort1Opt{};
    std::array<QRadioButton*, 3> Sort2Opt{};
    std::array<QLabel*, 3> lblFlds{};
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOriginal = nullptr;

private:
    void load();
    void levelChanged(int level);
    void finish(bool cancelled);
};

// Shows the dialog modally over the active window; the state holds the answer.
void ShowSortDialog();

// What the status line says once the user has stopped a sort.
inline const QString SortStoppedText = QStringLiteral("Sorting was stopped; the table is as it was.");

} // namespace nelbo
