/*
 * Tests the online commands: looking for new data or program updates, starting the updater from
 * the program's folder, and opening web pages. init builds a temporary tree and points AppPath,
 * AuxilPath, DataPath, HelpPath and UpdatePath into it, so everything the commands touch lies in
 * one folder; cleanup restores ConnectionState and checks that every queued dialog answer was used
 * and none failed. Lambdas replace ConnectionState to play online or offline, and dialogs are
 * answered through the shared DialogResponder. The updater is a shell script that records its
 * arguments and working folder, which shows whether and how it was started.
 */
#include "platform/win/dialogresponder.h"
#include "platform/win/settings.h"
#include "refdata/datalocation.h"
#include "shell/availability.h"
#include "shell/mainform.h"
#include "shell/onlinecheck.h"
#include "shell/statusline.h"
#include "testsupport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>

using namespace nelbo;

namespace {
const QString Title = QStringLiteral("Nelbo02");
}

// Catches the addresses handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each address handed to open, in order.
    QStringList opened;
public slots:
    // The slot is named open because webPages registers it by that name with setUrlHandler.
    void open(const QUrl& url) { opened << url.toString(); }
};

class TestOnlineCheck : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // Rebuilt in init, so each test gets a new folder.
    std::unique_ptr<test::TempFolder> folder;
    QString argsFile;

    // An updater in the program's folder that writes its arguments and working folder to argsFile.
    void putUpdater()
    {
        const QString updater = AppPath + QStringLiteral("Nelbo02Update.exe");
        // The path is made relative to the temporary folder by dropping its path and the slash
        // after it; the script writes each argument on its own line, then pwd, to a .part file and
        // renames it, so argsFile only ever appears complete.
        folder->write(updater.mid(folder->path().size() + 1),
                      QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part'\npwd >> '%1.part'\nmv '%1.part' '%1'\n")
                          .arg(argsFile)
                          .toUtf8());
        // Owner read, write and execute, so the script can be run.
        QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The prompt's answer: its first button (go on) or Cancel; what it showed is kept.
    void answerPrompt(bool goOn, QString* text = nullptr, QString* caption = nullptr)
    {
        // The reply serves the next modal dialog; what the prompt showed is read before one of its
        // buttons is clicked.
        responder.answer(DialogKind::Modal, [=](const DialogRequest& request) {
            auto* prompt = qobject_cast<frmAvail*>(request.dialog);
            if (text)
                *text = Avail().MsgText;
            if (caption)
                *caption = prompt ? prompt->cmdView->text() : QString();
            if (prompt)
                (goOn ? prompt->cmdView : prompt->cmdCancel)->click();
            // goOn is also returned in the reply, besides the click.
            return DialogReply{goOn, 0, {}, {}};
        });
    }

    bool updaterRan() const { return QFile::exists(argsFile); }

    // Whether an updater of the test's folder was started. StartProgram returns once the program
    // runs, and it leaves its record before it ends: from then on it, or the command it ends in
    // (both name the test's folder), is running or has run. So that nothing ran is known at once,
    // with no wait that a slow machine could outlast.
    bool updaterStarted() const
    {
        if (updaterRan())
            return true;
        // encodeName gives the path as the bytes each /proc/N/cmdline holds.
        const QByteArray root = QFile::encodeName(folder->path());
        for (const QString& process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process));
            if (commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(root))
                return true;
        }
        return updaterRan(); // it may have ended while the processes were read
    }

    QStringList updaterRecord() const
    {
        QFile f(argsFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // One line per argument, then the working folder; empty lines are dropped.
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(Title);
        InstallShellHooks();
    }

    void init()
    {
        folder = std::make_unique<test::TempFolder>();
        const QString root = folder->path() + QLatin1Char('/');
        AppPath = root + QStringLiteral("prog/");
        AuxilPath = root + QStringLiteral("disc/Auxil/");
        DataPath = root + QStringLiteral("disc/Data/");
        HelpPath = root + QStringLiteral("disc/Help/");
        // The disc's update folder lies under HelpPath, in a folder named like a zip file.
        UpdatePath = HelpPath + QStringLiteral("Update/nelbo02.zip/");
        QDir().mkpath(AppPath);
        QDir().mkpath(UpdatePath);
        // argsFile is outside prog/, so it is no part of the program's folder.
        argsFile = root + QStringLiteral("updater-ran.txt");
        responder.clear();
        // Settings such as HomePageURL start unset, so webPages sees the default page first.
        DeleteSetting(Title, QStringLiteral("Settings"));
    }

    void cleanup()
    {
        // ConnectionState goes back to IsOnline so a lambda set in one test does not reach the
        // next.
        ConnectionState = IsOnline;
        if (MainFormLoaded())
            delete &MainForm();
        // Every answer queued in a test must have been used, and no dialog may have gone
        // unanswered.
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void updaterArguments()
    {
        // The four folders joined by commas; with true a fifth, AppPath + "Help/Update", follows,
        // so with AppPath /t/prog/ it ends in /t/prog/Help/Update.
        QCOMPARE(UpdaterArgument(false), AppPath + "," + AuxilPath + "," + DataPath + "," + HelpPath);
        QCOMPARE(UpdaterArgument(true),
                 AppPath + "," + AuxilPath + "," + DataPath + "," + HelpPath + "," + AppPath + "Help/Update");
        QVERIFY(UpdaterArgument(true).endsWith(QStringLiteral("Help/Update")));
    }

    void dataFilesOnline()
    {
        ConnectionState = [] { return true; };
        putUpdater();
        QString text;
        QString caption;
        answerPrompt(true, &text, &caption);
        MainForm().mnuCData_Click();
        QVERIFY(updaterStarted()); // at once, as the checks that nothing started rely on
        QCOMPARE(text, QStringLiteral("This will look for updated datasets over the internet.\r\n"
                                      "Search the directories by Program/Sector, select file(s) from DATA and then "
                                      "click download.\r\n\r\nClick 'HELP' for more information"));
        QCOMPARE(caption, QStringLiteral("Download new datasets"));
        QCOMPARE(Avail().PubSer, QStringLiteral("R"));
        QCOMPARE(Avail().OpType, QStringLiteral("DATA"));
        NELBO_TRY_VERIFY(updaterRan());
        // One argument, and the program's folder as the working folder.
        QCOMPARE(updaterRecord(), (QStringList{UpdaterArgument(false), QDir(AppPath).canonicalPath()}));
    }

    void softwareUpdatesOfflineRetry()
    {
        ConnectionState = [] { return false; };
        putUpdater();
        // The first dialog is the offline message, answered Retry; the prompt then appears though
        // ConnectionState still reports offline.
        responder.answerButton(vbRetry);
        QString caption;
        answerPrompt(true, nullptr, &caption);
        MainForm().mnuCSoftware_Click();
        const auto& shown = responder.shown();
        QCOMPARE(shown[0].title, QStringLiteral("Internet Connection Status"));
        QCOMPARE(shown[0].prompt, QStringLiteral("No connection found.\r\nPlease connect to the internet, then click "
                                                 "retry.\r\nIf you are connected thru a LAN, click retry"));
        QCOMPARE(caption, QStringLiteral("Update Nelbo02"));
        // The software command marks its request "W", where the data command used "R" with "DATA".
        QCOMPARE(Avail().PubSer, QStringLiteral("W"));
        NELBO_TRY_VERIFY(updaterRan());
        // The software update passes the five-folder argument of UpdaterArgument(true).
        QCOMPARE(updaterRecord().first(), UpdaterArgument(true));
    }

    void offlineCancel()
    {
        ConnectionState = [] { return false; };
        putUpdater();
        responder.answerButton(vbCancel);
        MainForm().mnuCData_Click();
        // Cancel at the offline message ends the command, so the prompt never appears.
        QCOMPARE(responder.shown().size(), 1); // no prompt
        QVERIFY(!updaterStarted());
    }

    void promptCancelled()
    {
        ConnectionState = [] { return true; };
        putUpdater();
        answerPrompt(false);
        MainForm().mnuCSoftware_Click();
        // Cancelling the prompt starts nothing.
        QVERIFY(!updaterStarted());
    }

    void onlyTheProgramFoldersUpdaterRuns()
    {
        ConnectionState = [] { return true; };
        // The copy on the disc is never run; a missing updater is reported.
        const QString onDisc = UpdatePath + QStringLiteral("Nelbo02Update.exe");
        // The disc copy is executable and would create argsFile if it were run.
        folder->write(onDisc.mid(folder->path().size() + 1), QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(argsFile).toUtf8());
        QFile::setPermissions(onDisc, QFile::ReadOwner | QFile::ExeOwner);
        answerPrompt(true);
        responder.answerButton(vbOK);
        MainForm().mnuCData_Click();
        // Nor is a link in the program's folder.
        QFile::link(onDisc, AppPath + QStringLiteral("Nelbo02Update.exe"));
        // UpdaterProgram does not accept the link, so no updater is found.
        QVERIFY(UpdaterProgram().isEmpty());
        answerPrompt(true);
        responder.answerButton(vbOK);
        MainForm().mnuCData_Click();
        QVERIFY(!updaterStarted());
        const auto& shown = responder.shown();
        QCOMPARE(shown.size(), 4); // each time the prompt, then the message
        QCOMPARE(shown[1].title, QStringLiteral("Updater not found"));
        QCOMPARE(shown[1].prompt, QStringLiteral("The updater Nelbo02Update.exe is not in the program's folder:\r\n") + AppPath);
        QCOMPARE(shown[3].title, QStringLiteral("Updater not found"));
    }

    void webPages()
    {
        UrlCatcher catcher;
        // https addresses go to catcher.open instead of the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        MainForm().mnuCNelboHome_Click();
        MainForm().mnuHAdobe_Click();
        SaveSetting(Title, QStringLiteral("Settings"), QStringLiteral("HomePageURL"),
                    QStringLiteral("https://census.example.net/tollaby/"));
        // Once HomePageURL is stored, the home command opens it instead of its built-in page.
        MainForm().mnuCNelboHome_Click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(catcher.opened, (QStringList{"https://www.zentrabel.example/tollaby/",
                                              "https://get.adobe.com/reader/", "https://census.example.net/tollaby/"}));
        // Opening pages shows no dialog.
        QVERIFY(responder.shown().isEmpty());
    }

    // Without a program that opens web pages (none answers here), each page says so.
    void pageWithoutABrowserSaysSo()
    {
        // Both page commands are tried in turn through pointers to member functions.
        for (auto click : {&frmMain::mnuCNelboHome_Click, &frmMain::mnuHAdobe_Click}) {
            responder.clear();
            responder.answerButton(vbOK);
            (MainForm().*click)();
            // No handler is registered for https here, so each click shows exactly one message
            // naming the address and a web browser.
            QCOMPARE(responder.shown().size(), 1);
            const QString message = responder.shown().first().prompt;
            QVERIFY2(message.contains(QLatin1String("https://")) && message.contains(QLatin1String("web browser")),
                     qPrintable(message));
        }
    }
};

NELBO_TEST_MAIN(TestOnlineCheck)
#include "tst_onlinecheck.moc"
