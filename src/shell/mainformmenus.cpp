// The main window's menu bar: building it from the menu table, wiring its entries, the
// Window menu's list of child windows, the edition captions and the What's This pop-up.

#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/editions.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/mainpanel.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace nelbo {

namespace {
const char* const WindowListProperty = "nelboWindowList";
// Set on a child's menu bar (and its Window menu) once the main window follows it.
const char* const FollowedProperty = "nelboFollowed";
}

// The menu table's entries must exist on the bar before any handler is connected, because each
// connection finds its entry by table name through menuEntry.
void frmMain::buildMenus()
{
    m_ownMenuBar = menuBar();
    BuildMenus(m_ownMenuBar, MainMenuTable());
    // Connects the entry of a table name to a handler.
    auto on = [this](const QString& name, auto handler) {
        connect(menuEntry(name), &QAction::triggered, this, handler);
    };
    on(QStringLiteral("mnuFileExit"), [this] { close(); });
    // The three Tools entries are named "mnuTMenu(0)" to "mnuTMenu(2)"; each passes its index on,
    // and mnuTMenu_Click hands it to cmdMain_Click as the start-panel button of the same number.
    for (int i = 0; i < 3; ++i)
        on(IndexedName(QStringLiteral("mnuTMenu"), i), [this, i] { mnuTMenu_Click(i); });
    on(QStringLiteral("mnuWindowCascade"), [this] { mnuWindowCascade_Click(); });
    on(QStringLiteral("mnuWindowTileHorizontal"), [this] { mnuWindowTileHorizontal_Click(); });
    on(QStringLiteral("mnuWindowTileVertical"), [this] { mnuWindowTileVertical_Click(); });
    connectCommands();

    // BuildMenus names a submenu's QMenu after its table name plus "Menu", so the table's
    // "mnuWindow" is found here as "mnuWindowMenu". It is refilled each time it opens, so the list
    // matches the children open at that moment.
    m_windowMenu = menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindowMenu"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(m_windowMenu); });
    // A snapshot of the frame's own top-level menus, which showActiveChildMenus puts back when no
    // child with menus is current.
    m_ownMenus = menuBar()->actions();

    // This menu is not on the bar; cmdMain_RightPressed pops it up under the cursor.
    m_mnuWhat = new QMenu(QStringLiteral("What's this Menu"), this);
    m_mnuWhat->setObjectName(QStringLiteral("mnuWhat"));
    QAction* whatThis = m_mnuWhat->addAction(QStringLiteral("What's &This?"));
    whatThis->setObjectName(QStringLiteral("mnuWhatThis"));
    connect(whatThis, &QAction::triggered, this, &frmMain::mnuWhatThis_Click);
}

// The open child windows below the Window menu's commands; choosing one brings it forward.
void frmMain::fillWindowMenu(QMenu* menu)
{
    // actions() returns a copy, so removing entries inside the loop leaves the iteration intact.
    // Only entries marked by an earlier fill are dropped, and the Cascade and Tile commands stay.
    for (QAction* entry : menu->actions()) {
        if (entry->property(WindowListProperty).toBool())
            menu->removeAction(entry), entry->deleteLater();
    }
    // Hidden child windows are left out of the list.
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->isVisible())
            windows << sub;
    }
    // With no visible child, neither a separator nor a list is added.
    if (windows.isEmpty())
        return;
    menu->addSeparator()->setProperty(WindowListProperty, true);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        // Doubling each "&" keeps a title from making an access key: "Sales & Use" as the first
        // window becomes "&1 Sales && Use", which shows as "1 Sales & Use" with 1 as the key.
        const QString title = sub->windowTitle().replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* entry = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        entry->setProperty(WindowListProperty, true);
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized())
                sub->showNormal();
            // The window chosen is seen, not left behind the start panel.
            if (!m_picMain->isHidden())
                ShowMainPanel(false);
            m_mdiArea->setActiveSubWindow(sub);
        });
    }
}

