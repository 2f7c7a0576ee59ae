// The second edition's chooser on the sample disc, started as the program starts as VKD2002:
// its load, the tabs, clicks in the file tree, View Data, the page buttons, the description
// toolbar and closing and opening it again.

#include "../shell/discfixture.h"
#include "testsupport.h"

#include "platform/browser/webbrowser.h"
#include "platform/jet/connection.h"
#include "platform/tree/sstree.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datafile.h"
#include "refdata/datalocation.h"
#include "refdata/dictionaries.h"
#include "search/datasetvkdstate.h"
#include "search/frmdatasetvkd.h"
#include "shell/childwindows.h"
#include "shell/documentwindow.h"
#include "shell/editions.h"
#include "shell/helpservicespages.h"
#include "shell/mainform.h"
#include "shell/startup.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "shell/windowlist.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolBar>

using namespace nelbo;

namespace {

// The tab texts in order, so bracket marks on the current tab can be compared in one go.
QStringList tabCaptions(const QTabBar* tabs)
{
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    return captions;
}

// EnsureVisible can expand parents and scroll; processing events lets the view lay out before
// visualRect is read, or the point could miss the node.
QPoint pointOf(SSTree* tree, TreeNode* node)
{
    node->EnsureVisible();
    QCoreApplication::processEvents();
    return tree->visualRect(tree->Nodes()->indexOf(node)).center();
}

// The key must name an existing node; the click lands at the centre of its visible row.
void clickNode(SSTree* tree, const QString& key, Qt::MouseButton button = Qt::LeftButton)
{
    TreeNode* node = tree->Nodes()->Item(key);
    QTest::mouseClick(tree->viewport(), button, {}, pointOf(tree, node));
}

} // namespace

class TestVkdChooser : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // Owns the disc copy for the whole case; null means the sample disc is not there and the case
    // is skipped.
    std::unique_ptr<test::DiscCopy> m_disc;
    QStringList m_opened;              // CurrentFile at each table window opened
    QList<QPointer<QWidget>> m_tables; // the stand-ins for them

    // Events are processed after ShowDataSetVKD so the show's queued work finishes before the
    // chooser is used; the result can be null.
    frmDataSetVKD* open()
    {
        ShowDataSetVKD();
        QCoreApplication::processEvents();
        return DataSetVKD();
    }

    // The text of the status bar panel named pnlStatus.
    static QString statusText() { return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text(); }

