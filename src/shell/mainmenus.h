#pragma once
// The main window's menu bar as a table of named entries, and the procedures that other
// windows call to give their own menus the edition's entries and captions. Entries are
// QActions named as the menu table names them ("mnuFileOpen", "mnuFileMRU(0)"); a submenu's
// entry carries the submenu's name.

#include <QList>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;

namespace nelbo {

struct MenuDef {
    QString name;
    QString parent;   // the menu it belongs to; empty for the menu bar
    QString caption;  // "-" for a separator
    QString shortcut; // "Ctrl+O"
    bool submenu = false;
    bool visible = true; // as designed
    bool checkable = false;
};

// The main window's menu bar in its designed order.
const QList<MenuDef>& MainMenuTable();

// Adds the table's menus and entries to a menu bar (their parents must come first).
void BuildMenus(QMenuBar* bar, const QList<MenuDef>& table);

// A window's menu entry by name; nullptr when the window has none of that name.
QAction* MenuEntry(const QWidget* window, const QString& name);
// The name of an entry of an indexed group: "mnuFileMRU", 3 -> "mnuFileMRU(3)".
QString IndexedName(const QString& name, int index);

// Gives a table or compare window the edition's entries and captions. A window without an
// entry of a name skips that step.
void SetChildMenus(QWidget* window);
// Shows or hides the window's Save As, Print Setup, Print and their separator.
void ShowFileMenuItems(QWidget* window, bool visible);

} // namespace nelbo
