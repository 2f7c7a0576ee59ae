#pragma once
// The list of loaded windows: every window of the program from the moment it is made until
// it is destroyed, visible or hidden, in load order. Code recognises windows by their fixed
// Tag ("MAIN", "GRID", "Search", "QR", "Notes", "Maps", or empty).

#include <QList>
#include <QString>

class QWidget;

namespace nelbo {

// Adds a window to the list with its tag; it leaves the list when it is destroyed. A window
// added twice keeps its first place and takes the new tag.
void RegisterLoadedWindow(QWidget* window, const QString& tag);

// The loaded windows, the first loaded first.
QList<QWidget*> LoadedWindows();

// The tag a window was registered with; empty for any other window.
QString WindowTag(const QWidget* window);

// The frame that the user sees of a window: its sub-window when it lives in the main
// window's work area, else the window itself.
QWidget* WindowFrame(QWidget* window);

} // namespace nelbo
