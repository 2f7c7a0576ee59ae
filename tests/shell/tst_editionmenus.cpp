/*
 * Checks how SetChildMenus adapts a child window's menus to the edition, which VKDFlag and ZIPFlag
 * select, with EditionName and EditionTitle supplying the wording. It also checks how
 * ShowFileMenuItems shows or hides the main form's Save As, Print, Print Setup and separator
 * entries. ChildWindow builds a menu bar from a MenuDef table shaped like a table window's or
 * compare window's. setChildMenus sets the edition globals, runs SetChildMenus, and compares the
 * shown entries as sorted "name=caption" strings with the expected list.
 */
#include "refdata/datalocation.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "menuprobe.h"
#include "testsupport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

using namespace nelbo;

namespace {

// A stand-in table or compare window: its own menus, some named as the main window's.
class ChildWindow : public QMainWindow {
public:
    explicit ChildWindow(bool compareWindow)
    {
        const QString help = QStringLiteral("mnuHelp");
        QList<MenuDef> table{
            {QStringLiteral("mnuFile"), {}, QStringLiteral("&File"), {}, true, true, false},
            {QStringLiteral("mnuFileOpen"), QStringLiteral("mnuFile"), QStringLiteral("&Open..."), {}, false, true, false},
            {QStringLiteral("mnuFileSaveAs"), QStringLiteral("mnuFile"), QStringLiteral("Save &As..."), {}, false, true, false},
            {QStringLiteral("mnuFilePageSetup"), QStringLiteral("mnuFile"), QStringLiteral("Print Set&up..."), {}, false, true, false},
            {QStringLiteral("mnuFilePrint"), QStringLiteral("mnuFile"), QStringLiteral("&Print..."), {}, false, true, false},
            {QStringLiteral("mnuFileBar4"), QStringLiteral("mnuFile"), QStringLiteral("-"), {}, false, true, false},
            {QStringLiteral("mnuInfo"), {}, QStringLiteral("&Information"), {}, true, true, false},
            {QStringLiteral("mnuIAboutTollaby"), QStringLiteral("mnuInfo"), QStringLiteral("The 2002 &Tollaby"), {}, false, true, false},
            {QStringLiteral("mnuIDataAvail"), QStringLiteral("mnuInfo"), QStringLiteral("Data &Availability..."), {}, false, true, false},
            {QStringLiteral("mnuIMGeoRef"), QStringLiteral("mnuInfo"), QStringLiteral("&Geography Reference Files"), {}, false, true, false},
            {help, {}, QStringLiteral("&Help"), {}, true, true, false},
            {compareWindow ? QStringLiteral("mnuHelpNelbo02") : QStringLiteral("mnuHNelbo"), help,
             QStringLiteral("Help on Nelbo02"), {}, false, true, false},
            {QStringLiteral("mnuHNelbo508"), help, QStringLiteral("Help on Nelbo02"), {}, false, false, false},
            {QStringLiteral("mnuHContents"), help, QStringLiteral("&Contents..."), {}, false, true, false},
            {QStringLiteral("mnuHIndex"), help, QStringLiteral("&Index..."), {}, false, true, false},
            {QStringLiteral("mnuHSearch"), help, QStringLiteral("&Search..."), {}, false, true, false},
            {QStringLiteral("mnuHelpBar2"), help, QStringLiteral("-"), {}, false, true, false},
            {QStringLiteral("mnuHWhat"), help, QStringLiteral("What's &This?"), {}, false, true, false},
            {QStringLiteral("mnuIFAQ"), help, QStringLiteral("Frequently Asked &Questions(FAQs)"), {}, false, true, false},
            {QStringLiteral("mnuHContacts"), help, QStringLiteral("Contacts for &Data Users..."), {}, false, true, false},
            {QStringLiteral("mnuHWebUpdate"), help, QStringLiteral("&Check online"), {}, true, true, false},
            {QStringLiteral("mnuHelpAbout"), help, QStringLiteral("&About Nelbo02..."), {}, false, true, false},
        };
        // Index 10 is the Help menu, so for table windows the Tools menu lands just before Help.
        if (!compareWindow) // the compare window has no Tools menu
            table.insert(10, {QStringLiteral("mnuTools"), {}, QStringLiteral("T&ools"), {}, true, true, false});
        BuildMenus(menuBar(), table);
    }

    // Separators appear with an empty caption, as in "mnuFileBar4=", and hidden entries are left
    // out.
    QStringList visibleEntries() { return test::shownMenuEntries(this); }
};

} // namespace

