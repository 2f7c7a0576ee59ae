/*
 * Runs a quick report detached into its own window. Load gets a designer for the report name, sets
 * whether the group tree shows for two-table designs, binds the designer, titles it with
 * ReportTitle, and locates its tables before viewing. ShowDetachedReport makes a new window on
 * each call and drops any window that refuses.
 */
#include "quickreports/frmcrview100.h"

#include "platform/report/crviewer.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"

namespace nelbo {

frmCRView100::frmCRView100()
    : ReportWindow(QStringLiteral("frmCRView100"), QStringLiteral("Nelbo02 Reports"), QRect(2790, 2340, 11790, 8925))
{
}

void frmCRView100::Load(const QString& crRptName)
{
    MousePointerGuard hourglass;
    CRViewer100->setEnableGroupTree(false);
    ReportDesignPtr design = NewQuickDesigner(crRptName);
    // An unknown name gets a message, and the window is left without a report.
    if (!design) {
        MsgBox(QStringLiteral("Can't find ") + crRptName);
        return;
    }
    // The geography reports say whether the group tree shows; the others leave the viewer as it starts.
    if (design->Database().Count() == 2)
        CRViewer100->setDisplayGroupTree(QuickReportShowsGroupTree(crRptName));
    // The report is attached before the try block, so it stays attached even if binding or
    // locating it then fails.
    setReport(design);
    try {
        CRViewer100->setReportSource(design);
        design->setReportTitle(ReportTitle);
        LocateQuickReport(*design);
    } catch (const VbError& error) {
        ShowError(error);
        return;
    }
    viewReport();
}

frmCRView100* ShowDetachedReport(const QString& crRptName, const QString& reportTitle)
{
    auto* window = new frmCRView100;
    window->ReportTitle = reportTitle;
    window->Load(crRptName);
    if (window->refused()) {
        delete window;
        return nullptr;
    }
    // Unlike the shared report windows, the new window is shown but not raised or activated.
    window->show();
    return window;
}

} // namespace nelbo
