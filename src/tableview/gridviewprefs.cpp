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

namespace {

// The toolbar's tips while tips are on, by key in upper case.
const QHash<QString, QString>& preferredToolTips()
{
    static const QHash<QString, QString> tips{
        {QStringLiteral("OPEN"), QStringLiteral("Open New File")},
        {QStringLiteral("SAVE"), QStringLiteral("Save current grid")},
        {QStringLiteral("PRINT"), QStringLiteral("Print current grid")},
        {QStringLiteral("SORT"), QStringLiteral("Sort current grid")},
        {QStringLiteral("GRIDSEP"), QStringLiteral("Expand/Collapse filter pane")},
        {QStringLiteral("EXPAND"), QStringLiteral("Expand")},
        {QStringLiteral("FOOTNOTE"), QStringLiteral("Toggle Footnotes Description Window")},
        {QStringLiteral("COMPARE"), QStringLiteral("Compare Geographic level")},
        {QStringLiteral("STOP"), QStringLiteral("Stop")},
    };
    return tips;
}

} // namespace

void frmGridView::SetPrefs(TDBGrid& grid, const QString&)
{
    try {
        FootNotes = 0;
        ApplyDisplayPrefs(this, grid, tbGridView, preferredToolTips());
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
