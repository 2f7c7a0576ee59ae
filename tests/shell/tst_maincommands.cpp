/*
 * Exercises the main window's commands: File > Open, recent files, dropped files, the Information
 * and Help menus, What's This on the main buttons, the availability and contacts reports, and the
 * About box. Table windows, reports and reference browsers are swapped for lambdas in
 * childWindows() and availReports() that record what would open, and DialogResponder answers every
 * dialog. init and cleanup reset settings and globals such as VKDFlag, ZIPFlag, DataPath and
 * CurrentFile, and delete the main form, so each test builds a fresh one. Tests that need the
 * sample disc start on a private copy of it and skip when that cannot be made.
 */
#include "discdatabase.h"
#include "discfixture.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/errnums.h"
#include "platform/win/settings.h"
#include "platform/win/vberror.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "shell/about.h"
#include "shell/availability.h"
#include "shell/childwindows.h"
#include "shell/documentwindow.h"
#include "shell/editions.h"
#include "shell/helpservices.h"
#include "shell/maincommands.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainsettings.h"
#include "shell/onlinecheck.h"
#include "shell/programhelp.h"
#include "shell/searchstate.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include "platform/help/helppopup.h"
#include "platform/help/helpviewer.h"
#include "platform/jet/connection.h"

#include <QAction>
#include <QMenuBar>
#include <QMainWindow>
#include <QActionGroup>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>
#include <QMimeData>
#include <QUrl>

using namespace nelbo;

namespace {

// Used as the application name and as the section whose recent-file and settings keys init
// deletes.
const QString Title = QStringLiteral("Nelbo02");

// A stand-in for the table window: records the file it would open and shows a child window.
struct TableWindows {
    QStringList opened;
    QList<QPointer<QWidget>> windows;

