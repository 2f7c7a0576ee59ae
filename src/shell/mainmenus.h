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

// Adds the table's menus and entries to a menu bar (their parents must come first). The
// checkable entries of one menu are one choice: checking one unchecks the others.
void BuildMenus(QMenuBar* bar, const QList<MenuDef>& table);

// A window's menu entry by name; nullptr when the window has none of that name. The main
// window's are those of its own menu bar, never those of a child window in its work area.
QAction* MenuEntry(const QWidget* window, const QString& name);
// The name of an entry of an indexed group: "mnuFileMRU", 3 -> "mnuFileMRU(3)".
QString IndexedName(const QString& name, int index);

// The captions that the edition gives to entries of the Help and Information menus, each with
// an access key of its own: "&Help on Nelbo02...", "&About Nelbo02", and the edition's title
// with the key on its last word ("2002 &Tollaby").
QString HelpOnCaption();
QString AboutCaption();
QString EditionTitleCaption();
// A caption as the menu shows it: without the access-key marks.
QString ShownCaption(const QString& caption);

// Gives a table or compare window the edition's entries and captions. A window without an
// entry of a name skips that step.
void SetChildMenus(QWidget* window);
// Checks the Help-on entry of the program help in use (ProgramHelpFile).
void MarkProgramHelpInUse(QWidget* window);
// Shows or hides the window's Save As, Print Setup, Print and their separator.
void ShowFileMenuItems(QWidget* window, bool visible);

// Child windows with menus of their own (the table and compare windows). While such a window
// is the active child of the main window, the main window's menu bar shows the child's menus
// in place of its own, and the child's own bar stays hidden; when the active child has no
// menus, or no child is left, the main window shows its own menus again. The entries remain
// the child's (MenuEntry and SetChildMenus find them in the child), and the child's Window
// menu ("mnuWindowMenu") lists the open windows as the main window's does.
//
// A child registers its bar once, after building its menus:
//
//     menuBar = new QMenuBar(this);
//     BuildMenus(menuBar, table);
//     SetChildMenuBar(this, menuBar);
void SetChildMenuBar(QWidget* child, QMenuBar* menus);
// The bar a child window registered; none for a child without menus of its own.
QMenuBar* ChildMenuBar(const QWidget* child);

} // namespace nelbo
