#include "app/programwindows.h"

#include "compare/frmcompare.h"
#include "export/saveas.h"
#include "platform/tree/sstreemodel.h"
#include "quickreports/frmhelp.h"
#include "quickreports/frmpdfmaps.h"
#include "quickreports/quickreportsinstall.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "search/frmdatasetvkd.h"
#include "search/searchwindow.h"
#include "shell/childwindows.h"
#include "shell/mainform.h"
#include "tableview/cellinfo.h"
#include "tableview/comparehook.h"
#include "tableview/frmgridview.h"
#include "tableview/preferencesdialog.h"

namespace nelbo {

void InstallProgramWindows()
{
    // A tree loader's failure is shown as every other error is.
    SSTreeModel::setErrorReporter([](const VbError& error) { ShowError(error); });
    childWindows().showSearch = [] {
        if (VKDFlag)
            ShowDataSetVKD();
        else
            ShowDataSet02();
    };
    childWindows().openTableWindow = [](const QString& caption) { OpenTableWindow(caption); };
    childWindows().loadPreferences = [] { LoadPreferences(); };
    childWindows().showPreferences = [] { ShowPreferences(); };
    childWindows().showPdfMaps = ShowPdfMaps;
    childWindows().showReferenceDocuments = ShowReferenceDocuments;
    InstallQuickReportWindows();
    // The table window's Save As writes through the table export.
    InstallGridSaver();
    // A right-click on an area of a table shows its map.
    ShowAreaMap = [](const QString& geoId) {
        PDFMaps().DispMap = geoId;
        PDFMaps().CurrentMap = geoId;
        PDFMaps().Dirty = true;
        ShowPDFMaps();
    };
    // The table window's Compare command opens a compare window.
    OpenCompareWindow = [](const CompareRequest& request) { ShowCompareWindow(request); };
}

} // namespace nelbo