    // The lambda ignores its argument and reads the global CurrentFile. Any name containing
    // "Stopped" stands for a stopped reading and opens nothing. Each opened window is registered
    // as "GRID", shown in the main form's MDI area and kept for deletion.
    void install()
    {
        childWindows().openTableWindow = [this](const QString&) {
            if (CurrentFile.contains(QLatin1String("Stopped")))
                return; // its reading was stopped: no window
            opened << CurrentFile;
            auto* window = new QWidget;
            window->setWindowTitle(CurrentFile);
            RegisterLoadedWindow(window, QStringLiteral("GRID"));
            MainForm().addChildWindow(window)->show();
            windows << window;
        };
    }
    // Entries for windows already deleted are null QPointers, and deleting a null pointer does
    // nothing.
    ~TableWindows() { qDeleteAll(windows); }
};

// Sends a drag-enter and then a drop event, carrying the paths as local file URLs, straight to
// target. If target refuses the enter event, QVERIFY returns from here before the drop is sent.
void drop(QWidget* target, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestMainCommands : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();

    // True while the start panel's picture is shown, which File > Open hides once a window opens.
    static bool panelShown() { return !MainForm().picMain()->isHidden(); }

    // Starts the program on a private copy of the sample disc.
    std::unique_ptr<test::DiscCopy> startOnDisc(const QString& exe)
    {
        // Returns null when LoadMainForm fails, and a copy that is not ready when the disc could
        // not be made; callers skip in both cases.
        auto disc = std::make_unique<test::DiscCopy>();
        if (disc->ready()) {
            disc->startAs(exe, QStringLiteral("MAX"));
            if (!LoadMainForm())
                return {};
            MainForm().show();
        }
        return disc;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(Title);
    }

    // DataPath must agree with the fileOpen rows, since the Open dialog's initial folder is
    // checked against it.
    void init()
    {
        responder.clear();
        DeleteSetting(Title, QStringLiteral("RecentFile"));
        DeleteSetting(Title, QStringLiteral("Settings"));
        childWindows() = ChildWindowFactories();
        availReports() = AvailReports();
        test::InstallShellAlone();
        VKDFlag = false;
        ZIPFlag = false;
        DataPath = QStringLiteral("/media/cd/Data/");
        CurrentFile.clear();
    }

    // Deleting the main form here makes the next test's MainForm() build a new one.
    // ConnectionState and VKDFlag are restored for the tests that follow.
    void cleanup()
    {
        if (Footnote().form())
            delete Footnote().form();
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
        childWindows() = ChildWindowFactories();
        availReports() = AvailReports();
        ConnectionState = IsOnline;
        VKDFlag = false;
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    // The letter N goes before the last point of the file name, never before a point in a folder:
    // "/d/ABC.old.mdb" gives "/d/ABC.oldN.mdb".
    void editionLetter_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("passedOn");
        QTest::newRow("plain") << "/media/cd/Data/ABC.mdb" << "/media/cd/Data/ABCN.mdb";
        QTest::newRow("a folder with a point") << "/media/cd/v1.2/ABC.mdb" << "/media/cd/v1.2/ABCN.mdb";
        QTest::newRow("the last point of the name") << "/d/ABC.old.mdb" << "/d/ABC.oldN.mdb";
    }

    void editionLetter()
    {
        QFETCH(QString, chosen);
        QTEST(WithEditionLetter(chosen), "passedOn");
    }

    // A name with no extension raises a VbError with err::InvalidCall instead of returning a name.
    void noExtensionTakesNoLetter()
    {
        try {
            WithEditionLetter(QStringLiteral("/media/cd/v1.2/ABC"));
            QFAIL("a name without an extension took the letter");
        } catch (const VbError& e) {
            QCOMPARE(e.number(), err::InvalidCall);
        }
    }

    // An empty chosen path is a cancelled dialog. The row with no extension must show an error box
    // whose prompt ends with "Number: 5". "Stopped.mdb" is refused by the TableWindows stub.
    void fileOpen_data()
    {
        QTest::addColumn<bool>("secondEdition");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened"); // empty: no table window
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("first edition") << false << "/media/cd/Data/Sector42/TL0242A1.mdb"
                                       << "/media/cd/Data/Sector42/TL0242A1.mdb" << false;
        QTest::newRow("second edition takes the letter") << true << "/media/cd/Data/ABC.mdb"
                                                         << "/media/cd/Data/ABCN.mdb" << false;
        QTest::newRow("second edition, no extension") << true << "/media/cd/Data/ABC" << "" << true;
        QTest::newRow("cancelled") << false << "" << "" << false;
        QTest::newRow("reading stopped") << false << "/media/cd/Data/Stopped.mdb" << "" << false;
    }

    void fileOpen()
    {
        QFETCH(bool, secondEdition);
        QFETCH(QString, chosen);
        QFETCH(QString, opened);
        QFETCH(bool, errorBox);
        VKDFlag = secondEdition;
        TableWindows tables;
        tables.install();
        frmMain& form = MainForm();
        form.show();
        QLabel* recs = form.sbStatusBar()->Panel(QStringLiteral("pnlRecs"));
        recs->setText(QStringLiteral("kept"));
        QString initial;
        QString filter;
        // Records the initial folder and the filter prompt, and accepts only when a path was
        // chosen.
        responder.answer(DialogKind::OpenFile, [&](const DialogRequest& request) {
            initial = request.initial;
            filter = request.prompt;
            DialogReply reply;
            reply.accepted = !chosen.isEmpty();
            reply.text = chosen;
            return reply;
        });
        // A Message answer is queued only when an error box is expected, since cleanup requires
        // every queued answer to be used.
        if (errorBox)
            responder.answer(DialogKind::Message, DialogReply{});

        form.mnuFileOpen_Click();
        QCOMPARE(responder.shown().first().kind, DialogKind::OpenFile);
        QVERIFY2(filter.contains(QStringLiteral("*.MDB")), qPrintable(filter));
        QVERIFY2(initial.startsWith(DataPath), qPrintable(initial));
        // With no table window the start panel stays. Otherwise only the picture hides: other
        // status panels keep their text and File > Close stays hidden.
        if (opened.isEmpty()) {
            QVERIFY(tables.opened.isEmpty());
            QVERIFY(panelShown());
        } else {
            QCOMPARE(tables.opened, QStringList{opened});
            QVERIFY(!panelShown());
            // File > Open hides the picture alone.
            QCOMPARE(recs->text(), QStringLiteral("kept"));
            QVERIFY(!form.menuEntry(QStringLiteral("mnuFileClose"))->isVisible());
        }
        QCOMPARE(responder.shown().size(), errorBox ? 2 : 1);
        if (errorBox)
            QVERIFY(responder.shown()[1].prompt.endsWith(QStringLiteral("Number: 5")));
    }

    void recentFileOpensWithoutAsking_data()
    {
        QTest::addColumn<bool>("secondEdition");
        QTest::newRow("first edition") << false;
        QTest::newRow("second edition: no letter") << true;
    }

    // Entry 1 of the recent-file list holds old.mdb, the file added first, and entry 0 holds
    // ABCN.mdb, so they open in that order. In the second edition a recent file takes no extra
    // letter.
    void recentFileOpensWithoutAsking()
    {
        QFETCH(bool, secondEdition);
        VKDFlag = secondEdition;
        TableWindows tables;
        tables.install();
        AddRecentFile(QStringLiteral("/media/cd/Data/old.mdb"));
        AddRecentFile(QStringLiteral("/media/cd/Data/ABCN.mdb"));
        MainForm().menuEntry(IndexedName(QStringLiteral("mnuFileMRU"), 1))->trigger();
        MainForm().mnuFileMRU_Click(0);
        QCOMPARE(tables.opened, (QStringList{"/media/cd/Data/old.mdb", "/media/cd/Data/ABCN.mdb"}));
        QVERIFY(responder.shown().isEmpty());
        // The pending file is used once: the next File > Open asks again.
        responder.answerCancel(DialogKind::OpenFile);
        MainForm().mnuFileOpen_Click();
        // A single shown dialog shows File > Open asked again; the cancel answer is used up, as
        // cleanup requires.
        QCOMPARE(responder.shown().size(), 1);
    }

    void droppedFiles_data()
    {
        QTest::addColumn<bool>("secondEdition");
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("three files, cascaded") << false << QStringList{"/d/A.mdb", "/d/B.mdb", "/d/C.mdb"}
                                               << QStringList{"/d/A.mdb", "/d/B.mdb", "/d/C.mdb"};
        QTest::newRow("one file") << false << QStringList{"/d/A.mdb"} << QStringList{"/d/A.mdb"};
        QTest::newRow("second edition: as chosen ones") << true << QStringList{"/d/A.mdb", "/d/B.mdb"}
                                                        << QStringList{"/d/AN.mdb", "/d/BN.mdb"};
    }

    // Dropped files open without a dialog. In the second edition each takes the letter as a chosen
    // file does, so A.mdb opens as AN.mdb.
    void droppedFiles()
    {
        QFETCH(bool, secondEdition);
        QFETCH(QStringList, dropped);
        VKDFlag = secondEdition;
        TableWindows tables;
        tables.install();
        frmMain& form = MainForm();
        form.resize(900, 700);
        form.show();
        drop(form.picMain(), dropped);
        QTEST(tables.opened, "opened");
        QVERIFY(responder.shown().isEmpty());
        if (dropped.size() > 1) {
            // Cascaded: each window below and right of the one before.
            const QList<QMdiSubWindow*> subs = form.mdiArea()->subWindowList();
            for (int i = 1; i < subs.size(); ++i) {
                QVERIFY(subs[i]->x() > subs[i - 1]->x());
                QVERIFY(subs[i]->y() > subs[i - 1]->y());
            }
        }
        // A window opened from a drop asks nothing next time either.
        responder.answerCancel(DialogKind::OpenFile);
        form.mnuFileOpen_Click();
    }

    void informationAndHelpPages_data()
    {
        QTest::addColumn<QString>("exe");
        QTest::newRow("first edition") << "nelbo02";
        QTest::newRow("second edition") << "VKD2002";
    }

    // Runs once for each edition's program. The first edition checks the About and FAQ pages, the
    // contacts report and the choice of program help. The second checks the contacts page, its
    // help page and the first main button. Both then check the reference folders.
    void informationAndHelpPages()
    {
        QFETCH(QString, exe);
        auto disc = startOnDisc(exe);
        if (!disc || !disc->ready())
            QSKIP("the sample disc has not been made beside the program");
        frmMain& form = MainForm();
        DocumentWindow& page = Footnote();
        // Checks that the shown file exists, is not the notfound.htm page and that the page window
        // is visible.
        auto shownPage = [&] {
            QVERIFY2(QFileInfo(page.DispFile()).isFile(), qPrintable(page.DispFile()));
            QVERIFY(!page.DispFile().endsWith(QStringLiteral("notfound.htm")));
            QVERIFY(page.form() && page.form()->isVisible());
        };

        if (!VKDFlag) {
            form.mnuIAboutTollaby_Click();
            QCOMPARE(page.DispCanvas(), QStringLiteral("WEB"));
            QCOMPARE(page.DispTitle(), QStringLiteral("About the 2002 Tollaby"));
            shownPage();
            form.mnuIFAQ_Click();
            QCOMPARE(page.DispTitle(), QStringLiteral("Frequently Asked Questions"));
            shownPage();

            // The contacts report, not a page.
            const QString before = page.DispFile();
            QStringList reports;
            childWindows().showFileInfoReport = [&](const QString& report, const QString&) { reports << report; };
            form.mnuHContacts_Click();
            QCOMPARE(reports, QStringList{QStringLiteral("CONTACTS")});
            QCOMPARE(page.DispFile(), before);

            // The help in use is marked from the start, as one choice of two, here and in a
            // child window's menus.
            QAction* standard = form.menuEntry(QStringLiteral("mnuHNelboProg(0)"));
            QVERIFY(standard->isChecked());
            QVERIFY(standard->actionGroup() && standard->actionGroup()->isExclusive());
            QMainWindow child;
            BuildMenus(child.menuBar(), MainMenuTable());
            SetChildMenus(&child);
            QVERIFY(MenuEntry(&child, QStringLiteral("mnuHNelboProg(0)"))->isChecked());

            // Choosing entry 1 sets ProgramHelpFile to the 508 file and opens the help viewer on
            // it; entry 0 switches back to the standard file.
            form.mnuHNelboProg_Click(1);
            SetChildMenus(&child);
            QVERIFY(MenuEntry(&child, QStringLiteral("mnuHNelboProg(1)"))->isChecked());
            QVERIFY(!MenuEntry(&child, QStringLiteral("mnuHNelboProg(0)"))->isChecked());
            QCOMPARE(ProgramHelpFile, ProgramHelpFile508);
            QVERIFY(QFileInfo(ProgramHelpFile).isFile());
            QVERIFY(!form.menuEntry(QStringLiteral("mnuHNelboProg(0)"))->isChecked());
            QVERIFY(form.menuEntry(QStringLiteral("mnuHNelboProg(1)"))->isChecked());
            QVERIFY(HelpCSH().viewer() && HelpCSH().viewer()->isVisible());
            QCOMPARE(HelpCSH().viewer()->project().helpFile(), ProgramHelpFile508);
            form.mnuHNelboProg_Click(0);
            QCOMPARE(ProgramHelpFile, ProgramHelpFileStd);
            QVERIFY(form.menuEntry(QStringLiteral("mnuHNelboProg(0)"))->isChecked());
            QVERIFY(!form.menuEntry(QStringLiteral("mnuHNelboProg(1)"))->isChecked());
            HelpCSH().viewer()->close();
        } else {
            form.mnuHContacts_Click();
            QCOMPARE(page.DispCanvas(), QStringLiteral("REPORT"));
            QCOMPARE(page.DispTitle(), QStringLiteral("VKD Contacts Pellivane"));
            shownPage();
            form.mnuHNelbo_Click();
            QCOMPARE(page.DispCanvas(), QStringLiteral("WEB"));
            QCOMPARE(page.DispTitle(), QStringLiteral("help for Help on VKD2002..."));
            QCOMPARE(page.DispFile(), ProgramHelpFile);
            shownPage();
            form.cmdMain_Click(0); // the survey's introduction; the start panel stays
            QCOMPARE(page.DispTitle(), QStringLiteral("About the 2002 Pellivane"));
            shownPage();
            QVERIFY(panelShown());
        }

        // Reference materials: the browser on folders that the disc holds.
        QStringList folders;
        childWindows().showReferenceDocuments = [&](const QString& folder) { folders << folder; };
        form.mnuHMetadata_Click();
        if (!VKDFlag) {
            form.mnuIMDatabase_Click();
            form.mnuIMField_Click();
            form.mnuIMGeoRef_Click();
            form.mnuIMMaps_Click();
            form.mnuIMNAICSCodes_Click();
            form.mnuIMPubText_Click();
            // Metadata plus the six Information entries make seven calls in the first edition; the
            // second edition makes only the Metadata call.
            QCOMPARE(folders.size(), 7);
        }
        QCOMPARE(folders.first(), HtmlPath);
        for (const QString& folder : folders)
            QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        QVERIFY(responder.shown().isEmpty());
    }

    // The help map written here lists id 1001 alone. A right press on cmdMain(0) sets WhatsThisId
    // to 1001 and shows mnuWhat, whose first action opens the help pop-up. cmdMain(2) gives 1003.
    void whatsThisOnTheMainButtons()
    {
        auto disc = startOnDisc(QStringLiteral("nelbo02"));
        if (!disc || !disc->ready())
            QSKIP("the sample disc has not been made beside the program");
        // A help map for the program help page: the quick-reports topic only.
        QFile map(disc->dataRoot() + QStringLiteral("Help/Program/Nelbo02_Program_Help.helpmap"));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write("1001\tNelbo02_Program_Help.htm\tQuick Reports\n");
        map.close();

        frmMain& form = MainForm();
        const QPoint at = form.cmdMain(0)->mapToGlobal(QPoint(5, 5));
        QTest::mousePress(form.cmdMain(0), Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(form.WhatsThisId, 1001L);
        NELBO_TRY_VERIFY(form.mnuWhat()->isVisible());
        QCOMPARE(form.mnuWhat()->actions().first()->text(), QStringLiteral("What's &This?"));
        form.mnuWhat()->hide();
        form.mnuWhat()->actions().first()->trigger();
        QVERIFY(HelpCSH().popup() && HelpCSH().popup()->isVisible());
        HelpCSH().popup()->close();

        form.cmdMain_RightPressed(2, at);
        QCOMPARE(form.WhatsThisId, 1003L);
        form.mnuWhat()->hide();

        // A key without a row: the pop-up all the same, asking for help id 0.
        DbHelpFile->Close();
        DbHelpFile->Open(test::makeChangeable(AuxilPath + QStringLiteral("HelpFile.mdb")), jet::adModeReadWrite);
        DbHelpFile->Execute(QStringLiteral("Delete * From HELPFile where controlname = 'PDF_Reference_Maps'"));
        form.cmdMain_RightPressed(2, at);
        QCOMPARE(form.WhatsThisId, 0L);
        NELBO_TRY_VERIFY(form.mnuWhat()->isVisible());
        form.mnuWhat()->hide();
        QVERIFY(responder.shown().isEmpty());
    }

    // The availability entry calls the geography report and then the industry report. Contacts
    // passes frmDataSet02State.ProgCode unchanged as the program, quotes included.
    void informationReports()
    {
        QStringList calls;
        availReports().showByGeography = [&] { calls << QStringLiteral("geography"); };
        availReports().showByIndustry = [&] { calls << QStringLiteral("industry"); };
        childWindows().showFileInfoReport = [&](const QString& report, const QString& program) {
            calls << report + QLatin1Char(' ') + program;
        };
        frmDataSet02State.ProgCode = QStringLiteral("'TL'"); // the programme of the file list's choice
        frmMain& form = MainForm();
        form.menuEntry(QStringLiteral("mnuIDataAvail"))->trigger();
        form.mnuIContacts_Click();
        QCOMPARE(calls, (QStringList{"geography", "industry", "CONTACTS 'TL'"}));
        // The zip-code edition shows Help > Contacts: it gives the same report.
        ZIPFlag = true;
        form.mnuHContacts_Click();
        ZIPFlag = false;
        QCOMPARE(calls.last(), QStringLiteral("CONTACTS 'TL'"));
        QCOMPARE(calls.size(), 4);
    }

    void aboutBox()
    {
        // The inner lambda lets QVERIFY return from a void function while the outer lambda still
        // returns a reply. The recorded prompt is the dialog's class name.
        responder.answer(DialogKind::Modal, [](const DialogRequest& request) {
            [&] { QVERIFY(qobject_cast<frmAbout*>(request.dialog)); }();
            return DialogReply{};
        });
        MainForm().mnuHelpAbout_Click();
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown()[0].prompt, QStringLiteral("nelbo::frmAbout"));
    }
};

NELBO_TEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
