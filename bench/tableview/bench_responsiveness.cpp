// bench_responsiveness [DISC_FOLDER [JET_DISC_FOLDER]] [--runs N] [--saves TYPES] [--trace]: how long the program's
// thread goes without handling an event during each job of a table window on the
// 1,000,000-row table that `mkdisc --rows` makes: the open, a sort on three fields, each filter
// category's list and a filter on its first value, Reset, Go To the last row, each Save As of
// a format that holds that many rows (or those --saves names), print preview, and the first open of the same table as a Jet file (read into an empty cache).
// A timer in the program's thread ticks every 10 ms; the longest gap between two of its ticks
// during a job is the longest the windows went without answering. Target: at most 100 ms for
// each job, and progress shown (the Stop key or the progress bar) during any job that takes
// more than 0.5 s, in every run: each run's figures are printed, then each job's runs side by
// side judged by the worst (3 runs by default). Each job checks its work (the window shown, the
// rows counted, each saved file read back for its rows, the preview window open with its
// pages) and the benchmark fails loudly when one did not do it. Without folders, mkdisc makes
// the discs in temporary folders. It runs offscreen. Each job's time runs until it returns;
// its waits are watched for a further 0.2 s, while the windows finish what it left them. With
// --trace it also tells, on stderr, each wait of 50 ms or more in the events of 5 ms or more
// handled in it (inner ones first).

#include "bigdisc.h"
#include "../ratio.h"

#include "export/saveas.h"
#include "platform/grid/gridpreview.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/jetcache.h"
#include "platform/tree/sstree.h"
#include "shell/mainform.h"
#include "shell/statusline.h"
#include "shell/stopshow.h"
#include "tableview/frmgridview.h"
#include "tableview/gridsaver.h"

#include <QAction>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <utility>

using namespace nelbo;

namespace {

constexpr double TargetMs = 100;
constexpr double ProgressAfterSeconds = 0.5;
constexpr int TickMs = 10;
// Events noted when tracing, and the gaps whose events are told.
constexpr qint64 TraceMs = 5;
constexpr qint64 TracedGapMs = 50;
// After its work a job goes on until the windows have done what it left them (its relayout and
// repaint), as a user's pause before the next click would let them: that time is the job's.
constexpr int SettleMs = 200;
constexpr int UserPauseMs = 1000;

// The application, noting each event it hands out that takes a while when tracing, so that a
// long wait can be told in the events it was made of.
class TracingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool trace = false;

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!trace)
            return QApplication::notify(receiver, event);
        // Named now: the handler may delete the receiver.
        const QByteArray name = QByteArray(receiver->metaObject()->className()) + ' ' + receiver->objectName().toUtf8();
        const int type = event->type();
        QElapsedTimer clock;
        clock.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const qint64 ms = clock.elapsed();
        if (ms >= TraceMs)
            m_noted << QStringLiteral("%1%2 ms: event %3 to %4").arg(QString(2 * m_depth, QLatin1Char(' '))).arg(ms).arg(type).arg(QString::fromUtf8(name));
        return handled;
    }
    // The events noted since the last call, inner ones first.
    QStringList takeNoted() { return std::exchange(m_noted, {}); }

private:
    int m_depth = 0;
    QStringList m_noted;
};

TracingApplication* tracingApp()
{
    return static_cast<TracingApplication*>(QCoreApplication::instance());
}

struct Figures {
    double seconds = 0;
    double longestGapMs = 0;
    bool progressShown = false;
    // The program thread's own share: what a long wait was made of.
    double threadCpuMs = 0;
    long pageFaults = 0;
};

// The calling thread's processor time and the pages it touched for the first time.
struct ThreadUsage {
    double cpuMs = 0;
    long pageFaults = 0;

