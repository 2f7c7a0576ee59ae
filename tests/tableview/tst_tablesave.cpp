// Save As of the table window through the dialog responder and the table export, installed as
// the program installs it: each route, its closing message only on success, Stop, a close
// during the save, and the filter pane afterwards.

#include "tablefixture.h"
#include "../platform/jet/mdbtools.h"
#include "filebytes.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "shell/mainform.h"
#include "shell/statusline.h"
#include "tableview/createcolumn.h"
#include "tableview/gridsaver.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSplitter>

using namespace nelbo;
using namespace nelbo::test;

namespace {

// Keeps only the Message kind from the responder's log, in the order the boxes appeared, as their
// prompt texts.
QStringList messagesShown()
{
    QStringList texts;
    for (const DialogResponder::Shown& shown : DialogResponder::instance().shown())
        if (shown.kind == DialogKind::Message)
            texts << shown.prompt;
    return texts;
}

// Answers the next message box with OK, noting what the status line and the window's Stop key
// show as it comes: both should be at rest, the save over.
void answerNotingTheRest(frmGridView& w, const ShellRecorder& shell, QStringList& noted)
{
    // Queues one answer for the next message box. The lambda holds w, shell and noted by
    // reference, so all three must outlive that box. When it fires it records the latest status
    // and whether Stop is visible, then returns a default reply.
    DialogResponder::instance().answer(DialogKind::Message, [&w, &shell, &noted](const DialogRequest&) {
        // value() at index size-1 gives an empty string when no status was ever recorded, so
        // "status ''" covers both a cleared status line and none at all.
        noted << QStringLiteral("status '%1', Stop %2")
                     .arg(shell.statuses.value(shell.statuses.size() - 1),
                          w.toolButton(QStringLiteral("Stop"))->isVisible() ? "shown" : "hidden");
        return DialogReply{};
    });
}

// The export object's route with something done at one of its rows.
void atRow(qint32 row, const std::function<void()>& action)
{
    // Hooks are installed first so there is a route to wrap. The current SaveThroughExportObject
    // is captured by value and replaced by a wrapper that, in turn, wraps the caller's
    // FileProgress. Saves taking SaveDirect are not affected.
    InstallGridSaver();
    auto route = GridSaver.SaveThroughExportObject;
    GridSaver.SaveThroughExportObject = [route, row, action](TDBGrid& grid, const QString& path, const QString& type,
                                                             long long rows, ExportEvents& events) {
        const auto progress = events.FileProgress;
        events.FileProgress = [progress, row, action](qint32 current) {
            // The action runs before the progress is passed on. A Stop pressed here is therefore
            // already set when the save handles this row.
            if (current == row)
                action();
            progress(current);
        };
        return route(grid, path, type, rows, events);
    };
}

} // namespace

class TestTableSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void routes_data();
    void routes();
    void theDialogAsItIsOffered();
    void cancellingTheDialogSavesNothing();
    void selectedRowsOnly();
    void stopAbortsTheSave();
    void theProgressBarFollowsTheRows();
    void directSavesShowProgressAndAnswerStop_data();
    void directSavesShowProgressAndAnswerStop();
    void closingWhileSavingClosesAfterwards();
    void escapeStopsTheSaveOnly_data();
    void escapeStopsTheSaveOnly();
    void aFailedSaveSaysWhyOnceAtRest_data();
    void aFailedSaveSaysWhyOnceAtRest();
    void mdbReadsBackAsTheCsvSave_data();
    void mdbReadsBackAsTheCsvSave();
    void createdFiguresWithAnExponentSaveAsNumbers_data();
    void createdFiguresWithAnExponentSaveAsNumbers();

private:
    QPointer<frmGridView> open(const QString& table) { return m_fixture.open(table); }
    // Answers the dialog with the file and each message box with OK.
    QString saveAs(frmGridView& w, const QString& name, int messages = 1);
    TableWindowFixture m_fixture;
    // A fresh temporary folder for each test, made in init(), so files from one test never meet
    // the next.
    std::unique_ptr<TempFolder> m_target;
};

