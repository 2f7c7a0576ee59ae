#pragma once
// The table window: one table of a published data file, in the grid TDBGGridView beside the
// row-filter pane. A new window is made for every table opened; it carries the Tag "GRID".
// OpenTableWindow makes one, shows it and runs its load, which opens CurrentFile.
//
// The window's procedures are split by concern: the window and its life cycle
// (frmgridview.cpp), the load and the column building (gridviewload.cpp), the commands and
// the category choice (gridviewcommands.cpp), the menus and toolbar (gridviewmenus.cpp).

#include "tableview/gridviewmembers.h"
#include "tableview/gridviewstate.h"

#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;

namespace nelbo {

class SSTree;
class TDBGrid;

class frmGridView : public QWidget, public GridViewMembers {
    Q_OBJECT
public:
    explicit frmGridView(QWidget* parent = nullptr);
    ~frmGridView() override;

    // The state shared by the window's procedures.
    GridViewState& state() { return m_state; }
    const GridViewState& state() const { return m_state; }

    // Life cycle: the load opens CurrentFile and builds the window; every activation
    // re-applies the preferences (and unloads a window whose open was cancelled).
    void Form_Load();
    void Form_Activate();

    // Commands.
    void cboCategory_Click();
    void cmdArrow_Click();
    void mnuFCCol_Click();
    void mnuFCompare_Click();
    void mnuFGFirst_Click();
    void mnuFGRec_Click();
    void mnuFGLast_Click();
    void mnuFileClose_Click();
    void mnuFileExit_Click();
    void mnuFileOpen_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrintPreview_Click();
    void mnuFilePrint_Click();
    void mnuFileProperties_Click();
    void mnuFSort_Click();
    void mnuCData_Click();
    void mnuCSoftware_Click();
    // The GridSep toolbar button: pressed hides the filter pane, released shows it.
    void tbGridSep_Click();

    // Shared procedures of the window.
    void SetPrefs(TDBGrid& grid, const QString& HeadType);
    void SetGridButtons(const QString& PubSer);
    // 0 the last row, 1 the first, n row n (the last when n is larger); nothing without rows.
    void GotoRec(qint64 RecNum);
    void FillDataItems();
    void SetTreeSel();

    // Controls.
    TDBGrid* TDBGGridView = nullptr;
    QSplitter* sssDataView = nullptr;
    QLabel* lblHeader = nullptr;
    QComboBox* cboCategory = nullptr;
    SSTree* ssGridTree = nullptr;
    QPushButton* sscmdReset = nullptr;
    QListWidget* lstShop = nullptr;
    QToolBar* tbGridView = nullptr;
    QToolButton* cmdArrow = nullptr;
    QTimer* tmrMsgBar = nullptr;
    QMenuBar* menuBar = nullptr;
    // A toolbar button by its key ("Open", "GridSep", "Compare", ...).
    QAction* toolButton(const QString& key) const;

    // The display texts of the active filters, as lstShop lists them.
    QStringList shopTexts() const;
    void setShopTexts(const QStringList& texts);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPane();
    void buildMenus();
    void buildToolbar();
    void connectCommands();
    void BuildColumns();
    void addFieldColumns(int index, int fieldCount, int& p, long& sortOrder, int& geoEntry);
    QStringList columnFields() const;
    void Form_QueryUnload(bool byUserOrCode);
    void unloadNow();

    GridViewState m_state;
    bool m_unloading = false;
    bool m_toolTips = true; // the toolbar shows its tips
};

// Makes a table window in the main window's work area (or alone without one), captions it
// when a caption is given, shows it maximised and runs its load. The window deletes itself
// when it closes.
frmGridView* OpenTableWindow(const QString& caption = {});

} // namespace nelbo
