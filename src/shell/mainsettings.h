#pragma once
// The main window's settings (section "Settings": place, size and grid font) and the list
// of the eight data files opened last (section "RecentFile"), under the program's title.
// Places and sizes are stored in twips.

#include <QString>

namespace nelbo {

// The settings store's application name: the program's title.
QString ProgramTitle();

// Restores the main window's place and size and the font state; loads the stored display
// preferences. A stored value that is not a number takes its default.
void GetMainSettings();
// Stores the main window's present place and size and the font state.
void SaveMainSettings();

// Fills the recent-file entries of the File menu from the store; entries only ever appear.
void LoadRecentFiles();
// True when an entry of the menu holds exactly this path (letter case counted).
bool IsRecentFile(const QString& path);
// Puts the path at the top of the stored list; the eighth falls off.
void PushRecentFile(const QString& path);
// Adds a data file that opened: a path already listed keeps its place.
void AddRecentFile(const QString& path);

} // namespace nelbo
