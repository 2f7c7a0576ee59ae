#pragma once
// What the table and compare windows share as child windows of the main window: their menu
// bar and toolbar, how one is shown, and the main window's progress bar.

#include <functional>

class QMenuBar;
class QToolBar;
class QVBoxLayout;
class QWidget;

namespace nelbo {

// Lays the window out with its menu bar ("menuBar") and toolbar ("tbGridView") at the top,
// without margins; the rest of the window goes into the layout returned.
QVBoxLayout* AddMenuAndToolbar(QWidget* window, QMenuBar*& menuBar, QToolBar*& toolbar);

// Puts the window in the main window's work area (or shows it alone without one), maximised,
// to be deleted when it closes; `activate` runs after every later activation of its frame.
// The caller runs the window's load and first activation itself.
void ShowGridWindow(QWidget* window, std::function<void()> activate);

// Sets the main window's progress bar (0 hides it); nothing without a main window.
void SetMainProgress(long value);

} // namespace nelbo
