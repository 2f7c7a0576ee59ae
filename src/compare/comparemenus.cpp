// The compare window's menu bar and toolbar. Its File and Format menus are its own; the
// Information, Tools, Window and Help entries run the main window's commands.

#include "compare/frmcompare.h"

#include "shell/mainform.h"
#include "tableview/gridmenus.h"
#include "tableview/toolbarkeys.h"

#include <QAction>
#include <QStyle>

namespace nelbo {

namespace {

// The table window's File menu with Close hidden, and its Format menu without Compare and
// Invert.
QList<MenuDef> ownMenus()
{
    return GridFileMenu(false) + GridFormatMenu("Customize &Title", "mnuSelectCol");
}

// The main window's Information menu, entry for entry.
QList<MenuDef> informationMenu()
{
    // The same list is later given to ForwardToMainEntries, so each entry runs its main-window
    // counterpart.
    return MainMenusUnder({QStringLiteral("mnuInfo")});
}

QList<MenuDef> toolsWindowHelpMenus()
{
    // Entry names match the main window's wherever buildMenus forwards them by name; mnuTMain(0)
    // to (2) carry the index later passed to cmdMain_Click.
    QList<MenuDef> t{
        SubmenuDef("mnuTools", "", "T&ools"),
        MenuItemDef("mnuTMain(0)", "mnuTools", "Quick &Reports..."),
        MenuItemDef("mnuTMain(1)", "mnuTools", "&Search..."),
        MenuItemDef("mnuTMain(2)", "mnuTools", "PDF &Maps"),
        SubmenuDef("mnuWindow", "", "&Window"),
        MenuItemDef("mnuWindowCascade", "mnuWindow", "&Cascade"),
        MenuItemDef("mnuWindowTileHorizontal", "mnuWindow", "Tile &Horizontal"),
        MenuItemDef("mnuWindowTileVertical", "mnuWindow", "Tile &Vertical"),
        SubmenuDef("mnuHelp", "", "&Help"),
        MenuItemDef("mnuHelpNelbo02", "mnuHelp", "&Help on Nelbo02..."),
        SubmenuDef("mnuHNelbo508", "mnuHelp", "Help on Nelbo02", false),
    };
    // Two indexed entries go under mnuHNelbo508: mnuHNelboProg(0) for program help and
    // mnuHNelboProg(1) for accessible program help. buildMenus forwards both to the main window
    // under the same names.
    for (int i = 0; i < 2; ++i) {
        MenuDef prog{IndexedName(QStringLiteral("mnuHNelboProg"), i), QStringLiteral("mnuHNelbo508"),
                     i == 0 ? QStringLiteral("&Program Help...") : QStringLiteral("&Accessible Program Help..."),
                     {}, false, true, true};
        t << prog;
    }
    // Of these, buildMenus forwards Index, FAQ, Contacts, Reference Materials, the two Check
    // online items, Adobe, About and the home page to the main window, and connectCommands gives
    // What's This to mnuHWhat_Click.
    t << QList<MenuDef>{
        MenuItemDef("mnuHelpContents", "mnuHelp", "&Contents...", "", false),
        MenuItemDef("mnuHIndex", "mnuHelp", "&Index...", "", false),
        MenuItemDef("mnuHelpSearch", "mnuHelp", "&Search...", "", false),
        MenuItemDef("mnuHFind", "mnuHelp", "&Find", "", false),
        MenuItemDef("mnuHelpBar1", "mnuHelp", "-"),
        MenuItemDef("mnuIFAQ", "mnuHelp", "Frequently Asked &Questions(FAQs)"),
        MenuItemDef("mnuSep4", "mnuHelp", "-"),
        MenuItemDef("mnuHContacts", "mnuHelp", "Contacts for &Data Users"),
        MenuItemDef("mnuHMetadata", "mnuHelp", "&Reference Materials"),
        SubmenuDef("mnuHWebUpdate", "mnuHelp", "&Check online"),
        MenuItemDef("mnuCSoftware", "mnuHWebUpdate", "&Software updates..."),
        MenuItemDef("mnuCData", "mnuHWebUpdate", "&Data files..."),
        MenuItemDef("mnuHTollaby", "mnuHWebUpdate", "&Tollaby Home Page"),
        MenuItemDef("mnuHAdobe", "mnuHWebUpdate", "&Get Adobe Acrobal Reader"),
        MenuItemDef("mnuHelpBar2", "mnuHelp", "-"),
        MenuItemDef("mnuHWhat", "mnuHelp", "What's &This?", "Shift+F1", false),
        MenuItemDef("mnuHelpBar3", "mnuHelp", "-"),
        MenuItemDef("mnuHelpAbout", "mnuHelp", "&About Nelbo02..."),
    };
    return t;
}

} // namespace

// The menus are built and attached first, because MenuEntry and the forwarding calls below find
// entries by name in them.
void frmCompare::buildMenus()
{
    const QList<MenuDef> info = informationMenu();
    // The menus run in the order the lists are joined: the window's own menus, then Information,
    // Tools, Window and Help.
    BuildMenus(menuBar, ownMenus() + info + toolsWindowHelpMenus());
    SetChildMenuBar(this, menuBar);

    ForwardToMainEntries(this, info);
    // Each of these names exists in both windows, so the entry triggers the main window's entry of
    // the same name.
    for (const char* name : {"mnuHIndex", "mnuIFAQ", "mnuHContacts", "mnuHMetadata", "mnuCSoftware", "mnuCData",
                             "mnuHAdobe", "mnuHelpAbout", "mnuHNelboProg(0)", "mnuHNelboProg(1)"})
        ForwardToMainEntry(this, QLatin1String(name), QLatin1String(name));
    // The Window entries arrange the work area as they are: search windows stay as they are.
    const std::pair<const char*, frmMain::Arrangement> arrangements[] = {
        {"mnuWindowCascade", frmMain::Arrangement::Cascade},
        {"mnuWindowTileHorizontal", frmMain::Arrangement::TileHorizontal},
        {"mnuWindowTileVertical", frmMain::Arrangement::TileVertical},
    };
    // An entry MenuEntry cannot find gets no command; each entry it finds arranges the work area
    // only while the main window is loaded.
    for (const auto& [name, how] : arrangements) {
        if (QAction* action = MenuEntry(this, QLatin1String(name)))
            connect(action, &QAction::triggered, this, [how] {
                if (MainFormLoaded())
                    MainForm().Arrange(how);
            });
    }
    // These two entries map to main-window entries with different names: mnuHNelbo and
    // mnuCNelboHome.
    ForwardToMainEntry(this, QStringLiteral("mnuHelpNelbo02"), QStringLiteral("mnuHNelbo"));
    ForwardToMainEntry(this, QStringLiteral("mnuHTollaby"), QStringLiteral("mnuCNelboHome"));
    // The three Tools entries call cmdMain_Click with 0, 1 and 2, and only while the main window
    // is loaded.
    for (int i = 0; i < 3; ++i) {
        if (QAction* action = MenuEntry(this, IndexedName(QStringLiteral("mnuTMain"), i)))
            connect(action, &QAction::triggered, this, [i] {
                if (MainFormLoaded())
                    MainForm().cmdMain_Click(i);
            });
    }
}

// The Stop key starts hidden; mnuFileSaveAs_Click looks it up by name and hands it to the save
// job, so it can stop the save.
void frmCompare::buildToolbar()
{
    AddToolbarKeys(tbGridView, {
        {"Open", "Open New File", QStyle::SP_DialogOpenButton},
        {"Save", "Save current grid", QStyle::SP_DialogSaveButton},
        {"Print", "Print current grid", QStyle::SP_FileDialogDetailedView},
        {"Sort", "Sort current grid", QStyle::SP_ArrowDown},
        {"GridSep", "", Separator},
        {"Map", "Map", QStyle::SP_DirHomeIcon},
        {"Stop", "", NoPicture},
    });
    // No command is given to the map key: it stays greyed rather than answering nothing.
    toolButton(QStringLiteral("Map"))->setEnabled(false);
    toolButton(QStringLiteral("Stop"))->setVisible(false);
}

// Keys are found by the names given in buildToolbar, such as "Stop" and "Map".
QAction* frmCompare::toolButton(const QString& key) const
{
    return ToolbarKey(tbGridView, key);
}

// Each name links a menu entry or toolbar key to its handler. The Open, Save, Print and Sort keys
// share the menu handlers, and only Stop has its own, tbStop_Click.
void frmCompare::connectCommands()
{
    ConnectCommands<frmCompare>(this, {
        {"mnuFileOpen", &frmCompare::mnuFileOpen_Click},
        {"mnuFileExit", &frmCompare::mnuFileExit_Click},
        {"mnuFileSaveAs", &frmCompare::mnuFileSaveAs_Click},
        {"mnuFileProperties", &frmCompare::mnuFileProperties_Click},
        {"mnuFilePageSetup", &frmCompare::mnuFilePageSetup_Click},
        {"mnuFilePrintPreview", &frmCompare::mnuFilePrintPreview_Click},
        {"mnuFilePrint", &frmCompare::mnuFilePrint_Click},
        {"mnuFTitle", &frmCompare::mnuFTitle_Click},
        {"mnuSelectCol", &frmCompare::mnuSelectCol_Click},
        {"mnuFCCol", &frmCompare::mnuFCCol_Click},
        {"mnuFSort", &frmCompare::mnuFSort_Click},
        {"mnuFGFirst", &frmCompare::mnuFGFirst_Click},
        {"mnuFGRec", &frmCompare::mnuFGRec_Click},
        {"mnuFGLast", &frmCompare::mnuFGLast_Click},
        {"mnuHWhat", &frmCompare::mnuHWhat_Click},
        {"tbOpen", &frmCompare::mnuFileOpen_Click},
        {"tbSave", &frmCompare::mnuFileSaveAs_Click},
        {"tbPrint", &frmCompare::mnuFilePrint_Click},
        {"tbSort", &frmCompare::mnuFSort_Click},
        {"tbStop", &frmCompare::tbStop_Click},
    });
}

} // namespace nelbo
