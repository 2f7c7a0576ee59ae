// The whole program on a copy of the sample disc, driven through its menus.

#include "../shell/discfixture.h"
#include "discdatabase.h"
#include "menuwalk.h"

#include "app/programwindows.h"
#include "platform/jet/connection.h"
#include "platform/win/dialogresponder.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/startup.h"
#include "shell/windowlist.h"
#include "quickreports/frmquick.h"
#include "tableview/frmgridview.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

using namespace nelbo;

namespace {

// The loaded windows of a class, by its name without the namespace ("frmAbout").
QList<QWidget*> loadedOf(const char* className)
{
    QList<QWidget*> found;
    for (QWidget* window : LoadedWindows())
        if (QString::fromLatin1(window->metaObject()->className()).endsWith(QLatin1String(className)))
            found << window;
    return found;
}

QStringList modalsShown()
{
    QStringList shown;
    for (const DialogResponder::Shown& dialog : DialogResponder::instance().shown())
        if (dialog.kind == DialogKind::Modal)
            shown << dialog.prompt;
    return shown;
}

} // namespace

class TestMenuWalk : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> disc;
    test::MenuWalk walk;

    QString dataFile(const QString& relative) const { return disc->dataRoot() + QStringLiteral("Data/") + relative; }

    // Opens a data file through File > Open, as a user does, answering OK to the message boxes
    // expected on the way.
    QPointer<frmGridView> openTable(const QString& path, int messages = 0)
    {
        responder.answerText(DialogKind::OpenFile, path);
        for (int i = 0; i < messages; ++i)
            responder.answerButton(vbOK);
        MainForm().menuEntry(QStringLiteral("mnuFileOpen"))->trigger();
        test::settle();
        QMdiSubWindow* sub = MainForm().mdiArea()->activeSubWindow();
        return sub ? qobject_cast<frmGridView*>(sub->widget()) : nullptr;
    }

    // Renames a table of the database at `path` (made a SQLite file first on the Jet disc).
    static void renameTable(const QString& path, const QString& from, const QString& to)
    {
        auto database = jet::Connection::create();
        database->Open(test::makeChangeable(path), jet::adModeReadWrite);
        database->Execute(QStringLiteral("ALTER TABLE [%1] RENAME TO [%2]").arg(from, to));
        database->Close();
    }

    // Closes every child window of the main window.
    void closeChildren()
    {
        MainForm().mdiArea()->closeAllSubWindows();
        test::settle();
    }

    // Opens the window that the walk starts from, as a user does, and makes it the active one.
    QPointer<QWidget> openWindow(const QString& which)
    {
        auto throughMenu = [](const char* entry, const char* window) -> QWidget* {
            MainForm().menuEntry(QLatin1String(entry))->trigger();
            test::settle();
            const QList<QWidget*> found = loadedOf(window);
            return found.isEmpty() ? nullptr : found.last();
        };
        QWidget* window = nullptr;
        if (which == QLatin1String("table") || which == QLatin1String("compare"))
            window = openTable(dataFile(QStringLiteral("Sector42/TL0242A1.mdb")));
        if (which == QLatin1String("compare") && window) {
            MenuEntry(window, QStringLiteral("mnuFCompare"))->trigger();
            test::settle();
            const QList<QWidget*> compares = loadedOf("frmCompare");
            window = compares.isEmpty() ? nullptr : compares.last();
        }
        if (which == QLatin1String("search"))
            window = throughMenu("mnuTMenu(1)", "frmDataSet02");
        if (which == QLatin1String("quick reports"))
            window = throughMenu("mnuTMenu(0)", "frmQuick");
        if (which == QLatin1String("detached report") && throughMenu("mnuTMenu(0)", "frmQuick")) {
            qobject_cast<frmQuick*>(loadedOf("frmQuick").last())->cmdMoreInfo->click();
            test::settle();
            const QList<QWidget*> found = loadedOf("frmCRView100");
            window = found.isEmpty() ? nullptr : found.last();
        }
        if (which == QLatin1String("maps"))
            window = throughMenu("mnuTMenu(2)", "frmPDFMaps");
        if (which == QLatin1String("reference browser"))
            window = throughMenu("mnuHMetadata", "frmHelp");
        if (which == QLatin1String("document"))
            window = throughMenu("mnuIAboutTollaby", "frmFootnote");
        if (window) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(WindowFrame(window)))
                MainForm().mdiArea()->setActiveSubWindow(sub);
            test::settle();
        }
        return window;
    }