void TestTableSave::initTestCase()
{
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
}

void TestTableSave::init()
{
    m_fixture.start();
    m_target = std::make_unique<TempFolder>();
    // Installed in each test as the program installs it. cleanup() puts back default hooks, so
    // wrappers added by atRow or by a test do not reach the next test.
    InstallGridSaver();
}

void TestTableSave::cleanup()
{
    GridSaver = GridSaverHooks();
    QCOMPARE(m_fixture.finish(), QStringList());
}

void TestTableSave::cleanupTestCase()
{
    m_fixture.unload();
}

// The answers are queued before the command runs, because the file dialog and the message boxes
// come up during it. One OK is queued per expected box. The path is returned whether or not a file
// was written.
QString TestTableSave::saveAs(frmGridView& w, const QString& name, int messages)
{
    const QString path = m_target->file(name);
    DialogResponder::instance().answerText(DialogKind::SaveFile, path);
    for (int i = 0; i < messages; ++i)
        DialogResponder::instance().answerButton(vbOK);
    w.mnuFileSaveAs_Click();
    return path;
}

// name is what is typed into the dialog; written is the file expected afterwards (empty for none);
// messages are the boxes expected; errors are the shell's recorded error numbers.
void TestTableSave::routes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QList<long>>("errors");
    const QStringList finished{"Finished Saving!"};
    QTest::newRow("CSV") << "tab.csv" << "tab.csv" << finished << QList<long>();
    QTest::newRow("TXT, any case") << "tab.Txt" << "tab.Txt" << finished << QList<long>();
    QTest::newRow("XLS as tab-separated text") << "tab.xls" << "tab.xls" << finished << QList<long>();
    QTest::newRow("HTM") << "tab.htm" << "tab.htm" << finished << QList<long>();
    QTest::newRow("XML") << "tab.xml" << "tab.xml" << finished << QList<long>();
    QTest::newRow("MDB") << "tab.mdb" << "tab.mdb" << finished << QList<long>();
    QTest::newRow("DBF") << "tab.dbf" << "tab.dbf" << finished << QList<long>();
    QTest::newRow("WK1") << "tab.wk1" << "tab.wk1" << finished << QList<long>();
    // A name without an extension is saved with ".mdb" appended: "savefile" becomes
    // "savefile.mdb", and "savefile" itself is never created.
    QTest::newRow("no type takes the shown type's") << "savefile" << "savefile.mdb" << finished << QList<long>();
    // The refusal says why; nothing was stopped.
    QTest::newRow("HTML is no type") << "tab.html" << "" << QStringList() << QList<long>{5};
}

void TestTableSave::routes()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QStringList, messages);
    QFETCH(QList<long>, errors);
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    const QString path = m_target->file(name);
    DialogResponder::instance().answerText(DialogKind::SaveFile, path);
    QStringList atTheBoxes;
    // One noting answer per expected box; the HTML row queues none, because its refusal goes
    // through the shell's errors and shows no message.
    for (qsizetype i = 0; i < messages.size(); ++i)
        answerNotingTheRest(*w, m_fixture.shell(), atTheBoxes);
    w->mnuFileSaveAs_Click();
    QCOMPARE(messagesShown(), messages);
    QCOMPARE(atTheBoxes, QStringList(messages.size(), QStringLiteral("status '', Stop hidden")));
    QCOMPARE(m_fixture.shell().errors, errors);
    // The typed path exists exactly when it is the file expected. In the "savefile" row it does
    // not, and the check below finds "savefile.mdb" instead.
    QCOMPARE(QFile::exists(path), written == name);
    if (!written.isEmpty())
        QVERIFY(QFile::exists(m_target->file(written)));
    // Every route, the refusal included, must leave the window at rest: not saving, not cancelled,
    // Stop hidden and the filter pane shown.
    QVERIFY(!w->Saving && !w->Cancelled());
    QVERIFY(!w->toolButton(QStringLiteral("Stop"))->isVisible());
    QVERIFY(!w->cboCategory->isHidden());
}

