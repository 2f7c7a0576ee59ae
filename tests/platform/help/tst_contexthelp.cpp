/*
 * Exercises help lookup and display over a temporary copy of a help disc: a program help page, a
 * tab-separated map file and topic pages whose case differs from the map's. HelpProject is checked
 * first, for map lookup by id, the sorted index and word search. RoboHelp_CSH is then checked as
 * it shows topics in a pop-up or a help window: placement, tab order, modal dialogs and error
 * messages. Those messages are answered through the DialogResponder singleton. Every test clears
 * its queued answers first and must use all of them by the end.
 */
#include "platform/browser/documentkind.h"
#include "platform/browser/webbrowser.h"
#include "platform/help/contexthelp.h"
#include "platform/help/helppopup.h"
#include "platform/help/helpproject.h"
#include "platform/help/helpviewer.h"
#include "platform/win/dialogresponder.h"
#include "keyaudit.h"
#include "testsupport.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

using namespace nelbo;
using nelbo::test::TempFolder;

namespace {

// Builds a minimal HTML page; the title becomes part of the help window's title, as in "Help -
// Nelbo02 Help".
QByteArray page(const char* title, const char* body)
{
    return QByteArray("<html><head><title>") + title + "</title></head><body>" + body + "</body></html>";
}

// A help project as the disc holds it: the program help page, its map file and the topic
// pages, in another case than the map file writes them.
struct HelpDisc {
    // Under a folder of that name inside the temporary one, when one is given.
    explicit HelpDisc(const QString& under = {}) : base(under.isEmpty() ? QString() : under + QLatin1Char('/')) {}
    // dir and base must stay declared before the paths below: members initialise in declaration
    // order, and each write initialiser needs both to exist already.
    TempFolder dir;
    // Either empty or the folder name with a trailing slash, so every path below is either
    // straight under dir or under that folder.
    QString base;
    // write returns the full path of the file it made; tests compare these paths with the page a
    // window shows.
    QString helpFile = dir.write(base + QStringLiteral("Help/Program/Nelbo02_Program_Help.htm"),
                                 page("Nelbo02 Help", "<h1>Welcome</h1>"));
    // On disc the folder is lowercase "topics" while the map says "Topics/Opening.htm", so a
    // lookup only succeeds if case is ignored.
    QString opening = dir.write(base + QStringLiteral("Help/Program/topics/opening.htm"),
                                page("Opening", "Choose a data file from the list."));
    QString search = dir.write(base + QStringLiteral("Help/Program/topics/search.htm"),
                               page("Search", "<a name=\"words\">Type words</a>"));
    // Capital "About.htm" on disc against "about.htm" in the map: the same case mismatch the other
    // way round.
    QString about = dir.write(base + QStringLiteral("Help/Program/topics/About.htm"),
                              page("About", "The census tabulation of establishments."));
    // Sits at the disc root, which the map reaches as "../../outside.htm" from Help/Program;
    // lookup of id 1030 must refuse it.
    QString outside = dir.write(base + QStringLiteral("outside.htm"), page("Outside", "not help"));
    // The lines cover a comment, a CRLF ending, a backslash with an anchor, a blank line, id 0, a
    // missing page, a path outside the folder, a non-numeric id, too few fields and a repeated id.
    // The contents test shows six topics survive. The "abc" and two-field lines are dropped. Ids
    // 0, 1020 and 1030 are kept as topics that findTopic does not return. The second 1000 line is
    // listed but findTopic(1000) still gives the first.
    QString mapFile = dir.write(base + QStringLiteral("Help/Program/Nelbo02_Program_Help.helpmap"),
                                "# map id\tpage\ttitle\tkeywords\n"
                                "1000\tTopics/Opening.htm\tOpening a data file\topen; files\r\n"
                                "1010\tTopics\\SEARCH.HTM#words\tSearching by keyword\n"
                                "\n"
                                "0\tTopics/about.htm\tAbout the census\n"
                                "1020\tTopics/missing.htm\tMissing page\n"
                                "1030\t../../outside.htm\tOutside the folder\n"
                                "abc\tTopics/opening.htm\tBad id\n"
                                "1040\tonly two fields\n"
                                "1000\tTopics/about.htm\tSecond line of an id\n");
    // A second project with its own single-line map, used to check that switching help files
    // reloads the window.
    QString accessible = dir.write(base + QStringLiteral("Help/Program508/Nelbo02_Program_Help.htm"), page("Accessible", "a"));
    QString accessibleMap = dir.write(base + QStringLiteral("Help/Program508/Nelbo02_Program_Help.helpmap"),
                                      "2000\tNelbo02_Program_Help.htm\tAccessible help\n");
};

// Counts the times a widget is hidden.
struct HideCount : QObject {
    explicit HideCount(QWidget* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counts Hide events only and returns false, so the watched widget still gets every event.
        count += event->type() == QEvent::Hide ? 1 : 0;
        return false;
    }
    int count = 0;
};

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

} // namespace

