/*
 * Tests how the main window's place, size and fonts and the recent-file list are saved to the
 * settings store under the application name "Nelbo02" and read back from it. init empties the
 * "Settings" and "RecentFile" sections, and cleanup deletes any loaded main form, so each test
 * starts from an empty store and reaches a new form through MainForm(). Stored places and sizes
 * are in twips and the form's are in pixels, at 15 twips to a pixel in every check here. One test
 * starts this same program again as a child, which runs through pushRecent below, and kills it
 * while it writes to show that the store is never left half updated.
 */
#include "platform/win/dialogresponder.h"
#include "platform/win/screenplace.h"
#include "platform/win/settings.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainsettings.h"
#include "shellalone.h"
#include "testsupport.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <cstdio>

using namespace nelbo;

// title is both the application name set in initTestCase and the first key of every GetSetting,
// SaveSetting and DeleteSetting call here.
class TestMainSettings : public QObject {
    Q_OBJECT

    const QString title = QStringLiteral("Nelbo02");

    // Reaches the recent-file menu entry named mnuFileMRU with index i; the helpers below read
    // indexes 0 to 7.
    static QAction* recent(int i)
    {
        return MainForm().menuEntry(IndexedName(QStringLiteral("mnuFileMRU"), i));
    }

    // The visible recent-file entries, as their paths.
    static QStringList recentMenu()
    {
        // Entries are read in index order, so the list is newest first when the menu follows the
        // store; hidden entries are skipped, so an empty store gives an empty list.
        QStringList paths;
        for (int i = 0; i < 8; ++i) {
            if (recent(i)->isVisible())
                paths << recent(i)->data().toString();
        }
        return paths;
    }

    QStringList stored() const
    {
        QStringList values;
        // Always yields eight values, one each for the keys Recent0 to Recent7, with an empty
        // string where a key is unset, so comparisons see blank trailing slots too.
        for (int i = 0; i < 8; ++i)
            values << GetSetting(title, QStringLiteral("RecentFile"), QStringLiteral("Recent%1").arg(i));
        return values;
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(title);
        // The preferences loader becomes a function that does nothing, so any call to it during
        // these tests opens no window.
        childWindows().loadPreferences = [] {}; // no preferences window here
    }

    void init()
    {
        // Both sections are cleared before every test, so no test reads values left by the one
        // before it.
        DeleteSetting(title, QStringLiteral("Settings"));
        DeleteSetting(title, QStringLiteral("RecentFile"));
    }

    void cleanup()
    {
        // Guarded so that a test which already deleted its form, as nineFilesKeepTheEightNewest
        // does, does not have it deleted twice.
        if (MainFormLoaded())
            delete &MainForm();
    }

    void firstRun()
    {
        // With nothing stored, GetMainSettings takes the defaults checked below; at 15 twips a
        // pixel 10100 / 15 = 673.3, which gives 673 pixels of height.
        GetMainSettings();
        frmMain& form = MainForm();
        QCOMPARE(form.pos(), QPoint(0, 0));
        QCOMPARE(form.size(), QSize(800, 673)); // 12000 x 10100 twips
        QCOMPARE(form.GridFont, QStringLiteral("MS Sans Serif"));
        QCOMPARE(form.FontSize, QStringLiteral("10"));
        QCOMPARE(form.GlobalFont.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form.GlobalFont.pointSize(), 10);

        LoadRecentFiles();
        SetEdition(QStringLiteral("VKD")); // hides the empty first entry
        QVERIFY(recentMenu().isEmpty());
    }

