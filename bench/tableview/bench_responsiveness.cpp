// bench_responsiveness [DISC_FOLDER [JET_DISC_FOLDER]] [--runs N]: how long the program's
// thread goes without handling an event during each job of a table window on the
// 1,000,000-row table that `mkdisc --rows` makes: the open, a sort on three fields, each filter
// category's list and a filter on its first value, Reset, Go To the last row, each Save As of
// a format that holds that many rows, print preview, and the first open of the same table as a Jet file (read into an empty cache).
// A timer in the program's thread ticks every 10 ms; the longest gap between two of its ticks
// during a job is the longest the windows went without answering. Target: at most 100 ms for
// each job, and progress shown (the Stop key or the progress bar) during any job that takes
// more than 0.5 s. Each run's figures are printed, then the best of the runs (3 by default).
// Without folders, mkdisc makes the discs in temporary folders. It runs offscreen. It reports;
// it never fails.

#include "bigdisc.h"

#include "export/saveas.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/jetcache.h"
#include "platform/tree/sstree.h"
#include "shell/mainform.h"
#include "shell/statusline.h"
#include "shell/stopshow.h"
#include "tableview/frmgridview.h"
#include "tableview/gridsaver.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

using namespace nelbo;

namespace {

constexpr double TargetMs = 100;
constexpr double ProgressAfterSeconds = 0.5;
constexpr int TickMs = 10;

struct Figures {
    double seconds = 0;
    double longestGapMs = 0;
    bool progressShown = false;
};

// Ticks in the program's thread while a job runs, and watches for the signs of progress.
class Probe : public QObject {
public:
    Probe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(TickMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    Figures measure(QWidget* window, const std::function<void()>& job)
    {
        m_window = window;
        m_longest = 0;
        m_progress = false;
        m_clock.start();
        m_last = 0;
        m_timer.start();
        job();
        tick();
        m_timer.stop();
        return {double(m_clock.nsecsElapsed()) / 1e9, double(m_longest) / 1e6, m_progress};
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        m_progress = m_progress || progressShown();
    }
    bool progressShown() const
    {
        const QToolButton* stop = StatusStopKey();
        if (stop && stop->isVisibleTo(&MainForm()))
            return true;
        if (MainForm().Progress() > 0)
            return true;
        auto* grid = qobject_cast<frmGridView*>(m_window.data());
        return grid && grid->toolButton(QStringLiteral("Stop"))->isVisible();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    bool m_progress = false;
    QPointer<QWidget> m_window;
};

// Every job's figures, run by run, in the order the jobs first ran.
class Results {
public:
    void add(const QString& job, const Figures& f)
    {
        if (!m_runs.contains(job))
            m_order << job;
        m_runs[job] << f;
        std::printf("  %-46s %7.0f ms longest gap, %7.3f s, progress %s\n", qPrintable(job), f.longestGapMs, f.seconds,
                    f.progressShown ? "shown" : "not shown");
        std::fflush(stdout);
    }
    void printBest() const
    {
        std::printf("best of %lld runs (target: at most %.0f ms each; progress shown for any job over %.1f s)\n",
                    static_cast<long long>(m_runs.isEmpty() ? 0 : m_runs.first().size()), TargetMs, ProgressAfterSeconds);
        int above = 0;
        for (const QString& job : m_order) {
            const QList<Figures>& runs = m_runs[job];
            const Figures* best = &runs.first();
            for (const Figures& f : runs)
                if (f.longestGapMs < best->longestGapMs)
                    best = &f;
            const bool needsProgress = best->seconds > ProgressAfterSeconds && !best->progressShown;
            const bool late = best->longestGapMs > TargetMs;
            above += late || needsProgress;
            std::printf("  %-46s %7.0f ms longest gap, %7.3f s, progress %s%s%s\n", qPrintable(job), best->longestGapMs,
                        best->seconds, best->progressShown ? "shown" : "not shown", late ? "  ABOVE TARGET" : "",
                        needsProgress ? "  NO PROGRESS SHOWN" : "");
        }
        std::printf("%d of %lld jobs outside their targets\n", above, static_cast<long long>(m_order.size()));
    }

private:
    QStringList m_order;
    QMap<QString, QList<Figures>> m_runs;
};

// A disc that mkdisc makes in a temporary folder; false when it cannot.
bool makeDisc(const QString& folder, bool jet)
{
    QStringList args{folder, QStringLiteral("--edition"), QStringLiteral("first"), QStringLiteral("--rows"),
                     QStringLiteral("1000000")};
    if (jet)
        args << QStringLiteral("--jet");
    QProcess mkdisc;
    mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mkdisc.start(QStringLiteral(NELBO_MKDISC), args);
    return mkdisc.waitForFinished(3600000) && mkdisc.exitCode() == 0;
}

// One run of every job; the table window it opened is closed at the end.
void runJobs(Probe& probe, Results& results, const QString& jetTable, const QDir& scratch)
{
    frmGridView* w = nullptr;
    CurrentFile = bench::BigDisc::tableFile();
    results.add(QStringLiteral("open"), probe.measure(nullptr, [&] {
                    w = OpenTableWindow();
                    QApplication::processEvents();
                }));
    if (!w)
        return;
    bench::answerThreeLevelSort();
    results.add(QStringLiteral("sort on three fields"), probe.measure(w, [&] { w->mnuFSort_Click(); }));
    for (int i = 0; i < w->cboCategory->count(); ++i) {
        const QString category = w->cboCategory->itemText(i);
        w->cboCategory->setCurrentIndex(i);
        results.add(QStringLiteral("list of ") + category, probe.measure(w, [&] { w->cboCategory_Click(); }));
        TreeNode* root = w->ssGridTree->Nodes()->FirstNode();
        if (!root || !w->ssGridTree->LoadOnDemand())
            continue;
        root->setExpanded(true);
        TreeNode* value = root->Children() > 0 ? root->Child(0) : nullptr;
        if (!value)
            continue;
        results.add(QStringLiteral("filter: ") + value->Text().left(30), probe.measure(w, [&] {
                        w->ssGridTree->setSelectedItem(value);
                        w->ssGridTree_NodeClick(value);
                    }));
        results.add(QStringLiteral("reset the filters"), probe.measure(w, [&] { w->sscmdReset_Click(); }));
    }
    results.add(QStringLiteral("go to the last row"), probe.measure(w, [&] {
                    w->mnuFGLast_Click();
                    QApplication::processEvents();
                }));
    // WK1 and WB1 hold at most 8,191 rows: those saves refuse this table at once.
    for (const char* type : {"txt", "csv", "xls", "htm", "xml", "mdb", "dbf"}) {
        const QString path = scratch.filePath(QStringLiteral("big.") + QLatin1String(type));
        DialogResponder::instance().answerText(DialogKind::SaveFile, path);
        DialogResponder::instance().answerButton(0); // the message that tells the save's outcome
        results.add(QStringLiteral("save as ") + QLatin1String(type), probe.measure(w, [&] { w->mnuFileSaveAs_Click(); }));
        QFile::remove(path);
        DialogResponder::instance().clear();
    }
    DialogResponder::instance().answerButton(vbYes); // show all the pages
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest&) { return DialogReply{false}; });
    results.add(QStringLiteral("print preview"), probe.measure(w, [&] { w->mnuFilePrintPreview_Click(); }));
    DialogResponder::instance().clear();
    w->close();
    QApplication::processEvents();

