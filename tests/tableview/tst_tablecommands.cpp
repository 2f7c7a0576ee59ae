// The table window's commands and preferences over the sample disc: printing all or the
// selected rows on a PDF printer, a print stopped from the status bar, Customize Title with its unlock word and Invert, Goto, the
// toolbar with its tips and Compare, the menu bar, and the grid preferences.

#include "tablefixture.h"

#include "platform/win/dialogs.h"
#include "platform/win/settings.h"
#include "refdata/datalocation.h"
#include "platform/browser/webbrowser.h"
#include "platform/help/helpviewer.h"
#include "shell/helpservices.h"
#include "shell/mainform.h"
#include "shell/programhelp.h"
#include "shell/mainsettings.h"
#include "shell/stopshow.h"
#include "shell/mainmenus.h"
#include "tableview/comparehook.h"
#include "tableview/gridcolumns.h"
#include "platform/grid/gridpreview.h"

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPdfDocument>
#include <QTimer>
#include <QToolButton>
#include <QHelpEvent>
#include <QToolBar>
#include <QToolTip>

using namespace nelbo;
using namespace nelbo::test;

// Drives frmGridView windows opened through the shared TableWindowFixture. Each slot runs between
// init, which starts the fixture, and cleanup, which fails the slot if the fixture's finish
// reports anything.
class TestTableCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void printingOnAPdfPrinter();
    void printingWithoutAPrinterOffersAPdfFile();
    void stopEndsAPrintAndTheWindowGoesOn_data();
    void stopEndsAPrintAndTheWindowGoesOn();
    void customizeTitle_data();
    void customizeTitle();
    void titleHelpShowsItsTopic();
    void invertTwiceIsTheNormalView();
    void gotoRecord();
    void compareForTheAreaSeries();
    void toolbarTips();
    void theMenuBar();
    void gridPreferences();
    void secondEditionHidesReferenceItems();

private:
    // The QPointer turns null if the window is deleted, so the print and goto slots can check that
    // a stopped job left the window open.
    QPointer<frmGridView> open(const QString& table) { return m_fixture.open(table); }
    TableWindowFixture m_fixture;
};

void TestTableCommands::initTestCase()
{
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
}

void TestTableCommands::init()
{
    m_fixture.start();
}

void TestTableCommands::cleanup()
{
    // finish hands back the complaints gathered during the slot, and only an empty list passes.
    QCOMPARE(m_fixture.finish(), QStringList());
}

void TestTableCommands::cleanupTestCase()
{
    m_fixture.unload();
}

void TestTableCommands::printingOnAPdfPrinter()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    TDBGrid& grid = *w->TDBGGridView;
    TempFolder out;
    // The printer belongs to the grid's print settings, so switching it to PDF output with a file
    // name keeps PrintGrid away from any real device.
    QPrinter& printer = grid.PrintInfo().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.file(QStringLiteral("all.pdf")));
    PrintGrid(grid);
    QVERIFY(QFileInfo(out.file(QStringLiteral("all.pdf"))).size() > 1000);
    // The first row's bookmark is taken through a clone and added to the grid's selected rows, so
    // the second PrintGrid prints the selection instead of the whole grid.
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    rows->MoveFirst();
    grid.SelBookmarks().Add(rows->bookmark());
    printer.setOutputFileName(out.file(QStringLiteral("one.pdf")));
    PrintGrid(grid);
    QVERIFY(QFileInfo(out.file(QStringLiteral("one.pdf"))).size() > 1000);
    // The last four status lines trace both prints. Each posts its wait message and then clears
    // the line with an empty string, and the wording tells the whole-grid print from the
    // selected-rows print.
    QCOMPARE(m_fixture.shell().statuses.mid(m_fixture.shell().statuses.size() - 4),
             (QStringList{"Printing grid, please wait...", "", "Printing selected rows, please wait...", ""}));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCommands::stopEndsAPrintAndTheWindowGoesOn_data()
{
    QTest::addColumn<bool>("escape");  // Esc pressed in the window, else the Stop key clicked
    QTest::addColumn<bool>("preview"); // printed from the preview, else by Print
    QTest::newRow("Stop key") << false << false;
    QTest::newRow("Esc") << true << false;
    QTest::newRow("Esc, printing from the preview") << true << true;
}

