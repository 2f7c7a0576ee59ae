// The compare window's menu bar and toolbar. Its File and Format menus are its own; the
// Information, Tools, Window and Help entries run the main window's commands.

#include "compare/frmcompare.h"

#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QMenuBar>
#include <QSet>
#include <QStyle>
#include <QToolBar>

#include <functional>

namespace nelbo {

namespace {

MenuDef entry(const char* name, const char* parent, const char* caption, const char* shortcut = "", bool visible = true)
{
    return {QLatin1String(name), QLatin1String(parent), QString::fromUtf8(caption), QLatin1String(shortcut), false, visible,
            false};
}

MenuDef menu(const char* name, const char* parent, const char* caption, bool visible = true)
{
    return {QLatin1String(name), QLatin1String(parent), QString::fromUtf8(caption), {}, true, visible, false};
}

QList<MenuDef> ownMenus()
{
    return {
        menu("mnuFile", "", "&File"),
        entry("mnuFileOpen", "mnuFile", "&Open...", "Ctrl+O"),
        entry("mnuFileClose", "mnuFile", "&Close", "", false),
        entry("mnuFileBar1", "mnuFile", "-"),
        entry("mnuFileSaveAs", "mnuFile", "Save &As...", "Ctrl+S"),
        entry("mnuFileProperties", "mnuFile", "&Preferences..."),
        entry("mnuFileBar3", "mnuFile", "-"),
        entry("mnuFilePageSetup", "mnuFile", "Print Set&up..."),
        entry("mnuFilePrintPreview", "mnuFile", "Print Pre&view..."),
        entry("mnuFilePrint", "mnuFile", "&Print...", "Ctrl+P"),
        entry("mnuFileBar4", "mnuFile", "-"),
        entry("mnuFileExit", "mnuFile", "E&xit"),
        menu("mnuFormat", "", "Fo&rmat"),
        entry("mnuFTitle", "mnuFormat", "Customize Title"),
        entry("mnuSelectCol", "mnuFormat", "Co&lumns..."),
        entry("mnuFCCol", "mnuFormat", "&Create Column..."),
        entry("mnuFSort", "mnuFormat", "&Sort..."),
        menu("mnuFGoto", "mnuFormat", "Goto"),
        entry("mnuFGFirst", "mnuFGoto", "&First Record"),
        entry("mnuFGRec", "mnuFGoto", "&Record n..."),
        entry("mnuFGLast", "mnuFGoto", "&Last Record"),
    };
}

// The main window's Information menu, entry for entry.
QList<MenuDef> informationMenu()
{
    QSet<QString> taken{QStringLiteral("mnuInfo")};
    QList<MenuDef> shared;
    for (const MenuDef& def : MainMenuTable()) {
        if (taken.contains(def.name) || taken.contains(def.parent)) {
            taken.insert(def.name);
            shared << def;
        }
    }
    return shared;
}

QList<MenuDef> toolsWindowHelpMenus()
{
    QList<MenuDef> t{
        menu("mnuTools", "", "T&ools"),
        entry("mnuTMain(0)", "mnuTools", "Quick &Reports..."),
        entry("mnuTMain(1)", "mnuTools", "&Search..."),
        entry("mnuTMain(2)", "mnuTools", "PDF &Maps"),
        menu("mnuWindow", "", "&Window"),
        entry("mnuWindowCascade", "mnuWindow", "&Cascade"),
        entry("mnuWindowTileHorizontal", "mnuWindow", "Tile &Horizontal"),
        entry("mnuWindowTileVertical", "mnuWindow", "Tile &Vertical"),
        menu("mnuHelp", "", "&Help"),
        entry("mnuHelpNelbo02", "mnuHelp", "&Help on Nelbo02..."),
        menu("mnuHNelbo508", "mnuHelp", "Help on Nelbo02", false),
    };
    for (int i = 0; i < 2; ++i) {
        MenuDef prog{IndexedName(QStringLiteral("mnuHNelboProg"), i), QStringLiteral("mnuHNelbo508"),
                     i == 0 ? QStringLiteral("&Program Help...") : QStringLiteral("&Accessible Program Help..."),
                     {}, false, true, true};
        t << prog;
    }
    t << QList<MenuDef>{
        entry("mnuHelpContents", "mnuHelp", "&Contents...", "", false),
        entry("mnuHIndex", "mnuHelp", "&Index...", "", false),
        entry("mnuHelpSearch", "mnuHelp", "&Search...", "", false),
        entry("mnuHFind", "mnuHelp", "&Find", "", false),
        entry("mnuHelpBar1", "mnuHelp", "-"),
        entry("mnuIFAQ", "mnuHelp", "Frequently Asked &Questions(FAQs)"),
        entry("mnuSep4", "mnuHelp", "-"),
        entry("mnuHContacts", "mnuHelp", "Contacts for &Data Users"),
        entry("mnuHMetadata", "mnuHelp", "&Reference Materials"),
        menu("mnuHWebUpdate", "mnuHelp", "&Check online"),
        entry("mnuCSoftware", "mnuHWebUpdate", "&Software updates..."),
        entry("mnuCData", "mnuHWebUpdate", "&Data files..."),
        entry("mnuHTollaby", "mnuHWebUpdate", "&Tollaby Home Page"),
        entry("mnuHAdobe", "mnuHWebUpdate", "&Get Adobe Acrobal Reader"),
        entry("mnuHelpBar2", "mnuHelp", "-"),
        entry("mnuHWhat", "mnuHelp", "What's &This?", "Shift+F1", false),
        entry("mnuHelpBar3", "mnuHelp", "-"),
        entry("mnuHelpAbout", "mnuHelp", "&About Nelbo02..."),
    };
    return t;
}

// The main window's entry of that name, run as if chosen there.
void runMainEntry(const QString& name)
{
    if (!MainFormLoaded())
        return;
    if (QAction* own = MainForm().menuEntry(name))
        own->trigger();
}

} // namespace

void frmCompare::buildMenus()
{
    const QList<MenuDef> info = informationMenu();
    BuildMenus(menuBar, ownMenus() + info + toolsWindowHelpMenus());
    SetChildMenuBar(this, menuBar);

    auto forward = [this](const QString& name, const QString& mainName) {
        if (QAction* action = MenuEntry(this, name))
            connect(action, &QAction::triggered, this, [mainName] { runMainEntry(mainName); });
    };
    for (const MenuDef& def : info)
        if (!def.submenu && def.caption != QLatin1String("-"))
            forward(def.name, def.name);
    for (const char* name : {"mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical", "mnuHIndex",
                             "mnuIFAQ", "mnuHContacts", "mnuHMetadata", "mnuCSoftware", "mnuCData", "mnuHAdobe",
                             "mnuHelpAbout", "mnuHNelboProg(0)", "mnuHNelboProg(1)"})
        forward(QLatin1String(name), QLatin1String(name));
    forward(QStringLiteral("mnuHelpNelbo02"), QStringLiteral("mnuHNelbo"));
    forward(QStringLiteral("mnuHTollaby"), QStringLiteral("mnuCNelboHome"));
    for (int i = 0; i < 3; ++i) {
        if (QAction* action = MenuEntry(this, IndexedName(QStringLiteral("mnuTMain"), i)))
            connect(action, &QAction::triggered, this, [i] {
                if (MainFormLoaded())
                    MainForm().cmdMain_Click(i);
            });
    }
}

void frmCompare::buildToolbar()
{
    struct Button {
        const char* key;
        const char* tip;
        int icon; // a QStyle::StandardPixmap, or -1 for a key without picture
    };
    const Button buttons[] = {
        {"Open", "Open New File", QStyle::SP_DialogOpenButton},
        {"Save", "Save current grid", QStyle::SP_DialogSaveButton},
        {"Print", "Print current grid", QStyle::SP_FileDialogDetailedView},
        {"Sort", "Sort current grid", QStyle::SP_ArrowDown},
        {"GridSep", "", -2},
        {"Map", "Map", QStyle::SP_DirHomeIcon},
        {"Stop", "", -1},
    };
    for (const Button& b : buttons) {
        QAction* action = nullptr;
        if (b.icon == -2)
            action = tbGridView->addSeparator();
        else if (b.icon == -1)
            action = tbGridView->addAction(QLatin1String(b.key));
        else
            action = tbGridView->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(b.icon)),
                                           QLatin1String(b.key));
        action->setObjectName(QStringLiteral("tb") + QLatin1String(b.key));
        action->setToolTip(QString::fromUtf8(b.tip));
        if (QWidget* button = tbGridView->widgetForAction(action))
            button->installEventFilter(this);
    }
    // No command is given to the map key: it stays greyed rather than answering nothing.
    toolButton(QStringLiteral("Map"))->setEnabled(false);
    toolButton(QStringLiteral("Stop"))->setVisible(false);
    tbGridView->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

