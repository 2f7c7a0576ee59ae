// The reference-documents browser on a started copy of the sample disc: the tree of a root
// folder, opening documents, a missing root folder, and the window's place among the main
// window's child windows.

#include "../shell/discfixture.h"
#include "../trees/treewalk.h"

#include "platform/browser/webbrowser.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogresponder.h"
#include "quickreports/frmhelp.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "shell/childwindows.h"
#include "shell/editions.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include <QAction>
#include <QToolBar>
#include <QDirIterator>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace nelbo;

// Drives the help window on a started copy of the sample disc. Each test opens it through
// ShowReferenceDocuments or a menu entry. cleanup closes it and checks that every queued dialog
// answer was used and that none failed.
class TestRefDocsWindow : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // The disc copy lives for the whole class; initTestCase adds its empty Help folders.
    std::unique_ptr<test::DiscCopy> disc;
    QString html; // HtmlPath without its final "/"

    // The main form's panel. Tests expect it hidden while the help window is open and shown again
    // once the window closes.
    static bool panelShown() { return !MainForm().picMain()->isHidden(); }

    // Needs an open help window; HelpWindow() must not be null here.
    SSTreeModel& tree() { return *HelpWindow()->ssHelp->Nodes(); }

    // Finds a node by its " > "-joined path and expands it so its children get listed. A missing
    // path returns null and expands nothing.
    TreeNode* expanded(const QString& path)
    {
        TreeNode* node = test::nodeAt(tree(), path);
        if (node)
            node->setExpanded(true);
        return node;
    }

    QStringList childTexts(const QString& path)
    {
        QStringList texts;
        // Keeps each child line's text, the part before the first "|".
        for (const QString& line : test::childLines(tree(), expanded(path)))
            texts << line.section(QLatin1Char('|'), 0, 0);
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Returns null when the sample disc is missing.
        disc = test::startOnDiscCopy(QStringLiteral("Nelbo02"), QStringLiteral("nelbo02"));
        if (!disc)
            QSKIP("The sample disc has not been built");
        // The copy holds files only: make the disc's empty folders too.
        const QString source = test::sampleDisc() + QStringLiteral("/Help");
        // Walks only folders, so the empty ones such as Drafts and Archive exist in the copy. The
        // tests on marks and empty folders depend on them.
        QDirIterator folders(source, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (folders.hasNext())
            QDir().mkpath(disc->dataRoot() + QStringLiteral("Help") + folders.next().mid(source.size()));
        QVERIFY(LoadMainForm());
        MainForm().show();
        html = HtmlPath.chopped(1);
        // The browser must read the copy, not the sample disc itself.
        QVERIFY(html.startsWith(disc->dataRoot()));
    }

    void init()
    {
        responder.clear();
        // Points the child-window hook back at the real browser before each test.
        childWindows().showReferenceDocuments = ShowReferenceDocuments;
    }

    void cleanup()
    {
        // Closing the frame and letting events settle finishes the window's teardown, so the next
        // test starts with no help window.
        if (HelpWindow())
            WindowFrame(HelpWindow())->close();
        test::settle();
        // Every answer a test queued must have been consumed by a dialog.
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void cleanupTestCase()
    {
        CloseDictionaries();
        if (MainFormLoaded())
            delete &MainForm();
    }

    // Help > Reference Materials: the whole Html folder.
    void helpReferenceMaterials()
    {
        QVERIFY(panelShown());
        // mnuHMetadata opens the whole Html folder. The window has the edition's title and no tag,
        // is maximized and active, and hides the panel.
        MainForm().menuEntry(QStringLiteral("mnuHMetadata"))->trigger();
        frmHelp* window = HelpWindow();
        QVERIFY(window);
        QCOMPARE(window->RootDir(), HtmlPath);
        QCOMPARE(window->windowTitle(), EditionTitle);
        QCOMPARE(WindowTag(window), QString());
        QVERIFY(LoadedWindows().contains(window));
        QVERIFY(!panelShown());
        QVERIFY(WindowFrame(window)->isMaximized());
        QCOMPARE(MainForm().mdiArea()->activeSubWindow(), WindowFrame(window));
        QVERIFY(window->ssHelp->isVisible());

        TreeNode* root = tree().FirstNode();
        QCOMPARE(root->Text(), EditionName + QStringLiteral(" Reference Help"));
        QVERIFY(root->Expanded());
        QCOMPARE(window->ssHelp->SelectedItem(), root);
        QVERIFY(root->FontBold());
        // The root is drawn two points larger than the main form's font.
        QCOMPARE(root->FontSize(), double(MainForm().GlobalFont.pointSize() + 2));
        QCOMPARE(childTexts(root->Text()),
                 (QStringList{"databases", "fields", "geographies", "Maps", "NAICS", "pub_text", "General Information"}));
        // The blank Auxil page is shown until a node is clicked.
        QCOMPARE(window->wbHelp->LocationPath(), AuxilFile(QStringLiteral("Blank.htm")));
    }

    // Titles, empty folders and a document name found in two folders.
    void foldersAndDocuments()
    {
        ShowReferenceDocuments(HtmlPath);
        const QString root = EditionName + QStringLiteral(" Reference Help");
        // Glossary.htm has no title tag, so its file name stands.
        QCOMPARE(childTexts(root + QStringLiteral(" > pub_text")),
                 (QStringList{"Drafts", "Glossary.htm", "Introduction to the 2002 Tollaby", "Methodology"}));
        QCOMPARE(test::nodeAt(tree(), root + QStringLiteral(" > pub_text > Drafts"))->ChildState(), int(ChildStateNone));

        // The map folder's own folders are not looked into: Archive keeps its mark and is empty.
        const QStringList maps = childTexts(root + QStringLiteral(" > Maps"));
        QCOMPARE(maps.mid(0, 2), (QStringList{"Archive", "Reference Maps"}));
        QVERIFY(maps.contains(QStringLiteral("Iowa")));
        QVERIFY(maps.contains(QStringLiteral("Alaska"))); // named "04000US02m.PDF" on the disc
        QCOMPARE(test::nodeAt(tree(), root + QStringLiteral(" > Maps > Archive"))->ChildState(), int(ChildStateCounted));
        QVERIFY(childTexts(root + QStringLiteral(" > Maps > Archive")).isEmpty());

        QVERIFY(childTexts(root + QStringLiteral(" > databases")).contains(QStringLiteral("About the Database Descriptions")));
        QVERIFY(childTexts(root + QStringLiteral(" > fields")).contains(QStringLiteral("About the Field Descriptions")));
    }

    void clickingNodes_data()
    {
        // An empty node means the root. The root and folders show the blank page; documents show
        // their file.
        QTest::addColumn<QString>("node");  // below the root
        QTest::addColumn<QString>("shown"); // below HtmlPath; empty: the blank page
        QTest::newRow("the root") << "" << "";
        QTest::newRow("a folder") << "databases" << "";
        QTest::newRow("a page") << "pub_text > Methodology" << "pub_text/Methodology.htm";
        QTest::newRow("the same name in the other folder") << "fields > About the Field Descriptions"
                                                           << "fields/readme.htm";
        QTest::newRow("a map") << "Maps > Iowa" << "Maps/04000US19m.pdf";
    }
    void clickingNodes()
    {
        QFETCH(QString, node);
        QFETCH(QString, shown);
        ShowReferenceDocuments(HtmlPath);
        frmHelp* window = HelpWindow();
        // Starting on ish.htm makes a click that shows the blank page visible as a change.
        window->wbHelp->Navigate(html + QStringLiteral("/ish.htm"));
        QString path = EditionName + QStringLiteral(" Reference Help");
        if (!node.isEmpty()) {
            // Only the first level under the root is expanded, because each row's document sits
            // one level deep.
            expanded(path + QStringLiteral(" > ") + node.section(QStringLiteral(" > "), 0, 0));
            path += QStringLiteral(" > ") + node;
        }
        TreeNode* clicked = test::nodeAt(tree(), path);
        QVERIFY(clicked);
        // Emitting NodeClick stands for a user's click on the node.
        emit window->ssHelp->NodeClick(clicked);
        QCOMPARE(window->wbHelp->LocationPath(),
                 shown.isEmpty() ? AuxilFile(QStringLiteral("Blank.htm")) : html + QLatin1Char('/') + shown);
    }

    void toolbarSavesTheDocument()
    {
        // With pub_text as the root, node paths start at "pub_text".
        ShowReferenceDocuments(HtmlPath + QStringLiteral("pub_text"));
        emit HelpWindow()->ssHelp->NodeClick(test::nodeAt(tree(), QStringLiteral("pub_text > Methodology")));
        QString proposed;
        // The save dialog is cancelled; only the proposed file name is kept.
        responder.answer(DialogKind::SaveFile, [&](const DialogRequest& request) {
            proposed = request.initial;
            return DialogReply{false};
        });
        // The first toolbar action proposes the shown document's own file name.
        HelpWindow()->tbHelp->actions().first()->trigger();
        QVERIFY(proposed.endsWith(QStringLiteral("/Methodology.htm")));
    }

    // A Reference Materials item: the folder is the root, and writing another root while the
    // window is open rebuilds the tree in the same window.
    void referenceFolderAsRoot()
    {
        // The same window is reused, and its tree is rebuilt for the new root.
        MainForm().menuEntry(QStringLiteral("mnuIMDatabase"))->trigger();
        frmHelp* window = HelpWindow();
        QCOMPARE(tree().FirstNode()->Text(), QStringLiteral("databases"));
        QVERIFY(childTexts(QStringLiteral("databases")).contains(QStringLiteral("About the Database Descriptions")));
        MainForm().menuEntry(QStringLiteral("mnuIMPubText"))->trigger();
        QCOMPARE(HelpWindow(), window);
        QCOMPARE(tree().FirstNode()->Text(), QStringLiteral("pub_text"));
        // Five nodes: the pub_text root and its four children.
        QCOMPARE(tree().Count(), 5);
    }

    // A missing root folder is named once, and the browser closes, also when it was open.
    void missingRootFolder_data()
    {
        QTest::addColumn<bool>("alreadyOpen");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void missingRootFolder()
    {
        QFETCH(bool, alreadyOpen);
        if (alreadyOpen)
            ShowReferenceDocuments(HtmlPath);
        const QString missing = html + QStringLiteral("/nowhere");
        // OK is queued for the single message about the missing folder.
        responder.answerButton(vbOK);
        ShowReferenceDocuments(missing);
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown().first().prompt,
                 QStringLiteral("Directory: ") + missing + QStringLiteral(" is not found.\r\nNo help available"));
        QVERIFY(!HelpWindow());
        // After deferred deletion, no child window remains and the panel is back.
        test::settle();
        QCOMPARE(MainForm().mdiArea()->subWindowList().size(), 0);
        QVERIFY(panelShown());
    }

    void closingBringsThePanelBack()
    {
        ShowReferenceDocuments(HtmlPath);
        QVERIFY(!panelShown());
        // Closing the frame clears HelpWindow() and brings the panel back at once.
        WindowFrame(HelpWindow())->close();
        QVERIFY(!HelpWindow());
        QVERIFY(panelShown());
    }
};

NELBO_TEST_MAIN(TestRefDocsWindow)
#include "tst_refdocswindow.moc"