private slots:
    void initTestCase()
    {
        m_disc = test::startOnDiscCopy(QStringLiteral("VKD2002"), QStringLiteral("VKD2002"));
        if (!m_disc)
            QSKIP("the sample disc has not been made beside the program");
        // Start-up must load the main form and set VKDFlag for the second edition.
        QVERIFY(LoadMainForm());
        QVERIFY(VKDFlag);
        MainForm().resize(1000, 800);
        MainForm().show();
    }

    // The main form is deleted only if it was loaded; the dictionaries are closed and the global
    // VKDFlag set by start-up is cleared.
    void cleanupTestCase()
    {
        if (MainFormLoaded())
            delete &MainForm();
        CloseDictionaries();
        VKDFlag = false;
    }

    // The responder is emptied and the chooser's state reset to its default, so answers, ProgCode
    // or GridTitle from one test reach no other.
    void init()
    {
        responder.clear();
        frmDataSetVKDState = DataSetVKDState();
        m_opened.clear();
        // A stand-in table window: a window tagged "GRID" that opens CurrentFile as the table
        // window's load does.
        childWindows().openTableWindow = [this](const QString& caption) {
            m_opened << CurrentFile;
            auto* table = new QWidget;
            table->setWindowTitle(caption);
            RegisterLoadedWindow(table, QStringLiteral("GRID"));
            m_tables << table;
        };
    }

    // After the windows are deleted, a default ChildWindowFactories undoes init's replacement. No
    // queued answer may be left unused, and no failure recorded.
    void cleanup()
    {
        if (Footnote().form())
            delete Footnote().form();
        if (DataSetVKD())
            delete WindowFrame(DataSetVKD());
        for (const QPointer<QWidget>& table : m_tables)
            delete table.data();
        m_tables.clear();
        childWindows() = ChildWindowFactories();
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    // After load the first tab is current, the count label is left-aligned, and buttons 0, 3 and 4
    // are shown while 1 and 2 are hidden.
    void loadShowsTheFirstTab()
    {
        frmDataSetVKD* chooser = open();
        QVERIFY(chooser);
        QCOMPARE(WindowTag(chooser), QStringLiteral("Search"));
        QVERIFY(WindowFrame(chooser)->isMaximized());
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Search by Geographic, Hazardous Materials, or Export Tables"));
        QCOMPARE(tabCaptions(chooser->sstabAvail),
                 QStringList({"<Geographic Tables>", "Hazardous Material Tables", "Export Tables"}));
        QCOMPARE(chooser->sstabAvail->toolTip(), QStringLiteral("Geographic files"));
        // The spaces around the text are part of the expected value.
        QCOMPARE(chooser->lblDataSetCnt->text(), QStringLiteral("          4 files available          "));
        QVERIFY(chooser->lblDataSetCnt->alignment() & Qt::AlignLeft);
        QCOMPARE(chooser->ssFileNames->Nodes()->FirstNode()->Text(), QStringLiteral("Pellivane Geographic Tables"));
        QCOMPARE(frmDataSetVKDState.ProgCode, QStringLiteral("'AA'"));
        // The working node is the second programme; the catalogue has no file of that name,
        // so the pane starts blank rather than saying a page is missing.
        QVERIFY(chooser->ssSearchTree->isHidden());
        QCOMPARE(chooser->ssSearchTree->SelectedItem()->Key(), QStringLiteral("BB"));
        QCOMPARE(chooser->wbFileDesc->LocationPath(), AuxilFile(QStringLiteral("Blank.htm")));
        QCOMPARE(chooser->ssFileNames->font().family(), MainForm().GridFont);
        // Listed in button index order 0 to 4.
        const QList<bool> shown{!chooser->cmdDataSet[0]->isHidden(), !chooser->cmdDataSet[1]->isHidden(),
                                !chooser->cmdDataSet[2]->isHidden(), !chooser->cmdDataSet[3]->isHidden(),
                                !chooser->cmdDataSet[4]->isHidden()};
        QCOMPARE(shown, QList<bool>({true, false, false, true, true}));
        QVERIFY(chooser->cmdDataSet[0]->isEnabled());
        // Activation: the file tree takes half the height and the buttons stand in the middle.
        chooser->Form_Activate();
        // With a chooser 1000 pixels wide and a button panel 200 wide, the panel's x must be 400.
        QCOMPARE(chooser->sssDataSet->sizes().at(2), chooser->height() / 2);
        QCOMPARE(chooser->sspnlBtnTable->x(), chooser->width() / 2 - chooser->sspnlBtnTable->width() / 2);
    }

    void tabsSwitchTheList_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("programme");
        QTest::addColumn<QString>("file");
        QTest::newRow("hazardous materials")
            << 1 << QStringList{"Geographic Tables", "<Hazardous Material Tables>", "Export Tables"}
            << int(Qt::AlignHCenter) << "Hazardous material files" << "BB" << "BB0200H1";
        QTest::newRow("exports") << 2 << QStringList{"Geographic Tables", "Hazardous Material Tables", "<Export Tables>"}
                                 << int(Qt::AlignRight) << "Export files" << "CC" << "CC0200X1";
    }
    // A mouse click on the tab's rectangle moves the brackets, aligns the count label left, centre
    // or right, sets the tooltip and the programme, and swaps the file list.
    void tabsSwitchTheList()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, captions);
        QFETCH(int, alignment);
        QFETCH(QString, tip);
        QFETCH(QString, programme);
        QFETCH(QString, file);
        frmDataSetVKD* chooser = open();
        QTest::mouseClick(chooser->sstabAvail, Qt::LeftButton, {}, chooser->sstabAvail->tabRect(tab).center());
        QCOMPARE(chooser->sstabAvail->currentIndex(), tab);
        QCOMPARE(tabCaptions(chooser->sstabAvail), captions);
        // Tested with a bit mask because the label's alignment can carry vertical flags too.
        QVERIFY(chooser->lblDataSetCnt->alignment() & Qt::Alignment(alignment));
        QCOMPARE(chooser->sstabAvail->toolTip(), tip);
        QCOMPARE(frmDataSetVKDState.ProgCode, "'" + programme + "'");
        QVERIFY(chooser->ssFileNames->Nodes()->find(file));
        QVERIFY(!chooser->ssFileNames->Nodes()->find(QStringLiteral("AA0200A1")));
        // Back to the first tab: the brackets move with it.
        chooser->sstabAvail->setCurrentIndex(0);
        QCOMPARE(tabCaptions(chooser->sstabAvail),
                 QStringList({"<Geographic Tables>", "Hazardous Material Tables", "Export Tables"}));
        QVERIFY(chooser->ssFileNames->Nodes()->find(QStringLiteral("AA0200A1")));
    }

    void fileTreeClicks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("viewData");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("page");
        // The third column says whether buttons 1 and 2 are enabled: true for both file rows,
        // false for the category row.
        QTest::newRow("available file") << "AA0200A1" << true << true << "databases/AA0200A1.htm";
        QTest::newRow("unavailable file") << "AA0200D1" << false << true << "databases/AA0200D1.htm";
        QTest::newRow("category") << "Geographic Tables1" << false << false << "";
    }
    // The description page is HtmlPath plus databases/ and the key with .htm; a category node
    // shows the blank page and disables buttons 1 and 2.
    void fileTreeClicks()
    {
        QFETCH(QString, key);
        QFETCH(bool, viewData);
        QFETCH(bool, hidden);
        QFETCH(QString, page);
        frmDataSetVKD* chooser = open();
        clickNode(chooser->ssFileNames, key);
        QCOMPARE(chooser->ssFileNames->SelectedItem()->Key(), key);
        QCOMPARE(chooser->cmdDataSet[0]->isEnabled(), viewData);
        QCOMPARE(chooser->cmdDataSet[1]->isEnabled(), hidden);
        QCOMPARE(chooser->cmdDataSet[2]->isEnabled(), hidden);
        QCOMPARE(chooser->wbFileDesc->LocationPath(),
                 page.isEmpty() ? AuxilFile(QStringLiteral("Blank.htm")) : HtmlPath + page);
        // Double click and Enter open only what View Data may open.
        QTest::mouseDClick(chooser->ssFileNames->viewport(), Qt::LeftButton, {},
                           pointOf(chooser->ssFileNames, chooser->ssFileNames->Nodes()->Item(key)));
        // A double click opens a table only when View Data is enabled for the node.
        QCOMPARE(m_opened.size(), viewData ? 1 : 0);
        // The node is clicked again so Return goes to the tree with that node chosen; an available
        // file then reaches two opens.
        clickNode(chooser->ssFileNames, key);
        QTest::keyClick(chooser->ssFileNames, Qt::Key_Return);
        QCOMPARE(m_opened.size(), viewData ? 2 : 0);
    }

    // View Data opens DataPath plus the folder Geographic and the short name with .mdb; the table
    // window and GridTitle take the key followed by the file's title, and the button disables
    // itself.
    void viewDataOpensTheFile()
    {
        frmDataSetVKD* chooser = open();
        clickNode(chooser->ssFileNames, QStringLiteral("AA0200A2"));
        QTest::mouseClick(chooser->cmdDataSet[0], Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{DataPath + "Geographic/AA0200A2.mdb"});
        const QString title = QStringLiteral("AA0200A2 Shipment characteristics by state and mode: percent of total");
        QCOMPARE(frmDataSetVKDState.GridTitle, title);
        QCOMPARE(m_tables.value(0)->windowTitle(), title);
        QVERIFY(!chooser->cmdDataSet[0]->isEnabled());
        // The table's file is the short name less its last character, and so is its table.
        jet::ConnectionPtr connection;
        QVERIFY(OpenDataFile(CurrentFile, connection, QStringLiteral("QR")));
        QCOMPARE(CurrentTable, QStringLiteral("AA0200A"));
        // The connection opened for the check is closed before the test ends.
        connection->Close();
    }

    // View Data starts enabled with no file chosen, so a click shows one message under the
    // edition's title, answered with OK.
    void viewDataWithoutAFile()
    {
        frmDataSetVKD* chooser = open();
        QApplication::setActiveWindow(chooser->window());
        responder.answerButton(vbOK);
        QTest::mouseClick(chooser->cmdDataSet[0], Qt::LeftButton);
        QCOMPARE(responder.shown().size(), 1);
        QCOMPARE(responder.shown().at(0).title, EditionTitle);
        QCOMPARE(responder.shown().at(0).prompt,
                 QStringLiteral("To open a file, select the filename and click View Data, or double click on the "
                                "filename.\nAll Available files have green checkmarks next to them."));
        // A series node is no file: nothing happens.
        chooser->ssFileNames->setSelectedItem(chooser->ssFileNames->Nodes()->Item(QStringLiteral("Area Series1A")));
        // The handler is called directly; a series node opens nothing and adds no second message.
        chooser->cmdDataSet_Click(0);
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(responder.shown().size(), 1);
    }

    void pageButtons_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("file list of the hazardous materials") << 1 << 3 << "hazmat1 Pellivane" << "VKD2002_Hazmat_Tables.htm";
        QTest::newRow("file list of the exports") << 2 << 3 << "exports Pellivane" << "VKD2002_Export_Tables.htm";
        QTest::newRow("help") << 0 << 4 << "VKD2002_program_help Pellivane" << "VKD2002_Program_Help.htm";
    }
    // The tab is set first because button 3 shows the file list page of the current tab; button 4
    // shows help. The footnote window displays the page on its REPORT canvas from ProgramPath.
    void pageButtons()
    {
        QFETCH(int, tab);
        QFETCH(int, button);
        QFETCH(QString, title);
        QFETCH(QString, file);
        frmDataSetVKD* chooser = open();
        chooser->sstabAvail->setCurrentIndex(tab);
        QTest::mouseClick(chooser->cmdDataSet[button], Qt::LeftButton);
        QCOMPARE(Footnote().DispCanvas(), QStringLiteral("REPORT"));
        QCOMPARE(Footnote().DispTitle(), title);
        QCOMPARE(Footnote().DispFile(), ProgramPath + file);
        QVERIFY(Footnote().form() && Footnote().form()->isVisible());
    }

    // An unknown toolbar key shows the message "nothing"; the first toolbar action asks for a file
    // to save, answered with Cancel. shown() keeps every dialog in order, so the save dialog is
    // entry 1.
    void descriptionToolbar()
    {
        frmDataSetVKD* chooser = open();
        responder.answerButton(vbOK);
        chooser->tbFileDesc_ButtonClick(QStringLiteral("other"));
        QCOMPARE(responder.shown().value(0).prompt, QStringLiteral("nothing"));
        responder.answerCancel(DialogKind::SaveFile);
        chooser->tbFileDesc->actions().at(0)->trigger();
        QCOMPARE(responder.shown().value(1).kind, DialogKind::SaveFile);
    }

    // A right click writes the node's key to the status bar. Move events with no button held set
    // the tree's tooltip from the node under the pointer, for a file or for a series.
    void pointerOverTheFileTree()
    {
        frmDataSetVKD* chooser = open();
        SSTree* tree = chooser->ssFileNames;
        clickNode(tree, QStringLiteral("AA0200D1"), Qt::RightButton);
        QCOMPARE(statusText(), QStringLiteral("AA0200D1"));
        auto moveTo = [tree](const QPoint& at) {
            QMouseEvent move(QEvent::MouseMove, at, tree->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(tree->viewport(), &move);
        };
        moveTo(pointOf(tree, tree->Nodes()->Item(QStringLiteral("AA0200D1"))));
        QCOMPARE(tree->toolTip(), QStringLiteral("The file AA0200D1 is currently unavailable"));
        moveTo(pointOf(tree, tree->Nodes()->Item(QStringLiteral("Area Series1A"))));
        QCOMPARE(tree->toolTip(), QStringLiteral("List of files available or will be available for Area Series"));
        // Away from the nodes the tip stays.
        moveTo(QPoint(tree->viewport()->width() - 2, tree->viewport()->height() - 2));
        QCOMPARE(tree->toolTip(), QStringLiteral("List of files available or will be available for Area Series"));
    }

    // Closing restores the hidden picture of the main form and keeps the ProgCode of the tab
    // current at closing; opening again starts on the first tab with ProgCode 'AA'.
    void closingAndOpeningAgain()
    {
        frmDataSetVKD* chooser = open();
        MainForm().picMain()->hide();
        chooser->sstabAvail->setCurrentIndex(2);
        WindowFrame(chooser)->close();
        QCoreApplication::processEvents();
        // processEvents does not run deferred deletions, so they are flushed here; without this
        // DataSetVKD() would still return the closed chooser.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!DataSetVKD());
        QVERIFY(!MainForm().picMain()->isHidden());
        QCOMPARE(frmDataSetVKDState.ProgCode, QStringLiteral("'CC'"));

        chooser = open();
        QCOMPARE(chooser->sstabAvail->currentIndex(), 0);
        QCOMPARE(chooser->sstabAvail->tabText(0), QStringLiteral("<Geographic Tables>"));
        // The programmes of the tab current at closing are the hidden tree's roots.
        QCOMPARE(chooser->ssSearchTree->Nodes()->Count(), 1);
        QCOMPARE(chooser->ssSearchTree->SelectedItem()->Key(), QStringLiteral("CC"));
        QVERIFY(chooser->ssFileNames->Nodes()->find(QStringLiteral("AA0200A1")));
        QCOMPARE(frmDataSetVKDState.ProgCode, QStringLiteral("'AA'"));
    }
};

NELBO_TEST_MAIN(TestVkdChooser)
#include "tst_vkdchooser.moc"
