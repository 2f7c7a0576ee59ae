#pragma once
// The keyboard back with the window the user works in once a dialog over it has closed, before
// what the dialog asked for begins (a save, a sort, a print): the window manager decides where a
// closed dialog leaves the keyboard, may leave it with a window of its own, and keys meant for
// the work that follows (an Esc that stops it) would then reach no window of the program.

class QWidget;

namespace nelbo {

// Whether `window` (top-level) holds the keyboard: as the X server has it, on one.
bool KeyboardIsWith(const QWidget* window);

// From now on, keys pressed as a dialog of the program closes reach the program: the dialog hands
// the keyboard to the window below before it goes, and keys that reach it once it has gone go
// where the keyboard is. Called before a dialog shows.
void KeepKeysAcrossDialogs();

// Makes `window` (a top-level window of the program) active and waits until it holds the
// keyboard focus, a second at most: a window manager that never gives it costs no more.
void ReturnFocusTo(QWidget* window);

} // namespace nelbo