void TestTableSave::theDialogAsItIsOffered()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    DialogRequest asked;
    // Records the request and declines it, so the test sees the filter and the suggested name
    // without saving anything.
    DialogResponder::instance().answer(DialogKind::SaveFile, [&asked](const DialogRequest& r) {
        asked = r;
        return DialogReply{false};
    });
    w->mnuFileSaveAs_Click();
    QCOMPARE(asked.prompt, SaveAsFilter());
    QVERIFY(asked.initial.endsWith(QStringLiteral("/savefile.mdb")));
}

// The user hides the filter pane with GridSep, and then cancels the save dialog. Afterwards the
// pane is shown again and GridSep is checked, even though it was hidden before the save started.
void TestTableSave::cancellingTheDialogSavesNothing()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    w->toolButton(QStringLiteral("GridSep"))->trigger(); // the pane hidden by the user
    QVERIFY(w->cboCategory->isHidden());
    DialogResponder::instance().answerCancel(DialogKind::SaveFile);
    w->toolButton(QStringLiteral("Save"))->trigger();
    QVERIFY(messagesShown().isEmpty());
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    QVERIFY(!w->cboCategory->isHidden());
    QVERIFY(w->toolButton(QStringLiteral("GridSep"))->isChecked());
}

void TestTableSave::selectedRowsOnly()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    // A clone is used, so choosing rows by position does not move the window's own recordset. Rows
    // 3 and 7 are added to the grid's selection by bookmark.
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    rows->setAbsolutePosition(3);
    w->TDBGGridView->SelBookmarks().Add(rows->bookmark());
    rows->setAbsolutePosition(7);
    w->TDBGGridView->SelBookmarks().Add(rows->bookmark());
    QFile file(saveAs(*w, QStringLiteral("two.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The captions, then the two rows, each line ended.
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting on '\n' gives four parts: the caption line, the two chosen rows, and the empty
    // part after the last line break.
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().isEmpty());
}

// At row 5 the wrapper records that, mid-save, Stop is visible, Saving is set and the filter pane
// is hidden. It then presses Stop. The save must abort with its message and its status, leave no
// file, and reset its flags.
void TestTableSave::stopAbortsTheSave()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    bool stopShown = false;
    atRow(5, [&] {
        stopShown = w->toolButton(QStringLiteral("Stop"))->isVisible() && w->Saving && w->cboCategory->isHidden();
        w->toolButton(QStringLiteral("Stop"))->trigger();
    });
    const QString path = saveAs(*w, QStringLiteral("stopped.dbf"));
    QVERIFY(stopShown);
    QCOMPARE(messagesShown(), QStringList{"Saving aborted"});
    QVERIFY(m_fixture.shell().statuses.contains(QStringLiteral("Aborting save, please wait...")));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!w->Cancelled() && !w->Saving);
    QVERIFY(!w->toolButton(QStringLiteral("Stop"))->isVisible());
    // Stop pressed when nothing is saved does nothing.
    w->tbStop_Click();
}

void TestTableSave::theProgressBarFollowsTheRows()
{
    frmMain& main = MainForm();
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1")); // 30 rows
    long midway = -1;
    // The action runs before row 16's progress is passed on, so the bar still shows row 15: 15 of
    // 30 rows is 50. Once the save is over, the bar must be back at 0.
    atRow(16, [&] { midway = main.Progress(); });
    const QString path = saveAs(*w, QStringLiteral("progress.dbf"));
    QCOMPARE(midway, 50L); // row 15 of 30
    QCOMPARE(main.Progress(), 0L);
    QVERIFY(QFile::exists(path));
    // The window is closed before the main form is deleted.
    closeWindow(w);
    delete &main;
}

void TestTableSave::directSavesShowProgressAndAnswerStop_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("CSV") << "stopped.csv";
    QTest::newRow("HTM") << "stopped.htm";
    QTest::newRow("XML") << "stopped.xml";
}