void TestTableCommands::stopEndsAPrintAndTheWindowGoesOn()
{
    QFETCH(bool, escape);
    QFETCH(bool, preview);
    frmMain& main = MainForm();
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1")); // 30 rows
    TDBGrid& grid = *w->TDBGGridView;
    // Margins that leave room for a row or two, so the rows take many pages.
    const QString program = ProgramTitle();
    // Both margins are stored under the program's PrtInfo section before printing, and the section
    // is deleted at the end so the large margins do not reach later prints.
    SaveSetting(program, QStringLiteral("PrtInfo"), QStringLiteral("MarginTop"), QStringLiteral("7400"));
    SaveSetting(program, QStringLiteral("PrtInfo"), QStringLiteral("MarginBottom"), QStringLiteral("7400"));
    TempFolder out;
    QPrinter& printer = grid.PrintInfo().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.file(QStringLiteral("stopped.pdf")));
    bool stopShown = false;
    long progressShown = 0;
    // The user presses Stop (or Esc) as soon as it shows with the first page out.
    const auto printing = [&] {
        // Ready only once the Stop key exists, is visible within the main form and progress is
        // above zero. The null check comes first, so the visibility call never runs on a missing
        // key.
        if (!StatusStopKey() || !StatusStopKey()->isVisibleTo(&main) || main.Progress() <= 0)
            return false;
        stopShown = true;
        progressShown = main.Progress();
        return true;
    };
    QTimer press;
    // Started with interval 0, the timer fires whenever the print lets events through. It stops
    // itself before clicking, so Stop is clicked just once.
    connect(&press, &QTimer::timeout, &main, [&] {
        if (!printing())
            return;
        press.stop();
        StatusStopKey()->click();
    });
    // By Print, or by the preview's Print.
    const auto print = [&] {
        if (!preview) {
            PrintGrid(grid);
            return;
        }
        // On the preview path, the modal preview is answered by triggering its own Print action,
        // and the printer setup is answered in advance with a default reply.
        DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& request) {
            qobject_cast<GridPreview*>(request.dialog)->action(QStringLiteral("Print"))->trigger();
            return DialogReply{};
        });
        DialogResponder::instance().answer(DialogKind::PrinterSetup, DialogReply{});
        MenuEntry(w, QStringLiteral("mnuFilePrintPreview"))->trigger();
    };
    // Set only for the Esc rows. It gets the same readiness check as the timer and is reset right
    // after the print, so it no longer acts.
    std::unique_ptr<EscapeDuringJob> user;
    w->TDBGGridView->setFocus();
    if (escape)
        user = std::make_unique<EscapeDuringJob>(w, printing);
    else
        press.start(0);
    print();
    // Stopping the timer and dropping the Esc helper here keeps them from acting on the second
    // print below.
    press.stop();
    user.reset();
    QVERIFY(stopShown);
    // A positive progress well short of 50 shows the stop landed after the first page but long
    // before the end.
    QVERIFY2(progressShown > 0 && progressShown < 50, qPrintable(QString::number(progressShown)));
    QVERIFY(!QFile::exists(out.file(QStringLiteral("stopped.pdf"))));
    QCOMPARE(m_fixture.shell().statuses.last(), QStringLiteral("Printing was stopped; nothing was printed."));
    // After the stop the status area is back at rest: Stop is hidden, progress is zero and no busy
    // cursor is left overriding the pointer.
    QVERIFY(!StatusStopKey()->isVisibleTo(&main));
    QCOMPARE(main.Progress(), 0L);
    QVERIFY(!QGuiApplication::overrideCursor());
    // The window takes input again, and the next print runs to its end.
    settle();
    // Deferred deletes are flushed so that, had the stop scheduled the window's deletion, the
    // QPointer would already be null here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(w, "the window closed");
    int clicks = 0;
    QToolButton probe; // a window of its own: no print filter holds its clicks back
    probe.show();
    connect(&probe, &QToolButton::clicked, this, [&clicks] { ++clicks; });
    QTest::mouseClick(&probe, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    // Same settings and path as before, but nothing presses Stop now, so this print must run to
    // its end.
    print();
    // Printed whole, the stopped print's word is no longer on the status line.
    QCOMPARE(m_fixture.shell().statuses.last(), QString());
    QPdfDocument pdf;
    pdf.load(out.file(QStringLiteral("stopped.pdf")));
    // More than five pages confirms that the large margins spread the rows out and that the whole
    // print was written.
    QVERIFY2(pdf.pageCount() > 5, qPrintable(QString::number(pdf.pageCount())));
    DeleteSetting(program, QStringLiteral("PrtInfo"));
    delete &main;
}

