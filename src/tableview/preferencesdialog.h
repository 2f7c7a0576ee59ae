#pragma once
// The preferences dialog frmPreferences: the seven display flags (displayprefs.h) as check
// boxes, and the grid font. Its properties live in frmPreferencesState and outlive it.

#include "tableview/tabledialog.h"

#include <QFont>

class QCheckBox;
class QPushButton;

namespace nelbo {

class frmPreferences : public TableDialog {
    Q_OBJECT
public:
    explicit frmPreferences(QWidget* parent = nullptr);

    // Sets the boxes from the flags (a box that changes runs its click step).
    void chkBoxes();

    QCheckBox* chkFormat = nullptr;
    QCheckBox* chkShowRow = nullptr;
    QCheckBox* chkToolTips = nullptr;
    QCheckBox* chkMergeCol = nullptr;
    QCheckBox* chkGreenline = nullptr;
    QCheckBox* chkGridline = nullptr;
    QCheckBox* chkLayout = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void cancel();
    void changeFont();
};

// Makes the font the program's grid font and gives it to every open grid window.
void SetNewFont(const QFont& myFont);

// Loads the dialog unseen (reading the stored flags) and unloads it, as start-up does.
void LoadPreferences();
// Shows the dialog modally; formatEnabled false greys the Format box (a grid window's
// command: the format of an open table cannot change).
void ShowPreferences(bool formatEnabled = true);

} // namespace nelbo
