// The maps window on a started copy of the sample disc: opening from the main window, the
// geography tree and Get Map, the pages shown, Detach Map, requests from table and compare
// windows, the pane sizing and closing.

#include "../refdata/dictfixture.h"
#include "../shell/discfixture.h"
#include "discdatabase.h"
#include "../trees/treewalk.h"

#include "platform/browser/webbrowser.h"
#include "platform/jet/connection.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/paths.h"
#include "quickreports/frmpdfmaps.h"
#include "quickreports/frmquick.h"
#include "refdata/datalocation.h"
#include "refdata/ddnames.h"
#include "refdata/dictionaries.h"
#include "shell/childwindows.h"
#include "shell/documentwindow.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>

using namespace nelbo;

namespace {

// The tree's root caption. Paths are built by joining captions with " > ", the separator that
// click and test::nodeAt split on.
const QString Root = QStringLiteral("Geography (Tollaby)");
const QString States = Root + QStringLiteral(" > United States > States");

// The same menu entry that init triggers to open the maps window. The tests expect it to be
// disabled while the maps window is active, and enabled again when another child window takes over
// or the maps window closes.
QAction* mapsTool()
{
    return MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 2));
}

// Detached maps open as top-level frmFootnote windows. A window already closed but not yet
// destroyed is skipped, so the counts in detachMap are not inflated.
QList<frmFootnote*> documentWindows()
{
    QList<frmFootnote*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmFootnote*>(widget); window && !window->closed())
            windows << window;
    return windows;
}

} // namespace

// init opens a fresh maps window before every slot. cleanup closes every child and document window
// and checks that all dialog answers were used. The final slot shuts the program down, so it must
// stay last.
class TestPdfMapsWindow : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    std::unique_ptr<test::DiscCopy> disc;
    jet::ConnectionPtr readOnlyHelp;

    // Dereferences PDFMapsWindow() without a check. It is valid only while a maps window exists,
    // which closing shows is not always so.
    static frmPDFMaps& window() { return *PDFMapsWindow(); }
    static SSTreeModel& tree() { return *window().ssDispGeo->Nodes(); }
    // The paths the two browser panes report. They are compared with MapsPath, HtmlPath or
    // UserTempFolder plus a name.
    static QString mapShown() { return window().wbPDFMaps->LocationPath(); }
    static QString notesShown() { return window().wbFileDesc->LocationPath(); }
    // The main form's picMain panel is hidden while the maps window is up and shown again after it
    // closes.
    static bool panelShown() { return !MainForm().picMain()->isHidden(); }

    // Expands the path's parents and clicks its node, as the user does.
    static TreeNode* click(const QString& path)
    {
        // For example, States + " > Iowa" splits into four parts. The loop expands "Geography
        // (Tollaby)", then "… > United States", then "… > States", outermost first, before the
        // node is looked up.
        const QStringList parts = path.split(QStringLiteral(" > "));
        for (int i = 1; i < parts.size(); ++i)
            if (TreeNode* parent = test::nodeAt(tree(), QStringList(parts.mid(0, i)).join(QStringLiteral(" > "))))
                parent->setExpanded(true);
        TreeNode* node = test::nodeAt(tree(), path);
        // A missing path returns null without clicking, so callers wrap click in QVERIFY where the
        // node must exist.
        if (node) {
            // Selects the node before emitting NodeClick, in the order a user click produces.
            window().ssDispGeo->setSelectedItem(node);
            emit window().ssDispGeo->NodeClick(node);
        }
        return node;
    }

    // Another child window takes the work area, so that showing the maps window activates it.
    static QWidget* otherChildWindow()
    {
        // The new child is registered under the "GRID" tag and made active. The maps window is
        // then no longer active and the maps tool becomes enabled, as tableWindowRequest checks.
        auto* other = new QWidget;
        RegisterLoadedWindow(other, QStringLiteral("GRID"));
        QMdiSubWindow* frame = MainForm().addChildWindow(other);
        // With delete-on-close, the frame that cleanup closes is also freed.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        MainForm().mdiArea()->setActiveSubWindow(frame);
        return other;
    }

