// The quick-reports window on a started copy of the sample disc: opening from the main
// window, the summary report, each topic's tree and tables, node clicks that fill reports,
// Get Report, Detach Report, group nodes, the messages, the business owners' file missing,
// the File menu on the window's report, and closing.

#include "quickfixture.h"

#include "../trees/treewalk.h"

#include "platform/report/crviewer.h"
#include "platform/tree/sstree.h"
#include "quickreports/frmcrview100.h"
#include "quickreports/frmquick.h"
#include "quickreports/quickdesigns.h"
#include "quickreports/quickreportsinstall.h"
#include "refdata/datalocation.h"
#include "refdata/workfolder.h"
#include "refdata/georecs.h"
#include "shell/availability.h"
#include "shell/mainmenus.h"
#include "shell/windowlist.h"
#include "shell/runningjob.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

using namespace nelbo;

namespace {

// Finds the main window's menu action with the given object name.
QAction* menu(const QString& name)
{
    return MainForm().menuEntry(name);
}

// The Tools entry that opens the quick-reports window. Tests read its enabled state: off while the
// window is open and active, on again once another child is active or the window has closed.
QAction* quickTool()
{
    return menu(IndexedName(QStringLiteral("mnuTMenu"), 0));
}

// Detached reports are top-level frmCRView100 windows. Only the visible ones are counted, so a
// window that has been closed but not yet deleted is left out.
QList<frmCRView100*> detachedWindows()
{
    QList<frmCRView100*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmCRView100*>(widget); window && window->isVisible())
            windows << window;
    return windows;
}

} // namespace

// init opens a fresh window from the Tools entry before each test. cleanup closes every detached
// and MDI window, then checks that no queued dialog answer was left unused and none failed.
class TestQuickWindow : public QObject {
    Q_OBJECT

    DialogResponder& responder = DialogResponder::instance();
    // The started sample disc that every test reads; initTestCase skips the whole case when the
    // disc cannot start.
    test::StartedDisc disc;
    // The data path as it was at start-up, restored before each test because ownersFileMissing
    // points DataPath at a temporary folder.
    QString dataPath;

    // Dereferences the current window without a check, so it is used only while init's window is
    // open.
    static frmQuick& window() { return *QuickReportsWindow(); }
    static SSTreeModel& tree() { return *window().TreeList->Nodes(); }
    // True when Get Report (cmdOK) and Detach Report (cmdMoreInfo) are enabled exactly as given.
    // For example, buttons(false, false) holds on a group node.
    static bool buttons(bool getReport, bool detach)
    {
        return window().cmdOK->isEnabled() == getReport && window().cmdMoreInfo->isEnabled() == detach;
    }

    // Expands the path's parents and clicks its node, as the user does.
    static TreeNode* click(const QString& path)
    {
        // A path is node texts joined by " > ". Every proper prefix is expanded before the node
        // itself is looked up.
        const QStringList parts = path.split(QStringLiteral(" > "));
        for (int i = 1; i < parts.size(); ++i)
            if (TreeNode* parent = test::nodeAt(tree(), QStringList(parts.mid(0, i)).join(QStringLiteral(" > "))))
                parent->setExpanded(true);
        TreeNode* node = test::nodeAt(tree(), path);
        if (node) {
            // Selecting the node and then emitting NodeClick runs the window's click handler
            // without mouse events. When no node has the path, nothing is clicked and the result
            // is null.
            window().TreeList->setSelectedItem(node);
            emit window().TreeList->NodeClick(node);
        }
        return node;
    }

    static void chooseTopic(int index)
    {
        // setCurrentIndex alone does not emit activated, which is the signal the window acts on,
        // so the test emits it by hand.
        window().cboTopics->setCurrentIndex(index);
        emit window().cboTopics->activated(index);
    }

    static void chooseTable(int index)
    {
        window().cboTable->setCurrentIndex(index);
        emit window().cboTable->activated(index);
    }