void TestTableCommands::printingWithoutAPrinterOffersAPdfFile()
{
    // With a default printer present, the toolbar Print would go to it, so the slot only runs
    // where none exists.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP(test::skip::defaultPrinter);
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    test::TempFolder out;
    const QString file = out.file(QStringLiteral("table.pdf"));
    // The printer setup dialog is answered by naming the output file on the printer it was shown
    // for.
    DialogResponder::instance().answer(DialogKind::PrinterSetup, [file](const DialogRequest& request) {
        request.printer->setOutputFileName(file); // the user names the file in the dialog
        return DialogReply{};
    });
    w->toolButton(QStringLiteral("Print"))->trigger();
    QCOMPARE(DialogResponder::instance().shown().last().kind, DialogKind::PrinterSetup);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-" && pdf.size() > 1000);
}

// Each row gives the typed answer, whether the box is accepted, the caption the grid must show
// afterwards and whether Invert becomes visible.
void TestTableCommands::customizeTitle_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("invert");
    // Blanks around a title are trimmed, so an all-blank answer leaves an empty caption. Cancel
    // keeps the table's caption.
    QTest::newRow("a title") << "  Retail by state  " << true << "Retail by state" << false;
    QTest::newRow("blanks") << "   " << true << "" << false;
    QTest::newRow("cancel") << "" << false << "2002 Tollaby" << false;
    // The unlock word works in lower case and also becomes the caption. With a blank before it,
    // the trimmed caption reads the same word, yet Invert stays hidden.
    QTest::newRow("the unlock word in lower case") << "kwez" << true << "kwez" << true;
    QTest::newRow("the unlock word after a blank") << " KWEZ" << true << "KWEZ" << false;
}

void TestTableCommands::customizeTitle()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, caption);
    QFETCH(bool, invert);
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    QCOMPARE(w->TDBGGridView->Caption(), QStringLiteral("2002 Tollaby"));
    QVERIFY(!MenuEntry(w, QStringLiteral("mnuFInvert"))->isVisible());
    DialogRequest asked;
    DialogResponder::instance().answer(DialogKind::Input, [&](const DialogRequest& r) {
        asked = r;
        return DialogReply{accepted, 0, answer, {}};
    });
    MenuEntry(w, QStringLiteral("mnuFTitle"))->trigger();
    QCOMPARE(asked.prompt, QStringLiteral("Enter a title for the grid."));
    QCOMPARE(asked.title, QStringLiteral("Customize Title"));
    QCOMPARE(asked.initial, QStringLiteral("2002 Tollaby"));
    QCOMPARE(w->TDBGGridView->Caption(), caption);
    QCOMPARE(MenuEntry(w, QStringLiteral("mnuFInvert"))->isVisible(), invert);
}

