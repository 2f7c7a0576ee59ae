// The table window's long jobs on a large table (a sample table grown to half a million rows):
// an open, a sort and a filter run while the window keeps answering; the user who stops one
// midway (Stop key or Esc) finds the window as it was, and a window closed midway closes once
// its job has let go, without a fault.

#include "tablefixture.h"

#include "export/saveas.h"

#include "platform/tree/sstree.h"
#include "platform/win/runtime.h"
#include "shell/mainform.h"
#include "shell/querywait.h"
#include "shell/statusbar.h"
#include "shell/statusline.h"
#include "shell/stopshow.h"
#include "shell/windowlist.h"
#include "tableview/gridsaver.h"
#include "tableview/sortdialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <limits>

using namespace nelbo;
using namespace nelbo::test;

namespace {

constexpr int LargeRows = 250000;

// What the user does as soon as a job shows its Stop key: press it, press Esc, close the
// window, or rest the pointer on a button of `window` so that its tip shows, then move on so
// that it goes. The window's events keep running meanwhile, or none of this happens.
class UserDuringJob : public QObject {
public:
    enum Action { StopKey, Escape, CloseWindow, TipComesAndGoes };
    UserDuringJob(Action action, std::function<QWidget*()> window = {}) : m_action(action), m_window(std::move(window))
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { act(); });
        m_timer.start();
    }
    bool acted = false;
    QString status; // the status line while the job showed
    bool tipWentMidJob = false;

private:
    void act()
    {
        QToolButton* stop = StatusStopKey();
        if (acted && m_tip.isNull() && m_action == TipComesAndGoes && !tipWentMidJob) {
            tipWentMidJob = stop && stop->isVisibleTo(&MainForm());
            m_timer.stop();
            return;
        }
        if (acted || !stop || !stop->isVisibleTo(&MainForm()))
            return;
        acted = true;
        status = MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
        switch (m_action) {
        case StopKey:
            QTest::mouseClick(stop, Qt::LeftButton);
            break;
        case Escape:
            QTest::keyClick(&MainForm(), Qt::Key_Escape);
            break;
        case CloseWindow:
            m_window()->close();
            break;
        case TipComesAndGoes:
            showTip(m_window());
            return; // watched until it has gone
        }
        m_timer.stop();
    }

    // The button's own tip, shown briefly; the tip's window closes itself when it expires.
    void showTip(QWidget* button)
    {
        QToolTip::showText(button->mapToGlobal(button->rect().center()), button->toolTip(), button, {}, 20);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->windowType() == Qt::ToolTip && window->isVisible())
                m_tip = window;
        if (!m_tip)
            m_timer.stop();
    }

    Action m_action;
    std::function<QWidget*()> m_window;
    QTimer m_timer;
    QPointer<QWidget> m_tip; // visible while it lasts
};

// The rows a window shows at its top: the first column of the first rows, read through a clone.
QStringList firstRows(const frmGridView& w)
{
    QStringList rows;
    const jet::RecordsetPtr rs = w.state().rsData->Clone();
    for (rs->MoveFirst(); !rs->EOF() && rows.size() < 20; rs->MoveNext())
        rows << rs->text(0) + QLatin1Char('|') + rs->text(QStringLiteral("NAICS2002")) + QLatin1Char('|') +
                    rs->text(QStringLiteral("YEAR"));
    return rows;
}

// What the user sees of a table window's rows and filters, a line each.
QStringList seen(const frmGridView& w)
{
    QStringList selected;
    for (const TreeNode* node : w.ssGridTree->SelectedNodes())
        selected << node->NodeKey();
    QStringList filters;
    for (const QString& filter : w.state().strFilter)
        filters << filter;
    return {QStringLiteral("query: ") + w.SQLString,
            QStringLiteral("sort: ") + w.state().rsData->Sort(),
            QStringLiteral("rows: %1 of %2").arg(w.state().rsData->RecordCount()).arg(w.MaxRow()),
            QStringLiteral("first rows: ") + firstRows(w).join(QLatin1Char(',')),
            QStringLiteral("category: ") + w.cboCategory->currentText(),
            QStringLiteral("chosen: ") + w.shopTexts().join(QLatin1Char(',')),
            QStringLiteral("selected: ") + selected.join(QLatin1Char(',')),
            QStringLiteral("filters: ") + filters.join(QLatin1Char(','))};
}

QString statusText()
{
    return MainForm().sbStatusBar()->Panel(QStringLiteral("pnlStatus"))->text();
}