    // The test's screen is 1280 x 1024 pixels (tests/shell/CMakeLists.txt); the window's frame
    // must fit on it too.
    void storedValuesTakeDefaultsOrStayOnScreen_data()
    {
        // frameRoom of a plain widget gives the margins of a window frame; sides is their left
        // plus right, the room the frame needs beside the window's own width.
        const QMargins frame = frameRoom(QWidget());
        const int sides = frame.left() + frame.right();
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("fontSize");
        const QRect defaults(0, 0, 800, 673);
        QTest::newRow("MainLeft not a number") << "MainLeft" << "left" << defaults << "10";
        QTest::newRow("MainWidth empty") << "MainWidth" << "" << defaults << "10";
        // 1500 twips / 15 = 100 pixels down, while every other value keeps its default.
        QTest::newRow("MainTop a number") << "MainTop" << "1500" << QRect(0, 100, 800, 673) << "10";
        // 7507.5 / 15 = 500.5, which comes back as 501 pixels, so a fraction is accepted and
        // rounded rather than refused.
        QTest::newRow("MainHeight with a fraction") << "MainHeight" << "7507.5" << QRect(0, 0, 800, 501) << "10";
        // 200000 twips is 13333 pixels, far past the 1280-pixel screen, so the window slides left
        // until its right frame edge meets the screen's edge, at x = 1280 - 800 - sides.
        QTest::newRow("MainLeft on a monitor that is gone")
            << "MainLeft" << "200000" << QRect(1280 - 800 - sides, 0, 800, 673) << "10";
        QTest::newRow("MainTop above the screen") << "MainTop" << "-9000" << defaults << "10";
        // 30000 twips is 2000 pixels, so the width is cut to the screen's width less the frame's
        // sides.
        QTest::newRow("MainWidth wider than the screen") << "MainWidth" << "30000" << QRect(0, 0, 1280 - sides, 673) << "10";
        // A size too small to use is brought up to a third of the default, as a place is brought on screen.
        QTest::newRow("MainWidth 0") << "MainWidth" << "0" << QRect(0, 0, 267, 673) << "10";
        // As with width 0, where 800 / 3 = 266.7 gives 267, a negative height becomes a third of
        // the default: 673 / 3 = 224.3 gives 224.
        QTest::newRow("MainHeight negative") << "MainHeight" << "-4000" << QRect(0, 0, 800, 224) << "10";
        // Values that parse but cannot be a place or size, namely 1e300, inf and nan, give the
        // defaults rather than a clamped value.
        QTest::newRow("MainWidth 1e300") << "MainWidth" << "1e300" << defaults << "10";
        QTest::newRow("MainHeight inf") << "MainHeight" << "inf" << defaults << "10";
        QTest::newRow("MainLeft nan") << "MainLeft" << "nan" << defaults << "10";
        QTest::newRow("FontSize empty") << "FontSize" << "" << defaults << "10";
        QTest::newRow("FontSize not a number") << "FontSize" << "large" << defaults << "10";
        QTest::newRow("FontSize 12") << "FontSize" << "12" << defaults << "12";
        // Font sizes are held between 6 and 72 points: 99999 gives 72 and 1 gives 6, while empty
        // text, words and -inf all fall back to 10.
        QTest::newRow("FontSize 99999") << "FontSize" << "99999" << defaults << "72";
        QTest::newRow("FontSize 1") << "FontSize" << "1" << defaults << "6";
        QTest::newRow("FontSize -inf") << "FontSize" << "-inf" << defaults << "10";
    }