    static ThreadUsage now()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
    }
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
        tracingApp()->takeNoted();
        const ThreadUsage before = ThreadUsage::now();
        job();
        const double seconds = double(m_clock.nsecsElapsed()) / 1e9;
        QEventLoop settling;
        QTimer::singleShot(SettleMs, &settling, &QEventLoop::quit);
        settling.exec();
        tick();
        m_timer.stop();
        const ThreadUsage after = ThreadUsage::now();
        return {seconds, double(m_longest) / 1e6, m_progress, after.cpuMs - before.cpuMs, after.pageFaults - before.pageFaults};
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const QStringList noted = tracingApp()->takeNoted();
        if (now - m_last >= TracedGapMs * 1000000)
            std::fprintf(stderr, "    gap of %lld ms ending at %.3f s:\n      %s\n", static_cast<long long>((now - m_last) / 1000000),
                         double(now) / 1e9, qPrintable(noted.join(QStringLiteral("\n      "))));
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
        std::printf("  %-46s %7.0f ms longest gap, %7.3f s, progress %s; program thread %.0f ms, %ld page faults\n", qPrintable(job),
                    f.longestGapMs, f.seconds, f.progressShown ? "shown" : "not shown", f.threadCpuMs, f.pageFaults);
        std::fflush(stdout);
    }
    void printWorst() const
    {
        std::printf("every run, judged by the worst (target: at most %.0f ms each; progress shown for any job over %.1f s)\n",
                    TargetMs, ProgressAfterSeconds);
        int above = 0;
        for (const QString& job : m_order) {
            QStringList gaps;
            bool late = false, needsProgress = false;
            double worst = 0;
            for (const Figures& f : m_runs[job]) {
                gaps << QString::number(f.longestGapMs, 'f', 0);
                worst = std::max(worst, f.longestGapMs);
                late = late || f.longestGapMs > TargetMs;
                needsProgress = needsProgress || (f.seconds > ProgressAfterSeconds && !f.progressShown);
            }
            above += late || needsProgress;
            std::printf("  %-46s %7.0f ms worst (runs: %s ms)%s%s\n", qPrintable(job), worst, qPrintable(gaps.join(QStringLiteral(", "))),
                        late ? "  ABOVE TARGET" : "", needsProgress ? "  NO PROGRESS SHOWN" : "");
        }
        std::printf("%d of %lld jobs outside their targets in some run\n", above, static_cast<long long>(m_order.size()));
    }

private:
    QStringList m_order;
    QMap<QString, QList<Figures>> m_runs;
};

// Fails the benchmark loudly: a figure for work not done is worse than none.
[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "bench_responsiveness: %s\n", qPrintable(why));
    std::exit(1);
}

void check(bool done, const QString& why)
{
    if (!done)
        fail(why);
}

// What a tool prints, read whole; fails when it cannot run.
QByteArray toolOutput(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        fail(QStringLiteral("%1 could not read %2").arg(tool, args.join(QLatin1Char(' '))));
    return p.readAllStandardOutput();
}

qint64 lineCount(const QByteArray& text)
{
    return text.count('\n') + (text.endsWith('\n') || text.isEmpty() ? 0 : 1);
}

// The rows a saved file holds, read back outside the program (headings and titles counted
// too where the format has them in rows); -1 when no reader for it is here.
qint64 savedRows(const QString& path, const QString& type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    if (type == QLatin1String("dbf")) {
        const QByteArray head = file.read(8);
        return head.size() == 8 ? qFromLittleEndian<quint32>(head.constData() + 4) : -1;
    }
    if (type == QLatin1String("mdb")) {
        const QString table = QString::fromUtf8(toolOutput(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path})).trimmed();
        return lineCount(toolOutput(QStringLiteral("mdb-export"), {path, table.section(QLatin1Char('\n'), 0, 0)})) - 1;
    }
    if (type == QLatin1String("xls")) {
        if (QStandardPaths::findExecutable(QStringLiteral("ssconvert")).isEmpty())
            return -1;
        const QString csv = path + QStringLiteral(".csv");
        toolOutput(QStringLiteral("ssconvert"), {path, csv});
        QFile converted(csv);
        const qint64 rows = converted.open(QIODevice::ReadOnly) ? lineCount(converted.readAll()) : -1;
        QFile::remove(csv);
        return rows;
    }
    const QByteArray text = file.readAll();
    if (type == QLatin1String("xml"))
        return text.count("<z:row");
    if (type == QLatin1String("htm"))
        return text.count("<tr") + text.count("<TR");
    return lineCount(text);
}

