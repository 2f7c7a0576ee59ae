// The compare window's commands on the sample disc, through the dialog responder: Sort,
// Goto, Customize Title, Columns, Create Column, the preferences, printing, Save As with
// Stop, and the File, Help and toolbar entries.

#include "comparefixture.h"
#include "../platform/jet/mdbtools.h"
#include "filebytes.h"

#include "platform/win/settings.h"
#include "refdata/datalocation.h"
#include "shell/mainform.h"
#include "shell/mainmenus.h"
#include "shell/mainsettings.h"
#include "shell/statusline.h"
#include "tableview/columnchooser.h"
#include "tableview/createcolumn.h"
#include "tableview/gridcolumns.h"
#include "tableview/preferencesdialog.h"
#include "tableview/sortdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <QHelpEvent>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Answers the next modal dialog, which must be of class D.
template <class D>
void onDialog(const std::function<void(D&)>& act)
{
    // Queues an answer for the next modal dialog. end() requires that no answer is left pending,
    // so each call must be matched by a dialog. If the dialog shown is not a D, the cast fails and
    // the handler throws instead of acting on the wrong window.
    DialogResponder::instance().answer(DialogKind::Modal, [act](const DialogRequest& request) {
        auto* dialog = qobject_cast<D*>(request.dialog);
        if (!dialog)
            throw std::runtime_error("another dialog was shown");
        act(*dialog);
        return DialogReply{};
    });
}

// The entries' texts from top to bottom, as the chooser shows them.
QStringList listOf(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

// Selects the entry whose text matches exactly and presses Lock.
void lockEntry(frmSelCol& chooser, const QString& text)
{
    chooser.lstColList->setCurrentRow(listOf(chooser.lstColList).indexOf(text));
    chooser.cmdLockCol->click();
}

} // namespace

// Each test runs on a new compare window for code 42 at level 02 from TL0242A1. Dialogs are
// answered before the command that opens them, through DialogResponder, and cleanup fails on any
// recorded error, any unused answer or any unexpected dialog.
class TestCompareCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!m_disc.load())
            QSKIP("the sample disc has not been built");
    }
    void init()
    {
        m_disc.begin();
        m_shell = m_disc.shell.get();
        m_table = openSampleWindow(sampleDataFile(QStringLiteral("TL0242A1")));
        m_window = compareFrom(*m_table, QStringLiteral("42"), QStringLiteral("02"));
        QVERIFY(m_window);
        // The statuses shown while opening are cleared, so each test sees only the status lines of
        // its own command.
        m_disc.shell->statuses.clear();
    }
    void cleanup()
    {
        closeCompare(m_window);
        closeWindow(m_table);
        m_disc.end(DiscTests::Errors::None);
    }
    void cleanupTestCase() { m_disc.unload(); }

    void sortCancelledMovesToTheFirstRow();
    void sortOrdersTheRows();
    void originalSortKeepsTheOrder();
    void gotoRecord_data();
    void gotoRecord();
    void customizeTitle_data();
    void customizeTitle();
    void lockingAndUnlockingColumns();
    void aCancelledChooserChangesNothing();
    void anotherWindowsAnswerIsNotApplied();
    void createdColumnsComputeTheirRows();
    void preferencesShapeGridAndToolbar();
    void preferencesCommandKeepsTheFormat();
    void printingToPdf();
    void printPreviewShowsThePages();
    void printWithoutPrinterCancelledPrintsNothing();
    void pageSetupCancelledStoresNothing();
    void saveAsCsvAndMdb();
    void longCreatedColumnNamesSaveAsMdb();
    void saveAsCancelledIsSilent();
    void aRefusedSaveSaysOnlyWhy();
    void aFailedSaveSaysWhyOnceAtRest_data();
    void aFailedSaveSaysWhyOnceAtRest();
    void stopAbortsTheSave_data();
    void stopAbortsTheSave();
    void closingDuringASaveStopsItFirst();
    void menuAndToolbarEntries();
    void tilingLeavesSearchWindowsAsTheyAre();

private:
    // The GEO_ID of each row in the recordset's current order, read from a clone.
    QStringList order() const { return fieldTexts(m_window->recordset(), QStringLiteral("GEO_ID")); }
    // Queues a path inside the test's temporary folder as the answer to the next Save File dialog,
    // and returns it so the test can look at the file afterwards.
    QString answerSave(const QString& name)
    {
        const QString path = m_disc.folder->file(name);
        DialogResponder::instance().answerText(DialogKind::SaveFile, path);
        return path;
    }
    // The message box must show exactly this prompt; any other prompt makes the handler throw.
    void answerMessage(const QString& expected)
    {
        DialogResponder::instance().answer(DialogKind::Message, [expected](const DialogRequest& r) {
            if (r.prompt != expected)
                throw std::runtime_error(qPrintable(QStringLiteral("message: ") + r.prompt));
            return DialogReply{};
        });
    }

    DiscTests m_disc;
    ShellRecorder* m_shell = nullptr;
    QPointer<frmGridView> m_table;
    QPointer<frmCompare> m_window;
};