private slots:
    void initTestCase()
    {
        disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!disc)
            QSKIP("The sample disc has not been built");
        QVERIFY(LoadMainForm());
        // A fixed, shown main form gives paneSizing real heights to measure. It also lets child
        // windows be activated.
        MainForm().resize(1000, 700);
        MainForm().show();
        readOnlyHelp = DbHelpFile;
        // Saves the program's help connection before swapping in a writable copy, so that
        // generatedPages can edit the index.
        DbHelpFile = test::openDataFile(test::makeChangeable(AuxilPath + QStringLiteral("HelpFile.mdb")));
    }

    // Resets the shared PDFMaps state, so that CurrentMap, DispMap and Dirty from an earlier slot
    // do not carry over. It then opens the window through the menu.
    void init()
    {
        responder.clear();
        childWindows().showPdfMaps = ShowPdfMaps;
        PDFMaps() = PDFMapsState();
        MainForm().menuEntry(IndexedName(QStringLiteral("mnuTMenu"), 2))->trigger();
        QVERIFY(PDFMapsWindow());
    }

    // Closes MDI frames first, then detached documents. It settles the event loop so deferred
    // closes finish before the responder's queue is checked.
    void cleanup()
    {
        for (QMdiSubWindow* frame : MainForm().mdiArea()->subWindowList())
            frame->close();
        for (frmFootnote* document : documentWindows())
            document->close();
        test::settle();
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void cleanupTestCase()
    {
        // Restores the program's connection before closing the dictionaries, mirroring
        // initTestCase.
        DbHelpFile = readOnlyHelp;
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
    }

    // Tools > PDF Maps: the overview page and the stand-in notes page.
    void openedFromTheMainWindow()
    {
        // On opening, the window is tagged "Maps", maximized and active. picMain and the maps tool
        // are off, and Get Map starts disabled, although GetMapEnabled itself accepts the root's
        // tag.
        frmPDFMaps& form = window();
        QCOMPARE(WindowTag(&form), QStringLiteral("Maps"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Reference Maps"));
        QCOMPARE(MainForm().mdiArea()->activeSubWindow(), WindowFrame(&form));
        QVERIFY(WindowFrame(&form)->isMaximized());
        QVERIFY(!panelShown());
        QVERIFY(!mapsTool()->isEnabled());
        QVERIFY(!form.cmdOK->isEnabled());

        TreeNode* root = tree().FirstNode();
        QCOMPARE(root->Tag(), QStringLiteral("maps"));
        QCOMPARE(form.ssDispGeo->SelectedItem(), root);
        // The root has exactly two children. Item(2) is then the node holding States and
        // Metropolitan Areas, and it starts expanded.
        QCOMPARE(test::childLines(tree(), root),
                 (QStringList{"United States|United States|01000US|2", "Island Areas|Island Areas||2"}));
        QVERIFY(tree().Item(2)->Expanded());
        QCOMPARE(test::childLines(tree(), tree().Item(2)),
                 (QStringList{"States|States|04000US|2", "Metropolitan Areas|Metropolitan Areas|33000US|2"}));
        QCOMPARE(PDFMaps().CurrentMap, QStringLiteral("maps"));
        // The overview shows MapsPath's maps.htm and HtmlPath's ish.htm. The status panel shows
        // MapsPath alone, not the file's full path.
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("maps.htm"));
        QCOMPARE(notesShown(), HtmlPath + QStringLiteral("ish.htm"));
        QCOMPARE(MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text(), MapsPath);
    }

    void getMapOnAnArea()
    {
        frmPDFMaps& form = window();
        // Clicking an area enables Get Map. The click then loads the area's tag into CurrentMap
        // and both panes.
        QVERIFY(click(States + QStringLiteral(" > Iowa")));
        QVERIFY(form.cmdOK->isEnabled());
        form.cmdOK->click();
        QCOMPARE(PDFMaps().CurrentMap, QStringLiteral("04000US19"));
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("04000US19m.pdf"));
        QCOMPARE(form.wbPDFMaps->LocationURL(), QStringLiteral("file:///") + mapShown());
        QCOMPARE(notesShown(), HtmlPath + QStringLiteral("geographies/04000US19n.htm"));
        QCOMPARE(form.ssDispGeo->SelectedItem()->Text(), QStringLiteral("Iowa"));
        // Get Map leaves the state clean.
        QVERIFY(!PDFMaps().Dirty);
    }

    // Group nodes turn Get Map off, and a double-click on one does nothing.
    void groupNodes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("States") << States;
        QTest::newRow("Counties of a state") << States + QStringLiteral(" > Iowa > Counties");
        QTest::newRow("Metropolitan areas") << Root + QStringLiteral(" > United States > Metropolitan Areas");
    }
    void groupNodes()
    {
        QFETCH(QString, path);
        frmPDFMaps& form = window();
        // Clicks Iowa first so that Get Map is on. Turning it off is then proven to come from the
        // group click.
        click(States + QStringLiteral(" > Iowa"));
        QVERIFY(form.cmdOK->isEnabled());
        QVERIFY(click(path));
        QVERIFY(!form.cmdOK->isEnabled());
        // A double-click on a group leaves CurrentMap at "maps" and the overview on screen.
        emit form.ssDispGeo->DblClick();
        QCOMPARE(PDFMaps().CurrentMap, QStringLiteral("maps"));
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("maps.htm"));
    }

    void doubleClickGetsTheMap()
    {
        // A double-click on an area does what Get Map does, with no button press.
        click(States + QStringLiteral(" > Iowa > Counties > Black Hawk County"));
        emit window().ssDispGeo->DblClick();
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("05000US19013m.pdf"));
    }

    // Without the index's stand-in page the generated pages show: the map pane's own copy and
    // the notes pane's page.
    void generatedPages()
    {
        // Removes 'ish' from the writable index only. The row is put back at the end so that later
        // slots see it.
        DbHelpFile->Execute(QStringLiteral("DELETE FROM ") + TblHTMLFile + QStringLiteral(" WHERE idxname = 'ish'"));
        // Called directly, with no tree click. 04000US22 is indexed but its map file is absent, so
        // the map pane gets notfound2.htm while its notes page exists.
        window().ChangeMap(QStringLiteral("04000US22"));
        QCOMPARE(mapShown(), UserTempFolder() + QStringLiteral("notfound2.htm"));
        QCOMPARE(notesShown(), HtmlPath + QStringLiteral("geographies/04000US22n.htm"));
        // With neither a map nor notes, both panes get generated pages. The map's page and the
        // notes' page are separate files.
        window().ChangeMap(QStringLiteral("E6000US1901855"));
        QCOMPARE(mapShown(), UserTempFolder() + QStringLiteral("notfound2.htm"));
        QCOMPARE(notesShown(), UserTempFolder() + QStringLiteral("notfound.htm"));
        DbHelpFile->Execute(QStringLiteral("INSERT INTO ") + TblHTMLFile
                            + QStringLiteral(" (idxname, dirname, filename) VALUES ('ish', '', 'ish.htm')"));
    }

    void detachMap()
    {
        frmPDFMaps& form = window();
        // The first Detach acts on the overview and opens one document titled "No title".
        form.cmdDetach->click();
        click(States + QStringLiteral(" > Iowa"));
        form.cmdOK->click();
        QCOMPARE(documentWindows().size(), 1); // the overview
        // Two Detach presses on the same map open two separate documents, both titled "… - Iowa".
        form.cmdDetach->click();
        form.cmdDetach->click();
        QStringList titles;
        for (frmFootnote* document : documentWindows()) {
            titles << document->windowTitle();
            QCOMPARE(document->state().DispCanvas, QStringLiteral("PDF"));
        }
        // Sorted so that the comparison does not depend on the order of the top-level widgets.
        titles.sort();
        QCOMPARE(titles, (QStringList{"2002 Tollaby - Iowa", "2002 Tollaby - Iowa", "2002 Tollaby - No title"}));
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("04000US19m.pdf")); // the pane keeps its map
    }

    void detachOnABlankPane()
    {
        // An empty address blanks the pane. Detach then opens no document.
        window().wbPDFMaps->Navigate(QString());
        window().cmdDetach->click();
        QVERIFY(documentWindows().isEmpty());
    }

    // The notes toolbar saves the notes page, not the map.
    void notesToolbarSaves()
    {
        test::TempFolder folder;
        const QString target = folder.file(QStringLiteral("notes.htm"));
        QString proposed;
        // Answers the save dialog with the target path and records the name the program proposed.
        // That name shows which page the toolbar meant to save.
        responder.answer(DialogKind::SaveFile, [&](const DialogRequest& request) {
            proposed = request.initial;
            DialogReply reply;
            reply.text = target;
            return reply;
        });
        window().tbFileDesc->actions().first()->trigger();
        QVERIFY(proposed.endsWith(QStringLiteral("/ish.htm")));
        // The saved copy has the same size as ish.htm, the notes page shown on opening.
        QCOMPARE(QFile(target).size(), QFileInfo(HtmlPath + QStringLiteral("ish.htm")).size());
    }

    // A table window's right-click reloads the pages at the next activation.
    void tableWindowRequest()
    {
        // Makes the maps window inactive, which enables the maps tool before the request.
        otherChildWindow();
        QVERIFY(mapsTool()->isEnabled());
        PDFMapsState& state = PDFMaps();
        // Sets DispMap, CurrentMap and Dirty together, as a table window's request does.
        // ShowPDFMaps then retags the root, reloads both panes, clears Dirty and disables the tool
        // again.
        state.DispMap = state.CurrentMap = QStringLiteral("05000US19013");
        state.Dirty = true;
        ShowPDFMaps();
        QCOMPARE(tree().FirstNode()->Tag(), QStringLiteral("05000US19013"));
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("05000US19013m.pdf"));
        QCOMPARE(notesShown(), HtmlPath + QStringLiteral("geographies/05000US19013n.htm"));
        QVERIFY(!state.Dirty);
        QVERIFY(!mapsTool()->isEnabled());
    }

    // A compare window's right-click only retags the root of a window that shows an area: the
    // next Get Map on the root shows the new one.
    void compareWindowRequest()
    {
        // Shows Black Hawk County first, so that the later retag can be seen to leave the panes
        // alone.
        click(States + QStringLiteral(" > Iowa > Counties > Black Hawk County"));
        window().cmdOK_Click();
        otherChildWindow();
        // Only DispMap changes and Dirty stays false. ShowPDFMaps then retags the root without
        // reloading either pane.
        PDFMaps().DispMap = QStringLiteral("04000US19");
        ShowPDFMaps();
        QCOMPARE(tree().FirstNode()->Tag(), QStringLiteral("04000US19"));
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("05000US19013m.pdf"));
        // Get Map now loads the root's new tag, 04000US19, in place of the county.
        window().cmdOK_Click();
        QCOMPARE(mapShown(), MapsPath + QStringLiteral("04000US19m.pdf"));
    }

    // The map pane takes 85 % of the tree pane's height until a splitter bar is dragged.
    void paneSizing()
    {
        frmPDFMaps& form = window();
        // The tree pane is the form's height less the button panel's preferred height. For
        // example, 660 - 40 = 620 gives a first pane of int(0.85 * 620) = 527.
        auto treePane = [&] { return form.height() - form.sspnlButtons->sizeHint().height(); };
        QCOMPARE(form.sssPages->sizes().at(0), int(0.85 * treePane()));
        // Resizing the main form resizes the maximized maps window, and the first pane keeps
        // tracking 85 %.
        MainForm().resize(1100, 800);
        QCOMPARE(form.sssPages->sizes().at(0), int(0.85 * treePane()));
        // Emitting splitterMoved marks a user drag. After that, the sizes set by hand survive a
        // resize, and the first pane stays under half.
        emit form.sssPages->splitterMoved(100, 1);
        QVERIFY(form.splitterMoved());
        form.sssPages->setSizes({100, 600});
        MainForm().resize(1000, 700);
        QVERIFY(form.sssPages->sizes().at(0) < 0.5 * treePane());
    }

    void closing()
    {
        // Closing the frame clears PDFMapsWindow, re-enables the tool, shows picMain and resets
        // the status panel to OfficeText.
        WindowFrame(&window())->close();
        QVERIFY(!PDFMapsWindow());
        QVERIFY(mapsTool()->isEnabled());
        QVERIFY(panelShown());
        QCOMPARE(MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text(), OfficeText());
        // Lets the closed window's deferred deletion finish before a new one opens.
        test::settle();
        ShowPdfMaps(QStringLiteral("maps")); // a new window, for cleanup
        QVERIFY(PDFMapsWindow());
    }

    // Last: the program ends. The maps window, behind the quick reports, comes to the front
    // while the windows unload, and finds its dictionaries still open.
    void shutdownWithTheMapsBehindOthersShowsNothing()
    {
        // Puts the quick reports in front of the maps window before the main form closes.
        ShowQuickReports();
        test::settle();
        MainForm().close();
        test::settle();
        // No dialog may appear during shutdown. The maps window and DbGEOREF must both be gone
        // afterwards.
        QVERIFY(responder.shown().isEmpty());
        QVERIFY(!PDFMapsWindow());
        QVERIFY(!DbGEOREF);
    }
};

NELBO_TEST_MAIN(TestPdfMapsWindow)
#include "tst_pdfmapswindow.moc"
