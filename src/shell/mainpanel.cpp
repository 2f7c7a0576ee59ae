/*
 * Decides when the start panel covers the work area as child windows close, and handles the
 * start-panel buttons, the Tools entries and the Window menu's arrange commands. The panel
 * decisions rest on how many windows LoadedWindows reports and on each window's tag, matched
 * without regard to case. Cascade and tile take rectangles from CascadeRects and TileRects and
 * apply them to the visible child windows, first restoring any maximised one. arrange then makes
 * the previously active child active again, so its menus stay on the bar.
 */
#include "shell/mainpanel.h"

#include "platform/win/runtime.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/childwindows.h"
#include "shell/editions.h"
#include "shell/infopages.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/statusbar.h"
#include "shell/windowarrange.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

namespace nelbo {

namespace {

// Runs DoEvents before counting, so each of CheckMainPanel's three calls counts afresh and the
// counts can differ.
int loadedCount()
{
    DoEvents();
    return static_cast<int>(LoadedWindows().size());
}

QWidget* loadedSearchWindow()
{
    for (QWidget* window : LoadedWindows()) {
        if (WindowTag(window).toUpper() == QLatin1String("SEARCH"))
            return window;
    }
    return nullptr;
}

void minimiseSearchWindows()
{
    for (QWidget* window : LoadedWindows()) {
        if (WindowTag(window).toUpper() == QLatin1String("SEARCH"))
            WindowFrame(window)->showMinimized();
    }
}

// Minimised children are not tiled. The room shrinks by the tallest one's height: in an 800-pixel
// viewport with a 30-pixel icon row, the tiles share the top 770 pixels.
void tile(frmMain& form, bool horizontal)
{
    QMdiArea* area = form.mdiArea();
    QList<QMdiSubWindow*> tiles;
    int iconRow = 0;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        if (!sub->isVisible())
            continue;
        if (sub->isMinimized())
            iconRow = qMax(iconRow, sub->height());
        else
            tiles << sub;
    }
    QRect room = area->viewport()->rect();
    room.setBottom(room.bottom() - iconRow);
    const QList<QRect> places = TileRects(room, static_cast<int>(tiles.size()), horizontal);
    for (int i = 0; i < tiles.size(); ++i) {
        if (tiles[i]->isMaximized())
            tiles[i]->showNormal();
        tiles[i]->setGeometry(places[i]);
    }
}

// The step is one title-bar height, so each window's title shows below the previous one. Raising
// the windows in stacking order leaves the topmost window on top.
void cascade(frmMain& form)
{
    QMdiArea* area = form.mdiArea();
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized())
            shown << sub;
    const int step = area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area);
    const QList<QRect> places = CascadeRects(area->viewport()->rect(), static_cast<int>(shown.size()), step);
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i]->isMaximized())
            shown[i]->showNormal();
        shown[i]->setGeometry(places[i]);
        shown[i]->raise();
    }
}

} // namespace

// Does nothing before the main window is loaded.
void ShowMainPanel(bool visible)
{
    if (!MainFormLoaded())
        return;
    frmMain& form = MainForm();
    form.picMain()->setVisible(visible);
    form.sbStatusBar()->Panel(QStringLiteral("pnlRecs"))->clear();
    form.menuEntry(QStringLiteral("mnuFileClose"))->setVisible(!visible);
}

void CheckMainPanel(const QWidget* closing)
{
    if (!MainFormLoaded())
        return; // a window closing after the main window
    frmMain& form = MainForm();
    // The panel covers the whole work area: it never comes back over a window still open there.
    auto showPanel = [&form, closing] {
        for (QMdiSubWindow* sub : form.mdiArea()->subWindowList())
            if (sub->isVisible() && sub->widget() != closing)
                return;
        ShowMainPanel(true);
    };
    // Two windows loaded means the frame and the closing window alone.
    if (loadedCount() == 2)
        showPanel();

    bool search = false;
    // Tags are read from the last loaded window back to the first. A report window, or a notes
    // window outside the VKDFlag edition, brings the panel back, and any search window is noted.
    if (loadedCount() >= 3) {
        const QList<QWidget*> windows = LoadedWindows();
        for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
            const QString tag = WindowTag(*it).toUpper();
            if (tag == QLatin1String("QR"))
                showPanel();
            else if (tag == QLatin1String("NOTES") && !VKDFlag)
                showPanel();
            else if (tag == QLatin1String("SEARCH"))
                search = true;
        }
    }

    const int count = loadedCount();
    QWidget* searchFrame = WindowFrame(loadedSearchWindow());
    // The panel condition applies only outside the VKDFlag edition; in that edition it always
    // passes.
    const bool panelTestPasses = VKDFlag || form.picMain()->isHidden();
    if (panelTestPasses && count == 3 && search && searchFrame && searchFrame->isMinimized())
        searchFrame->showMaximized();
}

// Clears the status text and hides the panel before opening. In the VKDFlag edition, button 0
// shows the panel again with an information page in place of quick reports. Any index other than 0
// to 2 does nothing more.
void frmMain::cmdMain_Click(int index)
{
    ShowStatus(QString(), false);
    ShowMainPanel(false);
    switch (index) {
    case 0:
        if (!VKDFlag) {
            childWindows().showQuickReports();
        } else {
            ShowMainPanel(true);
            ShowInfoPage(QStringLiteral("REPORT"), AboutEditionTitle(),
                         QStringLiteral("introductiontovkd"), EditionTitle);
        }
        break;
    case 1: childWindows().showSearch(); break;
    case 2: childWindows().showPdfMaps(QStringLiteral("maps")); break;
    default: break;
    }
}

void frmMain::lblMain_Click(int index)
{
    cmdMain_Click(index);
}

void frmMain::mnuTMenu_Click(int index)
{
    // The Tools entry of this index is disabled before its window opens.
    menuEntry(IndexedName(QStringLiteral("mnuTMenu"), index))->setEnabled(false);
    cmdMain_Click(index);
}

void frmMain::mnuWindowCascade_Click()
{
    // Cascade leaves search windows as they are; both tile commands minimise them first.
    arrange(Arrangement::Cascade, false);
}

void frmMain::mnuWindowTileHorizontal_Click()
{
    arrange(Arrangement::TileHorizontal, true);
}

void frmMain::mnuWindowTileVertical_Click()
{
    arrange(Arrangement::TileVertical, true);
}

// Arrange is for other callers and never minimises search windows.
void frmMain::Arrange(Arrangement how)
{
    arrange(how, false);
}

void frmMain::arrange(Arrangement how, bool minimiseSearch)
{
    // Minimising and showing windows again moves the activation; the window the user worked
    // in stays the active one, with its menus in the bar.
    const QPointer<QMdiSubWindow> active = m_mdiArea->activeSubWindow();
    if (minimiseSearch) {
        // While a window is maximised the work area maximises whichever window it activates,
        // and minimising a window activates it: the windows come out of that mode first.
        if (active && active->isMaximized())
            active->showNormal();
        minimiseSearchWindows();
    }
    if (how == Arrangement::Cascade)
        cascade(*this);
    else
        tile(*this, how == Arrangement::TileHorizontal);
    // The QPointer turns null if the active child is destroyed meanwhile, so only a surviving,
    // shown and unminimised window is made active again.
    if (active && active->isVisible() && !active->isMinimized())
        m_mdiArea->setActiveSubWindow(active);
}

} // namespace nelbo