// Starting from row 10 shows that Cancel still moves to row 1 while the row order stays as it was.
void TestCompareCommands::sortCancelledMovesToTheFirstRow()
{
    const QStringList before = order();
    m_window->GotoRec(10);
    onDialog<frmSort>([](frmSort& d) { d.btnCancel->click(); });
    m_window->mnuFSort_Click();
    QCOMPARE(m_window->recordset()->AbsolutePosition(), 1L);
    QCOMPARE(order(), before);
}

// ESTAB is picked as the first sort field with Sort2Opt[0], and the values read back must never
// increase from top to bottom. That order is what marks Sort2Opt[0] as the descending choice.
void TestCompareCommands::sortOrdersTheRows()
{
    onDialog<frmSort>([](frmSort& d) {
        d.cboFlds[0]->setCurrentText(QStringLiteral("Establishments - (ESTAB)"));
        d.Sort2Opt[0]->click();
        d.btnOK->click();
    });
    m_window->mnuFSort_Click();
    const jet::RecordsetPtr rows = m_window->recordset()->Clone();
    QList<long> counts;
    for (rows->MoveFirst(); !rows->EOF(); rows->MoveNext())
        counts << rows->value(QStringLiteral("ESTAB")).toLongLong();
    QCOMPARE(counts.size(), 51);
    // is_sorted over the reversed list holds only when the values never increase from first to
    // last.
    QVERIFY(std::is_sorted(counts.rbegin(), counts.rend()));
    // The grid shows the new order.
    const Column& area = m_window->TDBGCompare->Columns().Item(QStringLiteral("Geographic area"));
    m_window->recordset()->MoveFirst();
    // RowBookmark(0) is the top row on screen; after the sort it must show the GEO_ID of the
    // recordset's first row.
    QCOMPARE(area.CellText(m_window->TDBGCompare->RowBookmark(0)), m_window->recordset()->text(QStringLiteral("GEO_ID")));
}

void TestCompareCommands::originalSortKeepsTheOrder()
{
    // The recordset is sorted by EMP descending first, so choosing Original must leave that order
    // in place and must not count as a cancel.
    m_window->recordset()->setSort(QStringLiteral("EMP DESC"));
    const QStringList sorted = order();
    onDialog<frmSort>([](frmSort& d) { d.btnOriginal->click(); });
    m_window->mnuFSort_Click();
    QVERIFY(!frmSortState.Cancelled);
    QCOMPARE(order(), sorted);
}

// Each row gives the typed answer, the row the window must end on after starting from row 5, and
// the first status expected; an empty status is not checked. -7 goes to row 7, 2.5 rounds half to
// even to row 2, and 0 and anything past the 51 rows go to the last row. An empty answer means
// Cancel.
void TestCompareCommands::gotoRecord_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<long>("position");
    QTest::addColumn<QString>("status");
    QTest::newRow("row 20") << "20" << 20L << "Moving to record: 20, please wait...";
    QTest::newRow("minus 7") << "-7" << 7L << "Moving to record: 7, please wait...";
    QTest::newRow("2.5 rounds to even") << "2.5" << 2L << "Moving to record: 2, please wait...";
    QTest::newRow("0 is the last") << "0" << 51L << "";
    QTest::newRow("1 is the first") << "1" << 1L << "";
    QTest::newRow("past the count") << "9999" << 51L << "Moving to record: 51, please wait...";
    QTest::newRow("past 32 bits") << "99999999999" << 51L << "Moving to record: 51, please wait...";
    QTest::newRow("text") << "seven" << 5L << "";
    QTest::newRow("cancel") << "" << 5L << "";
}

void TestCompareCommands::gotoRecord()
{
    QFETCH(QString, answer);
    QFETCH(long, position);
    QFETCH(QString, status);
    m_window->GotoRec(5);
    m_shell->statuses.clear();
    // The box must be Jump to Record offering 1. An empty answer is sent as not accepted, which is
    // how Cancel is played.
    DialogResponder::instance().answer(DialogKind::Input, [answer](const DialogRequest& r) {
        if (r.prompt != QLatin1String("Enter row number to move to:") || r.title != QLatin1String("Jump to Record") ||
            r.initial != QLatin1String("1"))
            throw std::runtime_error("another input box");
        DialogReply reply;
        reply.accepted = !answer.isEmpty();
        reply.text = answer;
        return reply;
    });
    // Position 5 marks the rows that stay on row 5 (text and Cancel). Both expect the message box,
    // and end() fails if it never showed.
    if (position == 5)
        answerMessage(QStringLiteral("Type in the record number"));
    m_window->mnuFGRec_Click();
    QCOMPARE(m_window->recordset()->AbsolutePosition(), position);
    if (!status.isEmpty())
        QCOMPARE(m_shell->statuses, (QStringList{status, QStringLiteral(" ")}));
}

