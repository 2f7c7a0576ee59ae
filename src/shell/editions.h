#pragma once
// The edition's names and the edition set-up of start-up: the names, the main window's
// menus and buttons of the edition, and the edition's geography records.

#include <QString>

namespace nelbo {

// Empty until SetEdition runs.
inline QString EditionName;  // "Nelbo02", "NelboZ" or "VKD2002"
inline QString EditionTitle; // "2002 Tollaby", "2002 Zipcode Tollaby" or "Pellivane"

// The title of the edition's introduction page: "About the 2002 " and the edition's title, with
// the year once when the title already starts with it ("About the 2002 Tollaby").
inline QString AboutEditionTitle()
{
    const QString year = QStringLiteral("2002 ");
    return QStringLiteral("About the ") + (EditionTitle.startsWith(year) ? EditionTitle : year + EditionTitle);
}

// "VKD", "ZIP", or anything else for the first edition. Failures of the geography records
// go to the caller before the names and menus are set.
void SetEdition(const QString& edition);

} // namespace nelbo