// The title box's Help button shows its topic from the disc's program help, with no box.
void TestTableCommands::titleHelpShowsItsTopic()
{
    // HelpPath has to point at the disc's Help folder before SetProgramHelpFiles runs, so the help
    // files are set up from there.
    HelpPath = sampleDisc() + QStringLiteral("/Help/");
    SetProgramHelpFiles();
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    DialogResponder::instance().answer(DialogKind::Input, [](const DialogRequest& r) {
        // Calling the request's help stands for pressing Help while the box is up; the box is then
        // cancelled.
        r.help();
        return DialogReply{false, 0, {}, {}};
    });
    MenuEntry(w, QStringLiteral("mnuFTitle"))->trigger();
    QCOMPARE(DialogResponder::instance().shown().size(), 1); // the input box alone
    HelpViewer* viewer = HelpCSH().viewer();
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY2(viewer->page()->LocationName().contains(QStringLiteral("Customize Title")),
             qPrintable(viewer->page()->LocationName()));
    viewer->close();
}

void TestTableCommands::invertTwiceIsTheNormalView()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    QAction* invert = MenuEntry(w, QStringLiteral("mnuFInvert"));
    invert->trigger();
    QCOMPARE(w->TDBGGridView->DataView(), int(DataViewInverted));
    invert->trigger();
    QCOMPARE(w->TDBGGridView->DataView(), int(DataViewNormal));
}