// The title is trimmed before it becomes the caption: "  Wholesale by state " gives "Wholesale by
// state", and only blanks give an empty caption. Cancel keeps the old caption.
void TestCompareCommands::customizeTitle_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("caption");
    QTest::newRow("a title") << "  Wholesale by state " << true << "Wholesale by state";
    QTest::newRow("only blanks") << "   " << true << "";
    QTest::newRow("cancel") << "" << false << "<as before>";
}

void TestCompareCommands::customizeTitle()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QFETCH(QString, caption);
    const QString before = m_window->TDBGCompare->Caption();
    QString offered;
    // Records what the box offers, so the test can check that the initial text is the current
    // caption.
    DialogResponder::instance().answer(DialogKind::Input, [&](const DialogRequest& r) {
        offered = r.initial;
        DialogReply reply;
        reply.accepted = accepted;
        reply.text = answer;
        return reply;
    });
    m_window->mnuFTitle_Click();
    QCOMPARE(offered, before);
    QCOMPARE(m_window->TDBGCompare->Caption(), caption == QLatin1String("<as before>") ? before : caption);
}

// Locking Sales splits the grid into two panes: Sales shows in pane 0 and not in pane 1, and
// Establishments the other way round. Reopened, the chooser lists the locked column first with "
// (Locked)", and locking that entry again brings the grid back to one pane.
void TestCompareCommands::lockingAndUnlockingColumns()
{
    TDBGrid& grid = *m_window->TDBGCompare;
    const int sales = grid.Columns().IndexOf(QStringLiteral("Sales ($1,000)"));
    QStringList listed;
    onDialog<frmSelCol>([&listed](frmSelCol& d) {
        listed = listOf(d.lstColList);
        lockEntry(d, QStringLiteral("Sales ($1,000)"));
        d.cmdOK->click();
    });
    m_window->mnuSelectCol_Click();
    // Flag fields, the row numbers and the bound twins are not listed; the value columns are.
    QVERIFY(listed.contains(QStringLiteral("Sales ($1,000)")));
    QVERIFY(!listed.contains(QStringLiteral("Row #")));
    QVERIFY(!listed.contains(QStringLiteral("Flag: Sales ($1,000)")));
    QVERIFY(!listed.contains(QStringLiteral("Sales ($1,000)ish")));
    QCOMPARE(grid.Splits().Count(), 2);
    QVERIFY(grid.Splits().Item(0).ColumnVisible(sales));
    QVERIFY(!grid.Splits().Item(1).ColumnVisible(sales));
    QVERIFY(!grid.Splits().Item(0).ColumnVisible(grid.Columns().IndexOf(QStringLiteral("Establishments"))));
    QVERIFY(grid.Splits().Item(1).ColumnVisible(grid.Columns().IndexOf(QStringLiteral("Establishments"))));

    // Reopened, the chooser shows the column locked; unlocked, the grid has one pane again.
    onDialog<frmSelCol>([&listed](frmSelCol& d) {
        listed = listOf(d.lstColList);
        d.lstColList->setCurrentRow(0);
        d.cmdLockCol->click();
        d.cmdOK->click();
    });
    m_window->mnuSelectCol_Click();
    QCOMPARE(listed.value(0), QStringLiteral("Sales ($1,000) (Locked)"));
    QCOMPARE(grid.Splits().Count(), 1);
    QVERIFY(grid.Splits().Item(0).ColumnVisible(sales));
    // The chosen columns lead, after the row numbers.
    QCOMPARE(grid.Columns().Item(QStringLiteral("Row #")).Order(), 0);
    QCOMPARE(grid.Columns().Item(sales).Order(), 1);
}

void TestCompareCommands::aCancelledChooserChangesNothing()
{
    TDBGrid& grid = *m_window->TDBGCompare;
    onDialog<frmSelCol>([](frmSelCol& d) {
        lockEntry(d, QStringLiteral("Employees"));
        d.cmdOK->click();
    });
    m_window->mnuSelectCol_Click();
    auto layout = [&grid] {
        QList<bool> shown;
        for (int s = 0; s < grid.Splits().Count(); ++s)
            for (int i = 0; i < grid.Columns().Count(); ++i)
                shown << grid.Splits().Item(s).ColumnVisible(i);
        return shown;
    };
    // The visibility of every column in every pane, taken after the first chooser locked Employees
    // and made two panes.
    const QList<bool> before = layout();
    onDialog<frmSelCol>([](frmSelCol& d) { d.cmdCancel->click(); });
    // A cancelled chooser must leave the pane count and every column's visibility as recorded.
    m_window->mnuSelectCol_Click();
    QCOMPARE(grid.Splits().Count(), 2);
    QCOMPARE(layout(), before);
}

