// Save As of the table window through the dialog responder and the table export, installed as
// the program installs it: each route, its closing message only on success, Stop, a close
// during the save, and the filter pane afterwards.

#include "tablefixture.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "shell/mainform.h"
#include "tableview/gridsaver.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QSplitter>

using namespace nelbo;
using namespace nelbo::test;

namespace {

QStringList messagesShown()
{
    QStringList texts;
    for (const DialogResponder::Shown& shown : DialogResponder::instance().shown())
        if (shown.kind == DialogKind::Message)
            texts << shown.prompt;
    return texts;
}

void installExport()
{
    GridSaver = {SaveAsDialogOptions, SaveTypeOf,
                 [](const QString& type) { return SaveRouteOf(type) != SaveRoute::ExportObject; }, SaveDirect,
                 ExportObjectRoute<ivrasave>(PrepareExport), ShowSaveOutcome};
}

// The export object's route with something done at one of its rows.
void atRow(qint32 row, const std::function<void()>& action)
{
    installExport();
    auto route = GridSaver.SaveThroughExportObject;
    GridSaver.SaveThroughExportObject = [route, row, action](TDBGrid& grid, const QString& path, const QString& type,
                                                             long long rows, ExportEvents& events) {
        const auto progress = events.FileProgress;
        events.FileProgress = [progress, row, action](qint32 current) {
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

private:
    QPointer<frmGridView> open(const QString& table) { return m_fixture.open(table); }
    // Answers the dialog with the file and each message box with OK.
    QString saveAs(frmGridView& w, const QString& name, int messages = 1);
    TableWindowFixture m_fixture;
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
    installExport();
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

QString TestTableSave::saveAs(frmGridView& w, const QString& name, int messages)
{
    const QString path = m_target->file(name);
    DialogResponder::instance().answerText(DialogKind::SaveFile, path);
    for (int i = 0; i < messages; ++i)
        DialogResponder::instance().answerButton(vbOK);
    w.mnuFileSaveAs_Click();
    return path;
}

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
    QTest::newRow("no type takes the shown type's") << "savefile" << "savefile.mdb" << finished << QList<long>();
    QTest::newRow("HTML is no type") << "tab.html" << "" << QStringList{"Saving aborted"} << QList<long>{5};
}

void TestTableSave::routes()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QStringList, messages);
    QFETCH(QList<long>, errors);
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    const QString path = saveAs(*w, name, int(messages.size()));
    QCOMPARE(messagesShown(), messages);
    QCOMPARE(m_fixture.shell().errors, errors);
    QCOMPARE(QFile::exists(path), written == name);
    if (!written.isEmpty())
        QVERIFY(QFile::exists(m_target->file(written)));
    QVERIFY(!w->Saving && !w->Cancelled());
    QVERIFY(!w->toolButton(QStringLiteral("Stop"))->isVisible());
    QVERIFY(!w->cboCategory->isHidden());
}

void TestTableSave::theDialogAsItIsOffered()
{
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    DialogRequest asked;
    DialogResponder::instance().answer(DialogKind::SaveFile, [&asked](const DialogRequest& r) {
        asked = r;
        return DialogReply{false};
    });
    w->mnuFileSaveAs_Click();
    QCOMPARE(asked.prompt, SaveAsFilter());
    QVERIFY(asked.initial.endsWith(QStringLiteral("/savefile.mdb")));
}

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
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    rows->setAbsolutePosition(3);
    w->TDBGGridView->SelBookmarks().Add(rows->bookmark());
    rows->setAbsolutePosition(7);
    w->TDBGGridView->SelBookmarks().Add(rows->bookmark());
    QFile file(saveAs(*w, QStringLiteral("two.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The captions, then the two rows, each line ended.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().isEmpty());
}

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
    atRow(16, [&] { midway = main.Progress(); });
    const QString path = saveAs(*w, QStringLiteral("progress.dbf"));
    QCOMPARE(midway, 50L); // row 15 of 30
    QCOMPARE(main.Progress(), 0L);
    QVERIFY(QFile::exists(path));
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

void TestTableSave::directSavesShowProgressAndAnswerStop()
{
    QFETCH(QString, name);
    frmMain& main = MainForm();
    QPointer<frmGridView> w = open(QStringLiteral("TL0248I1"));
    installExport();
    const auto direct = GridSaver.SaveDirect;
    long shownProgress = -1;
    bool stopShown = false;
    // Stop pressed as the save reports its progress.
    GridSaver.SaveDirect = [&](TDBGrid& grid, const QString& path, const QString& type, const WriteProgress& report) {
        direct(grid, path, type, [&](qint64 done, qint64 total) {
            stopShown = w->toolButton(QStringLiteral("Stop"))->isVisible() && w->Saving;
            w->toolButton(QStringLiteral("Stop"))->trigger();
            const bool goOn = report(done, total);
            shownProgress = main.Progress();
            return goOn;
        });
    };
    const QString path = m_target->file(name);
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
    atRow(5, [&] { w->close(); });
    saveAs(*w, QStringLiteral("closed.mdb"));
    QVERIFY(w);
    QCOMPARE(messagesShown(), QStringList{"Saving aborted"});
    QTRY_VERIFY(!w || !w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
}

NELBO_TEST_MAIN(TestTableSave)
#include "tst_tablesave.moc"
