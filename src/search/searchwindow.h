#pragma once
// The one search window of the first edition: shown from the main window's Search button
// and Tools > Search (the program installs ShowDataSet02 as childWindows().showSearch).

namespace nelbo {

class frmDataSet02;

// The window while it is loaded; none before its first showing and after it closes.
frmDataSet02* DataSet02Window();

// Brings the loaded window to the front, or makes it (running its Load) and shows it
// maximised in the main window's work area; without the catalogue, says why instead.
void ShowDataSet02();

// True when the catalogue of data files, which every search lists from, can be read; otherwise
// says, naming its file, that Search cannot be shown (both editions' search windows).
bool SearchUsable();

} // namespace nelbo