void frmMain::showActiveChildMenus()
{
    // The current child stays current while a dialog or another program is in front.
    QMdiSubWindow* sub = m_mdiArea->currentSubWindow();
    // A child with no registered bar, or no current child at all, gives nullptr, and the frame's
    // own menus are then wanted.
    QMenuBar* child = sub && sub->widget() ? ChildMenuBar(sub->widget()) : nullptr;
    QMenuBar* bar = menuBar();
    const QList<QAction*> wanted = child ? child->actions() : m_ownMenus;
    // When the bar already holds exactly these menus, it is left alone, so repeated activations do
    // not rebuild it.
    if (bar->actions() == wanted)
        return;
    // removeAction takes a menu off the bar without deleting it. The frame's menus stay alive in
    // m_ownMenus, and a child's menus stay in the child's bar.
    for (QAction* menu : bar->actions())
        bar->removeAction(menu);
    bar->addActions(wanted);
    if (!child)
        return;
    // The child's own bar stays hidden, so its menus show only once, in the frame's bar.
    child->hide();
    // The property makes the connections below happen once for each child bar, however often that
    // child becomes current.
    if (child->property(FollowedProperty).toBool())
        return;
    child->setProperty(FollowedProperty, true);
    // A child gone without another activation leaves the bar to the next one, or to the frame.
    connect(child, &QObject::destroyed, this,
            [this] { QMetaObject::invokeMethod(this, [this] { showActiveChildMenus(); }, Qt::QueuedConnection); });
    // The child's Window menu is filled by the same routine, so it lists the frame's open windows.
    if (QMenu* windows = child->findChild<QMenu*>(QStringLiteral("mnuWindowMenu")))
        connect(windows, &QMenu::aboutToShow, this, [this, windows] { fillWindowMenu(windows); });
}

// Applies the edition's title and captions to the frame's own entries. SetChildMenus does the same
// for a child window.
void frmMain::SetMenuCaptions()
{
    setWindowTitle(EditionTitle);
    menuEntry(QStringLiteral("mnuHNelbo"))->setText(HelpOnCaption());
    menuEntry(QStringLiteral("mnuHNelbo508"))->setText(HelpOnCaption());
    menuEntry(QStringLiteral("mnuHelpAbout"))->setText(AboutCaption());
    menuEntry(QStringLiteral("mnuIAboutTollaby"))->setText(EditionTitleCaption());
    // In that edition, the start panel's three labels are renamed; the panel is laid out
    // afterwards so it fits the label texts.
    if (VKDFlag) {
        m_lblMain[0]->setText(QStringLiteral("Introduction to Pellivane"));
        m_lblMain[2]->setText(QStringLiteral("Introduction to Pellivane"));
        m_lblMain[1]->setText(QStringLiteral("Search by Geographic, Hazardous Materials, or Export Tables"));
    }
    layoutStartPanel();
}

// index must be 0, 1 or 2, the start-panel button pressed, and selects the matching help key. The
// help id is kept in WhatsThisId for mnuWhatThis_Click.
void frmMain::cmdMain_RightPressed(int index, const QPoint& globalPos)
{
    static const char* const keys[] = {"Quick_Reports", "Search_Geographic_Area_Industry_Product_Line_or_Data_Item",
                                       "PDF_Reference_Maps"};
    // When the help map lookup fails, the error is shown, the id falls back to 0, and the pop-up
    // menu still appears.
    try {
        WhatsThisId = GetHelpMapID(QLatin1String(keys[index]));
    } catch (const VbError& error) {
        ShowError(error);
        WhatsThisId = 0;
    }
    m_mnuWhat->popup(globalPos);
}

// Shows the help for the id stored by the last right-press, and nothing when HelpUsable reports
// that help cannot be used.
void frmMain::mnuWhatThis_Click()
{
    if (HelpUsable())
        HelpCSH().RH_ShowHelp(this, ProgramHelpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, WhatsThisId);
}

} // namespace nelbo