void TestCompareCommands::anotherWindowsAnswerIsNotApplied()
{
    // The table window's chooser was confirmed: the compare window's activation keeps its layout.
    frmSelColState.lsttmp = {QStringLiteral("State")};
    frmSelColState.lstLocked.clear();
    ColSelFlag = true;
    m_window->Form_Activate();
    QVERIFY(m_window->TDBGCompare->Columns().Item(QStringLiteral("Establishments")).Visible());
    ColSelFlag = false;
}

void TestCompareCommands::createdColumnsComputeTheirRows()
{
    // The dialog builds PAYANT divided by ESTAB times 1000, described as Payroll per
    // establishment.
    onDialog<frmCCol>([](frmCCol& d) {
        d.cboColName1->setCurrentText(QStringLiteral("PAYANT"));
        d.cboColName2->setCurrentText(QStringLiteral("ESTAB"));
        d.cboMultiplier->setCurrentText(QStringLiteral("1000"));
        d.txtColDesc->setText(QStringLiteral("Payroll per establishment"));
        d.cmdOK->click();
    });
    m_window->mnuFCCol_Click();
    const QString caption = QStringLiteral("Payroll per establishment Field");
    // The column's Tag keeps the recipe as first field, operator, second field and multiplier,
    // separated by commas; its caption is the description with " Field" appended.
    QCOMPARE(m_window->TDBGCompare->Columns().Item(caption).Tag(), QStringLiteral("PAYANT,/,ESTAB,1000"));
    const jet::RecordsetPtr rows = m_window->recordset()->Clone();
    rows->MoveFirst();
    // Find searches forward from the current row, so MoveFirst comes first to cover every row.
    rows->Find(QStringLiteral("GEO_ID = '04000US16'"));
    // The expected value repeats the division in float and then multiplies by 1000, shown with no
    // decimals and English separators. For example PAYANT 900 and ESTAB 4 give 225, and the cell
    // shows 225,000.
    const double expected = 1000.0 * double(float(rows->value(QStringLiteral("PAYANT")).toDouble()) /
                                            float(rows->value(QStringLiteral("ESTAB")).toDouble()));
    QCOMPARE(cellOf(*m_window, caption, QStringLiteral("GEO_ID"), QStringLiteral("04000US16")),
             QLocale(QLocale::English).toString(expected, 'f', 0));
}

// All five preferences are switched on, then all off, and Form_Activate applies each set. On gives
// floating cell tips, tool tips on the keys, Row #, alternating rows with cyan even rows, row
// dividers and merging on the Sales twin column; off removes each of them.
void TestCompareCommands::preferencesShapeGridAndToolbar()
{
    TDBGrid& grid = *m_window->TDBGCompare;
    PreferencesState& p = frmPreferencesState;
    p.ToolTipsFlag = 1;
    p.ShowRowFlag = 1;
    p.GreenLineFlag = 1;
    p.GridLineFlag = 1;
    p.MergeColFlag = 1;
    m_window->Form_Activate();
    QCOMPARE(grid.CellTips(), int(CellTipsFloating));
    QCOMPARE(m_window->toolButton(QStringLiteral("Stop"))->toolTip(), QStringLiteral("Stop"));
    QCOMPARE(m_window->toolButton(QStringLiteral("Open"))->toolTip(), QStringLiteral("Open New File"));
    QCOMPARE(m_window->toolButton(QStringLiteral("Map"))->toolTip(), QStringLiteral("Map"));
    QVERIFY(grid.Columns().Item(QStringLiteral("Row #")).Visible());
    QVERIFY(grid.AlternatingRowStyle());
    QCOMPARE(grid.EvenRowStyle().BackColor, QColor(0, 255, 255));
    QCOMPARE(grid.RowDividerStyle(), 1);
    QVERIFY(grid.Columns().Item(QStringLiteral("Sales ($1,000)ish")).Merge());

    p.ToolTipsFlag = 0;
    p.ShowRowFlag = 0;
    p.GreenLineFlag = 0;
    p.GridLineFlag = 0;
    p.MergeColFlag = 0;
    m_window->Form_Activate();
    QCOMPARE(grid.CellTips(), int(CellTipsNone));
    // No key shows a tip.
    for (QAction* action : m_window->tbGridView->actions()) {
        QWidget* button = m_window->tbGridView->widgetForAction(action);
        if (!button || action->isSeparator())
            continue;
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(button, &help);
        QCOMPARE(QToolTip::text(), QString());
    }
    QVERIFY(!grid.Columns().Item(QStringLiteral("Row #")).Visible());
    QVERIFY(!grid.AlternatingRowStyle());
    QCOMPARE(grid.RowDividerStyle(), 0);
    QVERIFY(!grid.Columns().Item(QStringLiteral("Sales ($1,000)")).Merge());
}

