#pragma once
// Connects the windows of the later folders (search, table, export, quick reports, compare)
// to the main window and to each other. The program runs it before start-up; tests that drive
// the whole program run it too, so they exercise the same wiring.

namespace nelbo {

void InstallProgramWindows();

} // namespace nelbo