    void storedValuesTakeDefaultsOrStayOnScreen()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Only one key is written per row, so every other value the form gets comes from the
        // defaults.
        SaveSetting(title, QStringLiteral("Settings"), key, value);
        GetMainSettings();
        QTEST(QRect(MainForm().pos(), MainForm().size()), "geometry");
        QTEST(MainForm().FontSize, "fontSize");
        // The font actually applied must agree with the stored size string, whichever way that
        // size was chosen.
        QCOMPARE(QString::number(MainForm().GlobalFont.pointSize()), MainForm().FontSize);
    }

    void savedSettingsComeBack()
    {
        frmMain& form = MainForm();
        form.move(45, 30);
        form.resize(900, 600);
        form.GridFont = QStringLiteral("DejaVu Sans");
        form.FontSize = QStringLiteral("12");
        // Pixels are written as twips: the left of 45 becomes 675 and the width of 900 becomes
        // 13500.
        SaveMainSettings();
        QCOMPARE(GetSetting(title, QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("675"));
        QCOMPARE(GetSetting(title, QStringLiteral("Settings"), QStringLiteral("MainWidth")), QStringLiteral("13500"));
        // The form is deleted so that the values checked next come from the store through
        // GetMainSettings, not from the same form.
        delete &form;

        GetMainSettings();
        frmMain& next = MainForm();
        QCOMPARE(QRect(next.pos(), next.size()), QRect(45, 30, 900, 600));
        QCOMPARE(next.GridFont, QStringLiteral("DejaVu Sans"));
        QCOMPARE(next.FontSize, QStringLiteral("12"));
        QCOMPARE(next.GlobalFont.pointSize(), 12);
    }

    void nineFilesKeepTheEightNewest()
    {
        QStringList opened;
        for (int i = 1; i <= 9; ++i) {
            // prepend keeps opened newest first, so after nine adds it runs from Sector9 down to
            // Sector1, and its first eight are what the store must hold.
            opened.prepend(QStringLiteral("/data/Sector%1/TL%1.mdb").arg(i));
            AddRecentFile(opened.first());
        }
        const QStringList newestFirst = opened.mid(0, 8);
        QCOMPARE(stored(), newestFirst);
        // The first file opened is the one pushed out when the ninth arrives.
        QVERIFY(!stored().contains(QStringLiteral("/data/Sector1/TL1.mdb")));
        // The menu only gains entries during a run; a fresh load shows the store's order.
        delete &MainForm();
        LoadRecentFiles();
        QCOMPARE(recentMenu(), newestFirst);
    }

    void aListedFileKeepsItsPlace()
    {
        // The five files are pushed one after another, and LoadRecentFiles then builds the menu
        // from the store, newest first, E down to A.
        for (const char* path : {"/d/A.mdb", "/d/B.mdb", "/d/C.mdb", "/d/D.mdb", "/d/E.mdb"})
            PushRecentFile(QLatin1String(path));
        LoadRecentFiles();
        const QStringList before = stored();
        QCOMPARE(before.mid(0, 5), (QStringList{"/d/E.mdb", "/d/D.mdb", "/d/C.mdb", "/d/B.mdb", "/d/A.mdb"}));
        QVERIFY(IsRecentFile(QStringLiteral("/d/B.mdb")));

        AddRecentFile(QStringLiteral("/d/B.mdb")); // entry 3: not moved to the top
        // Neither the store nor the menu changes: B keeps its slot and no entry is dropped.
        QCOMPARE(stored(), before);
        QCOMPARE(recentMenu(), before.mid(0, 5));

        // Letter case counts: the same file in other case is a new entry.
        QVERIFY(!IsRecentFile(QStringLiteral("/d/b.mdb")));
        AddRecentFile(QStringLiteral("/d/b.mdb"));
        // The new spelling goes to the top of both the store and the menu.
        QCOMPARE(stored().first(), QStringLiteral("/d/b.mdb"));
        QCOMPARE(recentMenu().first(), QStringLiteral("/d/b.mdb"));
    }

    // A program killed while it adds a file leaves the list it had or the new one, never a mix.
    void aKilledUpdateLeavesTheListWhole()
    {
        // Eight trials, each killing the child after a longer wait, from 40 ms in the first to 40
        // + 23 * 7 = 201 ms in the last, so the kill lands at different points of a write.
        for (int trial = 0; trial < 8; ++trial) {
            DeleteSetting(title, QStringLiteral("RecentFile"));
            QProcess child;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // The variable carries this run's settings folder, so the child writes to the same
            // store that stored() reads here.
            environment.insert(QStringLiteral("NELBO_PUSH_RECENT"), settingsFolder());
            child.setProcessEnvironment(environment);
            // The child is this same test program; pushRecent takes over when it finds
            // NELBO_PUSH_RECENT set.
            child.start(QCoreApplication::applicationFilePath(), QStringList());
            QVERIFY(child.waitForReadyRead(-1)); // it has begun pushing
            QTest::qSleep(40 + 23 * trial);
            child.kill();
            QVERIFY(child.waitForFinished(-1));

            // "/f/N.mdb" newest first: each entry is one less than the one before it.
            const QStringList list = stored();
            // baseName of "/f/5.mdb" is "5", so newest would be 5; an empty or unreadable first
            // entry gives 0, which the next check rejects.
            const int newest = QFileInfo(list.first()).baseName().toInt();
            QVERIFY2(newest > 0, qPrintable(list.join(QLatin1Char(' '))));
            for (int i = 0; i < 8; ++i) {
                // With newest 5, the eight slots must read /f/5.mdb down to /f/1.mdb and then
                // three empty strings; any gap or repeated number means a torn write.
                const QString expected = newest - i > 0 ? QStringLiteral("/f/%1.mdb").arg(newest - i) : QString();
                QVERIFY2(list[i] == expected, qPrintable(list.join(QLatin1Char(' '))));
            }
        }
    }

    // A store that cannot be written (here its folder cannot be made) is reported once.
    void aFailedWriteIsReportedOnce()
    {
        test::InstallShellAlone();
        // The real folder is kept so it can be restored before the form is deleted and later tests
        // write where they expect.
        const QString folder = settingsFolder();
        test::TempFolder blocked;
        // The settings folder is placed inside a plain file, so it can never be made and every
        // write to the store fails.
        setSettingsFolder(blocked.write(QStringLiteral("a file")) + QStringLiteral("/nelbo02"));
        // Only one answer is queued, for the single message the test expects.
        DialogResponder::instance().answerButton(vbOK);
        frmMain& form = MainForm();
        // Three writes fail here, two saves of the main settings and one of the recent list, and
        // still one message is shown.
        SaveMainSettings();
        AddRecentFile(QStringLiteral("/data/TL00.mdb"));
        SaveMainSettings();
        setSettingsFolder(folder);
        delete &form;
        // The failure handler is set to an empty one before the next test.
        setSettingsFailureHandler({});
        const auto shown = DialogResponder::instance().shown();
        QCOMPARE(shown.size(), 1);
        // The message must name the blocked place, whose path begins with the temporary folder's.
        QVERIFY2(shown[0].prompt.startsWith(QStringLiteral("The settings cannot be saved in ") + blocked.path()),
                 qPrintable(shown[0].prompt));
        // The recorded dialogs are cleared so they do not count in a later test.
        DialogResponder::instance().clear();
    }

    // A settings file of junk, or a link to one, is written again with the settings, and the
    // message says so; a link to a good file is written through without a word.
    void aDamagedOrLinkedFileIsSavedAndSaidSo_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QByteArray junk("[Prefs]\nMergeCol=1\n\x01\x02 ]]] [[[\n=== \n[Broken\n");
        const QString rewritten = QStringLiteral("held text that is not settings. The settings are saved in it again");
        QTest::newRow("junk") << false << junk << rewritten;
        QTest::newRow("linked to junk") << true << junk << rewritten;
        QTest::newRow("linked") << true << QByteArray("[Prefs]\nMergeCol=1\n") << QString();
    }
    void aDamagedOrLinkedFileIsSavedAndSaidSo()
    {
        QFETCH(bool, linked);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        InstallShellHooks();
        // The store is the file Nelbo02.ini in the settings folder; in the linked rows it becomes
        // a symbolic link to a file in a temporary folder.
        const QString file = settingsFolder() + QStringLiteral("/Nelbo02.ini");
        test::TempFolder elsewhere;
        // target is the file whose content is checked at the end: the linked-to file, or the store
        // itself when there is no link.
        const QString target = linked ? elsewhere.write(QStringLiteral("kept.ini"), content) : file;
        QFile::remove(file);
        // The store is removed when the test ends, so neither the junk nor the link reaches the
        // next row.
        const auto unlink = qScopeGuard([file] { QFile::remove(file); });
        if (linked) {
            QVERIFY(QFile::link(target, file));
        } else {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // An answer is queued only for rows that expect a message, so the silent row shows nothing
        // that could be answered.
        if (!message.isEmpty())
            DialogResponder::instance().answerButton(vbOK);
        // A width of 900 pixels is saved as MainWidth=13500, which the last check looks for.
        MainForm().resize(900, 600);
        SaveMainSettings();
        delete &MainForm();
        setSettingsFailureHandler({});

        const auto shown = DialogResponder::instance().shown();
        DialogResponder::instance().clear();
        // The silent row must show no dialog at all.
        QCOMPARE(shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(shown[0].prompt.contains(message), qPrintable(shown[0].prompt));
        // The link must survive the save rather than be replaced by a plain file.
        QCOMPARE(QFileInfo(file).isSymLink(), linked);
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        // Both the new width and the MergeCol=1 line already in the file must be in the saved
        // text, so a save keeps the settings it can read.
        QVERIFY2(text.contains("MainWidth=13500") && text.contains("MergeCol=1"), text.constData());
    }

    void ampersandsInPathsAreShownAsTyped()
    {
        AddRecentFile(QStringLiteral("/data/R&D/TL00.mdb"));
        // The menu text doubles the ampersand so it shows as typed and marks no shortcut key,
        // while the lookup still takes the path as given.
        QCOMPARE(recent(0)->text(), QStringLiteral("/data/R&&D/TL00.mdb"));
        QVERIFY(IsRecentFile(QStringLiteral("/data/R&D/TL00.mdb")));
    }
};

// Run with NELBO_PUSH_RECENT set, the program is the child of aKilledUpdateLeavesTheListWhole:
// it adds files to the list in that settings folder until it is killed.
const test::ChildRun pushRecent("NELBO_PUSH_RECENT", [](int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
    // The child writes to the folder passed down by the parent, not to its own default.
    setSettingsFolder(qEnvironmentVariable("NELBO_PUSH_RECENT"));
    // The loop has no exit; the child runs until the parent kills it.
    for (int n = 1;; ++n) {
        PushRecentFile(QStringLiteral("/f/%1.mdb").arg(n));
        // The line goes out only after the first push has finished, so when the parent's
        // waitForReadyRead returns the store already holds /f/1.mdb and newest is at least 1.
        if (n == 1)
            std::fputs("pushing\n", stdout), std::fflush(stdout);
    }
    return 0;
});

NELBO_TEST_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