// Wraps the direct route used by CSV, HTM and XML. At every progress report Stop is pressed, then
// the real report runs. shownProgress keeps the bar's value after the latest report, so it is
// expected to end at 100 with the save still aborted.
void TestTableSave::directSavesShowProgressAndAnswerStop()
{
    QFETCH(QString, name);
    frmMain& main = MainForm();
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    InstallGridSaver();
    const auto direct = GridSaver.SaveDirect;
    long shownProgress = -1;
    bool stopShown = false;
    // Stop pressed as the save reports its progress.
    GridSaver.SaveDirect = [&](TDBGrid& grid, const QString& path, const QString& type, const WriteProgress& report) {
        // The wrapper returns the real report's answer unchanged, so the save can learn of the
        // Stop only through that report.
        return direct(grid, path, type, [&](qint64 done, qint64 total) {
            stopShown = w->toolButton(QStringLiteral("Stop"))->isVisible() && w->Saving;
            w->toolButton(QStringLiteral("Stop"))->trigger();
            const bool goOn = report(done, total);
            shownProgress = main.Progress();
            return goOn;
        });
    };
    const QString path = m_target->file(name);
    // Known bytes are placed at the target first, so the test can tell that the aborted save left
    // the earlier file as it was.
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier file");
    earlier.close();
    saveAs(*w, name);
    QVERIFY(stopShown);
    QCOMPARE(shownProgress, 100L);
    QCOMPARE(messagesShown(), QStringList{"Saving aborted"});
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("the earlier file"));
    QCOMPARE(main.Progress(), 0L);
    QVERIFY(!w->Saving && !w->toolButton(QStringLiteral("Stop"))->isVisible());
    closeWindow(w);
    delete &main;
}

void TestTableSave::closingWhileSavingClosesAfterwards()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    // The window is asked to close at row 5. It must survive until the save has ended, then hide,
    // and be gone once deferred deletes are flushed.
    atRow(5, [&] { w->close(); });
    saveAs(*w, QStringLiteral("closed.mdb"));
    QVERIFY(w);
    QCOMPARE(messagesShown(), QStringList{"Saving aborted"});
    NELBO_TRY_VERIFY(!w || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

void TestTableSave::escapeStopsTheSaveOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("start"); // how the user starts the save
    QTest::newRow("Ctrl+S, CSV") << "tab.csv" << "Ctrl+S";
    // Every type goes through the toolbar Save key; "tab.wb1" is included with the others.
    for (const char* name : {"tab.txt", "tab.xls", "tab.htm", "tab.xml", "tab.mdb", "tab.dbf", "tab.wk1", "tab.wb1"})
        QTest::newRow(name) << name << "Save key";
    QTest::newRow("Reset All Lists, then CSV") << "tab.csv" << "Reset All Lists";
    QTest::newRow("Reset All Lists, then MDB") << "tab.mdb" << "Reset All Lists";
}