class TestEditionMenus : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Back to the first edition; the main form, if one was loaded, is deleted so the next test
        // gets a new one with its entries in their starting state.
        VKDFlag = false;
        ZIPFlag = false;
        if (MainFormLoaded())
            delete &MainForm();
    }

    void setChildMenus_data()
    {
        QTest::addColumn<bool>("compareWindow");
        QTest::addColumn<bool>("vkd");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("visible");

        // Entries shown in every edition and window. Each list is sorted before use, so its order
        // follows the strings, not the menus.
        const QStringList commonFile{"mnuFile=&File", "mnuFileBar4=", "mnuFilePageSetup=Print Set&up...",
                                     "mnuFilePrint=&Print...", "mnuFileSaveAs=Save &As...", "mnuHelp=&Help"};
        QStringList first = commonFile;
        // First edition: captions are rewritten, so "The 2002 &Tollaby" becomes "2002 &Tollaby"
        // and "&About Nelbo02..." loses its dots. mnuHNelbo508 is shown in place of mnuHNelbo, and
        // Contents, Index, Search and Contacts are hidden.
        first << "mnuFileOpen=&Open..." << "mnuHNelbo508=&Help on Nelbo02..." << "mnuHWebUpdate=&Check online"
              << "mnuHWhat=What's &This?" << "mnuHelpAbout=&About Nelbo02" << "mnuHelpBar2="
              << "mnuIAboutTollaby=2002 &Tollaby" << "mnuIDataAvail=Data &Availability..."
              << "mnuIFAQ=Frequently Asked &Questions(FAQs)" << "mnuIMGeoRef=&Geography Reference Files"
              << "mnuInfo=&Information" << "mnuTools=T&ools";
        first.sort();
        QTest::newRow("table window, first edition") << false << false << false << "Nelbo02" << "2002 Tollaby" << first;

        QStringList zip = first;
        // The zip-code edition shows the same entries, with NelboZ and "2002 Zipcode Tollaby" in
        // the rewritten captions.
        zip.replaceInStrings(QStringLiteral("About Nelbo02"), QStringLiteral("About NelboZ"));
        zip.replaceInStrings(QStringLiteral("Help on Nelbo02..."), QStringLiteral("Help on NelboZ..."));
        zip.replaceInStrings(QStringLiteral("=2002 &Tollaby"), QStringLiteral("=2002 Zipcode &Tollaby"));
        QTest::newRow("table window, zip-code edition: as the first") << false << false << true << "NelboZ"
                                                                       << "2002 Zipcode Tollaby" << zip;

        QStringList second = commonFile;
        // The second edition keeps the common entries plus mnuHNelbo, Contacts and About; Open,
        // the Information and Tools menus and the other Help entries are hidden.
        second << "mnuHNelbo=&Help on VKD2002..." << "mnuHContacts=Contacts for &Data Users..."
               << "mnuHelpAbout=&About VKD2002";
        second.sort();
        QTest::newRow("table window, second edition") << false << true << false << "VKD2002" << "Pellivane" << second;

        // The compare window's Help-on entry has another name: it keeps its caption and stays.
        QStringList compareFirst = first;
        // Compare windows have no Tools menu, and their mnuHelpNelbo02 entry stays with its
        // designed caption; in the second edition mnuHNelbo, absent from that window, is taken
        // out.
        compareFirst.removeAll(QStringLiteral("mnuTools=T&ools"));
        compareFirst << "mnuHelpNelbo02=Help on Nelbo02";
        compareFirst.sort();
        QTest::newRow("compare window, first edition") << true << false << false << "Nelbo02" << "2002 Tollaby"
                                                       << compareFirst;
        QStringList compareSecond = second;
        compareSecond.removeAll(QStringLiteral("mnuHNelbo=&Help on VKD2002..."));
        compareSecond << "mnuHelpNelbo02=Help on Nelbo02";
        compareSecond.sort();
        QTest::newRow("compare window without Tools, second edition")
            << true << true << false << "VKD2002" << "Pellivane" << compareSecond;
    }

    void setChildMenus()
    {
        QFETCH(bool, compareWindow);
        QFETCH(bool, vkd);
        QFETCH(bool, zip);
        // SetChildMenus reads these globals, so they must be set before it runs; cleanup restores
        // them.
        VKDFlag = vkd;
        ZIPFlag = zip;
        QFETCH(QString, name);
        QFETCH(QString, title);
        EditionName = name;
        EditionTitle = title;
        ChildWindow window(compareWindow);
        SetChildMenus(&window);
        QTEST(window.visibleEntries(), "visible");
    }

    void showFileMenuItems()
    {
        frmMain& form = MainForm();
        // All four start hidden on a newly made main form; ShowFileMenuItems shows them on true
        // and hides them again on false.
        const QStringList names{"mnuFileSaveAs", "mnuFilePrint", "mnuFilePageSetup", "mnuFileBar4"};
        for (const QString& name : names)
            QVERIFY2(!form.menuEntry(name)->isVisible(), qPrintable(name));
        ShowFileMenuItems(&form, true);
        for (const QString& name : names)
            QVERIFY2(form.menuEntry(name)->isVisible(), qPrintable(name));
        ShowFileMenuItems(&form, false);
        for (const QString& name : names)
            QVERIFY2(!form.menuEntry(name)->isVisible(), qPrintable(name));
        QWidget plain; // a window without such entries is passed over
        ShowFileMenuItems(&plain, true);
    }
};

NELBO_TEST_MAIN(TestEditionMenus)
#include "tst_editionmenus.moc"