void TestCompareCommands::preferencesCommandKeepsTheFormat()
{
    bool formatOffered = true;
    onDialog<frmPreferences>([&formatOffered](frmPreferences& d) {
        // Opened from the compare window, the preferences dialog has the format box disabled.
        formatOffered = d.chkFormat->isEnabled();
        d.chkShowRow->setChecked(true);
        d.cmdOK->click();
    });
    m_window->mnuFileProperties_Click();
    QVERIFY(!formatOffered);
    QVERIFY(m_window->TDBGCompare->Columns().Item(QStringLiteral("Row #")).Visible());
    // frmPreferencesState is shared, so Show Row is switched off again and applied through
    // SetFlags before the next test.
    frmPreferencesState.ShowRowFlag = 0;
    SetFlags(frmPreferencesState);
}

void TestCompareCommands::printingToPdf()
{
    TDBGrid& grid = *m_window->TDBGCompare;
    // The grid's printer writes a PDF into the temporary folder, and QPdfDocument reads back the
    // text of every page.
    auto printed = [this, &grid](const QString& name) {
        const QString path = m_disc.folder->file(name);
        grid.PrintInfo().Printer().setOutputFormat(QPrinter::PdfFormat);
        grid.PrintInfo().Printer().setOutputFileName(path);
        PrintGrid(*m_window->TDBGCompare);
        QPdfDocument pdf;
        pdf.load(path);
        QString text;
        for (int page = 0; page < pdf.pageCount(); ++page)
            text += pdf.getAllText(page).text();
        return text;
    };
    // The whole grid must print its title and both sample values. Once one row is selected, only
    // that row's values print, and the status names selected rows.
    const QString all = printed(QStringLiteral("all.pdf"));
    QVERIFY(all.contains(m_window->GridTitle));
    QVERIFY(all.contains(QStringLiteral("14,543")));
    QVERIFY(all.contains(QStringLiteral("30,084,806q")));
    // Printing shows a wait status followed by an empty one.
    QCOMPARE(m_shell->statuses.mid(0, 2), (QStringList{QStringLiteral("Printing grid, please wait..."), QString()}));

    grid.SelBookmarks().Add(bookmarkOf(*m_window, QStringLiteral("GEO_ID"), QStringLiteral("04000US13")));
    m_shell->statuses.clear();
    const QString some = printed(QStringLiteral("some.pdf"));
    QVERIFY(some.contains(QStringLiteral("14,543")));
    QVERIFY(!some.contains(QStringLiteral("30,084,806q")));
    QCOMPARE(m_shell->statuses.first(), QStringLiteral("Printing selected rows, please wait..."));
}

void TestCompareCommands::printPreviewShowsThePages()
{
    // Any modal dialog is answered here. The responder records the preview's class name as its
    // prompt, and the window's cursor must be back to an arrow afterwards.
    DialogResponder::instance().answer(DialogKind::Modal, DialogReply{});
    m_window->mnuFilePrintPreview_Click();
    QCOMPARE(DialogResponder::instance().shown().last().prompt, QStringLiteral("nelbo::GridPreview"));
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
}

void TestCompareCommands::printWithoutPrinterCancelledPrintsNothing()
{
    // The case only holds with no default printer: Print then offers printer setup, which is
    // declined here, and no status shows because nothing printed.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP(test::skip::defaultPrinter);
    DialogResponder::instance().answerCancel(DialogKind::PrinterSetup); // the PDF printer offered, declined
    m_window->mnuFilePrint_Click();
    QCOMPARE(DialogResponder::instance().shown().last().kind, DialogKind::PrinterSetup);
    QVERIFY(m_shell->statuses.isEmpty());
}

void TestCompareCommands::pageSetupCancelledStoresNothing()
{
    // PrtInfo is deleted first, so a cancelled page setup can be seen to store nothing. An
    // accepted setup in landscape stores PageOrientation 2 and MarginTop 720, and the key is
    // deleted again so that later runs start from empty.
    DeleteSetting(ProgramTitle(), QStringLiteral("PrtInfo"));
    DialogResponder::instance().answerCancel(DialogKind::PageSetup);
    m_window->mnuFilePageSetup_Click();
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("MarginTop")), QString());

    DialogResponder::instance().answer(DialogKind::PageSetup, [](const DialogRequest& r) {
        r.printer->setPageOrientation(QPageLayout::Landscape);
        return DialogReply{};
    });
    m_window->mnuFilePageSetup_Click();
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("PageOrientation")), QStringLiteral("2"));
    QCOMPARE(GetSetting(ProgramTitle(), QStringLiteral("PrtInfo"), QStringLiteral("MarginTop")), QStringLiteral("720"));
    DeleteSetting(ProgramTitle(), QStringLiteral("PrtInfo"));
}