// Esc pressed while a save runs stops the save, on every route: the window stays as it was,
// the earlier file is untouched and nothing half-written is left beside it; the closing box
// shows once the status line and the Stop key are back to rest.
void TestTableSave::escapeStopsTheSaveOnly()
{
    QFETCH(QString, name);
    QFETCH(QString, start);
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    // The window is sorted first, so the state recorded before the save includes a sort that the
    // Esc must not undo.
    answerSortByEmployeesDescending();
    w->mnuFSort_Click();
    // Either Reset All Lists is clicked first, or the grid takes the focus so that Ctrl+S reaches
    // it.
    if (start == QLatin1String("Reset All Lists"))
        QTest::mouseClick(w->sscmdReset, Qt::LeftButton);
    else
        w->TDBGGridView->setFocus();
    const QStringList before{w->SQLString, w->state().rsData->Sort(), w->MaxRow(),
                             columnCaptions(*w->TDBGGridView).join(QLatin1Char(','))};
    // The target already holds known bytes that the stopped save must leave as they are.
    const QString path = m_target->write(name, "the earlier file");
    DialogResponder::instance().answerText(DialogKind::SaveFile, path);
    QStringList atTheBox;
    answerNotingTheRest(*w, m_fixture.shell(), atTheBox);
    {
        // Judging by pressed and its message, the helper presses Esc once the predicate shows the
        // save running. The block ends its life before any check is made.
        EscapeDuringJob user(w, [&w] { return w->Saving && w->toolButton(QStringLiteral("Stop"))->isVisible(); });
        if (start == QLatin1String("Ctrl+S"))
            QTest::keyClick(w->TDBGGridView, Qt::Key_S, Qt::ControlModifier);
        else
            w->toolButton(QStringLiteral("Save"))->trigger();
        QVERIFY2(user.pressed, "the save never showed that it runs");
    }
    // Deferred deletes are flushed, so a close that the Esc might have queued would already have
    // taken the window.
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(w, "the Esc closed the window");
    QCOMPARE(messagesShown(), QStringList{"Saving aborted"});
    QCOMPARE(atTheBox, QStringList{"status '', Stop hidden"});
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    QCOMPARE(fileBytes(path), QByteArray("the earlier file"));
    // The folder must hold only the target file: no hidden or partial file is left beside it.
    QCOMPARE(QDir(m_target->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
    QVERIFY(!w->Saving);
    QCOMPARE((QStringList{w->SQLString, w->state().rsData->Sort(), w->MaxRow(),
                          columnCaptions(*w->TDBGGridView).join(QLatin1Char(','))}),
             before);
}

void TestTableSave::aFailedSaveSaysWhyOnceAtRest_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // a format's limit: how its own box begins
    QTest::addColumn<bool>("limit");
    // A worksheet holds 8,191 rows of data; the table grown to twice 7,944.
    QTest::newRow("WK1, more rows than it holds") << "grown" << "tab.wk1"
                                                  << "A WK1 worksheet holds at most 8,191 rows of data; this table has "
                                                     "15,888." << true;
    for (const char* name : {"no folder/tab.csv", "no folder/tab.mdb", "no folder/tab.dbf", "no folder/tab.xml"})
        QTest::newRow(name) << "TL0248I1" << name << "no folder" << false;
}

// A save that fails says why in one box, shown once the Stop key and the status line are at
// rest; no closing message follows it. A format's limit is said as such, not as an error.
void TestTableSave::aFailedSaveSaysWhyOnceAtRest()
{
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFETCH(bool, limit);
    // The "grown" row opens a copy of TL0200A1 made larger in the temporary folder; every other
    // row opens the named sample table.
    QPointer<frmGridView> w = table == QLatin1String("grown")
                                  ? m_fixture.openFile(grownTable(*m_target, QStringLiteral("TL0200A1"), 8192))
                                  : open(table);
    QVERIFY(w);
    // The real error box is used, so the failure shows as a message and is counted among the shown
    // boxes.
    shellHooks().showError = MainShowError; // its box, as the program shows it
    DialogResponder::instance().answerText(DialogKind::SaveFile, m_target->file(name));
    QStringList atTheBox;
    answerNotingTheRest(*w, m_fixture.shell(), atTheBox);
    w->mnuFileSaveAs_Click();
    const QStringList messages = messagesShown();
    QCOMPARE(messages.size(), 1);
    // For a limit, the box must begin with the reason and show no error number; for the other rows
    // it only has to name the missing folder somewhere in its text.
    QVERIFY2(limit ? messages.first().startsWith(reason) && !messages.first().contains(QLatin1String("Number"))
                   : messages.first().contains(reason),
             qPrintable(messages.first()));
    QCOMPARE(atTheBox, QStringList{"status '', Stop hidden"});
    QVERIFY(!w->Saving && !w->toolButton(QStringLiteral("Stop"))->isVisible());
}

void TestTableSave::mdbReadsBackAsTheCsvSave_data()
{
    QTest::addColumn<short>("format");
    QTest::newRow("Format on") << short(1);
    QTest::newRow("Format off") << short(0);
}

// The MDB save, read back with mdb-export, holds what the CSV save of the same grid shows: the
// texts, the numbers (with or without a flag letter after them; a flag shown alone or by its
// meaning leaves no number) and the flags, which the table's flag fields hold.
void TestTableSave::mdbReadsBackAsTheCsvSave()
{
    // Skipped when mdb-export is not on the path. FormatFlag is set only while the window opens;
    // the window keeps the format it opened with.
    QFETCH(short, format);
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty())
        QSKIP("mdbtools' command-line tools are not installed.");
    const short before = frmPreferencesState.FormatFlag;
    frmPreferencesState.FormatFlag = format;
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    frmPreferencesState.FormatFlag = before;
    QFile csvFile(saveAs(*w, QStringLiteral("grid.csv")));
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    const Table csv = parseCsv(QString::fromLatin1(csvFile.readAll()));
    // Tab-separated: mdb-export does not quote the column names, which may hold commas.
    const Table mdb = parseCsv(runTool(QStringLiteral("mdb-export"), {QStringLiteral("-d"), QStringLiteral("\t"),
                                                                      saveAs(*w, QStringLiteral("grid.mdb")), QStringLiteral("grid")}),
                               QLatin1Char('\t'));
    QVERIFY(!mdb.isEmpty());
    // Both tables include a heading row, so equal sizes mean the same number of data rows.
    QCOMPARE(mdb.size(), csv.size()); // both with a heading row

    // The grid's columns as the CSV save writes them: the visible ones, in order.
    struct Shown {
        QString saved;     // its column in the MDB save
        QString flagField; // a value column's flag field
        bool numeric;
    };
    QList<Shown> shown;
    const Columns& columns = w->TDBGGridView->Columns();
    for (int c = 0; c < columns.Count(); ++c) {
        const Column& column = columns.Item(c);
        // A hidden column, or one 1 unit wide or less, is not in the CSV, so it is left out here
        // too.
        if (!column.Visible() || column.Width() <= 1)
            continue;
        const HeadColPtr head = FindHeadCol(column.Caption());
        // A column is numeric when its format starts with "#,##0". Its field is the bound field
        // or, for an unbound value column, the field of its registry entry.
        const bool value = column.NumberFormat().startsWith(QLatin1String("#,##0"));
        const QString field = column.DataField().isEmpty() && head ? head->fldname : column.DataField();
        // The MDB heading to look for is the caption with the format on, and the field name in
        // upper case with it off. Only numeric columns that have a registry entry carry a flag
        // field.
        shown.append({format ? column.Caption() : field.toUpper(), value && head ? head->FldFlag : QString(), value});
    }
    QCOMPARE(shown.size(), csv.first().size());

    const QStringList names = mdb.first();
    // The MDB's columns that match no shown column; with the format on, flags are looked for
    // there.
    QList<qsizetype> others; // the MDB's columns that the CSV does not show
    for (qsizetype j = 0; j < names.size(); ++j)
        if (std::none_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.saved == names[j]; }))
            others.append(j);
    // The clone walks the records in step with the CSV's data rows, so CSV row r is taken to be
    // record r.
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    rows->MoveFirst();
    // Commas are stripped first, then an optional minus, digits and dots, and at most one
    // lower-case flag letter. For example "1,234a" becomes "1234a", giving 1234 and "a".
    static const QRegularExpression number(QStringLiteral("^(-?[0-9.]+)([a-z]?)$"));
    int flagsShown = 0, flagsSaved = 0;
    for (qsizetype r = 1; r < csv.size(); ++r, rows->MoveNext()) {
        const QStringList& saved = mdb[r];
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const qsizetype at = names.indexOf(shown[i].saved);
            QVERIFY2(at >= 0, qPrintable(shown[i].saved));
            const QString cell = csv[r][i];
            const QString where = QStringLiteral("row %1, %2: CSV '%3', MDB '%4'").arg(r).arg(shown[i].saved, cell, saved[at]);
            if (!shown[i].numeric) {
                QVERIFY2(saved[at] == cell, qPrintable(where));
                continue;
            }
            // A cell that reads as a number must hold the same value in the MDB. Any other cell,
            // such as a flag alone or its meaning, must leave the MDB cell empty or 0.
            const QRegularExpressionMatch m = number.match(QString(cell).remove(QLatin1Char(',')));
            if (m.hasMatch())
                QVERIFY2(saved[at].toDouble() == m.captured(1).toDouble(), qPrintable(where));
            else
                QVERIFY2(saved[at].isEmpty() || saved[at].toDouble() == 0, qPrintable(where));
            // No flag is checked where the column has no flag field, or where the cell is a number
            // with no letter after it.
            if (shown[i].flagField.isEmpty() || (m.hasMatch() && m.captured(2).isEmpty()))
                continue;
            // A flag shown: the save holds it too.
            const QString flag = rows->text(shown[i].flagField);
            QVERIFY2(!flag.isEmpty(), qPrintable(where));
            ++flagsShown;
            // With the format on, the flag must appear in one of the unshown MDB columns; with it
            // off, it must appear in the flag field's own column, named in upper case.
            const bool held = format ? std::any_of(others.begin(), others.end(), [&](qsizetype j) { return saved[j] == flag; })
                                     : saved[names.indexOf(shown[i].flagField.toUpper())] == flag;
            flagsSaved += held ? 1 : 0;
        }
    }
    // At least one flag must have been seen, so a table without flags could not pass the check by
    // default.
    QVERIFY(flagsShown > 0);
    QCOMPARE(flagsSaved, flagsShown);
}

