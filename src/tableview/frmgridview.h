#pragma once
// The table window: one table of a published data file, in the grid TDBGGridView beside the
// row-filter pane. A new window is made for every table opened; it carries the Tag "GRID".
// OpenTableWindow opens CurrentFile, then makes a window on it, shows it and runs its load.
//
// The window's procedures are split by concern: the window and its life cycle
// (frmgridview.cpp), the load and the column building (gridviewload.cpp), the commands and
// the category choice (gridviewcommands.cpp), the menus and toolbar (gridviewmenus.cpp), the
// filter tree's clicks and the requery (gridviewfilter.cpp), the grid's cell requests
// (gridviewcells.cpp) and mouse (gridviewmouse.cpp), the preferences (gridviewprefs.cpp), the
// column chooser (gridviewcolumns.cpp) and Save As (gridviewsave.cpp).

#include "platform/grid/style.h"
#include "platform/jet/recordset.h"
#include "tableview/gridviewmembers.h"
#include "tableview/gridviewstate.h"

#include <QHash>
#include <QMap>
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

namespace nelbo {

class SSTree;
class TDBGrid;
class TreeNode;
class SaveJob;
class RunningJob;
enum class SaveEnd;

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
    void mnuFTitle_Click();
    void mnuFInvert_Click();
    void mnuHWhat_Click();
    void mnuFSelectCol_Click();
    void mnuFileSaveAs_Click();
    void mnuCData_Click();
    void mnuCSoftware_Click();
    // The GridSep toolbar button: pressed hides the filter pane, released shows it.
    void tbGridSep_Click();
    // The Stop toolbar button: stops the save under way.
    void tbStop_Click();

    // The filter pane: a click in the tree stores or removes a condition and queries the
    // table again; Reset removes every condition.
    void ssGridTree_NodeClick(TreeNode* Node);
    void sscmdReset_Click();

    // The grid's requests (the grid raises them while it draws and the user reads).
    void TDBGGridView_FormatText(int ColIndex, QString& Value);
    void TDBGGridView_FetchCellStyle(int Col, jet::Bookmark Bookmark, Style& CellStyle);
    void TDBGGridView_FetchCellTips(int ColIndex, int RowIndex, QString& CellTip);
    void TDBGGridView_FetchScrollTips(int ColIndex, jet::Bookmark Bookmark, int ScrollBar, QString& ScrollTip,
                                      Style& TipStyle);
    void TDBGGridView_RowColChange();
    void TDBGGridView_KeyDown(int KeyCode, Qt::KeyboardModifiers Shift);
    void TDBGGridView_MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPoint& point);
    void TDBGGridView_MouseMove(Qt::MouseButtons Button, Qt::KeyboardModifiers Shift, const QPoint& point);

    // Shared procedures of the window.
    void SetPrefs(TDBGrid& grid, const QString& HeadType);
    void SetGridButtons(const QString& PubSer);
    // 0 the last row, 1 the first, n row n (the last when n is larger); nothing without rows.
    void GotoRec(qint64 RecNum);
    void FillDataItems();
    void SetTreeSel();
    // The combined condition of the filter slots as the recordset's filter (none: no filter).
    void FilterGrid(const jet::RecordsetPtr& rstTemp, const FilterTexts& strFilter);
    long GetRSCount(const jet::RecordsetPtr& rsTemp);
    // Every row selected, the first one current (Ctrl+A, the grid's top left corner).
    void SelectAllRows();

    // Controls.
    TDBGrid* TDBGGridView = nullptr;
    QSplitter* sssDataView = nullptr;
    QLabel* lblHeader = nullptr;
    QComboBox* cboCategory = nullptr;
    SSTree* ssGridTree = nullptr;
    QPushButton* sscmdReset = nullptr;
    QListWidget* lstShop = nullptr;
    QToolBar* tbGridView = nullptr;
    QTimer* tmrMsgBar = nullptr;
    QMenuBar* menuBar = nullptr;
    // A toolbar button by its key ("Open", "GridSep", "Compare", ...).
    QAction* toolButton(const QString& key) const;

    // The display texts of the active filters, as lstShop lists them.
    QStringList shopTexts() const;
    void setShopTexts(const QStringList& texts);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPane();
    void buildMenus();
    void buildToolbar();
    void connectCommands();
    void BuildColumns();
    void addFieldColumns(int index, int fieldCount, int& p, long& sortOrder, int& geoEntry);
    // Says which stub columns show codes because their dictionary cannot be read.
    void sayUnreadMeanings();
    QStringList columnFields() const;
    void Form_QueryUnload(bool byUserOrCode);
    void unloadNow();
    void connectGridEvents();
    // A click in the filter tree; failures reach the caller.
    void applyNodeClick(TreeNode* Node);
    // The table queried again with the slots' conditions.
    void requery();
    // The filter conditions with what shows them, taken back when the user stops a requery.
    struct FilterMemo;
    FilterMemo rememberFilters() const;
    void restoreFilters(const FilterMemo& memo);
    // Shows or hides the toolbar's Expand key; hiding it also releases it.
    void setExpandKeyVisible(bool visible);
    // The current record's place in the main window's record panel ("15 of 230").
    void showRecordPosition();
    // The routes of Save As, as the job that its dialog started: the direct writers, the export
    // object; each gives how it ended.
    SaveEnd saveDirectly(const QString& path, const QString& type, RunningJob& job);
    SaveEnd saveThroughExportObject(const QString& path, const QString& type, RunningJob& job);

    GridViewState m_state;
    bool m_unloading = false;
    QHash<QString, QString> m_stubTables; // a field's stub table, looked up once
    QMap<QString, QStringList> m_unreadMeanings; // why a dictionary cannot be read: its stub columns
    QString m_hoverCode;                  // the code last found without a footnote
    SaveJob* m_save = nullptr;            // the save under way, for the Stop key
};

// Opens CurrentFile (with its disc prompts); then makes a table window on it in the main
// window's work area (or alone without one), captions it when a caption is given, shows it
// maximised and runs its load. The window deletes itself when it closes. None when the file
// or a dictionary that tables need cannot be opened (the user has been told).
frmGridView* OpenTableWindow(const QString& caption = {});

} // namespace nelbo
