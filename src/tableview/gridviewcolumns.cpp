// The table window's Columns command: the column chooser on the grid's layout, and its
// answer applied.

#include "tableview/frmgridview.h"

#include "platform/grid/tdbgrid.h"
#include "refdata/shellhooks.h"
#include "tableview/columnlayout.h"

namespace nelbo {

void frmGridView::mnuFSelectCol_Click()
{
    if (Saving)
        return;
    try {
        ChooseColumns(*TDBGGridView);
    } catch (const VbError& error) {
        ShowError(error);
    }
}

} // namespace nelbo
