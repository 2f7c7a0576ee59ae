// The display preferences applied to the table window at every activation and after the
// Preferences dialog: the program font, alternating rows, grid lines, tips (and the toolbar's
// tips), the row-number column and merged cells.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/mainmenus.h"
#include "tableview/gridsetup.h"

#include <QAction>

namespace nelbo {

void frmGridView::SetPrefs(TDBGrid& grid, const QString&)
{
    try {
        FootNotes = 0;
        ApplyDisplayPrefs(this, grid, tbGridView);
        if (VKDFlag) {
            for (const char* name : {"mnuIDataAvail", "mnuIMGeoRef", "mnuIMMaps", "mnuIMNAICSCodes"})
                if (QAction* action = MenuEntry(this, QLatin1String(name)))
                    action->setVisible(false);
        }
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