private slots:
    void initTestCase()
    {
        InstallProgramWindows();
        disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!disc)
            QSKIP("the build has not made the sample disc");
        QVERIFY(LoadMainForm());
        MainForm().show();
    }

    void init() { responder.clear(); }

    void cleanup()
    {
        if (!MainFormLoaded())
            return;
        closeChildren();
        for (QWidget* window : LoadedWindows())
            if (window != &MainForm() && window->isWindow())
                window->close();
        test::settle();
    }

    // Every entry that the menu bar shows, with each window in turn as the active child, does
    // what a user sees: it opens a window or a dialog, tells something, arranges or moves.
    // Dialogs are cancelled; the program lives on.
    void everyEntryDoesSomethingVisible_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window :
             {"main", "table", "compare", "search", "quick reports", "detached report", "maps", "reference browser",
              "document"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void everyEntryDoesSomethingVisible()
    {
        QFETCH(QString, window);
        QStringList showsItself; // entries that show the window itself, already in front
        if (window == QLatin1String("reference browser"))
            showsItself << QStringLiteral("mnuHMetadata");
        if (window == QLatin1String("document"))
            showsItself << QStringLiteral("mnuIAboutTollaby");
        walk.run(window == QLatin1String("main") ? std::function<QWidget*()>{} : [this, window] { return openWindow(window); },
                 showsItself);
    }

    // A table window's Information, Tools and Help entries run the main window's own.
    void tableEntriesRunTheMainWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Help > About") << QStringLiteral("mnuHelpAbout") << QStringLiteral("frmAbout");
        QTest::newRow("Tools > Search") << QStringLiteral("mnuTMenu(1)") << QStringLiteral("frmDataSet02");
        QTest::newRow("Information > Data Availability") << QStringLiteral("mnuIDataAvail")
                                                         << QStringLiteral("frmCRAvailInd");
    }
    void tableEntriesRunTheMainWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, opens);
        QPointer<frmGridView> table = openTable(dataFile(QStringLiteral("Sector31/TL0231I8.mdb")));
        QVERIFY(table);
        if (opens == QLatin1String("frmAbout"))
            responder.answerCancel(DialogKind::Modal);
        MenuEntry(table, entry)->trigger();
        test::settle();
        QVERIFY(table);
        QCOMPARE(responder.pending(), 0);
        QVERIFY(modalsShown().contains(QStringLiteral("nelbo::") + opens) ||
                !loadedOf(qPrintable(opens)).isEmpty());
    }

    // A table opened by File > Open or from the recent files is captioned as the search's file
    // list shows it, in its frame and in the Window menu.
    void openedTablesAreCaptionedByTheirFile()
    {
        const QString path = dataFile(QStringLiteral("Sector31/TL0231I8.mdb"));
        QPointer<frmGridView> opened = openTable(path);
        QVERIFY(opened);
        const QString caption = opened->windowTitle();
        QVERIFY2(caption.startsWith(QLatin1String("TL0231I8 ")) && caption.size() > 9, qPrintable(caption));
        closeChildren();

        QAction* recent = MainForm().menuEntry(QStringLiteral("mnuFileMRU(0)"));
        QCOMPARE(recent->text().endsWith(QLatin1String("TL0231I8.mdb")), true);
        recent->trigger();
        test::settle();
        QMdiSubWindow* sub = MainForm().mdiArea()->activeSubWindow();
        QVERIFY(sub);
        QCOMPARE(sub->windowTitle(), caption);
    }

    // A recent file whose folder is gone since (a disc taken out) gives the disc prompt when the
    // catalogue knows its disc, else a plain "not found"; one message, and no table is left.
    void recentFileOnAGoneDisc_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("catalogued: asks for its disc") << "TL0231I8.mdb" << "Please insert CD number: 1";
        QTest::newRow("not catalogued: not found") << "MYCOPY.mdb" << "Could not find file";
    }
    void recentFileOnAGoneDisc()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        QString path;
        {
            test::TempFolder goneDisc;
            path = goneDisc.file(QStringLiteral("Data/Sector31/") + fileName);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QVERIFY(QFile::copy(dataFile(QStringLiteral("Sector31/TL0231I8.mdb")), path));
            // A copy under another name holds its table under that name, as a file of the user's own would.
            if (fileName != QLatin1String("TL0231I8.mdb"))
                renameTable(path, QStringLiteral("TL0231I8"), QFileInfo(path).completeBaseName());
            QVERIFY(openTable(path));
            closeChildren();
        }
        QCOMPARE(MainForm().menuEntry(QStringLiteral("mnuFileMRU(0)"))->text(), path);
        responder.clear();
        responder.answerButton(fileName == QLatin1String("TL0231I8.mdb") ? vbCancel : vbOK);
        MainForm().menuEntry(QStringLiteral("mnuFileMRU(0)"))->trigger();
        test::settle();
        QCOMPARE(responder.shown().size(), 1);
        QVERIFY2(responder.shown().first().prompt.contains(message), qPrintable(responder.shown().first().prompt));
        QCOMPARE(loadedOf("frmGridView").size(), 0);
    }

    // A copy under another name holds no table of its name: it is refused in one message, and
    // no window is left.
    void tableWithoutItsTableTellsOnce()
    {
        test::TempFolder folder;
        const QString path = folder.file(QStringLiteral("MYCOPY.mdb"));
        QVERIFY(QFile::copy(dataFile(QStringLiteral("Sector31/TL0231I8.mdb")), path));
        QVERIFY(!openTable(path, 1));
        QStringList errors;
        for (const DialogResponder::Shown& shown : responder.shown())
            if (shown.kind == DialogKind::Message)
                errors << shown.prompt;
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("no table MYCOPY")), qPrintable(errors.first()));
        QCOMPARE(loadedOf("frmGridView").size(), 0);
    }

    // The search window leaving the front hides the main window's File > Close, not a table's.
    void searchLeavesTheTablesCloseAlone()
    {
        QPointer<frmGridView> table = openTable(dataFile(QStringLiteral("Sector31/TL0231I8.mdb")));
        QVERIFY(table);
        MainForm().menuEntry(QStringLiteral("mnuTMenu(1)"))->trigger();
        test::settle();
        QCOMPARE(loadedOf("frmDataSet02").size(), 1);
        MainForm().mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(WindowFrame(table)));
        test::settle();
        QVERIFY(MenuEntry(table, QStringLiteral("mnuFileClose"))->isVisible());
    }

    // Closing a compare window leaves the table it came from in sight, also while a document
    // window is open beside the main window.
    void compareClosedLeavesTheTableInSight()
    {
        QPointer<frmGridView> table = openTable(dataFile(QStringLiteral("Sector42/TL0242A1.mdb")));
        QVERIFY(table);
        MenuEntry(table, QStringLiteral("mnuIAboutTollaby"))->trigger();
        test::settle();
        QCOMPARE(loadedOf("frmFootnote").size(), 1);
        MenuEntry(table, QStringLiteral("mnuFCompare"))->trigger();
        test::settle();
        const QList<QWidget*> compares = loadedOf("frmCompare");
        QCOMPARE(compares.size(), 1);
        WindowFrame(compares.first())->close();
        test::settle();
        QVERIFY(table);
        QVERIFY(MainForm().picMain()->isHidden());
    }

    // The quick-reports window's File entries are the main window's, whatever else is open.
    void quickReportsFileMenuWithATableOpen()
    {
        QVERIFY(openTable(dataFile(QStringLiteral("Sector31/TL0231I8.mdb"))));
        MainForm().menuEntry(QStringLiteral("mnuTMenu(0)"))->trigger();
        test::settle();
        QCOMPARE(loadedOf("frmQuick").size(), 1);
        for (const char* name : {"mnuFileSaveAs", "mnuFilePageSetup", "mnuFilePrint", "mnuFileClose"})
            QVERIFY2(MainForm().menuEntry(QLatin1String(name))->isVisible(), name);
    }

    // File > Exit closes every window of the program, the main window last. (It comes last:
    // nothing runs after it.)
    void exitClosesEveryWindow()
    {
        QPointer<QWidget> table = openTable(dataFile(QStringLiteral("Sector31/TL0231I8.mdb"))).data();
        QVERIFY(table);
        QPointer<QWidget> search = openWindow(QStringLiteral("search"));
        QVERIFY(search);
        QPointer<QWidget> main = &MainForm();
        test::answerEverythingWithCancel();
        test::shownEntry(QStringLiteral("mnuFileExit"))->trigger();
        test::settle();
        for (QWidget* window : {table.data(), search.data(), main.data()})
            QVERIFY(!window || !window->isVisible());
    }
};

NELBO_TEST_MAIN(TestMenuWalk)
#include "moc_menuwalk.cpp"
#include "tst_menuwalk.moc"