QAction* frmCompare::toolButton(const QString& key) const
{
    return tbGridView->findChild<QAction*>(QStringLiteral("tb") + key);
}

void frmCompare::connectCommands()
{
    auto on = [this](const char* name, void (frmCompare::*handler)()) {
        if (QAction* action = findChild<QAction*>(QLatin1String(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("mnuFileOpen", &frmCompare::mnuFileOpen_Click);
    on("mnuFileExit", &frmCompare::mnuFileExit_Click);
    on("mnuFileSaveAs", &frmCompare::mnuFileSaveAs_Click);
    on("mnuFileProperties", &frmCompare::mnuFileProperties_Click);
    on("mnuFilePageSetup", &frmCompare::mnuFilePageSetup_Click);
    on("mnuFilePrintPreview", &frmCompare::mnuFilePrintPreview_Click);
    on("mnuFilePrint", &frmCompare::mnuFilePrint_Click);
    on("mnuFTitle", &frmCompare::mnuFTitle_Click);
    on("mnuSelectCol", &frmCompare::mnuSelectCol_Click);
    on("mnuFCCol", &frmCompare::mnuFCCol_Click);
    on("mnuFSort", &frmCompare::mnuFSort_Click);
    on("mnuFGFirst", &frmCompare::mnuFGFirst_Click);
    on("mnuFGRec", &frmCompare::mnuFGRec_Click);
    on("mnuFGLast", &frmCompare::mnuFGLast_Click);
    on("mnuHWhat", &frmCompare::mnuHWhat_Click);
    on("tbOpen", &frmCompare::mnuFileOpen_Click);
    on("tbSave", &frmCompare::mnuFileSaveAs_Click);
    on("tbPrint", &frmCompare::mnuFilePrint_Click);
    on("tbSort", &frmCompare::mnuFSort_Click);
    on("tbStop", &frmCompare::tbStop_Click);
}

} // namespace nelbo
