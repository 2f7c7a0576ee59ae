/*
 * Builds rows of menu tables for the grid windows, including their File and Format menus. It can
 * also copy whole menus from the main window's table. It wires the window's entries so that
 * choosing one triggers the main window's entry of a given name. That target entry is looked up
 * only when chosen, so wiring can be done before any main window exists.
 */
#include "tableview/gridmenus.h"

#include "shell/mainform.h"

namespace nelbo {

MenuDef MenuItemDef(const char* name, const char* parent, const char* caption, const char* shortcut, bool visible)
{
    // The fifth field is the submenu flag, false for a plain entry; SubmenuDef sets it to true and
    // leaves the shortcut empty.
    return {QLatin1String(name), QLatin1String(parent), QString::fromUtf8(caption), QLatin1String(shortcut), false, visible,
            false};
}

MenuDef SubmenuDef(const char* name, const char* parent, const char* caption, bool visible)
{
    return {QLatin1String(name), QLatin1String(parent), QString::fromUtf8(caption), {}, true, visible, false};
}

QList<MenuDef> GridFileMenu(bool closeVisible)
{
    return {
        SubmenuDef("mnuFile", "", "&File"),
        MenuItemDef("mnuFileOpen", "mnuFile", "&Open...", "Ctrl+O"),
        MenuItemDef("mnuFileClose", "mnuFile", "&Close", "", closeVisible),
        MenuItemDef("mnuFileBar1", "mnuFile", "-"),
        MenuItemDef("mnuFileSaveAs", "mnuFile", "Save &As...", "Ctrl+S"),
        MenuItemDef("mnuFileProperties", "mnuFile", "Pr&eferences..."),
        MenuItemDef("mnuFileBar3", "mnuFile", "-"),
        MenuItemDef("mnuFilePageSetup", "mnuFile", "Print Set&up..."),
        MenuItemDef("mnuFilePrintPreview", "mnuFile", "Print Pre&view..."),
        MenuItemDef("mnuFilePrint", "mnuFile", "&Print...", "Ctrl+P"),
        MenuItemDef("mnuFileBar4", "mnuFile", "-"),
        MenuItemDef("mnuFileExit", "mnuFile", "E&xit"),
    };
}

QList<MenuDef> GridFormatMenu(const char* titleCaption, const char* columnsEntry)
{
    return {
        SubmenuDef("mnuFormat", "", "For&mat"),
        MenuItemDef("mnuFTitle", "mnuFormat", titleCaption),
        MenuItemDef(columnsEntry, "mnuFormat", "Co&lumns..."),
        MenuItemDef("mnuFCCol", "mnuFormat", "&Create Column..."),
        MenuItemDef("mnuFSort", "mnuFormat", "&Sort..."),
        SubmenuDef("mnuFGoto", "mnuFormat", "G&oto"),
        MenuItemDef("mnuFGFirst", "mnuFGoto", "&First Record"),
        MenuItemDef("mnuFGRec", "mnuFGoto", "&Record n..."),
        MenuItemDef("mnuFGLast", "mnuFGoto", "&Last Record"),
    };
}

QList<MenuDef> MainMenusUnder(const QSet<QString>& tops)
{
    // The table is read in one pass and taken grows as rows match. A nested entry is picked up
    // only when its parent's row came earlier in the main table.
    QSet<QString> taken = tops;
    QList<MenuDef> shared;
    for (const MenuDef& def : MainMenuTable()) {
        if (taken.contains(def.name) || taken.contains(def.parent)) {
            taken.insert(def.name);
            shared << def;
        }
    }
    return shared;
}

void ForwardToMainEntry(QWidget* window, const QString& name, const QString& mainName)
{
    QAction* action = MenuEntry(window, name);
    if (!action)
        return;
    // The main form is looked up each time the entry fires, so the link holds even if the main
    // window is loaded later. The target name is captured by value.
    QObject::connect(action, &QAction::triggered, window, [mainName] {
        if (!MainFormLoaded())
            return;
        // When the main window has no entry of that name, the choice does nothing.
        if (QAction* own = MainForm().menuEntry(mainName))
            own->trigger();
    });
}

void ForwardToMainEntries(QWidget* window, const QList<MenuDef>& entries)
{
    // Separators and submenu rows are skipped; each remaining entry forwards to the main entry
    // with its own name.
    for (const MenuDef& def : entries)
        if (!def.submenu && def.caption != QLatin1String("-"))
            ForwardToMainEntry(window, def.name, def.name);
}

} // namespace nelbo