// The first value listed under a filter category, the category chosen and its list loaded.
TreeNode* firstValueOf(frmGridView& w, const QString& category)
{
    w.cboCategory->setCurrentText(category);
    w.cboCategory_Click();
    TreeNode* root = w.ssGridTree->Nodes()->FirstNode();
    if (!root)
        return nullptr;
    root->setExpanded(true);
    return root->Children() > 0 ? root->Child(0) : nullptr;
}

} // namespace

class TestLongJobs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void aStoppedSortLeavesTheOrder_data();
    void aStoppedSortLeavesTheOrder();
    void aStoppedFilterLeavesTheRowsAndTheFilters_data();
    void aStoppedFilterLeavesTheRowsAndTheFilters();
    void aStoppedOpenLeavesNoWindow();
    void aWindowClosedMidJobClosesSafely_data();
    void aWindowClosedMidJobClosesSafely();
    void aTipThatGoesMidJobStopsNothing();
    void aFilterDuringASaveLeavesTheSavesStatusLine();
    void anEscAtTheJobsEndLeavesTheWindow_data();
    void anEscAtTheJobsEndLeavesTheWindow();

private:
    QPointer<frmGridView> openLarge();
    void answerThreeLevelSort();
    TableWindowFixture m_fixture;
    TempFolder m_folder;
    QString m_large;
    QList<QPointer<frmGridView>> m_windows; // closed after each test
};

void TestLongJobs::initTestCase()
{
    if (!m_fixture.load())
        QSKIP("the sample disc has not been built");
    m_large = grownTable(m_folder, QStringLiteral("TL0200A1"), LargeRows);
    QVERIFY(!m_large.isEmpty());
    QCoreApplication::setApplicationName(QStringLiteral("Nelbo02"));
    MainForm().show();
    QVERIFY(test::waitExposed(&MainForm()));
}

void TestLongJobs::init()
{
    m_fixture.start();
    // The program's own waiting, status line and Stop key, over the recorder's; every query
    // shows at once, so that the user can act whatever the machine's speed.
    InstallShellHooks();
    SetQueryShowDelay(0);
}

void TestLongJobs::cleanup()
{
    for (QPointer<frmGridView>& window : m_windows)
        closeWindow(window);
    m_windows.clear();
    QCOMPARE(m_fixture.finish(), QStringList());
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestLongJobs::cleanupTestCase()
{
    m_fixture.unload();
}

QPointer<frmGridView> TestLongJobs::openLarge()
{
    QPointer<frmGridView> w = openSampleWindow(m_large);
    m_windows << w;
    settle();
    return w;
}

void TestLongJobs::answerThreeLevelSort()
{
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        auto* sort = qobject_cast<frmSort*>(r.dialog);
        sort->cboFlds[0]->setCurrentText(SortEntryOf(QStringLiteral("NAICS2002")));
        sort->cboFlds[1]->setCurrentText(SortEntryOf(QStringLiteral("EMP")));
        sort->cboFlds[2]->setCurrentText(SortEntryOf(QStringLiteral("GEO_ID")));
        sort->btnOK->click();
        return DialogReply{};
    });
}

void TestLongJobs::aStoppedSortLeavesTheOrder_data()
{
    QTest::addColumn<int>("action");
    QTest::newRow("Stop key") << int(UserDuringJob::StopKey);
    QTest::newRow("Esc") << int(UserDuringJob::Escape);
}

void TestLongJobs::aStoppedSortLeavesTheOrder()
{
    QFETCH(int, action);
    QPointer<frmGridView> w = openLarge();
    QVERIFY(w);
    QVERIFY(w->state().rsData->RecordCount() >= LargeRows);
    const QStringList before = seen(*w);
    answerThreeLevelSort();
    {
        UserDuringJob user{UserDuringJob::Action(action)};
        w->mnuFSort_Click();
        QVERIFY2(user.acted, "the sort never showed its Stop key");
        QVERIFY2(user.status.startsWith(QLatin1String("Sorting the rows")), qPrintable(user.status));
    }
    QVERIFY(w);
    QCOMPARE(seen(*w), before);
    QVERIFY(!StatusStopKey()->isVisibleTo(&MainForm()));
    QCOMPARE(statusText(), QStringLiteral("Sorting was stopped; the table is as it was."));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    // The table queried again whole, the word of the stopped sort goes.
    w->sscmdReset_Click();
    QCOMPARE(statusText(), OfficeText());
    // Left alone, the same sort runs to its end.
    answerThreeLevelSort();
    w->mnuFSort_Click();
    QVERIFY(w->state().rsData->Sort().startsWith(QLatin1String("NAICS2002 ASC,EMP ASC")));
    QVERIFY(seen(*w) != before);
}

