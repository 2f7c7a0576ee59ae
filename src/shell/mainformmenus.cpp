// The main window's menu bar: building it from the menu table, wiring its entries, the
// Window menu's list of child windows, the edition captions and the What's This pop-up.

#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/editions.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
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
}

void frmMain::buildMenus()
{
    BuildMenus(menuBar(), MainMenuTable());
    auto on = [this](const QString& name, auto handler) {
        connect(menuEntry(name), &QAction::triggered, this, handler);
    };
    on(QStringLiteral("mnuFileExit"), [this] { close(); });
    for (int i = 0; i < 3; ++i)
        on(IndexedName(QStringLiteral("mnuTMenu"), i), [this, i] { mnuTMenu_Click(i); });
    on(QStringLiteral("mnuWindowCascade"), [this] { mnuWindowCascade_Click(); });
    on(QStringLiteral("mnuWindowTileHorizontal"), [this] { mnuWindowTileHorizontal_Click(); });
    on(QStringLiteral("mnuWindowTileVertical"), [this] { mnuWindowTileVertical_Click(); });
    connectCommands();

    m_windowMenu = menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindowMenu"));
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::fillWindowMenu);

    m_mnuWhat = new QMenu(QStringLiteral("What's this Menu"), this);
    m_mnuWhat->setObjectName(QStringLiteral("mnuWhat"));
    QAction* whatThis = m_mnuWhat->addAction(QStringLiteral("What's &This?"));
    whatThis->setObjectName(QStringLiteral("mnuWhatThis"));
    connect(whatThis, &QAction::triggered, this, &frmMain::mnuWhatThis_Click);
}

// The open child windows below the Window menu's commands; choosing one brings it forward.
void frmMain::fillWindowMenu()
{
    for (QAction* entry : m_windowMenu->actions()) {
        if (entry->property(WindowListProperty).toBool())
            m_windowMenu->removeAction(entry), entry->deleteLater();
    }
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* sub : m_mdiArea->subWindowList()) {
        if (sub->isVisible())
            windows << sub;
    }
    if (windows.isEmpty())
        return;
    m_windowMenu->addSeparator()->setProperty(WindowListProperty, true);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* sub = windows[i];
        const QString title = sub->windowTitle().replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* entry = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        entry->setProperty(WindowListProperty, true);
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub] {
            if (sub->isMinimized())
                sub->showNormal();
            m_mdiArea->setActiveSubWindow(sub);
        });
    }
}

void frmMain::SetMenuCaptions()
{
    setWindowTitle(EditionTitle);
    const QString helpOn = QStringLiteral("Help on ") + EditionName + QStringLiteral("...");
    menuEntry(QStringLiteral("mnuHNelbo"))->setText(helpOn);
    menuEntry(QStringLiteral("mnuHNelbo508"))->setText(helpOn);
    menuEntry(QStringLiteral("mnuHelpAbout"))->setText(QStringLiteral("About ") + EditionName);
    menuEntry(QStringLiteral("mnuIAboutTollaby"))->setText(EditionTitle);
    if (VKDFlag) {
        m_lblMain[0]->setText(QStringLiteral("Introduction to Pellivane"));
        m_lblMain[2]->setText(QStringLiteral("Introduction to Pellivane"));
        m_lblMain[1]->setText(QStringLiteral("Search by Geographic, Hazardous Materials, or Export Tables"));
    }
    layoutStartPanel();
}

void frmMain::cmdMain_RightPressed(int index, const QPoint& globalPos)
{
    static const char* const keys[] = {"Quick_Reports", "Search_Geographic_Area_Industry_Product_Line_or_Data_Item",
                                       "PDF_Reference_Maps"};
    try {
        WhatsThisId = GetHelpMapID(QLatin1String(keys[index]));
    } catch (const VbError& error) {
        ShowError(error);
        WhatsThisId = 0;
    }
    m_mnuWhat->popup(globalPos);
}

void frmMain::mnuWhatThis_Click()
{
    HelpCSH().RH_ShowHelp(this, ProgramHelpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, WhatsThisId);
}

} // namespace nelbo
