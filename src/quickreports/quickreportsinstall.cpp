/*
 * Registers the quick-reports window, the file-info and file-list reports and the three File menu
 * commands among the shell's child-window factories. It also registers the two data-availability
 * reports in availReports(). After this runs, the shell reaches these windows only through these
 * hooks.
 */
#include "quickreports/quickreportsinstall.h"

#include "quickreports/frmcravail.h"
#include "quickreports/frmcrfileinfo.h"
#include "quickreports/frmquick.h"
#include "shell/availability.h"
#include "shell/childwindows.h"

namespace nelbo {

void InstallQuickReportWindows()
{
    // Taken by reference, so the assignments below change the shell's shared set of factories.
    ChildWindowFactories& windows = childWindows();
    windows.showQuickReports = ShowQuickReports;
    windows.showFileInfoReport = [](const QString& reportName, const QString& program) { ShowFileInfoReport(reportName, program); };
    windows.showFileListReport = [](const QString& crSqlWhere, const QString& program) { ShowFileListReport(crSqlWhere, program); };
    windows.quickReportPageSetup = QuickReportPageSetup;
    windows.quickReportPrint = QuickReportPrint;
    windows.quickReportSaveAs = QuickReportSaveAs;
    availReports().showByGeography = [] { ShowAvailGeo(); };
    availReports().showByIndustry = [] { ShowAvailInd(); };
}

} // namespace nelbo
