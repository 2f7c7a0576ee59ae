#include "shell/startup.h"

#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/fonts.h"
#include "platform/win/mousepointer.h"
#include "platform/win/paths.h"
#include "platform/win/runtime.h"
#include "platform/win/settings.h"
#include "platform/win/singleinstance.h"
#include "platform/win/unfinishedsaves.h"
#include "platform/win/vberror.h"
#include "refdata/damageddisc.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "refdata/georecs.h"
#include "refdata/lookups.h"
#include "refdata/shellhooks.h"
#include "refdata/syshelpers.h"
#include "shell/datasearch.h"
#include "shell/editions.h"
#include "shell/folderrules.h"
#include "shell/helpkey.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainsettings.h"
#include "shell/programhelp.h"
#include "shell/searchstate.h"
#include "shell/splash.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>

#include <functional>
#include <utility>

namespace nelbo {

namespace {

const QString UpdaterName = QStringLiteral("Nelbo02Update.exe");

// Runs the set-up one action at a time: an action failing with 53 or 70, or because a damaged
// file of the disc (reported once already) cannot be read, is passed over; any other failure
// is shown and the remaining actions do not run.
class SetupRun {
public:
    void operator()(const std::function<void()>& action)
    {
        if (m_stopped)
            return;
        try {
            action();
        } catch (const VbError& error) {
            if (error.number() == err::FileNotFound || error.number() == err::PermissionDenied ||
                FollowsFromDamage(error))
                return;
            ShowError(error);
            MousePointerGuard::restoreAll();
            m_stopped = true;
        }
    }

private:
    bool m_stopped = false;
};

// A folder of the data found without regard to letter case below the data root or the
// program's folder (discs copied from Windows keep whatever case they had).
QString resolvedFolder(const QString& folder)
{
    for (const QString& base : {AppPath, DataDrive + InstallDir, DataDrive}) {
        if (!base.isEmpty() && folder.startsWith(base)) {
            const QString resolved = ResolvePath(base, folder.mid(base.size()));
            return resolved.isEmpty() ? folder : resolved;
        }
    }
    return folder;
}

void setEditionFlagsAndFolders()
{
    FolderInputs in;
    in.commandLine = CommandLine;
    in.exeName = ExeName;
    in.dataDrive = DataDrive;
    in.installDir = InstallDir;
    in.appPath = AppPath;
    in.installType = GetSetting(ProgramTitle(), QStringLiteral("Settings"), QStringLiteral("InstallType"),
                                QStringLiteral("TYP"));
    in.tempPath = GetTempDir();
    in.findFlag = FindFlag;
    const FolderPaths out = ApplyFolderRules(in);
    VKDFlag = out.vkdFlag;
    ZIPFlag = out.zipFlag;
    InstallDir = out.installDir;
    AuxilPath = resolvedFolder(out.auxilPath);
    DataPath = resolvedFolder(out.dataPath);
    HelpPath = resolvedFolder(out.helpPath);
    HtmlPath = resolvedFolder(out.htmlPath);
    MapsPath = resolvedFolder(out.mapsPath);
    ProgramPath = resolvedFolder(out.programPath);
    UpdatePath = resolvedFolder(out.updatePath);
    TempPath = out.tempPath;
}

QImage loadPicture(const QString& path)
{
    if (!FileExists(path))
        throw VbError(err::FileNotFound, QStringLiteral("File not found: ") + path);
    QImage picture(path);
    if (picture.isNull())
        throw VbError(481, QStringLiteral("Invalid picture"));
    return picture;
}

void copyToTemp(const QString& name)
{
    CopyFileOver(AuxilFile(name), TempPath + name);
}

// The updater that the data brings replaces the program folder's copy only when it is an
// ordinary file and not older than that copy.
void copyNewerUpdater()
{
    const QString source = ResolvePath(UpdatePath, UpdaterName);
    const QFileInfo from(source);
    if (source.isEmpty() || !from.isFile() || from.isSymLink())
        return;
    const QString target = AppPath + UpdaterName;
    const QFileInfo to(target);
    if (to.exists() && to.lastModified() > from.lastModified())
        return;
    CopyFileOver(source, target);
    QFile::setPermissions(target, from.permissions());
}

void hideMenuEntry(const char* name)
{
    MainForm().menuEntry(QLatin1String(name))->setVisible(false);
}

} // namespace

void InitProgram()
{
    MissingFilesTogether missingFiles;
    MousePointerGuard hourglass;
    SetupRun run;

    run([] { FieldHeadHash = Lookup(); });
    run([] { NonFlagFieldHash = Lookup(); });
    run([] { FootnoteHash = Lookup(); });
    run([] { GeoTypeHash = Lookup(); });
    run([] { GeoRecs = GeoRecCols(); });
    run([] { MatFuelHash = Lookup(); });
    run([] { Naics2002Hash = Lookup(); });
    run([] { FldValueHash = Lookup(); });
    run([] { ProdServHash = Lookup(); });
    run([] { SectorHash = Lookup(); });
    run([] { PubSerHash = Lookup(); });
    run([] { ProgramHash = Lookup(); });
    run([] { SymbolHash = Lookup(); });
    run([] { UnitHash = Lookup(); });
    run([] { RaceHash = Lookup(); });

    run([] {
        AppPath = ProgramFolderPath();
        QDir::setCurrent(AppPath);
    });
    run(setEditionFlagsAndFolders);
    // What saves that were killed left behind (this is the only instance running).
    run([] { RemoveAbandonedScratch(TempPath.isEmpty() ? QDir::tempPath() : TempPath); });
    run([] { SetDDNames(VKDFlag ? QStringLiteral("VKD") : QString()); });

    run([] { frmDataSet02State.ProgCode = QStringLiteral("'TL'"); });
    run([] { frmDataSet02State.NaicsFldName = QStringLiteral("NAICS2002"); });
    run([] { frmDataSet02State.FieldName = QStringLiteral("NAICS2002"); });
    run([] { frmDataSet02State.GridTitle = QString(); });

    const bool auxilOnFixedDisk = GetDriveKind(AuxilPath) == 3;
    if (!auxilOnFixedDisk) {
        run([] { hideMenuEntry("mnuCSoftware"); });
        run([] { hideMenuEntry("mnuCData"); });
        run([] { hideMenuEntry("mnuCSep1"); });
    }

    run(PrepareDictionaries);
    if (!VKDFlag)
        run(CompactQuickRpt);
    run(LinkDictionaryTables);
    run(OpenDictionaries);
    run(OpenSurvInstPar);
    run(LoadSymbolArrays);
    run([] { SetEdition(VKDFlag ? QStringLiteral("VKD") : ZIPFlag ? QStringLiteral("ZIP") : QStringLiteral("NELBO")); });

    if (!VKDFlag) {
        // The zip-code edition opens no footnote database, so it has no footnotes to load.
        if (!ZIPFlag)
            run(LoadFootnotes);
        run(LoadMatFuel);
        run(LoadNaics2002);
        run(LoadProdServ);
        run(LoadUnits);
        run(LoadRaceGroups);
    }
    run(LoadGeoTypes);
    run(LoadPrograms);
    run(LoadSectors);
    run(LoadPubSeries);
    run(LoadSymbols);
    run(LoadFieldHeadings);
    run(CloseSurvInstPar);

    if (VKDFlag) {
        run([] { MainForm().setStartPanelPicture(loadPicture(AuxilFile(QStringLiteral("vkd_logo.jpg")))); });
        run([] { copyToTemp(QStringLiteral("qmx_logo.gif")); });
    } else {
        run(copyNewerUpdater);
    }
    run([] { copyToTemp(QStringLiteral("wyf_seal.png")); });
    missingFiles.tell();
}

void SetProgramHelpFiles()
{
    ProgramHelpFileStd = HelpPath + QStringLiteral("Program/Nelbo02_Program_Help.htm");
    ProgramHelpFile508 = HelpPath + QStringLiteral("Program508/Nelbo02_Program_Help.htm");
    ProgramHelpFile = VKDFlag ? HelpPath + QStringLiteral("Program/VKD2002_Program_Help.htm") : ProgramHelpFileStd;
}

bool LoadMainForm()
{
    MousePointerGuard hourglass;
    if (!FindDataDrive())
        return false;
    InitProgram();
    GetMainSettings();
    LoadRecentFiles();
    MainForm().SetMenuCaptions();
    SetProgramHelpFiles();
    MarkProgramHelpInUse(&MainForm());
    InstallF1Help();
    const QString dataRoot = DataDrive + InstallDir;
    ShowStatus(VKDFlag ? dataRoot : QStringLiteral("US Zentrabel ") + dataRoot, false);
    return true;
}

bool Main()
{
    if (CheckPrevInstance())
        return false;
    InstallShellHooks();
    InstallFontSubstitutes();
    QApplication::setWindowIcon(ProgramIcon());
    ShowSplash();
    try {
        frmMain& form = MainForm();
        if (SingleInstance* guard = ProgramInstance())
            QObject::connect(guard, &SingleInstance::activationRequested, &form, &frmMain::bringToFront);
        if (!LoadMainForm()) {
            UnloadSplash();
            delete &form; // nothing was opened yet, so nothing is saved or closed
            return false;
        }
        UnloadSplash();
        form.show();
        form.activateWindow(); // the splash had the focus
    } catch (const VbError& error) {
        ShowError(error);
        // The program ends here: nothing of the start-up is left behind.
        UnloadSplash();
        if (MainFormLoaded())
            delete &MainForm();
        return false;
    }
    return true;
}

void frmMain::TerminateProgram()
{
    if (m_terminating)
        return;
    m_terminating = true;
    // The shutdown shows nothing: what fails while the windows go away is no longer the user's.
    const auto showError = std::exchange(shellHooks().showError, [](long, const QString&) {});
    if (!isMinimized())
        SaveMainSettings();
    DoEvents();
    // The windows unload before the dictionaries close: a window that comes to the front while
    // the others unload still finds its dictionaries open.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : LoadedWindows())
        windows << window;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* window = *it;
        if (!window)
            continue;
        WindowFrame(window)->close();
        if (*it && window != this && !window->testAttribute(Qt::WA_DeleteOnClose))
            window->deleteLater();
    }
    // The windows that no list tracks (the help window and its pop-up) close too, or the
    // program would go on running without its main window.
    QList<QPointer<QWidget>> untracked;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            untracked << window;
    for (const QPointer<QWidget>& window : untracked)
        if (window)
            window->close();
    CloseDictionaries();
    shellHooks().showError = showError;
    m_terminating = false;
}

} // namespace nelbo
