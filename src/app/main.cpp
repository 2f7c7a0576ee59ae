// The program: takes its arguments, names itself, connects the windows of the later parts
// of the program to the main window, and runs the entry procedure.

#include "compare/frmcompare.h"
#include "export/ivrasave.h"
#include "export/saveas.h"
#include "shell/folderrules.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "platform/tree/sstreemodel.h"
#include "quickreports/frmhelp.h"
#include "quickreports/frmpdfmaps.h"
#include "quickreports/quickreportsinstall.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "search/frmdatasetvkd.h"
#include "search/searchwindow.h"
#include "shell/childwindows.h"
#include "tableview/cellinfo.h"
#include "tableview/frmgridview.h"
#include "tableview/gridsaver.h"
#include "tableview/preferencesdialog.h"
#include "trees/treefont.h"

#include <QApplication>

namespace {

// The program's title, under which its settings are kept: the transport-survey build is
// the executable named VKD2002 or ZURAZERA.
QString programTitle(const QString& exeName)
{
    const QString name = exeName.toUpper();
    return name == QLatin1String("VKD2002") || name == QLatin1String("ZURAZERA") ? QStringLiteral("VKD2002")
                                                                                 : QStringLiteral("Nelbo02");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nelbo::TakeProgramArguments(QApplication::arguments(), QApplication::applicationDirPath());
    QApplication::setApplicationName(programTitle(nelbo::ExeName));
    // The trees take the size of the main window's shared font.
    nelbo::GlobalFontSize = [] { return nelbo::MainFormLoaded() ? nelbo::MainForm().GlobalFont.pointSizeF() : 10.0; };
    // A tree loader's failure is shown as every other error is.
    nelbo::SSTreeModel::setErrorReporter([](const nelbo::VbError& error) { nelbo::ShowError(error); });
    nelbo::childWindows().showSearch = [] {
        if (nelbo::VKDFlag)
            nelbo::ShowDataSetVKD();
        else
            nelbo::ShowDataSet02();
    };
    nelbo::childWindows().openTableWindow = [](const QString& caption) { nelbo::OpenTableWindow(caption); };
    nelbo::childWindows().loadPreferences = [] { nelbo::LoadPreferences(); };
    nelbo::childWindows().showPreferences = [] { nelbo::ShowPreferences(); };
    nelbo::childWindows().showPdfMaps = nelbo::ShowPdfMaps;
    nelbo::childWindows().showReferenceDocuments = nelbo::ShowReferenceDocuments;
    nelbo::InstallQuickReportWindows();
    // The table window's Save As writes through the table export.
    nelbo::GridSaver = {nelbo::SaveAsDialogOptions, nelbo::SaveTypeOf,
                        [](const QString& type) { return nelbo::SaveRouteOf(type) != nelbo::SaveRoute::ExportObject; },
                        nelbo::SaveDirect, nelbo::ExportObjectRoute<nelbo::ivrasave>(nelbo::PrepareExport),
                        nelbo::ShowSaveOutcome};
    // A right-click on an area of a table shows its map.
    nelbo::ShowAreaMap = [](const QString& geoId) {
        nelbo::PDFMaps().DispMap = geoId;
        nelbo::PDFMaps().CurrentMap = geoId;
        nelbo::PDFMaps().Dirty = true;
        nelbo::ShowPDFMaps();
    };
    // The table window's Compare command opens a compare window.
    nelbo::OpenCompareWindow = [](const nelbo::CompareRequest& request) { nelbo::ShowCompareWindow(request); };
    if (!nelbo::Main())
        return 0;
    return app.exec();
}