void TestLongJobs::aStoppedFilterLeavesTheRowsAndTheFilters_data()
{
    QTest::addColumn<bool>("reset"); // Reset All Lists, else a value of the tree
    QTest::newRow("a value") << false;
    QTest::newRow("Reset All Lists") << true;
}

void TestLongJobs::aStoppedFilterLeavesTheRowsAndTheFilters()
{
    QFETCH(bool, reset);
    QPointer<frmGridView> w = openLarge();
    QVERIFY(w);
    TreeNode* node = firstValueOf(*w, QStringLiteral("Tax status"));
    QVERIFY(node);
    const auto filter = [&] {
        if (reset) {
            w->sscmdReset_Click();
        } else {
            w->ssGridTree->setSelectedItem(node);
            w->ssGridTree_NodeClick(node);
        }
    };
    if (reset) {
        w->ssGridTree->setSelectedItem(node);
        w->ssGridTree_NodeClick(node);
        QVERIFY(w->SQLString.contains(QLatin1String("where")));
    }
    const QStringList before = seen(*w);
    {
        UserDuringJob user(UserDuringJob::StopKey);
        filter();
        QVERIFY2(user.acted, "the filter never showed its Stop key");
    }
    QVERIFY(w);
    QCOMPARE(seen(*w), before);
    QCOMPARE(statusText(), QStringLiteral("Filtering was stopped; the table is as it was."));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    // Left alone, the same filter runs to its end, and the status line no longer says it was stopped.
    filter();
    QCOMPARE(w->SQLString.contains(QLatin1String("where")), !reset);
    QCOMPARE(w->state().rsData->RecordCount() < LargeRows, !reset);
    QCOMPARE(statusText(), OfficeText());
}

void TestLongJobs::aStoppedOpenLeavesNoWindow()
{
    QPointer<frmGridView> w;
    {
        UserDuringJob user(UserDuringJob::StopKey);
        w = openSampleWindow(m_large);
        m_windows << w;
        QVERIFY2(user.acted, "the open never showed its Stop key");
    }
    NELBO_TRY_VERIFY(!w);
    for (QWidget* window : LoadedWindows())
        QVERIFY(WindowTag(window).toUpper() != QLatin1String("GRID"));
    QCOMPARE(statusText(), QStringLiteral("Opening TL0200A1.mdb was stopped; no table was opened."));
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    // Opened again without a stop, it shows its rows.
    w = openLarge();
    QVERIFY(w);
    QVERIFY(w->state().rsData->RecordCount() >= LargeRows);
}

void TestLongJobs::aWindowClosedMidJobClosesSafely_data()
{
    QTest::addColumn<QString>("job");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("sort") << QStringLiteral("sort");
    QTest::newRow("filter") << QStringLiteral("filter");
}

void TestLongJobs::aWindowClosedMidJobClosesSafely()
{
    QFETCH(QString, job);
    QPointer<frmGridView> w;
    auto frameOfWindow = [&w]() -> QWidget* {
        QWidget* frame = w ? w->parentWidget() : nullptr;
        return qobject_cast<QMdiSubWindow*>(frame) ? frame : w.data();
    };
    if (job == QLatin1String("open")) {
        // The window of an open is there once the rows are being read.
        UserDuringJob user(UserDuringJob::CloseWindow, [] {
            for (QWidget* window : LoadedWindows())
                if (WindowTag(window).toUpper() == QLatin1String("GRID"))
                    return window->parentWidget() ? window->parentWidget() : window;
            return static_cast<QWidget*>(nullptr);
        });
        w = openSampleWindow(m_large);
        m_windows << w;
        QVERIFY(user.acted);
    } else {
        w = openLarge();
        QVERIFY(w);
        TreeNode* node = job == QLatin1String("filter") ? firstValueOf(*w, QStringLiteral("Tax status")) : nullptr;
        UserDuringJob user(UserDuringJob::CloseWindow, frameOfWindow);
        if (node) {
            w->ssGridTree_NodeClick(node);
        } else {
            answerThreeLevelSort();
            w->mnuFSort_Click();
        }
        QVERIFY(user.acted);
    }
    NELBO_TRY_VERIFY(!w);
    QCOMPARE(m_fixture.shell().errors, QList<long>());
    QVERIFY(!StatusStopKey()->isVisibleTo(&MainForm()));
}

