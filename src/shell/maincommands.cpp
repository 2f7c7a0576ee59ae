// The main window's File, Information and Help commands, and files dropped on the start panel.

#include "shell/maincommands.h"

#include "platform/win/dialogs.h"
#include "platform/win/errnums.h"
#include "platform/win/mousepointer.h"
#include "platform/win/paths.h"
#include "platform/win/vberror.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/shellhooks.h"
#include "shell/about.h"
#include "shell/availability.h"
#include "shell/childwindows.h"
#include "shell/documentwindow.h"
#include "shell/editions.h"
#include "shell/helpservices.h"
#include "shell/infopages.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/searchstate.h"
#include "shell/startpanel.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace nelbo {

namespace {

// The reference-documents browser on a folder below HtmlPath (found without regard to case).
void showReferenceFolder(const QString& folder)
{
    // An empty folder means HtmlPath itself. When ResolvePath finds nothing, the browser still
    // gets HtmlPath with the folder as written: "Maps" gives HtmlPath + "Maps".
    const QString resolved = folder.isEmpty() ? HtmlPath : ResolvePath(HtmlPath, folder);
    childWindows().showReferenceDocuments(resolved.isEmpty() ? HtmlPath + folder : resolved);
}

} // namespace

QString WithEditionLetter(const QString& path)
{
    // Only "/" counts as a folder separator here, and nameStart is 0 when there is none. With
    // "/d.x/ABC", dot is 2 and nameStart is 5, so the call raises. With "ABC.mdb", dot is 3 and
    // nameStart is 0, which gives "ABCN.mdb".
    const int nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        throw VbError(err::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    return path.left(dot) + QLatin1Char('N') + path.mid(dot);
}

void frmMain::connectCommands()
{
    // Connects the frame's own entry of that name; the handler runs with this frame as the
    // receiver.
    auto on = [this](const QString& name, auto handler) {
        connect(menuEntry(name), &QAction::triggered, this, handler);
    };
    on(QStringLiteral("mnuFileOpen"), [this] { mnuFileOpen_Click(); });
    on(QStringLiteral("mnuFileClose"), [this] { mnuFileClose_Click(); });
    on(QStringLiteral("mnuFileSaveAs"), [this] { mnuFileSaveAs_Click(); });
    on(QStringLiteral("mnuFileProperties"), [this] { mnuFileProperties_Click(); });
    on(QStringLiteral("mnuFilePageSetup"), [this] { mnuFilePageSetup_Click(); });
    on(QStringLiteral("mnuFilePrint"), [this] { mnuFilePrint_Click(); });
    // Eight recent-file entries, "mnuFileMRU" with indexes 0 to 7. Each lambda captures its own i.
    for (int i = 0; i < 8; ++i)
        on(IndexedName(QStringLiteral("mnuFileMRU"), i), [this, i] { mnuFileMRU_Click(i); });
    on(QStringLiteral("mnuIAboutTollaby"), [this] { mnuIAboutTollaby_Click(); });
    on(QStringLiteral("mnuIDataAvail"), [this] { mnuIDataAvail_Click(); });
    on(QStringLiteral("mnuIContacts"), [this] { mnuIContacts_Click(); });
    on(QStringLiteral("mnuIMDatabase"), [this] { mnuIMDatabase_Click(); });
    on(QStringLiteral("mnuIMField"), [this] { mnuIMField_Click(); });
    on(QStringLiteral("mnuIMGeoRef"), [this] { mnuIMGeoRef_Click(); });
    on(QStringLiteral("mnuIMMaps"), [this] { mnuIMMaps_Click(); });
    on(QStringLiteral("mnuIMNAICSCodes"), [this] { mnuIMNAICSCodes_Click(); });
    on(QStringLiteral("mnuIMPubText"), [this] { mnuIMPubText_Click(); });
    on(QStringLiteral("mnuHNelbo"), [this] { mnuHNelbo_Click(); });
    for (int i = 0; i < 2; ++i)
        on(IndexedName(QStringLiteral("mnuHNelboProg"), i), [this, i] { mnuHNelboProg_Click(i); });
    on(QStringLiteral("mnuIFAQ"), [this] { mnuIFAQ_Click(); });
    on(QStringLiteral("mnuHContacts"), [this] { mnuHContacts_Click(); });
    on(QStringLiteral("mnuHMetadata"), [this] { mnuHMetadata_Click(); });
    on(QStringLiteral("mnuHelpAbout"), [this] { mnuHelpAbout_Click(); });
    on(QStringLiteral("mnuCData"), [this] { mnuCData_Click(); });
    on(QStringLiteral("mnuCSoftware"), [this] { mnuCSoftware_Click(); });
    on(QStringLiteral("mnuCNelboHome"), [this] { mnuCNelboHome_Click(); });
    on(QStringLiteral("mnuHAdobe"), [this] { mnuHAdobe_Click(); });
    // m_picMain is always made as a StartPanel (buildStartPanel), so this cast holds.
    connect(static_cast<StartPanel*>(m_picMain), &StartPanel::filesDropped, this, &frmMain::picMain_OLEDragDrop);
}

void frmMain::mnuFileOpen_Click()
{
    try {
        // A recent-file entry or a dropped file sets PendingOpenFile beforehand, so no dialog is
        // shown for them.
        if (!PendingOpenFile.isEmpty()) {
            CurrentFile = PendingOpenFile;
        } else {
            FileDialogOptions ask;
            ask.filter = QStringLiteral("Access Files (*.MDB)|*.MDB");
            ask.initDir = DataPath;
            // With cancelError, a cancel raises DialogCancelled, which the catch below passes over
            // without a message.
            ask.cancelError = true;
            const QString chosen = GetOpenFileName(ask);
            if (chosen.isEmpty())
                return;
            CurrentFile = VKDFlag ? WithEditionLetter(chosen) : chosen;
        }
        // The panel's state and the window count are noted before the open. If no window was
        // added, as with a failed or stopped open, the panel comes back: shown with 0 windows,
        // still 0 windows afterwards, so it shows again.
        const bool panelShown = !m_picMain->isHidden();
        const qsizetype windows = m_mdiArea->subWindowList().size();
        m_picMain->hide();
        childWindows().openTableWindow({});
        // Cleared once used, so that a later Open asks again.
        PendingOpenFile.clear();
        // An open that failed or was stopped leaves the window as it was.
        if (panelShown && m_mdiArea->subWindowList().size() <= windows)
            m_picMain->show();
    } catch (const VbError& error) {
        if (error.number() != err::DialogCancelled)
            ShowError(error);
    }
}

void frmMain::mnuFileClose_Click()
{
    if (QMdiSubWindow* active = m_mdiArea->activeSubWindow())
        active->close();
}

void frmMain::mnuFileSaveAs_Click()
{
    childWindows().quickReportSaveAs();
}

void frmMain::mnuFileProperties_Click()
{
    childWindows().showPreferences();
}

void frmMain::mnuFilePageSetup_Click()
{
    childWindows().quickReportPageSetup();
}

void frmMain::mnuFilePrint_Click()
{
    childWindows().quickReportPrint();
}

void frmMain::mnuFileMRU_Click(int index)
{
    // The path comes as stored in the entry's data, without adding the edition letter. An entry
    // with no stored path does nothing.
    PendingOpenFile = menuEntry(IndexedName(QStringLiteral("mnuFileMRU"), index))->data().toString();
    if (!PendingOpenFile.isEmpty())
        mnuFileOpen_Click();
}

void frmMain::picMain_OLEDragDrop(const QStringList& paths)
{
    const qsizetype count = paths.size();
    for (const QString& path : paths) {
        // In the second edition a dropped file takes the letter as a chosen one does, so that
        // the file dropped is the file opened.
        PendingOpenFile = path;
        if (VKDFlag && !path.isEmpty()) {
            try {
                PendingOpenFile = WithEditionLetter(path);
            } catch (const VbError& error) {
                ShowError(error);
                // A name without an extension shows the error and skips only that file; the rest
                // still open.
                continue;
            }
        }
        if (!PendingOpenFile.isEmpty())
            mnuFileOpen_Click();
    }
    // Also clears the path a skipped file left behind, so the next menu Open asks for a file.
    PendingOpenFile.clear();
    // Counts the paths dropped, not the windows actually opened.
    if (count > 1)
        mnuWindowCascade_Click();
}

void frmMain::mnuIAboutTollaby_Click()
{
    // EditionTitle is the topic that a not-found page names.
    ShowInfoPage(QStringLiteral("WEB"), AboutEditionTitle(),
                 QStringLiteral("Nelbo02Introducing_Nelbo02"), EditionTitle);
}

void frmMain::mnuIDataAvail_Click()
{
    // The geography report, then the industry report.
    availReports().showByGeography();
    availReports().showByIndustry();
}

void frmMain::mnuIContacts_Click()
{
    // The CONTACTS report for the program code held in frmDataSet02State.
    childWindows().showFileInfoReport(QStringLiteral("CONTACTS"), frmDataSet02State.ProgCode);
}

void frmMain::mnuIMDatabase_Click()
{
    showReferenceFolder(QStringLiteral("databases"));
}

void frmMain::mnuIMField_Click()
{
    showReferenceFolder(QStringLiteral("fields"));
}

void frmMain::mnuIMGeoRef_Click()
{
    showReferenceFolder(QStringLiteral("geographies"));
}

void frmMain::mnuIMMaps_Click()
{
    showReferenceFolder(QStringLiteral("Maps"));
}

void frmMain::mnuIMNAICSCodes_Click()
{
    showReferenceFolder(QStringLiteral("NAICS"));
}

void frmMain::mnuIMPubText_Click()
{
    showReferenceFolder(QStringLiteral("pub_text"));
}

void frmMain::mnuHMetadata_Click()
{
    // An empty folder shows HtmlPath itself (showReferenceFolder).
    showReferenceFolder(QString());
}

void frmMain::showProgramHelpContents()
{
    // Opens the contents of ProgramHelpFile in its "Main" help window.
    HelpCSH().RH_ShowHelp(this, ProgramHelpFile + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0);
}

void frmMain::mnuHNelbo_Click()
{
    MousePointerGuard hourglass;
    // The second edition shows ProgramHelpFile as a page in the shared document window instead of
    // opening its contents. The title takes the caption of this entry as shown.
    if (VKDFlag) {
        DocumentWindow& page = Footnote();
        page.setDispCanvas(QStringLiteral("WEB"));
        page.setDispTitle(QStringLiteral("help for ") + ShownCaption(menuEntry(QStringLiteral("mnuHNelbo"))->text()));
        page.setDispFile(ProgramHelpFile);
        page.Show();
    } else {
        showProgramHelpContents();
    }
}

void frmMain::mnuHNelboProg_Click(int index)
{
    MousePointerGuard hourglass;
    // Index 0 picks the standard help file and any other index the 508 file. The choice stays in
    // ProgramHelpFile, so a later mnuHNelbo_Click uses it too.
    ProgramHelpFile = index == 0 ? ProgramHelpFileStd : ProgramHelpFile508;
    MarkProgramHelpInUse(this);
    showProgramHelpContents();
}

void frmMain::mnuIFAQ_Click()
{
    // The index name doubles as the topic of the not-found page.
    ShowInfoPage(QStringLiteral("WEB"), QStringLiteral("Frequently Asked Questions"),
                 QStringLiteral("Nelbo02Frequently_Asked_Questions"), QStringLiteral("Nelbo02Frequently_Asked_Questions"));
}

void frmMain::mnuHContacts_Click()
{
    // The zip-code edition shows this entry too: it gives the first edition's contacts report.
    if (VKDFlag)
        ShowInfoPage(QStringLiteral("REPORT"), QStringLiteral("VKD Contacts ") + EditionTitle, QStringLiteral("contacts"),
                     EditionTitle);
    else
        mnuIContacts_Click();
}

void frmMain::mnuHelpAbout_Click()
{
    ShowAbout();
}

} // namespace nelbo