void TestTableCommands::gotoRecord()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    const jet::RecordsetPtr& rs = w->state().rsData;
    // The table must hold more than 5000 rows so that GotoRec(5000) lands on a real row.
    const long rows = sampleRowCount(QStringLiteral("TL0200A1"));
    QVERIFY(rows > 5000);
    MenuEntry(w, QStringLiteral("mnuFGLast"))->trigger();
    QCOMPARE(rs->AbsolutePosition(), rows);
    MenuEntry(w, QStringLiteral("mnuFGFirst"))->trigger();
    QCOMPARE(rs->AbsolutePosition(), 1L);
    w->GotoRec(2);
    QCOMPARE(rs->AbsolutePosition(), 2L);
    m_fixture.shell().statuses.clear();
    w->GotoRec(5000); // far: in steps
    QCOMPARE(rs->AbsolutePosition(), 5000L);
    QCOMPARE(m_fixture.shell().statuses, (QStringList{"Moving to record: 5000, please wait...", " "}));
    w->GotoRec(40); // far backwards: at once
    QCOMPARE(rs->AbsolutePosition(), 40L);
    m_fixture.shell().statuses.clear();
    // A row past the end stops at the last row, and the status names the last row's number rather
    // than the one asked for.
    w->GotoRec(rows + 1000);
    QCOMPARE(rs->AbsolutePosition(), rows);
    QCOMPARE(m_fixture.shell().statuses.first(), QStringLiteral("Moving to record: %1, please wait...").arg(rows));
    QVERIFY(!w->toolButton(QStringLiteral("Stop"))->isVisible());
    // Esc during a far move stops it there: the row stays, and so does the window.
    w->GotoRec(40);
    {
        // Esc is sent only while Stop is visible, that is during the stepped move to 5000; pressed
        // confirms it was sent.
        EscapeDuringJob user(w, [&w] { return w->toolButton(QStringLiteral("Stop"))->isVisible(); });
        w->GotoRec(5000);
        QVERIFY(user.pressed);
    }
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(w, "the Esc closed the window");
    QCOMPARE(w->state().rsData->AbsolutePosition(), 40L);
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCommands::compareForTheAreaSeries()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    QList<CompareRequest> asked;
    // Replacing the hook collects each compare request instead of opening a window.
    OpenCompareWindow = [&asked](const CompareRequest& request) { asked << request; };
    // With the series set to "a", activation shows both the Compare button and its menu entry.
    w->setPubSer(QStringLiteral("a"));
    w->Form_Activate();
    QVERIFY(w->toolButton(QStringLiteral("Compare"))->isVisible());
    QVERIFY(MenuEntry(w, QStringLiteral("mnuFCompare"))->isVisible());
    w->state().rsData->MoveFirst();
    w->toolButton(QStringLiteral("Compare"))->trigger();
    QCOMPARE(asked.size(), 1);
    // The query selects rows matching the current row's NAICS2002 and geotype, here those of the
    // first row.
    QCOMPARE(asked.first().SQLString,
             QStringLiteral("select * from [TL0200A1] where NAICS2002 = '00' and geotype = '01'"));
    // Without a current row there is nothing to compare.
    w->state().rsData->MoveLast();
    // MoveNext after MoveLast leaves the recordset past its end, so there is no current row and no
    // request is made.
    w->state().rsData->MoveNext();
    MenuEntry(w, QStringLiteral("mnuFCompare"))->trigger();
    QCOMPARE(asked.size(), 1);
    // The hook is cleared because its lambda refers to a local list that ends with this slot.
    OpenCompareWindow = nullptr;
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCommands::toolbarTips()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    auto tips = [&] {
        QStringList texts;
        for (QAction* button : w->tbGridView->actions())
            texts << button->toolTip();
        return texts;
    };
    QCOMPARE(w->toolButton(QStringLiteral("Print"))->toolTip(), QStringLiteral("Print current grid"));
    QCOMPARE(tips(), (QStringList{"Open New File", "Save current grid", "Print current grid", "Sort current grid",
                                  "Expand/Collapse filter pane", "Expand", "Toggle Footnotes Description Window",
                                  "Compare Geographic level", "Stop"}));
    // With tips off no button shows one, Stop included.
    auto tipShown = [&](const QString& key) {
        // Sends a synthetic tooltip event to the button's widget and reports whether a tip
        // appears. Any tip still showing is hidden and waited out first, so it cannot be taken for
        // a new one.
        QWidget* button = w->tbGridView->widgetForAction(w->toolButton(key));
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QToolTip::hideText();
        if (!test::waitUntil([] { return !QToolTip::isVisible(); }, "the tip to go"))
            return true; // the test failed meanwhile
        QCoreApplication::sendEvent(button, &event);
        return QToolTip::isVisible();
    };
    w->show();
    QVERIFY(tipShown(QStringLiteral("Sort")));
    // The preference only takes effect at the next Form_Activate.
    frmPreferencesState.ToolTipsFlag = 0;
    w->Form_Activate();
    QVERIFY(!tipShown(QStringLiteral("Sort")));
    QVERIFY(!tipShown(QStringLiteral("Stop")));
    frmPreferencesState.ToolTipsFlag = 2; // on only at exactly 1
    w->Form_Activate();
    QCOMPARE(w->TDBGGridView->CellTips(), int(CellTipsNone));
    // As the window is built, before any activation.
    frmGridView fresh;
    QCOMPARE(fresh.toolButton(QStringLiteral("Print"))->toolTip(), QStringLiteral("Print current gird"));
    QCOMPARE(fresh.toolButton(QStringLiteral("Compare"))->toolTip(), QStringLiteral("Compare Geographic Level"));
    QCOMPARE(fresh.toolButton(QStringLiteral("Stop"))->toolTip(), QStringLiteral("Abort saving"));
}

