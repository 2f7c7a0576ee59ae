/*
 * Runs the report window shared by the contacts, file-list and file-description reports. Load asks
 * for a designer by ReportName and CRSQLWhere, binds it to the viewer, and, outside the VKD
 * edition, titles it with the programme's name. It shows the group tree only for programme TL.
 * ShowFileInfoReport keeps one shared window, which closeEvent releases. ShowFileListReport makes
 * a new window on each call.
 */
#include "quickreports/frmcrfileinfo.h"

#include "platform/report/crviewer.h"
#include "platform/win/mousepointer.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/surveynames.h"
#include "shell/editions.h"

#include <QCloseEvent>
#include <QPointer>

namespace nelbo {

namespace {

QPointer<frmCRFileInfo> sharedWindow;

void showModeless(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

frmCRFileInfo::frmCRFileInfo()
    : ReportWindow(QStringLiteral("frmCRFileInfo"), QString(), QRect(1215, 1335, 16230, 10800))
{
}

void frmCRFileInfo::Load()
{
    MousePointerGuard hourglass;
    // The group tree is disabled before the report loads. Whether it is displayed is decided from
    // the programme after the source is set.
    CRViewer100->setEnableGroupTree(false);
    try {
        ReportDesignPtr design = NewFileInfoReport(ReportName, CRSQLWhere);
        setReport(design);
        const QString letters = ProgramLetters(m_program);
        CRViewer100->setReportSource(design);
        if (!VKDFlag) {
            // A programme the dictionary does not know (or no programme yet): the edition's title.
            design->setReportTitle(ProgramHash.Contains(letters) ? ProgramHash.Item(letters) : EditionTitle);
        }
        // Only programme TL shows the group tree, and this is the programme whose file list labels
        // its sectors with instrument names.
        CRViewer100->setDisplayGroupTree(letters == QLatin1String("TL"));
    } catch (const VbError& error) {
        ShowError(error);
        return;
    }
    viewReport();
    // The survey-name notice is given only for a contacts report that actually loaded, since those
    // rows label programmes with their survey names.
    if (!refused() && ReportName.startsWith(QLatin1String("CONTACTS"), Qt::CaseInsensitive))
        SayUnreadSurveyNames(QStringLiteral("the report shows programme codes instead"));
}

void frmCRFileInfo::closeEvent(QCloseEvent* event)
{
    // The check guards against other frmCRFileInfo windows: file-list windows must not release the
    // shared contacts window.
    if (sharedWindow == this)
        sharedWindow = nullptr; // the next use makes a fresh one
    ReportWindow::closeEvent(event);
}

frmCRFileInfo* ShowFileInfoReport(const QString& reportName, const QString& program)
{
    // An open shared window is only brought forward. The reportName and program passed on a later
    // call are ignored.
    if (!sharedWindow) {
        sharedWindow = new frmCRFileInfo;
        sharedWindow->setWindowTitle(QStringLiteral("Contacts for Data Users"));
        sharedWindow->ReportName = reportName;
        sharedWindow->setProgram(program);
        sharedWindow->Load();
        if (sharedWindow->refused()) {
            delete sharedWindow;
            return nullptr;
        }
    }
    showModeless(sharedWindow);
    return sharedWindow;
}

frmCRFileInfo* ShowFileListReport(const QString& crSqlWhere, const QString& program)
{
    // Each file list gets its own window, and its report name follows the edition's dictionary.
    auto* window = new frmCRFileInfo;
    window->setWindowTitle(QStringLiteral("List of files"));
    window->ReportName = VKDFlag ? QStringLiteral("FILEINFOVKD") : QStringLiteral("FILEINFO");
    window->CRSQLWhere = crSqlWhere;
    window->setProgram(program);
    window->Load();
    if (window->refused()) {
        delete window;
        return nullptr;
    }
    showModeless(window);
    return window;
}

} // namespace nelbo
