/*
 * Serves the main window's Check online commands. The data and software menu items both call
 * runUpdater. It warns when no connection is reported, explains the step through the shared
 * availability prompt, then starts the updater from the program folder with the folder list as its
 * one argument. The home-page and reader items read an address from the settings store and open it
 * in the desktop's browser. The connection test goes through the replaceable ConnectionState
 * function.
 */
#include "shell/onlinecheck.h"

#include "platform/win/desktop.h"
#include "platform/win/dialogs.h"
#include "platform/win/mousepointer.h"
#include "platform/win/paths.h"
#include "platform/win/programs.h"
#include "platform/win/settings.h"
#include "refdata/datalocation.h"
#include "shell/availability.h"
#include "shell/mainform.h"
#include "shell/mainsettings.h"

#include <QFileInfo>

namespace nelbo {

namespace {

// Joins the lines of the message boxes below.
const QString CRLF = QStringLiteral("\r\n");

void openPage(const QString& address)
{
    // The guard is held until the desktop call returns, while the browser is being started.
    MousePointerGuard hourglass;
    OpenWithDesktop(address);
}

} // namespace

bool CheckConnection()
{
    // Calls whatever function ConnectionState holds at the moment of the call, so a replaced
    // function changes the answer at once.
    return ConnectionState();
}

QString UpdaterArgument(bool software)
{
    // With folders A, X, D and H the result is "A,X,D,H"; for the software update ",AHelp/Update"
    // follows, AppPath being joined straight to the subfolder with nothing added between them.
    QString argument = AppPath + QLatin1Char(',') + AuxilPath + QLatin1Char(',') + DataPath + QLatin1Char(',') + HelpPath;
    if (software)
        argument += QLatin1Char(',') + AppPath + QStringLiteral("Help/Update");
    return argument;
}

QString UpdaterProgram()
{
    const QString path = ResolvePath(AppPath, QStringLiteral("Nelbo02Update.exe"));
    const QFileInfo info(path);
    // An empty resolved path, a folder, a link or a file not marked executable all give an empty
    // string, which runUpdater reports to the user.
    return !path.isEmpty() && info.isFile() && !info.isSymLink() && info.isExecutable() ? path : QString();
}

QString HomePageAddress()
{
    return GetSetting(ProgramTitle(), QStringLiteral("Settings"), QStringLiteral("HomePageURL"),
                      QStringLiteral("https://www.zentrabel.example/tollaby/"));
}

QString ReaderAddress()
{
    return GetSetting(ProgramTitle(), QStringLiteral("Settings"), QStringLiteral("ReaderURL"),
                      QStringLiteral("https://get.adobe.com/reader/"));
}

void frmMain::runUpdater(bool software)
{
    const QString argument = UpdaterArgument(software);
    // Retry does not test again: any answer but Cancel goes on to the prompt, as the message says
    // a LAN connection may not be reported.
    if (!CheckConnection()) {
        const int answer = MsgBox(QStringLiteral("No connection found.") + CRLF +
                                      QStringLiteral("Please connect to the internet, then click retry.") + CRLF +
                                      QStringLiteral("If you are connected thru a LAN, click retry"),
                                  vbRetryCancel, QStringLiteral("Internet Connection Status"));
        if (answer == vbCancel)
            return;
    }
    // The prompt is shared, so its text, PubSer code and operation are set anew on each run before
    // it shows.
    AvailPrompt& prompt = Avail();
    prompt.MsgText = (software ? QStringLiteral("This will check for an updated Nelbo02 software over the internet.")
                               : QStringLiteral("This will look for updated datasets over the internet.")) +
                     CRLF +
                     QStringLiteral("Search the directories by Program/Sector, select file(s) from DATA and then "
                                    "click download.") +
                     CRLF + CRLF + QStringLiteral("Click 'HELP' for more information");
    prompt.PubSer = software ? QStringLiteral("W") : QStringLiteral("R");
    prompt.OpType = QStringLiteral("DATA");
    prompt.Show();
    // Cancelling the prompt ends the command before the updater is looked for.
    if (prompt.Cancelled())
        return;
    const QString updater = UpdaterProgram();
    if (updater.isEmpty()) {
        MsgBox(QStringLiteral("The updater Nelbo02Update.exe is not in the program's folder:") + CRLF + AppPath,
               vbOKOnly + vbInformation, QStringLiteral("Updater not found"));
        return;
    }
    StartProgram(updater, {argument}, AppPath); // its outcome is not reported
}

void frmMain::mnuCData_Click()
{
    runUpdater(false);
}

void frmMain::mnuCSoftware_Click()
{
    runUpdater(true);
}

void frmMain::mnuCNelboHome_Click()
{
    openPage(HomePageAddress());
}

void frmMain::mnuHAdobe_Click()
{
    openPage(ReaderAddress());
}

} // namespace nelbo
