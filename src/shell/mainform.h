#pragma once
// The main window frmMain: the program's multiple-document frame with its work area, the
// start panel picMain (three large buttons and their labels), the menu bar, the status bar
// and the progress bar. There is one main window, reached through MainForm().
//
// The frame's procedures are split by concern: the window itself (mainform.cpp), its menus
// and edition captions (mainmenus.cpp), the start panel and the Tools and Window menus
// (mainpanel.cpp), the File, Information and Help commands (maincommands.cpp), the online
// check (onlinecheck.cpp) and start-up and shutdown (startup.cpp).

#include "platform/win/programfont.h"

#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QToolButton;

namespace nelbo {

class CProgres;
class PictureBox;
class StatusBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The program-wide font of grids, trees and lists: its name, its size as text, and the
    // shared font object that readers take as a whole.
    QString GridFont;
    QString FontSize;
    QFont GlobalFont;

    // The help map id of the main button right-clicked last; 0 when none was found.
    long WhatsThisId = 0;

    // 0 hides the progress panel; 1 to 100 show it with that share of its blocks lit; any
    // other value changes nothing. The first assignment makes the bar.
    long Progress() const { return m_progress; }
    void setProgress(long value);
    // None until the first assignment to Progress.
    CProgres* ProgressBar() const { return m_progressBar.get(); }

    // Controls.
    QMdiArea* mdiArea() const { return m_mdiArea; }
    StatusBar* sbStatusBar() const { return m_statusBar; }
    QWidget* picMain() const { return m_picMain; }
    QToolButton* cmdMain(int index) const { return m_cmdMain.at(index); }
    QLabel* lblMain(int index) const { return m_lblMain.at(index); }
    PictureBox* picProgress() const { return m_picProgress; }
    QMenu* mnuWhat() const { return m_mnuWhat; }
    // An entry of the frame's own menus by its name ("mnuFileOpen", "mnuFileMRU(3)"), never a
    // child window's; nullptr when there is none.
    QAction* menuEntry(const QString& name) const;

    // Puts a window into the work area as a child window (not shown yet).
    QMdiSubWindow* addChildWindow(QWidget* form);
    // The menu bar shows the active child's menus (SetChildMenuBar), or its own when the
    // active child has none or no child is left. Runs at each activation of a child.
    void showActiveChildMenus();
    // The start panel's background picture (the second edition's logo).
    void setStartPanelPicture(const QImage& picture);

    // Start panel, Tools and Window menus.
    void cmdMain_Click(int index);
    void lblMain_Click(int index);
    void mnuTMenu_Click(int index);
    void mnuWindowCascade_Click();
    // Tiling from this window's menu first minimises the search windows.
    void mnuWindowTileHorizontal_Click();
    void mnuWindowTileVertical_Click();
    // The work area's arrange operation, as the compare window calls it: no window is
    // minimised first.
    enum class Arrangement { Cascade, TileHorizontal, TileVertical };
    void Arrange(Arrangement how);
    void mnuWhatThis_Click();
    // Right mouse button on a main button: looks up its help id and pops up mnuWhat at pos.
    void cmdMain_RightPressed(int index, const QPoint& globalPos);

    // The window caption and the edition's menu captions.
    void SetMenuCaptions();

    // File, Information and Help commands; the table and compare windows forward their
    // entries of the same names here.
    void mnuFileOpen_Click();
    void mnuFileClose_Click();
    void mnuFileSaveAs_Click();
    void mnuFileProperties_Click();
    void mnuFilePageSetup_Click();
    void mnuFilePrint_Click();
    void mnuFileMRU_Click(int index);
    void mnuIAboutTollaby_Click();
    void mnuIDataAvail_Click();
    void mnuIContacts_Click();
    void mnuIMDatabase_Click();
    void mnuIMField_Click();
    void mnuIMGeoRef_Click();
    void mnuIMMaps_Click();
    void mnuIMNAICSCodes_Click();
    void mnuIMPubText_Click();
    void mnuHNelbo_Click();
    void mnuHNelboProg_Click(int index);
    void mnuIFAQ_Click();
    void mnuHContacts_Click();
    void mnuHMetadata_Click();
    void mnuHelpAbout_Click();
    // Files dropped on the start panel: each opens in a new table window.
    void picMain_OLEDragDrop(const QStringList& paths);

    // Help > Check online.
    void mnuCData_Click();
    void mnuCSoftware_Click();
    void mnuCNelboHome_Click();
    void mnuHAdobe_Click();

    // The shutdown: saves the settings, closes the dictionaries and unloads every window.
    void TerminateProgram();

    // Brings the window to the front (a second start asked for it).
    void bringToFront();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStartPanel();
    void buildStatusBar();
    void buildMenus();
    void connectCommands();
    void showProgramHelpContents();
    void runUpdater(bool software);
    void layoutStartPanel();
    void arrange(Arrangement how, bool minimiseSearch);
    // Lists the open child windows below the commands of a Window menu.
    void fillWindowMenu(QMenu* menu);

    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_picMain = nullptr;
    std::array<QToolButton*, 3> m_cmdMain{};
    std::array<QLabel*, 3> m_lblMain{};
    PictureBox* m_picProgress = nullptr;
    StatusBar* m_statusBar = nullptr;
    QMenu* m_mnuWhat = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenuBar* m_ownMenuBar = nullptr; // which holds the frame's own entries
    QList<QAction*> m_ownMenus;       // the menu bar's own menus, in order
    long m_progress = 0;
    std::unique_ptr<CProgres> m_progressBar;
    bool m_terminating = false;
    // A file to open without asking: set by a recent-file entry or a dropped file.
    QString PendingOpenFile;
};

// The one main window, made (hidden, without start-up) on first use.
frmMain& MainForm();
// Whether the main window exists now.
bool MainFormLoaded();

} // namespace nelbo