void TestLongJobs::aTipThatGoesMidJobStopsNothing()
{
    QPointer<frmGridView> w = openLarge();
    QVERIFY(w);
    QToolButton* button = nullptr;
    for (QToolButton* key : w->tbGridView->findChildren<QToolButton*>())
        if (!button && key->isVisible() && !key->toolTip().isEmpty())
            button = key;
    QVERIFY(button);
    answerThreeLevelSort();
    {
        UserDuringJob user(UserDuringJob::TipComesAndGoes, [button] { return button; });
        w->mnuFSort_Click();
        QVERIFY2(user.acted, "the sort never showed its Stop key");
        QVERIFY2(user.tipWentMidJob, "the tip did not go while the sort ran");
    }
    QVERIFY(w);
    QVERIFY(w->state().rsData->Sort().startsWith(QLatin1String("NAICS2002 ASC,EMP ASC")));
}

// A filter clicked in another window while a save writes its rows runs as its own job, and
// gives the save's status line back as it found it; the save goes on to its end.
void TestLongJobs::aFilterDuringASaveLeavesTheSavesStatusLine()
{
    QPointer<frmGridView> saving = openLarge();
    QPointer<frmGridView> filtering = openLarge();
    QVERIFY(saving && filtering);
    TreeNode* node = firstValueOf(*filtering, QStringLiteral("Tax status"));
    QVERIFY(node);
    InstallGridSaver();
    TempFolder target;
    DialogResponder::instance().answerText(DialogKind::SaveFile, target.file(QStringLiteral("all.csv")));
    DialogResponder::instance().answerButton(vbOK);
    QString before, after;
    QTimer user;
    // The click comes as the save lets the windows answer the user, as a click would.
    const EventTurn tests;
    connect(&user, &QTimer::timeout, this, [&] {
        if (!saving->Saving || tests.isCurrent())
            return;
        user.stop();
        before = statusText();
        filtering->ssGridTree->setSelectedItem(node);
        filtering->ssGridTree_NodeClick(node);
        after = statusText();
    });
    user.start(0);
    saving->mnuFileSaveAs_Click();
    GridSaver = GridSaverHooks();
    QVERIFY2(before.startsWith(QLatin1String("Saving grid to")), qPrintable(before));
    QCOMPARE(after, before);
    QVERIFY(filtering->SQLString.contains(QLatin1String("where")));
    QCOMPARE(DialogResponder::instance().shown().last().prompt, QStringLiteral("Finished Saving!"));
}

void TestLongJobs::anEscAtTheJobsEndLeavesTheWindow_data()
{
    QTest::addColumn<QString>("job");
    QTest::newRow("sort") << QStringLiteral("sort");
    QTest::newRow("filter") << QStringLiteral("filter");
    QTest::newRow("a filter too quick to show") << QStringLiteral("quick filter");
    QTest::newRow("a sort whose command returns late") << QStringLiteral("late sort");
}

// An Esc pressed as a long job ends was meant to stop it: arriving once the job has returned,
// however long the command that ran it took to return, it does not close the window. Later, Esc
// closes it as ever.
void TestLongJobs::anEscAtTheJobsEndLeavesTheWindow()
{
    QFETCH(QString, job);
    QPointer<frmGridView> w = openLarge();
    QVERIFY(w);
    if (job.endsWith(QLatin1String("sort"))) {
        answerThreeLevelSort();
        w->mnuFSort_Click();
        QVERIFY(w->state().rsData->Sort().startsWith(QLatin1String("NAICS2002 ASC")));
    } else {
        TreeNode* node = firstValueOf(*w, QStringLiteral("Tax status"));
        QVERIFY(node);
        if (job == QLatin1String("quick filter")) {
            // The filter ends before it would show, long after any earlier job.
            SetQueryShowDelay(std::numeric_limits<int>::max());
            waitOutTheMomentAfterJobs();
        }
        w->ssGridTree->setSelectedItem(node);
        w->ssGridTree_NodeClick(node);
        QVERIFY(w->SQLString.contains(QLatin1String("where")));
    }
    if (job == QLatin1String("late sort")) {
        // What the command does after its job takes longer than the moment after a job, on a
        // loaded machine; the Esc pressed meanwhile comes once the program waits for the user.
        QThread::msleep(1500);
        QEventLoop waiting;
        QTimer::singleShot(0, &waiting, [&] {
            QTest::keyClick(w->TDBGGridView, Qt::Key_Escape);
            waiting.quit();
        });
        waiting.exec();
    } else {
        QTest::keyClick(w->TDBGGridView, Qt::Key_Escape);
    }
    settle();
    QVERIFY2(w && w->isVisible(), "the Esc closed the window");
    waitOutTheMomentAfterJobs();
    QTest::keyClick(w->TDBGGridView, Qt::Key_Escape);
    NELBO_TRY_VERIFY(!w || !w->isVisible());
}

NELBO_TEST_MAIN(TestLongJobs)
#include "tst_longjobs.moc"
