#pragma once
// The compare window frmCompare: the rows of a table window's table that share the current
// row's industry code and geographic level, in the grid TDBGCompare, with the table window's
// column conventions, cells, dialogs and menus and no filter pane. A table window's Compare
// command opens a new one for every request (ShowCompareWindow); it works on that window's
// connection, which it keeps alive after the table window has closed. Tag "GRID".
//
// The window's procedures are split by concern: the window and its life cycle
// (frmcompare.cpp), the menus and toolbar (comparemenus.cpp), the commands
// (comparecommands.cpp), the grid's events and the preferences (comparegrid.cpp).

#include "compare/compareheads.h"
#include "platform/grid/style.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "refdata/tablewindow.h"
#include "tableview/comparehook.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QMenuBar;
class QSplitter;
class QToolBar;

namespace nelbo {

class SaveJob;
class TDBGrid;

class frmCompare : public QWidget, public TableWindow {
    Q_OBJECT
public:
    explicit frmCompare(QWidget* parent = nullptr);
    ~frmCompare() override;

    // Public members beside those of TableWindow. The opener sets SQLString, gCurrentDBRef,
    // CurrentTblName and the two codes compared before the window is shown.
    bool Cancelled() const { return m_cancelled; } // never set: Stop cancels the export itself
    bool Saving = false;                           // true while Save As writes
    const QString& MaxRow() const { return m_maxRow; } // the row count of the query, decimal text
    short FootNotes = 0;
    short RowHeightFlag = 0;
    QString SQLString;
    jet::ConnectionPtr gCurrentDBRef; // the opener's connection, shared
    QString IndustryCode;             // the rows' industry code and geographic level, for the caption
    QString GeoType;
    void setCurrentTblName(const QString& name) { CurrentTblName = name; }

    // The where-part of SQLString, cut at load.
    const QString& wherePart() const { return m_wherePart; }
    // The recordset bound to the grid, and its clone that the cells read.
    const jet::RecordsetPtr& recordset() const { return m_rs; }
    const jet::RecordsetPtr& clone() const { return m_clone; }
    // The descriptor of a column caption or field name: this window's own, else the registry's.
    HeadColPtr describe(const QString& key) const { return m_heads.find(key); }

    // Life cycle: the load runs the query and builds the columns; every activation applies
    // the preferences and the edition's menus.
    void Form_Load();
    void Form_Activate();

    // Shared procedures.
    void SetPrefs(TDBGrid& grid, const QString& HeadType);
    // 0 the last row, 1 the first, n row n (the last when n is larger); nothing without rows.
    void GotoRec(qint64 RecNum);

    // Commands.
    void mnuFileOpen_Click();
    void mnuFileExit_Click();
    void mnuFileSaveAs_Click();
    void mnuFileProperties_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrintPreview_Click();
    void mnuFilePrint_Click();
    void mnuFTitle_Click();
    void mnuSelectCol_Click();
    void mnuFCCol_Click();
    void mnuFSort_Click();
    void mnuFGFirst_Click();
    void mnuFGRec_Click();
    void mnuFGLast_Click();
    void mnuHWhat_Click();
    void tbStop_Click();

    // The grid's requests.
    void TDBGCompare_FormatText(int col, QString& value);
    void TDBGCompare_FetchCellStyle(int col, jet::Bookmark bookmark, Style& style);
    void TDBGCompare_FetchCellTips(int col, int row, QString& tip);
    void TDBGCompare_FetchScrollTips(int col, jet::Bookmark bookmark, int scrollBar, QString& tip, Style& style);
    void TDBGCompare_RowColChange();
    void TDBGCompare_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& point);
    void TDBGCompare_MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, const QPoint& point);

    // Controls.
    TDBGrid* TDBGCompare = nullptr;
    QSplitter* sssDataView = nullptr;
    QToolBar* tbGridView = nullptr;
    QMenuBar* menuBar = nullptr;
    // A toolbar key by its name ("Open", "Save", "Print", "Sort", "Map", "Stop").
    QAction* toolButton(const QString& key) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void connectCommands();
    void connectGrid();
    void addFieldColumns(int index, int& position, bool format);
    void Form_QueryUnload(bool byUserOrCode);
    void unloadNow();
    // Right button: what lies under the pointer, in the document or maps window.
    void explainCell(const QPoint& point);

    jet::RecordsetPtr m_rs;
    jet::RecordsetPtr m_clone;
    CompareHeads m_heads;
    QHash<QString, QString> m_stubTables; // upper-cased field -> stub table, for the stub columns' texts
    QString m_wherePart;
    QString m_maxRow;
    QString m_hoverCode; // the code last found without a footnote
    bool m_cancelled = false;
    bool m_unloading = false;
    SaveJob* m_save = nullptr; // the save under way, for the Stop key
};

// Makes a compare window for the request in the main window's work area (or alone without
// one), shows it maximised and runs its load. The window deletes itself when it closes.
frmCompare* ShowCompareWindow(const CompareRequest& request);

} // namespace nelbo
