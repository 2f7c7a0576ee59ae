// The first reading of a Jet file as the main window shows it: the status line and the
// progress bar follow the pages read, the Stop key and Esc stop it, other input waits, and a
// stopped open of a data file says so on the status line and leaves no cache file.

#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datafile.h"
#include "refdata/shellhooks.h"
#include "shell/mainform.h"
#include "shell/stopshow.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "testsupport.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QThread>
#include <QToolTip>
#include <QToolButton>

using namespace nelbo;

// The main window is shown once in initTestCase and shared by every test. Each test runs whole
// readings through hooks(), always in the order started, then progress, then ended, so no reading
// is left open for the next test.
class TestImportProgress : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // Holds the copy of the sample data file that stoppedOpenOfADataFileSaysSo opens.
    test::TempFolder m_folder;

    // Reads the pnlStatus panel of the main window's status bar, which is the text the hooks
    // rewrite while a reading runs.
    static QString statusText()
    {
        return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
    }
    // Each call goes back to jet::importHooks(), so a test that swaps its progress member changes
    // what hooks() returns until the old value is put back.
    static const jet::ImportHooks& hooks() { return jet::importHooks(); }

private slots:
    // InstallShellHooks runs before the form is shown, so the first test already reads with the
    // shell's hooks in place.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
        InstallShellHooks();
        MainForm().show();
        QVERIFY(test::waitExposed(&MainForm()));
    }

    void init() { responder.clear(); }

    // Each test must use every dialog answer it queued, record no responder failure and leave no
    // override cursor behind, so a reading that ends without restoring the cursor fails here.
    void cleanup()
    {
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The status text is "Opening DataBase" before the reading starts. While it runs, the text
    // names the file without its folder and gives the percent: at 37 it reads "Reading
    // TL0200A1.mdb: 37% ..." and the bar is 37. After ended, the earlier text comes back with ",
    // please wait..." added.
    void statusAndBarFollowThePages()
    {
        ShowStatus(QStringLiteral("Opening DataBase"), true);
        // The bar is set to 1 first, so the test can check that ended puts it back.
        MainForm().setProgress(1);
        hooks().started(QStringLiteral("/disc/Sector00/TL0200A1.mdb"));
        QVERIFY(StatusStopKey() && StatusStopKey()->isVisible());
        QVERIFY(hooks().progress(37));
        QCOMPARE(statusText(), QStringLiteral("Reading TL0200A1.mdb: 37% of its pages, please wait..."));
        QCOMPARE(MainForm().Progress(), 37L);
        // A report of 0% leaves the bar at 1 instead of 0.
        QVERIFY(hooks().progress(0));
        QCOMPARE(MainForm().Progress(), 1L); // the bar shows while the reading runs
        QVERIFY(hooks().progress(100));
        hooks().ended();
        QVERIFY(!StatusStopKey()->isVisible());
        QCOMPARE(statusText(), QStringLiteral("Opening DataBase, please wait..."));
        QCOMPARE(MainForm().Progress(), 1L);
        MainForm().setProgress(0);
    }

    void stopKeyAndEscapeStop_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("the Stop key") << false;
        QTest::newRow("Esc") << true;
    }
    void stopKeyAndEscapeStop()
    {
        QFETCH(bool, escape);
        // progress returns true while the reading may go on, and false once it has been stopped.
        hooks().started(QStringLiteral("big.mdb"));
        QVERIFY(hooks().progress(10));
        if (escape)
            QTest::keyClick(&MainForm(), Qt::Key_Escape);
        else
            QTest::mouseClick(StatusStopKey(), Qt::LeftButton);
        // The stop shows up at the next progress call after the click or key.
        QVERIFY(!hooks().progress(11));
        hooks().ended();
        // The next reading starts afresh.
        hooks().started(QStringLiteral("next.mdb"));
        QVERIFY(hooks().progress(0));
        hooks().ended();
    }

    // A click made during a reading never reaches the button, even after ended. Only the click
    // made afterwards counts, so clicks goes from 0 to 1.
    void otherInputWaits()
    {
        QToolButton probe(&MainForm());
        probe.show();
                int clicks = 0;
        connect(&probe, &QToolButton::clicked, this, [&clicks] { ++clicks; });
        hooks().started(QStringLiteral("big.mdb"));
        QTest::mouseClick(&probe, Qt::LeftButton);
        QVERIFY(hooks().progress(50));
        hooks().ended();
        QCOMPARE(clicks, 0);
        QTest::mouseClick(&probe, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }

    // Closing another window is refused while the reading runs, and the reading is stopped at its
    // next progress call. The refused close happens after ended; that happens later, so it is
    // polled with NELBO_TRY_VERIFY.
    void aWindowClosedMeanwhileStopsTheReadingAndClosesAfter()
    {
        QWidget other;
        other.show();
        hooks().started(QStringLiteral("big.mdb"));
        QVERIFY(!other.close()); // not while the reading runs
        QVERIFY(other.isVisible());
        QVERIFY(!hooks().progress(50));
        hooks().ended();
        NELBO_TRY_VERIFY(!other.isVisible());
        QVERIFY(MainForm().isVisible());
    }

    // Tips, pop-ups and menus close by themselves while a reading runs; none of that stops it.
    void windowsThatCloseThemselvesLeaveTheReadingRunning_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("a tip expiring") << QStringLiteral("tip");
        QTest::newRow("a menu") << QStringLiteral("menu");
        QTest::newRow("a pop-up") << QStringLiteral("popup");
    }
    // For each kind, a window that goes away on its own during a reading must not turn any
    // progress result false.
    void windowsThatCloseThemselvesLeaveTheReadingRunning()
    {
        QFETCH(QString, which);
        QToolButton button(&MainForm());
        button.setToolTip(QStringLiteral("Open a data file"));
        button.show();
        QMenu menu(&MainForm());
        menu.addAction(QStringLiteral("Open"));
        QFrame popup(&MainForm(), Qt::Popup);
        popup.resize(80, 40);
        const QPoint at = button.mapToGlobal(QPoint(4, 4));

        hooks().started(QStringLiteral("big.mdb"));
        QPointer<QWidget> closing;
        if (which == QLatin1String("tip")) {
            // The tip stays up for 50 ms. It is found among the visible ToolTip-type top-level
            // widgets.
            QToolTip::showText(at, button.toolTip(), &button, {}, 50);
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->windowType() == Qt::ToolTip && window->isVisible())
                    closing = window;
        } else if (which == QLatin1String("menu")) {
            menu.popup(at);
            closing = &menu;
        } else {
            popup.move(at);
            popup.show();
            closing = &popup;
        }
        QVERIFY(closing && closing->isVisible());
        if (which != QLatin1String("tip"))
            closing->close(); // as a click outside it does
        bool running = true;
        // Nothing else in this loop handles events, so the tip's timer and the close are handled
        // within the progress calls. The QPointer turns null if the window is deleted, which also
        // ends the loop.
        while (closing && closing->isVisible()) {
            // progress is called first, so it still runs after an earlier false; running stays
            // false once any call returned false.
            running = hooks().progress(40) && running;
            QThread::msleep(5);
        }
        running = hooks().progress(50) && running;
        hooks().ended();
        QVERIFY2(running, "the reading stopped");
        QVERIFY(!closing || !closing->isVisible());
    }

    // Skipped when the shared sample file is absent. The cache folder is emptied first, so the
    // single .sqlite file found at the end can only come from the second open.
    void stoppedOpenOfADataFileSaysSo()
    {
        const QString source = test::sharedTestdata() + QStringLiteral("/jet4/testV2000.mdb");
        if (!QFileInfo::exists(source))
            QSKIP(test::sharedTestdataMissing().constData());
        // Named after a table it holds, as a data file is.
        const QString file = m_folder.file(QStringLiteral("Table1.mdb"));
        QVERIFY(QFile::copy(source, file));
        QDir(jet::cacheFolder()).removeRecursively();
        // Someone presses Stop as soon as the reading shows.
        const jet::ImportHooks shown = jet::importHooks();
        jet::importHooks().progress = [&shown](int percent) {
            QTest::mouseClick(StatusStopKey(), Qt::LeftButton);
            return shown.progress(percent);
        };
        jet::ConnectionPtr connection;
        const bool opened = OpenDataFile(file, connection, QString());
        // The hooks are restored before any check, so a failing check cannot leave the clicking
        // hook in place for later tests.
        jet::importHooks() = shown;
        QVERIFY(!opened);
        QVERIFY(responder.shown().isEmpty()); // no error box, but the status line says so
        QCOMPARE(statusText(), QStringLiteral("Reading Table1.mdb was stopped; the file was not opened."));
        QCOMPARE(QDir(jet::cacheFolder()).entryList({QStringLiteral("*.sqlite*")}, QDir::Files), QStringList());
        // Left alone, it opens.
        QVERIFY(OpenDataFile(file, connection, QString()));
        QCOMPARE(QDir(jet::cacheFolder()).entryList({QStringLiteral("*.sqlite*")}, QDir::Files).size(), 1);
    }
};

NELBO_TEST_MAIN(TestImportProgress)
#include "tst_importprogress.moc"