    static QStringList viewerTexts()
    {
        // The viewer's page texts in order; tests read the titles at their start.
        return test::pageTexts(*window().Report->pages());
    }

private slots:
    void initTestCase()
    {
        if (!disc.start())
            QSKIP("The sample disc has not been built");
        // The quick-report windows are installed before the main window is shown and before any
        // test triggers the Tools entry.
        InstallQuickReportWindows();
        MainForm().show();
        dataPath = DataPath;
    }

    void init()
    {
        responder.clear();
        DataPath = dataPath;
        // Each test starts on a freshly loaded window showing the summary report.
        quickTool()->trigger();
        QVERIFY(QuickReportsWindow());
    }

    void cleanup()
    {
        // Detached windows are closed first, then every MDI frame. settle lets the closes and
        // deferred deletions finish before the dialog checks run.
        for (frmCRView100* detached : detachedWindows())
            detached->close();
        for (QMdiSubWindow* frame : MainForm().mdiArea()->subWindowList())
            frame->close();
        test::settle();
        // No queued answer may be left over, so each test must cause every dialog it prepared an
        // answer for.
        QCOMPARE(responder.pending(), 0);
        QVERIFY(responder.failures().isEmpty());
    }

    void cleanupTestCase() { disc.stop(); }

    // Tools > Quick Reports: the window on the summary report, topic 0 and its tree.
    void opened()
    {
        frmQuick& form = window();
        QCOMPARE(form.windowTitle(), QStringLiteral("Quick Reports"));
        // The window carries an empty tag, while a detached report window is tagged "QR".
        QCOMPARE(WindowTag(&form), QString());
        QVERIFY(WindowFrame(&form)->isMaximized());
        // The Tools entry is off while this window is open and active.
        QVERIFY(!quickTool()->isEnabled());
        // These File entries are visible only while the window exists; closing checks that they
        // hide again.
        for (const char* name : {"mnuFileSaveAs", "mnuFilePrint", "mnuFilePageSetup", "mnuFileBar4"})
            QVERIFY2(menu(QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(dynamic_cast<ICRQuickRpt*>(form.Report.get()));
        QCOMPARE(form.ReportTitle(), SummaryReportTitle);
        QCOMPARE(form.Report->ReportTitle(), SummaryReportTitle);
        QCOMPARE(form.CRViewer100->ReportSource(), form.Report);
        QCOMPARE(form.CRViewer100->zoom(), 75);
        QVERIFY(form.CRViewer100->pageCount() > 0);
        QCOMPARE(viewerTexts().first(), SummaryReportTitle);
        QCOMPARE(form.cboTopics->count(), 8);
        QCOMPARE(form.cboTopics->currentIndex(), 0);
        QCOMPARE(form.cboTable->count(), 4);
        QCOMPARE(form.CRRptName(), SummaryReportName);
        // Opening fills nothing, so no rows are counted until a node is clicked.
        QCOMPARE(form.fillState().RowCount, 0);
        QVERIFY(tree().FirstNode()->Expanded());
        QVERIFY(!form.cmdCancel->isVisible());
    }

    // Each topic's tree below its root, its tables, and Detach Report after the choice.
    void topics_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("firstChild");
        QTest::addColumn<int>("tables");
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("detach");
        QTest::newRow("0 census geography") << 0 << "Geography (Tollaby)" << "United States" << 4 << "GeoRpt" << true;
        QTest::newRow("1 owners geography") << 1 << "Geography (Grennick)" << "United States" << 3 << "GeoGRNRpt" << false;
        QTest::newRow("2 census industry") << 2 << "NAICS Industry (Tollaby)" << "21 Mining" << 1 << "IndSmallRpt" << true;
        QTest::newRow("3 owners industry") << 3 << "NAICS Industry (Grennick)" << "00 All sectors" << 1 << "INDGRNRpt" << false;
        QTest::newRow("4 products by industry") << 4 << QuickTopics().at(4).text << "22 Utilities" << 2 << "ProdIndRpt" << true;
        QTest::newRow("5 manufacturing and mining")
            << 5 << QuickTopics().at(5).text << "201001 Fresh fruits and vegetables" << 2 << "ManMinRpt" << true;
        QTest::newRow("6 trade and food services")
            << 6 << QuickTopics().at(6).text << "20100 Groceries and other foods for human consumption off the premises" << 2
            << "IndProdRpt" << false;
        QTest::newRow("7 other sectors") << 7 << QuickTopics().at(7).text << "22100 Sales of electricity" << 2 << "IndProdRpt" << true;
    }
    void topics()
    {
        QFETCH(int, topic);
        QFETCH(QString, root);
        QFETCH(QString, firstChild);
        QFETCH(int, tables);
        QFETCH(QString, report);
        QFETCH(bool, detach);
        frmQuick& form = window();
        // A group node is clicked first so both buttons start off. Choosing the topic must then
        // enable Get Report, and enable Detach Report only where the topic allows it.
        click(QStringLiteral("Geography (Tollaby) > United States > States"));
        QVERIFY(buttons(false, false));
        chooseTopic(topic);
        QCOMPARE(form.TopicIndex(), topic);
        QCOMPARE(form.cboTable->count(), tables);
        QCOMPARE(form.cboTable->currentIndex(), 0);
        QCOMPARE(form.CRRptName(), report);
        QVERIFY(buttons(true, detach));
        // The owners' topics 1 and 3 read from GRN/, and every other topic reads from Sector00/.
        QCOMPARE(form.DirName(), topic == 1 || topic == 3 ? QStringLiteral("GRN/") : QStringLiteral("Sector00/"));
        TreeNode* top = tree().FirstNode();
        QCOMPARE(top->Text(), root);
        QVERIFY(top->Expanded());
        // childLines gives one line per child with fields split by '|'; the first field is the
        // node's text.
        QCOMPARE(test::childLines(tree(), top).value(0).section(QLatin1Char('|'), 0, 0), firstChild);
        QVERIFY(dynamic_cast<ICRQuickRpt*>(form.Report.get())); // choosing fills nothing: the viewer keeps its report
    }

    // A click on an area fills its report; Get Report shows it at 75 per cent.
    void getReport()
    {
        frmQuick& form = window();
        chooseTable(1);
        QVERIFY(click(QStringLiteral("Geography (Tollaby) > United States > States > Iowa")));
        // NodeResult holds the id of the area that was clicked.
        QCOMPARE(form.NodeResult, QStringLiteral("04000US19"));
        // The row count the window records must equal the rows the GeoRpt work table holds.
        QCOMPARE(form.fillState().RowCount, test::reportRowCount(QStringLiteral("GeoRpt")));
        QVERIFY(form.fillState().RowCount > 19); // table 2 goes to the sub-sectors
        QVERIFY(buttons(true, true));
        QVERIFY(dynamic_cast<ICRQuickRpt*>(form.Report.get())); // until Get Report
        form.cmdOK->click();
        QVERIFY(dynamic_cast<ICRGeo*>(form.Report.get()));
        QCOMPARE(form.CRViewer100->ReportSource(), form.Report);
        QCOMPARE(form.CRViewer100->zoom(), 75);
        QVERIFY(form.CRViewer100->pageCount() > 0);
        QVERIFY(!form.CRViewer100->DisplayGroupTree());
        QVERIFY(!form.CRViewer100->EnableGroupTree());
        // The first page text is the chosen table's title; the second is the area's title from
        // GeoRecs.
        QCOMPARE(viewerTexts().mid(0, 2), (QStringList{QuickTopics().at(0).tables.at(1), GeoRecs.Item(QStringLiteral("04000US19"))->ID_Title1}));
        // Both report tables point at the work file, never at a file on the disc.
        QCOMPARE(form.Report->Database().Tables(1).Location, QuickRptWorkFile()); // the work database, never the disc's
        QCOMPARE(form.Report->Database().Tables(2).Location, QuickRptWorkFile());
    }

    // A drag across the states, after a click on another, reports the state it ends on, the
    // one the tree shows chosen.
    void aDragReportsTheAreaItEndsOn()
    {
        frmQuick& form = window();
        chooseTable(1);
        const QString states = QStringLiteral("Geography (Tollaby) > United States > States");
        QVERIFY(click(states));
        // The states are expanded and settled so their rows are laid out before any positions are
        // taken.
        test::nodeAt(tree(), states)->setExpanded(true);
        test::settle();
        SSTree* list = form.TreeList;
        // Scrolls each row into view before taking its centre, so the mouse events land on that
        // row inside the viewport.
        const auto centre = [&](const QString& state) {
            TreeNode* node = test::nodeAt(tree(), states + QStringLiteral(" > ") + state);
            list->scrollTo(tree().indexOf(node));
            return list->visualRect(tree().indexOf(node)).center();
        };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(QStringLiteral("Alaska")));
        QCOMPARE(form.NodeResult, QStringLiteral("04000US02"));
        // The press starts on Arizona and the release ends on Colorado. Get Report must use the
        // final selection, not Arizona, where the press began, or Alaska, the earlier click.
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre(QStringLiteral("Arizona")));
        QTest::mouseMove(list->viewport(), centre(QStringLiteral("Colorado")));
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre(QStringLiteral("Colorado")));
        QCOMPARE(list->SelectedItem()->Text(), QStringLiteral("Colorado"));
        form.cmdOK->click();
        QCOMPARE(form.NodeResult, QStringLiteral("04000US08"));
        QCOMPARE(viewerTexts().value(1), GeoRecs.Item(QStringLiteral("04000US08"))->ID_Title1);
    }

    // The business owners' geography report shows its group tree.
    void ownersGetReport()
    {
        frmQuick& form = window();
        chooseTopic(1);
        QVERIFY(click(QStringLiteral("Geography (Grennick) > United States")));
        // The owners' nation report fills seven rows, and its group tree shows the same number of
        // top-level items.
        QCOMPARE(form.fillState().RowCount, 7);
        form.cmdOK->click();
        QVERIFY(dynamic_cast<ICRGeoGRN*>(form.Report.get()));
        QVERIFY(form.CRViewer100->DisplayGroupTree());
        QCOMPARE(form.CRViewer100->groupTree()->topLevelItemCount(), 7);
    }

    // Group nodes turn both buttons off; an area turns them on again.
    void groupNodes()
    {
        click(QStringLiteral("Geography (Tollaby) > United States > States"));
        QVERIFY(buttons(false, false));
        click(QStringLiteral("Geography (Tollaby) > United States > States > Iowa"));
        QVERIFY(buttons(true, true));
        click(QStringLiteral("Geography (Tollaby)"));
        QVERIFY(buttons(false, false));
        const int rows = window().fillState().RowCount;
        // Calling the handler directly gets past the disabled button. On a group node it fills
        // nothing, so the row count stays the same.
        window().cmdOK_Click(); // Get Report on a group node: nothing
        QCOMPARE(window().fillState().RowCount, rows);
        QVERIFY(dynamic_cast<ICRGeo*>(NewQuickDesigner(QStringLiteral("GeoRpt")).get()));
    }

    // Topic 4: the second table fills the state report; back on the first table a click fills the nation's.
    void secondTable()
    {
        frmQuick& form = window();
        chooseTopic(4);
        chooseTable(1);
        // Choosing table 1 alone leaves the report name as it was; only the click on an industry
        // switches it to ProdInd2Rpt.
        QCOMPARE(form.CRRptName(), QStringLiteral("ProdIndRpt"));
        QVERIFY(click(QuickTopics().at(4).text + QStringLiteral(" > 48-49 Transportation and warehousing > 481 Air transportation")));
        QCOMPARE(form.CRRptName(), QStringLiteral("ProdInd2Rpt"));
        QCOMPARE(form.ReportTitle(), QStringLiteral("481, Air transportation"));
        // The filled row's footnote flag is true for code 481, which agrees with ShowFootnoteFlag.
        QCOMPARE(test::reportColumn(QStringLiteral("ProdInd2Rpt"), QStringLiteral("SHOWFOOTNOTEFLAG")).value(0), QStringLiteral("true"));
        // The data file path is relative to the data path and has no extension.
        QCOMPARE(form.fillState().DataFilePath, QStringLiteral("Sector00/TL0200SL1"));
        // Going back to table 0 restores the first report's name even before any node is clicked.
        chooseTable(0);
        QCOMPARE(form.CRRptName(), QStringLiteral("ProdIndRpt"));
        click(QuickTopics().at(4).text + QStringLiteral(" > 48-49 Transportation and warehousing > 481 Air transportation"));
        QCOMPARE(form.CRRptName(), QStringLiteral("ProdIndRpt"));
        form.cmdOK->click();
        QVERIFY(dynamic_cast<ICRProdInd*>(form.Report.get()));
        QCOMPARE(form.Report->ReportTitle(), QStringLiteral("481, Air transportation"));
    }

    void selectAnItem()
    {
        // With no node selected, preFetchRpt must show SelectItemMessage. The answer is queued
        // before the call because the box is modal.
        window().TreeList->setSelectedItem(nullptr);
        responder.answerButton(vbOK);
        window().preFetchRpt();
        QCOMPARE(responder.shown().last().prompt, SelectItemMessage);
    }

    void selectAnIndustry()
    {
        chooseTopic(2);
        responder.answerButton(vbOK);
        // In the census industry topic, a click on the root node asks the user to choose an
        // industry.
        click(QStringLiteral("NAICS Industry (Tollaby)"));
        QCOMPARE(responder.shown().last().prompt, SelectIndustryMessage);
    }

    // Get Report after a fill that wrote no rows: the area's name and the not-yet-available text.
    void nothingToReport()
    {
        // Clicks each island area in turn until one that is not a group name fills no rows. The
        // test fails if the disc has no such area.
        TreeNode* islands = test::nodeAt(tree(), QStringLiteral("Geography (Tollaby) > Island Areas"));
        islands->setExpanded(true);
        TreeNode* empty = nullptr;
        for (int i = 0; i < islands->Children() && !empty; ++i) {
            TreeNode* node = islands->Child(i);
            window().TreeList->setSelectedItem(node);
            emit window().TreeList->NodeClick(node);
            if (!IsQuickGroupName(node->Text()) && window().fillState().RowCount == 0)
                empty = node;
        }
        QVERIFY2(empty, "an island area without census rows");
        QString message;
        bool viewEnabled = true;
        // The availability box is modal, so its header text and View button state are read inside
        // the answer before it closes.
        responder.answer(DialogKind::Modal, [&](const DialogRequest& request) {
            auto* box = static_cast<frmAvail*>(request.dialog);
            message = box->lblHeader->text();
            viewEnabled = box->cmdView->isEnabled();
            return DialogReply{false, 0, {}, {}};
        });
        window().cmdOK->click();
        QCOMPARE(message, NodeNotAvailableMessage(empty->Text()));
        // With no rows to show, the box offers no View button.
        QVERIFY(!viewEnabled);
    }

    // The business owners' file missing: one box, the summary report, both buttons off; the tree still lists areas.
    void ownersFileMissing()
    {
        // The temporary data folder links only Sector00, so the owners' GRN folder is missing
        // while the census data stays readable.
        test::TempFolder data;
        QFile::link(dataPath + QStringLiteral("Sector00"), data.file(QStringLiteral("Sector00")));
        DataPath = data.path() + QLatin1Char('/');
        chooseTopic(2);
        click(QStringLiteral("NAICS Industry (Tollaby) > 21 Mining"));
        window().cmdOK->click();
        // Get Report in the census industry topic still works from Sector00 and replaces the
        // summary report.
        QVERIFY(!dynamic_cast<ICRQuickRpt*>(window().Report.get()));
        QString message;
        // The answer is queued before chooseTopic(1), because choosing the owners' topic is what
        // shows the box.
        responder.answer(DialogKind::Modal, [&](const DialogRequest& request) {
            message = static_cast<frmAvail*>(request.dialog)->lblHeader->text();
            return DialogReply{false, 0, {}, {}};
        });
        chooseTopic(1);
        QCOMPARE(message, DataNotAvailableMessage);
        // The availability form is left with PubSer "Q".
        QCOMPARE(Avail().PubSer, QStringLiteral("Q"));
        // After the box, the summary report comes back and both buttons are off, yet the report
        // name is already the owners' geography report and the tree still lists areas.
        QVERIFY(dynamic_cast<ICRQuickRpt*>(window().Report.get()));
        QCOMPARE(window().Report->ReportTitle(), SummaryReportTitle);
        QVERIFY(buttons(false, false));
        QCOMPARE(window().CRRptName(), QStringLiteral("GeoGRNRpt"));
        QCOMPARE(test::childLines(tree(), tree().FirstNode()).value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("United States"));
    }

    // Detach Report: a window of its own for the allowed topics, one per click.
    void detach_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<bool>("allowed");
        // The rows come from each topic's detachOn, so this test follows the topic table in
        // quicktopics.
        for (int topic = 0; topic < 8; ++topic)
            QTest::newRow(qPrintable(QStringLiteral("topic %1").arg(topic))) << topic << QuickTopics().at(topic).detachOn;
    }
    void detach()
    {
        QFETCH(int, topic);
        QFETCH(bool, allowed);
        click(QStringLiteral("Geography (Tollaby) > United States > States"));
        chooseTopic(topic);
        QCOMPARE(window().cmdMoreInfo->isEnabled(), allowed);
        if (allowed) {
            // Two clicks must give two windows: every click opens a new one instead of reusing the
            // last.
            window().cmdMoreInfo->click();
            window().cmdMoreInfo->click();
            QCOMPARE(detachedWindows().size(), 2);
        }
    }

    // The detached report: its own designer over the table as filled, titled by the window.
    void detachedReport()
    {
        frmQuick& form = window();
        // Detach Report works straight after loading and shows the summary report.
        form.cmdMoreInfo->click(); // right after load: the summary report
        QCOMPARE(detachedWindows().size(), 1);
        QVERIFY(dynamic_cast<ICRQuickRpt*>(detachedWindows().first()->Report().get()));
        const QList<frmCRView100*> before = detachedWindows();
        chooseTopic(1);
        click(QStringLiteral("Geography (Grennick) > United States"));
        form.cmdMoreInfo->click();
        QCOMPARE(detachedWindows().size(), 2);
        // The window order from topLevelWidgets is not fixed, so the new window is taken as
        // whichever one was not there before.
        frmCRView100* detached = detachedWindows().at(detachedWindows().at(0) == before.first() ? 1 : 0);
        QCOMPARE(WindowTag(detached), QStringLiteral("QR"));
        QCOMPARE(detached->windowTitle(), QStringLiteral("Nelbo02 Reports"));
        // A detached report has no parent and stands on its own, outside the MDI area.
        QVERIFY(detached->parentWidget() == nullptr);
        QVERIFY(dynamic_cast<ICRGeoGRN*>(detached->Report().get()));
        // It holds its own report object, but with the same title as the window's report.
        QVERIFY(detached->Report() != form.Report);
        QCOMPARE(detached->Report()->ReportTitle(), form.ReportTitle());
        QVERIFY(detached->CRViewer100->DisplayGroupTree());
        QVERIFY(detached->CRViewer100->pageCount() > 0);
        QCOMPARE(detached->CRViewer100->zoom(), 100); // no zoom is set
    }

    void viewerHelp()
    {
        responder.answerButton(vbOK);
        // The viewer's help signal shows a box titled "More Information"; the OK answer is queued
        // before the signal because the box is modal.
        emit window().CRViewer100->HelpClicked();
        QCOMPARE(responder.shown().last().title, QStringLiteral("More Information"));
    }

    // The main window's File menu acts on the window's report, also while another child is active.
    void fileMenu()
    {
        auto* other = new QWidget;
        // Another MDI child, tagged "GRID", is made active so the quick-reports window is no
        // longer the active child.
        RegisterLoadedWindow(other, QStringLiteral("GRID"));
        QMdiSubWindow* frame = MainForm().addChildWindow(other);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->show();
        MainForm().mdiArea()->setActiveSubWindow(frame);
        QVERIFY(quickTool()->isEnabled()); // deactivated

        test::TempFolder folder;
        const QString target = folder.file(QStringLiteral("summary.pdf"));
        // The save dialog is answered with the target path. Save As must still write the window's
        // report there, even though another child is active.
        responder.answerText(DialogKind::SaveFile, target);
        menu(QStringLiteral("mnuFileSaveAs"))->trigger();
        QVERIFY(QFile(target).size() > 0);

        // Print and Page Setup each open a printer setup dialog, which is cancelled. A pending
        // count of zero shows that both dialogs opened.
        responder.answerCancel(DialogKind::PrinterSetup);
        menu(QStringLiteral("mnuFilePrint"))->trigger();
        responder.answerCancel(DialogKind::PrinterSetup);
        menu(QStringLiteral("mnuFilePageSetup"))->trigger();
        QCOMPARE(responder.pending(), 0);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("escape");
        // false closes the window's frame; true presses Esc in the tree.
        QTest::newRow("frame closed") << false;
        QTest::newRow("Esc in the tree") << true;
    }

    // Esc in an open drop-down list closes the list only.
    void escapeInDropDown()
    {
        window().cboTopics->showPopup();
        QWidget* popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // Esc goes to the popup's focus widget when it has one, and otherwise to the popup itself.
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
        test::settle();
        // The list closes, but the window and its frame stay open and visible.
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(QuickReportsWindow());
        QVERIFY(window().isVisible());
        QVERIFY(WindowFrame(&window())->isVisible());
    }

    // Closing, by its frame or by Esc: the whole window goes, the Tools entry comes back, the
    // File entries hide, the next request loads a new window.
    void closing()
    {
        QFETCH(bool, escape);
        // A QPointer becomes null once its object is deleted, so the later checks prove the window
        // and its frame were destroyed, not just hidden.
        QPointer<frmQuick> form = &window();
        QPointer<QWidget> frame = WindowFrame(form);
        if (escape) {
            form->TreeList->setFocus();
            // An Esc as the window's loading ends stops the loading only: this one comes later.
            NELBO_TRY_VERIFY(!JobRunsOrJustEnded());
            QTest::keyClick(form->TreeList, Qt::Key_Escape);
        } else {
            frame->close();
        }
        test::settle();
        QVERIFY(!frame);
        QVERIFY(!QuickReportsWindow());
        QVERIFY(!form);
        QVERIFY(quickTool()->isEnabled());
        for (const char* name : {"mnuFileSaveAs", "mnuFilePrint", "mnuFilePageSetup", "mnuFileBar4"})
            QVERIFY2(!menu(QString::fromLatin1(name))->isVisible(), name);
        QuickReportPrint(); // no window: nothing
        // With the old window gone, the Tools entry loads a new one.
        quickTool()->trigger();
        QVERIFY(QuickReportsWindow());
    }
};

NELBO_TEST_MAIN(TestQuickWindow)
#include "tst_quickwindow.moc"
