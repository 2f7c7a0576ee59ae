#pragma once
// The Esc key of the program's windows, handled in one place: a menu or drop-down list open,
// or a dialog in front, takes its own Esc; otherwise an Esc while a job runs or just after it
// ends only stops the job (runningjob.h); otherwise it closes the window the user works in,
// whichever of its widgets holds the keyboard (the main window's menu bar too, which shows the
// active child window's menus).

#include <functional>

class QWidget;

namespace nelbo {

// Esc pressed in the window, in any of its controls, or in the main window while the window is
// its active child, runs `close`; the window sees the key before its controls do.
void CloseOnEscape(QWidget* window, std::function<void()> close);

} // namespace nelbo
