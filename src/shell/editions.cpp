#include "shell/editions.h"

#include "refdata/georecs.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include <exception>

namespace nelbo {

namespace {

void hide(frmMain& form, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (QAction* entry = form.menuEntry(QLatin1String(name)))
            entry->setVisible(false);
    }
}

} // namespace

void SetEdition(const QString& edition)
{
    frmMain& form = MainForm();
    hide(form, {"mnuHContents", "mnuHIndex", "mnuHSearch"});
    QAction* firstRecent = form.menuEntry(IndexedName(QStringLiteral("mnuFileMRU"), 0));
    if (firstRecent->data().toString().isEmpty())
        firstRecent->setVisible(false);

    const QString which = edition.toUpper();
    if (which == QLatin1String("VKD")) {
        hide(form, {"mnuInfo", "mnuTools", "mnuIDataAvail", "mnuIMGeoRef", "mnuIMMaps", "mnuIMNAICSCodes", "mnuIFAQ",
                    "mnuSep4", "mnuIMPubText", "mnuHWebUpdate", "mnuFileOpen", "mnuHNelbo508"});
        form.cmdMain(2)->setVisible(false);
        form.lblMain(2)->setVisible(false);
        EditionName = QStringLiteral("VKD2002");
        EditionTitle = QStringLiteral("Pellivane");
    } else if (which == QLatin1String("ZIP")) {
        EditionName = QStringLiteral("NelboZ");
        EditionTitle = QStringLiteral("2002 Zipcode Tollaby");
        // The ZIP areas apart, and the other areas for the trees over the geography dictionary.
        // A ZIP dictionary that cannot be read is told once the other areas are loaded.
        ZipGeoRecs = std::make_unique<GeoRecCols>();
        std::exception_ptr zipFailed;
        try {
            LoadZipGeoRecs();
        } catch (...) {
            zipFailed = std::current_exception();
        }
        LoadGeoRecs();
        if (zipFailed)
            std::rethrow_exception(zipFailed);
    } else {
        // The names and menus first: a geography dictionary that cannot be read takes the
        // areas' titles away, not the edition's.
        EditionName = QStringLiteral("Nelbo02");
        EditionTitle = QStringLiteral("2002 Tollaby");
        hide(form, {"mnuHContacts", "mnuHNelbo"});
        form.menuEntry(QStringLiteral("mnuHNelbo508"))->setVisible(true);
        LoadGeoRecs();
    }
}

} // namespace nelbo
