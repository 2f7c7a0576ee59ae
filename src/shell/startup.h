#pragma once
// The program's life: the entry procedure, the main window's load with the start-up set-up,
// and (in frmMain::TerminateProgram) the shutdown.

namespace nelbo {

// The entry procedure, run once the application object exists and the program's arguments
// are taken (TakeProgramArguments): ends at once when another instance runs (it comes to the
// front), shows the splash window, loads the main window, then shows it. False when the
// program is to end without running: another instance runs, the user cancelled the search
// for the data, or an error reached it (shown with ShowError).
bool Main();

// The main window's load: the data search, the start-up set-up, the settings, the recent
// files, the captions, the help pages and the first status text. False when the user
// cancelled the search for the data.
bool LoadMainForm();

// The start-up set-up: collections, folders and edition, dictionary names, links and
// connections, lookups, geography records, edition menus, pictures. Each action that fails
// with error 53 or 70 is passed over; any other failure is shown with ShowError and ends the
// set-up there. Run again when a data file asks for another disc and the user retries.
void InitProgram();

} // namespace nelbo