void TestTableSave::createdFiguresWithAnExponentSaveAsNumbers_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("MDB") << "mdb";
    QTest::newRow("CSV") << "csv";
    QTest::newRow("DBF") << "dbf";
}

// Created columns whose figures the general number form writes with an exponent (below 0.0001,
// from 1E15 up) save as the numbers they show, read back by readers that are not ours: a
// figure never stands in a flag column.
void TestTableSave::createdFiguresWithAnExponentSaveAsNumbers()
{
    QFETCH(QString, type);
    // Sets PAYANT and EMP, and clears both flags, on the row with the smallest or the largest
    // rowid. The first row gives 100 and 1500013, the second 33554432 and 67108864.
    const QString row = QStringLiteral("UPDATE TL0200A1 SET PAYANT = %1, PAYANT_F = '', EMP = %2, EMP_F = '' "
                                       "WHERE rowid = (SELECT %3(rowid) FROM TL0200A1)");
    TempFolder data;
    const QString table = changedTable(data, QStringLiteral("TL0200A1"),
                                       {row.arg(QStringLiteral("100"), QStringLiteral("1500013"), QStringLiteral("min")),
                                        row.arg(QStringLiteral("33554432"), QStringLiteral("67108864"), QStringLiteral("max"))});
    QVERIFY(!table.isEmpty());
    // FormatFlag is 1 for the rest of the test. The scope guard restores it on every way out,
    // including a failed QVERIFY that returns early.
    const short before = std::exchange(frmPreferencesState.FormatFlag, short(1));
    const auto restore = qScopeGuard([before] { frmPreferencesState.FormatFlag = before; });
    QPointer<frmGridView> w = m_fixture.openFile(table);
    QVERIFY(w);
    // Made as the user makes them, through the Create Column dialog.
    for (const auto& [name, op, decimals] :
         {std::tuple{"Per head", "Divide(/)", ".0001"}, std::tuple{"Product", "Multiply(*)", "None"}}) {
        // One answer is queued per turn, before the command opens the dialog. The description is
        // typed key by key, as a user would type it.
        DialogResponder::instance().answer(DialogKind::Modal, [&](const DialogRequest& r) {
            auto* dialog = qobject_cast<frmCCol*>(r.dialog);
            dialog->cboColName1->setCurrentText(QStringLiteral("PAYANT"));
            dialog->cboOperator->setCurrentText(QString::fromLatin1(op));
            dialog->cboColName2->setCurrentText(QStringLiteral("EMP"));
            dialog->cboDecimal->setCurrentText(QString::fromLatin1(decimals));
            QTest::keyClicks(dialog->txtColDesc, QString::fromLatin1(name));
            QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
            return DialogReply{};
        });
        w->mnuFCCol_Click();
        QVERIFY(!frmCColState.Cancelled);
    }
    const QString path = saveAs(*w, QStringLiteral("figures.") + type);
    QCOMPARE(messagesShown(), QStringList{"Finished Saving!"});
    Table saved;
    // MDB is read back with mdb-export, tab-separated; DBF is converted to CSV by ssconvert; CSV
    // is read directly as Latin-1.
    if (type == QLatin1String("mdb")) {
        saved = parseCsv(runTool(QStringLiteral("mdb-export"), {QStringLiteral("-d"), QStringLiteral("\t"), path,
                                                               QStringLiteral("figures")}),
                         QLatin1Char('\t'));
    } else if (type == QLatin1String("dbf")) {
        const QString csv = m_target->file(QStringLiteral("figures.read.csv"));
        runTool(QStringLiteral("ssconvert"), {QStringLiteral("--export-type=Gnumeric_stf:stf_csv"), path, csv});
        QFile read(csv);
        QVERIFY(read.open(QIODevice::ReadOnly));
        saved = parseCsv(QString::fromUtf8(read.readAll()));
    } else {
        QFile read(path);
        QVERIFY(read.open(QIODevice::ReadOnly));
        saved = parseCsv(QString::fromLatin1(read.readAll()));
    }
    // The file must hold a heading row plus one row per record.
    QCOMPARE(saved.size() - 1, long(w->state().rsData->RecordCount()));
    // The created columns come last; each but in a CSV save is followed by its flag column.
    const bool flags = type != QLatin1String("csv");
    const qsizetype count = saved.first().size();
    // With flag columns, Per head sits four from the end and Product two from the end; without
    // them, two from the end and at the end. For example, 20 columns with flags give 16 and 18.
    const qsizetype perHead = count - (flags ? 4 : 2), product = count - (flags ? 2 : 1);
    const QStringList names = flags ? QStringList{"Per head Field", "Per head Field flag", "Product Field", "Product Field flag"}
                                    : QStringList{"Per head Field", "Product Field"};
    // Headings are compared for every type except DBF.
    if (type != QLatin1String("dbf"))
        QCOMPARE(saved.first().mid(perHead), names);
    // Searches a clone from the first record. The 1-based position doubles as the row index into
    // saved, whose row 0 is the heading. It returns -1 when no record matches.
    const auto rowOf = [&w](const QString& criteria) {
        const jet::RecordsetPtr rows = w->state().rsData->Clone();
        rows->MoveFirst();
        rows->Find(criteria);
        return rows->EOF() ? -1 : qsizetype(rows->AbsolutePosition());
    };
    // Commas are stripped before reading. Text that is not a number gives -1, so a non-number
    // fails the comparison instead of reading as 0.
    const auto number = [](const QString& text) {
        bool ok = false;
        const double value = QString(text).remove(QLatin1Char(',')).toDouble(&ok);
        return ok ? value : -1.0;
    };
    // 100 / 1500013 is about 6.67E-05, shown as 0.0001; 2^25 times 2^26 is 2.25179981368525E+15.
    const qsizetype tiny = rowOf(QStringLiteral("EMP = 1500013")), huge = rowOf(QStringLiteral("EMP = 67108864"));
    QVERIFY(tiny > 0 && huge > 0);
    QCOMPARE(number(saved[tiny][perHead]), 0.0001);
    QCOMPARE(number(saved[huge][product]), 2251799813685250.0);
    if (!flags)
        return;
    // Every data row's two flag columns must be free of digits.
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    for (qsizetype r = 1; r < saved.size(); ++r)
        for (const qsizetype flag : {perHead + 1, product + 1})
            QVERIFY2(!saved[r][flag].contains(digit), qPrintable(QStringLiteral("row %1: %2").arg(r).arg(saved[r][flag])));
}

NELBO_TEST_MAIN(TestTableSave)
#include "tst_tablesave.moc"