void TestCompareCommands::saveAsCsvAndMdb()
{
    // The file type follows the extension. The CSV quotes every value, with one quoted GEO_ID per
    // area, 51 in all; the MDB holds a table named after the file, with 51 rows.
    const QString csv = answerSave(QStringLiteral("compare.csv"));
    answerMessage(QStringLiteral("Finished Saving!"));
    m_window->mnuFileSaveAs_Click();
    QFile text(csv);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QString content = QString::fromLatin1(text.readAll());
    QVERIFY(content.contains(QStringLiteral("\"14,543\"")));
    QCOMPARE(content.count(QStringLiteral("\"04000US")), 51);

    const QString mdb = answerSave(QStringLiteral("compare.mdb"));
    answerMessage(QStringLiteral("Finished Saving!"));
    m_window->mnuFileSaveAs_Click();
    // After a finished save, Saving is false and Stop is hidden again.
    QVERIFY(!m_window->Saving);
    QVERIFY(!m_window->toolButton(QStringLiteral("Stop"))->isVisible());
    auto saved = jet::Connection::create();
    saved->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + mdb + QLatin1Char(';'));
    QCOMPARE(GetTableCount(saved, QStringLiteral("compare"), QString()), 51);
}

// Created columns named as long as the dialog takes (54 characters make a caption of 60, 255
// one of 261): the MDB save makes names that fit a Jet name and differ, read back by mdbtools.
void TestCompareCommands::longCreatedColumnNamesSaveAsMdb()
{
    // leftJustified pads the name to 255 characters with x. The third name differs from the second
    // only in its last character, yet the saved names must still come out distinct.
    const QString longName = QStringLiteral("Payroll per establishment, per thousand").leftJustified(255, u'x');
    const QStringList names{QStringLiteral("Annual payroll per establishment, thousands of dollars"), longName,
                            longName.chopped(1) + QLatin1Char('y')};
    for (const QString& name : names) {
        onDialog<frmCCol>([&name](frmCCol& d) {
            d.cboColName1->setCurrentText(QStringLiteral("PAYANT"));
            d.cboColName2->setCurrentText(QStringLiteral("ESTAB"));
            // Typing through keyClicks and clicking OK goes through the dialog as a user would, so
            // whatever length limit the field applies is kept.
            QTest::keyClicks(d.txtColDesc, name);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        m_window->mnuFCCol_Click();
    }
    const QString mdb = answerSave(QStringLiteral("long names.mdb"));
    answerMessage(QStringLiteral("Finished Saving!"));
    m_window->mnuFileSaveAs_Click();
    // On failure the recorded descriptions are printed to show why the save failed.
    QVERIFY2(m_shell->errors.isEmpty(), qPrintable(m_shell->descriptions.join(u'\n')));
    const QString table = QStringLiteral("long names");
    const QStringList schema = schemaColumns(mdb, table);
    QStringList columns;
    for (const QString& column : schema)
        columns << column.section(u']', 0, 0).mid(1);
    QSet<QString> distinct;
    for (const QString& column : columns) {
        // Each saved name must be non-empty and at most 64 characters, and no two may match
        // ignoring case.
        QVERIFY2(!column.isEmpty() && column.size() <= 64, qPrintable(column));
        distinct.insert(column.toUpper());
    }
    QCOMPARE(distinct.size(), columns.size());
    // Each created column and what it shows in place of a number, last.
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The first 40 characters of a name, which its saved column and its flag column must both
        // start with.
        const QString stem = names.at(i).left(40);
        // The created columns are the last 2 × names.size() in the schema, each followed by its
        // flag column. With 3 names among 40 columns, name 1 sits at 40 − 6 + 2 = 36 and its flag
        // at 37.
        const qsizetype at = columns.size() - 2 * names.size() + 2 * i;
        QVERIFY2(columns.value(at).startsWith(stem) && columns.value(at + 1).startsWith(stem) &&
                     columns.value(at + 1).endsWith(QStringLiteral(" flag")),
                 qPrintable(columns.join(u'|')));
    }
    const Table rows = parseCsv(runTool(QStringLiteral("mdb-export"), {mdb, table}));
    // mdb-export writes a heading line and then one line per row, so 51 areas make 52 lines.
    QCOMPARE(rows.size(), 52); // the heading and 51 areas
}

void TestCompareCommands::saveAsCancelledIsSilent()
{
    // Only the Save dialog shows, and the status line gets a single empty status.
    DialogResponder::instance().answerCancel(DialogKind::SaveFile);
    m_window->mnuFileSaveAs_Click();
    QCOMPARE(DialogResponder::instance().shown().size(), 1);
    QCOMPARE(m_shell->statuses, QStringList{QString()});
}

// A save the export object refuses is told once, by its reason: nothing was stopped.
void TestCompareCommands::aRefusedSaveSaysOnlyWhy()
{
    // The export refuses the .html name: error 5 is recorded, no file is written and no other
    // dialog shows. The error is cleared so that end() with Errors::None passes.
    const QString path = answerSave(QStringLiteral("compare.html"));
    m_window->mnuFileSaveAs_Click();
    QCOMPARE(m_shell->errors, QList<long>{5});
    QCOMPARE(DialogResponder::instance().shown().size(), 1); // the dialog only
    QVERIFY(!QFile::exists(path));
    m_shell->errors.clear();
}

// Each path lies under a folder that does not exist, so writing the file fails.
void TestCompareCommands::aFailedSaveSaysWhyOnceAtRest_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("CSV") << "no folder/compare.csv";
    QTest::newRow("MDB") << "no folder/compare.mdb";
}

