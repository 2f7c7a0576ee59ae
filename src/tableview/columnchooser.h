#pragma once
// The column chooser frmSelCol: which columns a grid shows, in which order, and which are
// locked at its left edge. The caller fills the column list (captions, ticked when shown) and
// the captions of the locked columns, shows the chooser, and after OK reads lsttmp (the
// ticked entries in order) and lstLocked (its own captions followed by the entries marked
// " (Locked)"). The lists live in the state, so they outlive the dialog.

#include "tableview/tabledialog.h"

#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QLabel;

namespace nelbo {

struct ColumnEntry {
    QString text;
    bool ticked = false;
};

struct SelColState {
    QList<ColumnEntry> lstColList;
    QStringList lsttmp;
    QStringList lstLocked;
    bool Cancelled = true;
    bool allUnticked = false; // the select-all button's state, kept across showings
};

inline SelColState frmSelColState;
// Whether the chooser was last closed with OK.
inline bool ColSelFlag = false;

inline const QString LockedSuffix = QStringLiteral(" (Locked)");

// The move of a press at height y (twips) on the move button of height h: "FIRST", "UP",
// "DOWN", "LAST", or empty on the strips between the zones.
QString MoveZone(double h, double y);

class frmSelCol : public TableDialog {
    Q_OBJECT
public:
    explicit frmSelCol(QWidget* parent = nullptr);

    // Moves the current entry "FIRST", "UP", "DOWN" or "LAST".
    void MoveCol(const QString& MoveDir, bool LockVal = false);
    // Marks the entries named in lstLocked as locked and moves them to the top.
    void CheckforLockedCols();

    QListWidget* lstColList = nullptr;
    QLabel* cmdMove = nullptr;
    // First, Up, Down and Last: the zones of cmdMove as buttons of their own.
    QList<QPushButton*> cmdZones;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdLockCol = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;

    // A press on the move button at a height in twips from its top.
    void cmdMove_MouseDown(double yTwips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void show_();
    void lock();
    void selectAll();
    void ok();
    void storeList();
};

// Shows the chooser modally over the active window.
void ShowColumnChooser();

} // namespace nelbo
