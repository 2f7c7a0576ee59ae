// The table window's Columns command: the column chooser on the grid's layout, and its
// answer applied.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "refdata/shellhooks.h"
#include "shell/runningjob.h"
#include "tableview/columnlayout.h"

namespace nelbo {

void frmGridView::mnuFSelectCol_Click()
{
    if (Saving)
        return;
    const RunningJob choosing(RunningJob::AfterDialog{}, this);
    try {
        ChooseColumns(*TDBGGridView);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