// A save that fails says why in one box, shown once the Stop key and the status line are at
// rest; no closing message follows it.
void TestCompareCommands::aFailedSaveSaysWhyOnceAtRest()
{
    QFETCH(QString, name);
    // MainShowError shows the error as a message box, so the answer queued below catches it as a
    // dialog.
    shellHooks().showError = MainShowError; // its box, as the program shows it
    answerSave(name);
    QString prompt, atTheBox;
    DialogResponder::instance().answer(DialogKind::Message, [&](const DialogRequest& r) {
        prompt = r.prompt;
        // Captures the last status and whether Stop is visible at the moment the box opens; both
        // must already be back at rest.
        atTheBox = QStringLiteral("status '%1', Stop %2")
                       .arg(m_shell->statuses.value(m_shell->statuses.size() - 1),
                            m_window->toolButton(QStringLiteral("Stop"))->isVisible() ? "shown" : "hidden");
        return DialogReply{};
    });
    m_window->mnuFileSaveAs_Click();
    QVERIFY2(prompt.contains(QLatin1String("no folder")), qPrintable(prompt));
    QCOMPARE(atTheBox, QStringLiteral("status '', Stop hidden"));
    QCOMPARE(DialogResponder::instance().shown().size(), 2); // the dialog and the box
    QVERIFY(!m_window->Saving);
}

void TestCompareCommands::stopAbortsTheSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("escape"); // Esc pressed, else the Stop key
    QTest::newRow("Stop key, MDB") << "stopped.mdb" << false;
    QTest::newRow("Esc, MDB") << "stopped.mdb" << true;
    QTest::newRow("Esc, CSV") << "stopped.csv" << true;
}

// Stop or Esc while the rows are written: the save stops, the earlier file stays, the window
// stays open; the closing box shows once the status line and the Stop key are back to rest.
void TestCompareCommands::stopAbortsTheSave()
{
    QFETCH(QString, name);
    QFETCH(bool, escape);
    const QString path = answerSave(name);
    QFile earlier(path);
    // The file is written beforehand, so the test can check that the aborted save left it
    // untouched.
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("the earlier file") > 0);
    earlier.close();
    QString atTheBox;
    DialogResponder::instance().answer(DialogKind::Message, [&](const DialogRequest& r) {
        atTheBox = QStringLiteral("%1, status '%2', Stop %3")
                       .arg(r.prompt, m_shell->statuses.value(m_shell->statuses.size() - 1),
                            m_window->toolButton(QStringLiteral("Stop"))->isVisible() ? "shown" : "hidden");
        return DialogReply{};
    });
    // The save counts as running once Saving is set and Stop is visible; EscapeDuringJob waits for
    // this before sending Esc.
    const auto saving = [this] { return m_window->Saving && m_window->toolButton(QStringLiteral("Stop"))->isVisible(); };
    QTimer stop;
    bool stopShown = false;
    // A zero-interval timer fires from the event loop the save runs. Each tick notes whether Stop
    // was visible and then presses Stop.
    connect(&stop, &QTimer::timeout, this, [&] {
        stopShown = stopShown || saving();
        m_window->tbStop_Click();
    });
    std::unique_ptr<EscapeDuringJob> user;
    // Focus is on the grid so that the Esc key reaches the window.
    m_window->TDBGCompare->setFocus();
    if (escape)
        user = std::make_unique<EscapeDuringJob>(m_window, saving);
    else
        stop.start(0);
    m_window->mnuFileSaveAs_Click();
    stop.stop();
    QVERIFY(escape ? user->pressed : stopShown);
    user.reset();
    test::settle();
    // Deferred deletes are run so that a window the abort had closed would be deleted and m_window
    // would be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(m_window, "the window closed");
    QCOMPARE(atTheBox, QStringLiteral("Saving aborted, status '', Stop hidden"));
    QCOMPARE(test::fileBytes(path), QByteArray("the earlier file"));
    QVERIFY(m_shell->statuses.contains(QStringLiteral("Aborting save, please wait...")));
    // After the abort neither Cancelled nor Saving stays set, so the window can save again.
    QVERIFY(!m_window->Cancelled() && !m_window->Saving);
}