void TestTableCommands::theMenuBar()
{
    // Built directly, with no table opened, so only the menus as constructed are checked.
    frmGridView w;
    QStringList menus;
    for (QAction* menu : w.menuBar->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&File", "For&mat", "&Information", "T&ools", "&Window", "&Help"}));
    QCOMPARE(ChildMenuBar(&w), w.menuBar);
    QStringList format;
    for (QAction* entry : MenuEntry(&w, QStringLiteral("mnuFormat"))->menu()->actions())
        format << entry->objectName();
    QCOMPARE(format, (QStringList{"mnuFTitle", "mnuFSelectCol", "mnuFCCol", "mnuFSort", "mnuFGoto", "mnuFCompare",
                                  "mnuFInvert"}));
    // Each of these entries has to exist somewhere in the window's menus.
    for (const char* name : {"mnuFileOpen", "mnuFileClose", "mnuFileSaveAs", "mnuFileProperties", "mnuFilePageSetup",
                             "mnuFilePrintPreview", "mnuFilePrint", "mnuFileExit", "mnuIAboutTollaby", "mnuIDataAvail",
                             "mnuIContacts", "mnuIMDatabase", "mnuWindowCascade", "mnuHNelbo", "mnuHelpAbout"})
        QVERIFY2(MenuEntry(&w, QLatin1String(name)), name);
    QCOMPARE(MenuEntry(&w, QStringLiteral("mnuFileSaveAs"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    // The window's own captions of entries that the main window words otherwise.
    for (const auto& [name, caption] : {std::pair{"mnuIMMaps", "US &Maps files"},
                                        std::pair{"mnuCSoftware", "&Software Update..."},
                                        std::pair{"mnuCData", "&Data files..."}})
        QCOMPARE(MenuEntry(&w, QLatin1String(name))->text(), QLatin1String(caption));
    // The hidden What's This entry says "Nothing".
    QAction* whatsThis = MenuEntry(&w, QStringLiteral("mnuHWhat"));
    QVERIFY(whatsThis && !whatsThis->isVisible());
    QCOMPARE(whatsThis->text(), QStringLiteral("What's &This?"));
    QCOMPARE(whatsThis->shortcut(), QKeySequence(QStringLiteral("Shift+F1")));
    DialogResponder::instance().answerButton(vbOK);
    whatsThis->trigger();
    QCOMPARE(DialogResponder::instance().shown().last().prompt, QStringLiteral("Nothing"));
}

void TestTableCommands::gridPreferences()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    TDBGrid& grid = *w->TDBGGridView;
    QCOMPARE(grid.EvenRowStyle().BackColor, QColor(0, 255, 255));
    PreferencesState& p = frmPreferencesState;
    // GreenLineFlag, GridLineFlag and ShowRowFlag at 1 turn on alternating rows, row dividers and
    // the row-number column. MergeColFlag at 7, not 1, still merges every column.
    p.GreenLineFlag = 1;
    p.GridLineFlag = 1;
    p.MergeColFlag = 7;
    p.ShowRowFlag = 1;
    // Scrolling away first shows that activation with ShowRowFlag 1 brings the grid back to column
    // 0.
    grid.setLeftCol(12);
    w->Form_Activate();
    QVERIFY(grid.AlternatingRowStyle());
    QCOMPARE(grid.RowDividerStyle(), 1);
    QVERIFY(grid.Columns().Item(QStringLiteral("Row #")).Visible());
    QCOMPARE(grid.LeftCol(), 0);
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        QVERIFY(grid.Columns().Item(i).Merge());
        QCOMPARE(grid.Columns().Item(i).VerticalAlignment(), CellVerticalAlignment::Center);
    }
    p.ShowRowFlag = 2; // on only at exactly 1; the scroll position then stays
    p.MergeColFlag = 0;
    p.GreenLineFlag = 0;
    w->Form_Activate();
    QVERIFY(!grid.Columns().Item(QStringLiteral("Row #")).Visible());
    QVERIFY(!grid.Columns().Item(3).Merge());
    QVERIFY(!grid.AlternatingRowStyle());
    QCOMPARE(w->FootNotes, short(0));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
}

void TestTableCommands::secondEditionHidesReferenceItems()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0200A1"));
    // VKDFlag is a global, so it is set only around SetPrefs and cleared before the checks.
    VKDFlag = true;
    w->SetPrefs(*w->TDBGGridView, QStringLiteral("1"));
    VKDFlag = false;
    for (const char* name : {"mnuIDataAvail", "mnuIMGeoRef", "mnuIMMaps", "mnuIMNAICSCodes"})
        QVERIFY2(!MenuEntry(w, QLatin1String(name))->isVisible(), name);
    // The field entry stays visible while the four reference entries are hidden.
    QVERIFY(MenuEntry(w, QStringLiteral("mnuIMField"))->isVisible());
}

NELBO_TEST_MAIN(TestTableCommands)
#include "tst_tablecommands.moc"
