#pragma once
// The menus of the grid windows: rows of their menu tables, the main window's menus that they
// carry too, entries that run the main window's, and their own entries wired to handlers.

#include "shell/mainmenus.h"

#include <QAction>
#include <QList>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <utility>

class QWidget;

namespace nelbo {

// A plain entry ("-" as caption for a separator) and a menu, as rows of a menu table.
MenuDef MenuItemDef(const char* name, const char* parent, const char* caption, const char* shortcut = "",
                    bool visible = true);
MenuDef SubmenuDef(const char* name, const char* parent, const char* caption, bool visible = true);

// The File menu of a grid window; the compare window hides Close.
QList<MenuDef> GridFileMenu(bool closeVisible);
// The Format menu of a grid window down to its Goto submenu. The windows caption the title
// entry ("Customize &Title", "Customize Title") and name the column chooser's entry
// ("mnuFSelectCol", "mnuSelectCol") apart.
QList<MenuDef> GridFormatMenu(const char* titleCaption, const char* columnsEntry);

// The main window's menus of those names with every entry below them, in the main table's
// order.
QList<MenuDef> MainMenusUnder(const QSet<QString>& tops);

// The window's entry `name`, when it has one, runs the main window's entry `mainName` as if
// chosen there; without a main window it does nothing.
void ForwardToMainEntry(QWidget* window, const QString& name, const QString& mainName);
// Every plain entry of the table (no menu, no separator) runs the main window's entry of the
// same name.
void ForwardToMainEntries(QWidget* window, const QList<MenuDef>& entries);

// Each named entry or toolbar key of the window runs its handler; a name the window lacks is
// skipped.
template <class Window>
void ConnectCommands(Window* window, std::initializer_list<std::pair<const char*, void (Window::*)()>> commands)
{
    for (const auto& [name, handler] : commands)
        if (QAction* action = MenuEntry(window, QLatin1String(name)))
            QObject::connect(action, &QAction::triggered, window, handler);
}

} // namespace nelbo