    if (jetTable.isEmpty())
        return;
    QDir(jet::cacheFolder()).removeRecursively();
    CurrentFile = jetTable;
    frmGridView* fromJet = nullptr;
    results.add(QStringLiteral("first open of the Jet file"), probe.measure(nullptr, [&] {
                    fromJet = OpenTableWindow();
                    QApplication::processEvents();
                }));
    if (fromJet)
        fromJet->close();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs")); at >= 0 && at + 1 < args.size()) {
        runs = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    QTemporaryDir madeJet;
    QString jetDisc = args.value(1);
    if (jetDisc.isEmpty()) {
        jetDisc = madeJet.path();
        if (!makeDisc(jetDisc, true)) {
            std::fprintf(stderr, "mkdisc could not make the Jet disc; the Jet open is left out\n");
            jetDisc.clear();
        }
    }
    QByteArrayList discArgs{QByteArray(argv[0])};
    if (!args.isEmpty())
        discArgs << QFile::encodeName(args.first());
    std::vector<char*> discArgv;
    for (QByteArray& a : discArgs)
        discArgv.push_back(a.data());
    bench::BigDisc disc;
    if (!disc.load(int(discArgv.size()), discArgv.data()))
        return 1;
    // The program's status line, Stop key and waiting, on a main window of the usual size.
    const auto countErrors = shellHooks().showError;
    InstallShellHooks();
    shellHooks().showError = countErrors;
    // Save As writes as the program's does.
    InstallGridSaver();
    MainForm().resize(1280, 900);
    MainForm().show();
    QApplication::processEvents();
    // A cache of its own, emptied before each first open of the Jet file.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString jetTable = jetDisc.isEmpty() ? QString() : jetDisc + QStringLiteral("/Data/Sector00/TL0200B1.mdb");
    QTemporaryDir scratch;

    Probe probe;
    Results results;
    std::printf("Jobs of a table window on a table of 1,000,000 rows: the longest time without answering\n");
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d\n", run);
        runJobs(probe, results, jetTable, QDir(scratch.path()));
    }
    results.printBest();
    GridSaver = GridSaverHooks();
    std::printf("%d errors\n", disc.errors);
    CloseDictionaries();
    return 0;
}
