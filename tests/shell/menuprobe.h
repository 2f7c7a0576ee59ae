#pragma once
// What a user sees of a window's menu bar: the named entries that are visible and whose
// menus are visible too, as "name=caption" (separators have an empty caption), sorted.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

namespace nelbo::test {

inline bool shownToTheUser(QAction* entry, QMenuBar* bar)
{
    if (!entry->isVisible())
        return false;
    for (QObject* o = entry->parent(); o; o = o->parent()) {
        if (o == bar)
            return true;
        if (auto* menu = qobject_cast<QMenu*>(o); menu && !menu->menuAction()->isVisible())
            return false;
    }
    return false; // not on the menu bar (a pop-up menu)
}

inline QStringList shownMenuEntries(QWidget* window)
{
    auto* bar = window->findChild<QMenuBar*>();
    QStringList shown;
    for (QAction* entry : window->findChildren<QAction*>()) {
        if (!entry->objectName().isEmpty() && shownToTheUser(entry, bar))
            shown << entry->objectName() + QLatin1Char('=') + entry->text();
    }
    shown.sort();
    return shown;
}

} // namespace nelbo::test