// Each slot builds its own HelpDisc and RoboHelp_CSH, so no window or loaded project carries over
// between tests.
class TestContextHelp : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();

private slots:
    void init() { responder.clear(); }
    // An answer queued but never asked for fails the test, so each test must queue exactly the
    // dialogs it triggers.
    void cleanup() { QCOMPARE(responder.pending(), 0); }

    // --- the map file ---
    void mapFileSitsBesideTheHelpFile()
    {
        // Same folder and base name, with the extension swapped for .helpmap.
        QCOMPARE(HelpProject::mapFileOf(QStringLiteral("/d/Help/Program/Nelbo02_Program_Help.htm")),
                 QStringLiteral("/d/Help/Program/Nelbo02_Program_Help.helpmap"));
    }

    void contentsListTheMapFileInOrder()
    {
        HelpDisc disc;
        HelpProject project;
        QVERIFY(project.load(disc.helpFile));
        QStringList titles;
        for (const HelpTopic& topic : project.topics())
            titles << topic.title;
        // Topics keep map-file order; only lines with a numeric id and at least three fields
        // become topics.
        QCOMPARE(titles, (QStringList{"Opening a data file", "Searching by keyword", "About the census", "Missing page",
                                      "Outside the folder", "Second line of an id"}));
        // The keyword field "open; files" is split at the semicolon and trimmed.
        QCOMPARE(project.topics().first().keywords, (QStringList{"open", "files"}));
        QCOMPARE(project.mainPage(), disc.helpFile);
    }

    void topicsByMapId_data()
    {
        QTest::addColumn<QString>("folder"); // of the disc copy
        QTest::addColumn<long>("mapId");
        // Index into project.topics(), or -1 where findTopic finds nothing.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("page"); // relative to the disc folder
        QTest::addColumn<QString>("anchor");
        QTest::newRow("page in another case") << "" << 1000L << 0 << "Help/Program/topics/opening.htm" << "";
        QTest::newRow("backslash and anchor") << "" << 1010L << 1 << "Help/Program/topics/search.htm" << "words";
        // Id 0 has a topic line (About the census, position 2), yet findTopic treats it as no
        // help.
        QTest::newRow("zero is no help") << "" << 0L << -1 << "" << "";
        QTest::newRow("page missing on disc") << "" << 1020L << -1 << "" << "";
        QTest::newRow("page outside the help folder") << "" << 1030L << -1 << "" << "";
        QTest::newRow("line with two fields") << "" << 1040L << -1 << "" << "";
        QTest::newRow("unknown id") << "" << 9999L << -1 << "" << "";
        // A space and a '#' in the folder name; the address must keep them as part of the path so
        // the '#' is not taken for the start of a fragment.
        QTest::newRow("disc copied to Disc #2") << "Disc #2" << 1000L << 0 << "Help/Program/topics/opening.htm" << "";
        QTest::newRow("anchor under Disc #2") << "Disc #2" << 1010L << 1 << "Help/Program/topics/search.htm" << "words";
        // Percent sign, question mark and a non-ASCII letter in the folder, which the address must
        // also carry back to the same local path.
        QTest::newRow("%, ? and a letter outside ASCII") << QStringLiteral("100% \u00fcber?") << 1010L << 1
                                                          << "Help/Program/topics/search.htm" << "words";
    }
    void topicsByMapId()
    {
        QFETCH(QString, folder);
        QFETCH(long, mapId);
        QFETCH(int, position);
        QFETCH(QString, page);
        QFETCH(QString, anchor);
        HelpDisc disc(folder);
        HelpProject project;
        QVERIFY(project.load(disc.helpFile));
        QCOMPARE(project.findTopic(mapId), position);
        if (position < 0)
            return;
        // The stored address is split again by localPathOf and fragmentOf, so it must round-trip
        // both the disc path and the anchor.
        const QString address = project.topics()[position].address;
        const QString path = disc.dir.file(disc.base + page);
        QCOMPARE(localPathOf(address), path);
        QCOMPARE(fragmentOf(address), anchor);
        // Each topic is found by a word from its own page: "choose" from opening.htm, "type" from
        // the anchor text in search.htm.
        QVERIFY(project.search(position == 0 ? QStringLiteral("choose") : QStringLiteral("type")).contains(position));
        // The help window and the pop-up show it.
        RoboHelp_CSH help;
        // A null owner opens the help window.
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile, RoboHelp_CSH::HH_HELP_CONTEXT, mapId));
        QCOMPARE(help.viewer()->page()->LocationPath(), path);
        QWidget owner;
        // The ">popup" suffix on the file name sends the same topic to the pop-up instead.
        QVERIFY(help.RH_ShowHelp(&owner, disc.helpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, mapId));
        QCOMPARE(help.popup()->page()->LocationPath(), path);
    }

    void indexHoldsTitlesAndKeywordsSorted()
    {
        HelpDisc disc;
        HelpProject project;
        QVERIFY(project.load(disc.helpFile));
        QStringList texts;
        for (const HelpIndexEntry& entry : project.index())
            texts << entry.text;
        // Titles and keywords are mixed in one list sorted without regard to case, so "files"
        // falls between "About the census" and "Missing page".
        QCOMPARE(texts, (QStringList{"About the census", "files", "Missing page", "open", "Opening a data file",
                                     "Outside the folder", "Searching by keyword", "Second line of an id"}));
        // Entry 1 is the keyword "files", which points back to topic 0, the line that carries it.
        QCOMPARE(project.index().at(1).topic, 0);
    }

    void searchFindsWordsInTitlesAndPages_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QList<int>>("found");
        // Title words match without regard to case: "KEYWORD" finds "Searching by keyword".
        QTest::newRow("title word") << "KEYWORD" << QList<int>{1};
        // The word is on About.htm, which topics 2 and 5 both point to, so both are found.
        QTest::newRow("page word") << "tabulation" << QList<int>{2, 5};
        // Every typed word must appear somewhere in the title or page; the double space gives no
        // empty word.
        QTest::newRow("all words, title and page") << "opening  data file" << QList<int>{0};
        // "census" is not in topic 0, so the all-words rule finds nothing.
        QTest::newRow("one word missing") << "opening census" << QList<int>{};
        QTest::newRow("nothing typed") << "  " << QList<int>{};
    }
    void searchFindsWordsInTitlesAndPages()
    {
        QFETCH(QString, words);
        QFETCH(QList<int>, found);
        HelpDisc disc;
        HelpProject project;
        QVERIFY(project.load(disc.helpFile));
        QCOMPARE(project.search(words), found);
    }

    // --- showing help ---
    void popupShowsTheTopicOfAMapId()
    {
        HelpDisc disc;
        RoboHelp_CSH help;
        QWidget owner;
        // The file name is given in a different case from the disc, yet it must resolve to the
        // same project.
        const QString file = disc.dir.file(QStringLiteral("help/PROGRAM/nelbo02_program_help.htm"));
        QVERIFY(help.RH_ShowHelp(&owner, file + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, 1000));
        QVERIFY(help.popup()->isVisible());
        QCOMPARE(help.popup()->page()->LocationPath(), disc.opening);
        // The pop-up is parented to the owner, and no help window is created on the way.
        QCOMPARE(help.popup()->parentWidget(), &owner);
        QVERIFY(!help.viewer());
    }

    // The pop-up about a control shows beside that control, wherever the pointer is: below a
    // small one, over the corner of a large one.
    void popupShowsBesideItsControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected"); // from the control's top left
        // An 80x24 button gets the pop-up 2 pixels below its bottom edge.
        QTest::newRow("a button: below it") << QSize(80, 24) << QPoint(0, 26);
        // A 300x300 control is too large to go beside, so the pop-up sits 8 pixels inside its
        // top-left corner.
        QTest::newRow("a list: over its corner") << QSize(300, 300) << QPoint(8, 8);
    }
    void popupShowsBesideItsControl()
    {
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        HelpDisc disc;
        RoboHelp_CSH help;
        QWidget owner;
        owner.setGeometry(200, 150, 500, 400);
        auto* control = new QPushButton(QStringLiteral("Go"), &owner);
        control->setGeometry(QRect(QPoint(40, 30), size));
        owner.show();
        // The pointer is parked far from the control, so a pop-up placed by the pointer would fail
        // the comparison.
        QCursor::setPos(5, 5);
        // The extra last argument names the control the pop-up is placed against.
        QVERIFY(help.RH_ShowHelp(&owner, disc.helpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, 1000,
                                 control));
        QCOMPARE(help.popup()->pos(), control->mapToGlobal(expected));
    }

    // Tab goes from the tabs' lists to the page, as the help window is read.
    void tabInTheHelpWindowGoesFromTheListsToThePage()
    {
        HelpDisc disc;
        RoboHelp_CSH help;
        // ">Main" with HH_DISPLAY_TOC opens the help window; tabFaults then lists every step where
        // Tab leaves the expected order.
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0));
        const QStringList faults = test::tabFaults(help.viewer());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void popupFromAModalDialog()
    {
        // F1 in a dialog: the pop-up belongs to the dialog, so the dialog's modality leaves it usable.
        HelpDisc disc;
        RoboHelp_CSH help;
        QDialog dialog;
        bool shown = false;
        // The answer runs while the modal dialog is up, with the dialog itself as the owner of the
        // request, so help is asked for from inside the modal state.
        responder.answer(DialogKind::Modal, [&](const DialogRequest& r) {
            shown = help.RH_ShowHelp(r.dialog, disc.helpFile + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, 1010);
            return DialogReply{};
        });
        showModal(dialog);
        QVERIFY(shown);
        // Parented to the dialog rather than to a top-level window that the dialog's modality
        // would block.
        QCOMPARE(help.popup()->parentWidget(), &dialog);
        QCOMPARE(help.popup()->page()->LocationPath(), disc.search);
    }

    // Help asked for while a modal dialog is open (its Help button, F1 in it) is usable meanwhile,
    // whichever window asked, and stays open once the dialog has gone.
    void helpWindowFromAModalDialogIsUsable()
    {
        HelpDisc disc;
        RoboHelp_CSH help;
        QWidget main;
        main.show();
        auto* dialog = new QDialog(&main);
        dialog->setWindowModality(Qt::ApplicationModal); // as exec() makes it
        dialog->show();
        QVERIFY(test::waitExposed(dialog));
        // Asked for by the main window while the application-modal dialog is open.
        QVERIFY(help.RH_ShowHelp(&main, disc.helpFile, RoboHelp_CSH::HH_HELP_CONTEXT, 1010));
        HelpViewer* viewer = help.viewer();
        QVERIFY(test::waitExposed(viewer));
        // The contents tab's list is found by its object name.
        auto* contents = viewer->findChild<QListWidget*>(QStringLiteral("contents"));
        const QRect first = contents->visualItemRect(contents->item(0));
        const QPoint at = contents->viewport()->mapTo(viewer, first.center());
        // Through the window system, which holds back what a modal dialog blocks.
        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
        // The first contents item is topic 1000, so the click must have reached the viewer despite
        // the modal dialog.
        QCOMPARE(viewer->page()->LocationPath(), disc.opening);

        // After the dialog is gone, the viewer must still be open on the same page.
        dialog->hide();
        delete dialog;
        QVERIFY(help.viewer() && help.viewer()->isVisible());
        QCOMPARE(help.viewer()->page()->LocationPath(), disc.opening);
    }

    // Help asked for from a modal dialog stays on the screen where it is while the dialog opens
    // it and while Esc closes the dialog: a window taken off the screen and put back comes
    // back where the window manager puts it, which was a title bar's height higher.
    void theHelpWindowStaysWhereItIsWhenTheDialogCloses_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("opened from the dialog") << false;
        QTest::newRow("open before the dialog") << true;
    }
    void theHelpWindowStaysWhereItIsWhenTheDialogCloses()
    {
        QFETCH(bool, openBefore);
        HelpDisc disc;
        RoboHelp_CSH help;
        QWidget main;
        main.show();
        // The hide counter is attached only once the viewer exists: before the dialog in one case,
        // after the dialog opened it in the other.
        std::unique_ptr<HideCount> hides;
        QRect frame;
        if (openBefore) {
            QVERIFY(help.RH_ShowHelp(&main, disc.helpFile, RoboHelp_CSH::HH_HELP_CONTEXT, 1000));
            QVERIFY(test::waitExposed(help.viewer()));
            hides = std::make_unique<HideCount>(help.viewer());
            frame = help.viewer()->frameGeometry();
        }
        QDialog dialog(&main);
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(test::waitExposed(&dialog));
        // Both cases ask from the dialog; in the first this creates the viewer, in the second it
        // reuses the open one.
        QVERIFY(help.RH_ShowHelp(&dialog, disc.helpFile, RoboHelp_CSH::HH_HELP_CONTEXT, 1010));
        HelpViewer* viewer = help.viewer();
        QVERIFY(test::waitExposed(viewer));
        if (!openBefore) {
            hides = std::make_unique<HideCount>(viewer);
            frame = viewer->frameGeometry();
        }
        // Closing the dialog with Esc must neither hide the viewer nor move its frame from the
        // recorded one.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(hides->count, 0);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->frameGeometry(), frame);
    }

    // The contents asked for (F1 where no topic is mapped, Help > Contents) show the help file's
    // own page, not the topic the window showed last.
    void contentsAfterATopicShowTheHelpFilesPage()
    {
        HelpDisc disc;
        RoboHelp_CSH help;
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile, RoboHelp_CSH::HH_HELP_CONTEXT, 1010));
        QCOMPARE(help.viewer()->page()->LocationPath(), disc.search);
        // Contents with id 0 returns to the help file's own page.
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0));
        QCOMPARE(help.viewer()->page()->LocationPath(), disc.helpFile);
        // It also clears the contents selection, so row -1 shows nothing is chosen.
        QCOMPARE(help.viewer()->findChild<QListWidget*>(QStringLiteral("contents"))->currentRow(), -1);
    }

    void topicInTheHelpWindow_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow(">Main") << ">Main";
        // Without a suffix the topic also goes to the help window.
        QTest::newRow("no window") << "";
    }
    void topicInTheHelpWindow()
    {
        QFETCH(QString, suffix);
        HelpDisc disc;
        RoboHelp_CSH help;
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile + suffix, RoboHelp_CSH::HH_HELP_CONTEXT, 1010));
        HelpViewer* viewer = help.viewer();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->page()->LocationPath(), disc.search);
        // Topic 1010 is position 1 in the map, and its contents row is selected.
        QCOMPARE(viewer->findChild<QListWidget*>(QStringLiteral("contents"))->currentRow(), 1);
        QVERIFY(!help.popup());
    }

    // The help window opens over the window that asked for it, but never off the screen, even
    // over a small window in a corner.
    void theHelpWindowOpensOnTheScreen_data()
    {
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("top left") << QPoint(0, 0);
        QTest::newRow("bottom right") << QPoint(1, 1);
    }
    void theHelpWindowOpensOnTheScreen()
    {
        QFETCH(QPoint, corner);
        HelpDisc disc;
        RoboHelp_CSH help;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget asker;
        asker.resize(120, 80);
        // Places a 120x80 asker flush against the top-left or the bottom-right of the available
        // area.
        asker.move(corner.x() ? screen.right() - 120 : screen.left(), corner.y() ? screen.bottom() - 80 : screen.top());
        asker.show();
        QVERIFY(help.RH_ShowHelp(&asker, disc.helpFile + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0));
        const QRect shown = help.viewer()->frameGeometry();
        // On failure the message gives the viewer frame's position and size.
        QVERIFY2(screen.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    }

    void contentsIndexAndSearchPages_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("tab");
        // Each display command opens the matching tab of the viewer.
        QTest::newRow("contents") << RoboHelp_CSH::HH_DISPLAY_TOC << int(HelpViewer::Tab::Contents);
        QTest::newRow("index") << RoboHelp_CSH::HH_DISPLAY_INDEX << int(HelpViewer::Tab::Index);
        QTest::newRow("search") << RoboHelp_CSH::HH_DISPLAY_SEARCH << int(HelpViewer::Tab::Search);
    }
    void contentsIndexAndSearchPages()
    {
        QFETCH(int, command);
        QFETCH(int, tab);
        HelpDisc disc;
        RoboHelp_CSH help;
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile + QStringLiteral(">Main"), command, 0));
        HelpViewer* viewer = help.viewer();
        QCOMPARE(int(viewer->currentTab()), tab);
        // Nothing chosen yet: the help file's own page.
        QCOMPARE(viewer->page()->LocationPath(), disc.helpFile);
        // The window title is "Help - " followed by the help page's own title.
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Help - Nelbo02 Help"));
        // One contents item for each of the six topics.
        QCOMPARE(itemTexts(viewer->findChild<QListWidget*>(QStringLiteral("contents"))).size(), 6);
    }

    void viewerIndexAndSearchShowTopics()
    {
        HelpDisc disc;
        RoboHelp_CSH help;
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile, RoboHelp_CSH::HH_DISPLAY_INDEX, 0));
        HelpViewer* viewer = help.viewer();
        auto* word = viewer->findChild<QLineEdit*>(QStringLiteral("indexWord"));
        // Typing a prefix in another case selects the keyword "files" in the index list.
        QTest::keyClicks(word, QStringLiteral("FIL"));
        QCOMPARE(viewer->findChild<QListWidget*>(QStringLiteral("index"))->currentItem()->text(), QStringLiteral("files"));
        // Return opens the selected entry's topic, topic 0, whose page is opening.htm.
        QTest::keyClick(word, Qt::Key_Return);
        QCOMPARE(viewer->page()->LocationPath(), disc.opening);

        // A second call with the search command works in the same viewer.
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile, RoboHelp_CSH::HH_DISPLAY_SEARCH, 0));
        auto* words = viewer->findChild<QLineEdit*>(QStringLiteral("searchWords"));
        auto* results = viewer->findChild<QListWidget*>(QStringLiteral("results"));
        QTest::keyClicks(words, QStringLiteral("zzz"));
        QTest::keyClick(words, Qt::Key_Return);
        // A search with no match shows a single placeholder item instead of an empty list.
        QCOMPARE(itemTexts(results), QStringList{"No topics found."});
        words->setText(QStringLiteral("tabulation"));
        QTest::keyClick(words, Qt::Key_Return);
        // Results are listed by topic title: topics 2 and 5, both pointing to About.htm.
        QCOMPARE(itemTexts(results), (QStringList{"About the census", "Second line of an id"}));
        // The click is emitted directly rather than simulated with the mouse.
        emit results->itemClicked(results->item(0));
        QCOMPARE(viewer->page()->LocationPath(), disc.about);
    }

    void switchingTheHelpFileReloadsTheWindow()
    {
        HelpDisc disc;
        RoboHelp_CSH help;
        QVERIFY(help.RH_ShowHelp(nullptr, disc.helpFile + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0));
        // A different help file replaces the contents with entries from its own map, which has one
        // line.
        QVERIFY(help.RH_ShowHelp(nullptr, disc.accessible + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0));
        QCOMPARE(itemTexts(help.viewer()->findChild<QListWidget*>(QStringLiteral("contents"))),
                 QStringList{"Accessible help"});
        QCOMPARE(help.viewer()->page()->LocationPath(), disc.accessible);
    }

    void noTopicSaysSo_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<long>("mapId");
        // An unknown id and id 0 fail for the pop-up; a mapped but missing page fails for the
        // window.
        QTest::newRow("popup, unknown id") << ">popup" << 9999L;
        QTest::newRow("popup, id 0") << ">popup" << 0L;
        QTest::newRow("window, missing page") << ">Main" << 1020L;
    }
    void noTopicSaysSo()
    {
        QFETCH(QString, suffix);
        QFETCH(long, mapId);
        HelpDisc disc;
        RoboHelp_CSH help;
        // One OK is queued for the single message each case shows.
        responder.answerButton(vbOK);
        QVERIFY(!help.RH_ShowHelp(nullptr, disc.helpFile + suffix, RoboHelp_CSH::HH_HELP_CONTEXT, mapId));
        QCOMPARE(responder.shown().last().prompt, QStringLiteral("No help Available for this item"));
        // A failed call leaves neither a pop-up nor a window behind.
        QVERIFY(!help.popup() && !help.viewer());
    }

    void missingHelpFileSaysSo()
    {
        TempFolder dir;
        RoboHelp_CSH help;
        const QString file = dir.file(QStringLiteral("Help/Program/Nelbo02_Program_Help.htm"));
        // Two answers, one for each failing call below; cleanup checks that both are used.
        responder.answerButton(vbOK);
        responder.answerButton(vbOK);
        QVERIFY(!help.RH_ShowHelp(nullptr, file + QStringLiteral(">popup"), RoboHelp_CSH::HH_HELP_CONTEXT, 1000));
        QVERIFY(!help.RH_ShowHelp(nullptr, file + QStringLiteral(">Main"), RoboHelp_CSH::HH_DISPLAY_TOC, 0));
        // Only the last message is checked; it names the file and breaks the line with CRLF.
        QCOMPARE(responder.shown().last().prompt,
                 QStringLiteral("Help file: ") + file + QStringLiteral(" is not found.\r\nNo help available"));
        QVERIFY(!help.popup() && !help.viewer());
    }
};

NELBO_TEST_MAIN(TestContextHelp)
#include "tst_contexthelp.moc"