void TestCompareCommands::closingDuringASaveStopsItFirst()
{
    const QString mdb = answerSave(QStringLiteral("closed.mdb"));
    answerMessage(QStringLiteral("Saving aborted"));
    QTimer closer;
    // A zero-interval timer closes the window once Saving is set. The close stops the save first,
    // and the "Saving aborted" box is expected.
    connect(&closer, &QTimer::timeout, this, [this] {
        if (m_window->Saving)
            m_window->close();
    });
    closer.start(0);
    m_window->mnuFileSaveAs_Click();
    closer.stop();
    // The window still exists when the save returns; it is deleted only after the next event-loop
    // turn and the deferred deletes, and no MDB file is left.
    QVERIFY(m_window);
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
    QVERIFY(!QFile::exists(mdb));
}

void TestCompareCommands::menuAndToolbarEntries()
{
    frmCompare& w = *m_window;
    // The entries are checked as they stand for the first edition: File Close hidden, no Compare
    // entry, Map disabled, Stop hidden and Open shown.
    QCOMPARE(MenuEntry(&w, QStringLiteral("mnuHAdobe"))->text(), QStringLiteral("&Get Adobe Acrobal Reader"));
    QCOMPARE(MenuEntry(&w, QStringLiteral("mnuTMain(2)"))->text(), QStringLiteral("PDF &Maps"));
    QVERIFY(!MenuEntry(&w, QStringLiteral("mnuFileClose"))->isVisible());
    QVERIFY(!MenuEntry(&w, QStringLiteral("mnuFCompare")));
    // The edition's menus offer Help once: in the first edition the Help-on submenu with both
    // program helps, in the others the window's own entry.
    QVERIFY(!MenuEntry(&w, QStringLiteral("mnuHelpNelbo02"))->isVisible());
    QVERIFY(MenuEntry(&w, QStringLiteral("mnuHNelbo508"))->isVisible());
    QCOMPARE(MenuEntry(&w, QStringLiteral("mnuHelpNelbo02"))->text(), QStringLiteral("&Help on Nelbo02..."));
    QVERIFY(!w.toolButton(QStringLiteral("Map"))->isEnabled());
    QVERIFY(!w.toolButton(QStringLiteral("Stop"))->isVisible());
    QVERIFY(w.toolButton(QStringLiteral("Open"))->isVisible());
    // The second edition opens no files from here.
    VKDFlag = true;
    w.Form_Activate();
    VKDFlag = false;
    QVERIFY(!w.toolButton(QStringLiteral("Open"))->isVisible());
    QVERIFY(!MenuEntry(&w, QStringLiteral("mnuFileOpen"))->isVisible());
    QVERIFY(MenuEntry(&w, QStringLiteral("mnuHelpNelbo02"))->isVisible());
    w.Form_Activate();

    // What's This answers with a "Nothing" box, Open clears CurrentFile, and Exit closes the
    // window, so m_window is null after the deferred delete and cleanup skips it.
    answerMessage(QStringLiteral("Nothing"));
    MenuEntry(&w, QStringLiteral("mnuHWhat"))->trigger();
    CurrentFile = QStringLiteral("last.mdb");
    w.toolButton(QStringLiteral("Open"))->trigger();
    QCOMPARE(CurrentFile, QString());
    MenuEntry(&w, QStringLiteral("mnuFileExit"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!m_window);
}

// The compare window's Window entries arrange the work area without minimising the search
// window first, as the main window's own entries do.
void TestCompareCommands::tilingLeavesSearchWindowsAsTheyAre()
{
    MainForm().show();
    // The main window is shown first and the compare window reopened, so that it lives in an MDI
    // frame of the work area.
    closeCompare(m_window);
    m_window = compareFrom(*m_table, QStringLiteral("42"), QStringLiteral("02"));
    QVERIFY(qobject_cast<QMdiSubWindow*>(WindowFrame(m_window)));
    auto* search = new QWidget;
    // A plain widget registered under the name SEARCH and framed in the work area takes the search
    // window's part; no arrangement may minimise it.
    RegisterLoadedWindow(search, QStringLiteral("SEARCH"));
    QPointer<QMdiSubWindow> frame = MainForm().addChildWindow(search);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    for (const char* name : {"mnuWindowTileHorizontal", "mnuWindowTileVertical", "mnuWindowCascade"}) {
        MenuEntry(m_window, QLatin1String(name))->trigger();
        QVERIFY2(!frame->isMinimized(), name);
    }
    MenuEntry(m_window, QStringLiteral("mnuWindowTileVertical"))->trigger();
    // After a vertical tile the two frames sit side by side, with no overlap.
    QVERIFY(!frame->geometry().intersects(WindowFrame(m_window)->geometry()));
    frame->close();
    closeCompare(m_window);
    delete &MainForm();
}

NELBO_TEST_MAIN(TestCompareCommands)
#include "tst_comparecommands.moc"
