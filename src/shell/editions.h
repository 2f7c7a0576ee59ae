#pragma once
// The edition's names and the edition set-up of start-up: the names, the main window's
// menus and buttons of the edition, and the edition's geography records.

#include <QString>

namespace nelbo {

// Empty until SetEdition runs.
inline QString EditionName;  // "Nelbo02", "NelboZ" or "VKD2002"
inline QString EditionTitle; // "2002 Tollaby", "2002 Zipcode Tollaby" or "Pellivane"

// "VKD", "ZIP", or anything else for the first edition. Failures of the geography records
// go to the caller before the names and menus are set.
void SetEdition(const QString& edition);

} // namespace nelbo