// The types `--saves TYPES` names (a comma-separated list in any case, or `none`); without it every type
// that holds a million rows.
QStringList takeSaveTypes(QStringList& args)
{
    const QStringList all{QStringLiteral("txt"), QStringLiteral("csv"), QStringLiteral("xls"), QStringLiteral("htm"),
                          QStringLiteral("xml"), QStringLiteral("mdb"), QStringLiteral("dbf")};
    const qsizetype at = args.indexOf(QStringLiteral("--saves"));
    if (at < 0 || at + 1 >= args.size())
        return all;
    QStringList types = args.at(at + 1).toLower().split(QLatin1Char(','), Qt::SkipEmptyParts);
    args.remove(at, 2);
    types.removeAll(QStringLiteral("none"));
    for (const QString& type : types)
        if (!all.contains(type))
            fail(QStringLiteral("no save of type %1 here; the types are %2").arg(type, all.join(QLatin1Char(','))));
    return types;
}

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
void runJobs(Probe& probe, Results& results, const QString& jetTable, const QDir& scratch, qint64 tableRows,
             const QStringList& saveTypes)
{
    frmGridView* w = nullptr;
    CurrentFile = bench::BigDisc::tableFile();
    results.add(QStringLiteral("open"), probe.measure(nullptr, [&] {
                    w = OpenTableWindow();
                    QApplication::processEvents();
                }));
    check(w && w->isVisible(), QStringLiteral("the table window was not shown"));
    const auto shownRows = [&] { return w->state().rsData->RecordCount(); };
    check(shownRows() == tableRows, QStringLiteral("the window shows %1 rows of %2").arg(shownRows()).arg(tableRows));
    bench::answerThreeLevelSort();
    results.add(QStringLiteral("sort on three fields"), probe.measure(w, [&] { w->mnuFSort_Click(); }));
    check(!w->state().rsData->Sort().isEmpty() && shownRows() == tableRows, QStringLiteral("the sort did not sort the rows"));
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
        check(shownRows() > 0 && shownRows() <= tableRows && w->MaxRow().toLongLong() == shownRows(),
              QStringLiteral("the filter on %1 shows %2 rows").arg(value->Text()).arg(shownRows()));
        results.add(QStringLiteral("reset the filters"), probe.measure(w, [&] { w->sscmdReset_Click(); }));
        check(shownRows() == tableRows, QStringLiteral("Reset left %1 rows of %2").arg(shownRows()).arg(tableRows));
    }
    results.add(QStringLiteral("go to the last row"), probe.measure(w, [&] {
                    w->mnuFGLast_Click();
                    QApplication::processEvents();
                }));
    check(w->state().rsData->AbsolutePosition() == tableRows, QStringLiteral("Go To Last did not reach the last row"));
    // WK1 and WB1 hold at most 8,191 rows: those saves refuse this table at once.
    for (const QString& type : saveTypes) {
        const QString path = scratch.filePath(QStringLiteral("big.") + type);
        DialogResponder::instance().answerText(DialogKind::SaveFile, path);
        DialogResponder::instance().answerButton(0); // the message that tells the save's outcome
        results.add(QStringLiteral("save as ") + type, probe.measure(w, [&] { w->mnuFileSaveAs_Click(); }));
        check(QFileInfo(path).size() > 0, QStringLiteral("the %1 save wrote no file").arg(type));
        // Every row once; a format with headings or titles in rows has a few more.
        const qint64 saved = savedRows(path, type);
        const bool exact = type == QLatin1String("dbf") || type == QLatin1String("mdb") || type == QLatin1String("xml");
        check(saved < 0 || (exact ? saved == tableRows : saved >= tableRows && saved <= tableRows + 20),
              QStringLiteral("the %1 file holds %2 rows of %3").arg(type).arg(saved).arg(tableRows));
        QFile::remove(path);
        DialogResponder::instance().clear();
    }
    // The preview window is shown and waited for until it shows its pages, as the user waits.
    DialogResponder::instance().answerButton(vbYes); // show all the pages
    int previewPages = 0;
    DialogResponder::instance().answer(DialogKind::Modal, [&previewPages](const DialogRequest& r) {
        auto* preview = qobject_cast<GridPreview*>(r.dialog);
        if (!preview)
            return DialogReply{false};
        preview->show();
        QApplication::processEvents();
        preview->repaint(); // its first page drawn
        if (preview->isVisible())
            previewPages = preview->pageCount();
        return DialogReply{false};
    });
    results.add(QStringLiteral("print preview"), probe.measure(w, [&] { w->mnuFilePrintPreview_Click(); }));
    DialogResponder::instance().clear();
    check(previewPages > 0, QStringLiteral("the print preview window did not show its pages"));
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
    check(fromJet && fromJet->isVisible() && fromJet->state().rsData->RecordCount() == tableRows,
          QStringLiteral("the Jet file's window did not show its rows"));
    fromJet->close();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TracingApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = bench::takeRuns(args, 3);
    app.trace = args.removeAll(QStringLiteral("--trace")) > 0;
    const QStringList saveTypes = takeSaveTypes(args);
    QTemporaryDir madeJet;
    QString jetDisc = args.value(1);
    if (jetDisc.isEmpty()) {
        jetDisc = madeJet.path();
        if (!makeDisc(jetDisc, true)) {
            std::fprintf(stderr, "mkdisc could not make the Jet disc; the Jet open is left out\n");
            jetDisc.clear();
        }
    }
    bench::BigDisc disc;
    if (!disc.load(args.mid(0, 1)))
        return 1;
    // The program's status line, Stop key and waiting, on a main window of the usual size.
    const auto countErrors = shellHooks().showError;
    InstallShellHooks();
    shellHooks().showError = countErrors;
    // Save As writes as the program's does.
    InstallGridSaver();
    MainForm().resize(1280, 900);
    MainForm().show();
    // A user looks at the main window a moment before choosing a table: the program may use
    // those idle turns.
    QEventLoop looking;
    QTimer::singleShot(UserPauseMs, &looking, &QEventLoop::quit);
    looking.exec();
    // A cache of its own, emptied before each first open of the Jet file.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString jetTable = jetDisc.isEmpty() ? QString() : jetDisc + QStringLiteral("/Data/Sector00/TL0200B1.mdb");
    QTemporaryDir scratch;

    Probe probe;
    Results results;
    // The rows of the table, counted outside the program.
    const QString table = QFileInfo(bench::BigDisc::tableFile()).completeBaseName();
    const qint64 tableRows = QString::fromUtf8(toolOutput(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), bench::BigDisc::tableFile(),
                                                                                  QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)}))
                                 .trimmed()
                                 .toLongLong();
    check(tableRows > 0, QStringLiteral("sqlite3 counts no rows in ") + bench::BigDisc::tableFile());
    std::printf("Jobs of a table window on a table of %lld rows: the longest time without answering\n",
                static_cast<long long>(tableRows));
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d (load average %s)\n", run, qPrintable(bench::loadAverage()));
        runJobs(probe, results, jetTable, QDir(scratch.path()), tableRows, saveTypes);
    }
    results.printWorst();
    GridSaver = GridSaverHooks();
    std::printf("%d errors\n", disc.errors);
    check(disc.errors == 0, QStringLiteral("%1 errors").arg(disc.errors));
    CloseDictionaries();
    return 0;
}
