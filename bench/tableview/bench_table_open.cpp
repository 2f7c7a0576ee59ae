// Opens the table that `mkdisc --rows` makes (1,000,000 rows unless given another disc) in a
// table window, as File Open does, then sorts it on one column through the Sort dialog and
// filters it to one state through the filter pane, each run timed to the first rows shown and
// put beside a yardstick, one line a job and run: `program X s, yardstick Y s, ratio Z`.
//   open: sqlite3 counting the table and reading its first page, as a general table viewer
//         opens a table (the goal is half that viewer's time, which adds its own drawing);
//   sort: sqlite3 giving the row ids in the window's new order, in seven pairs a run (below),
//         judged by the median pair ratio (target at most 1.2) and the median time (at most
//         0.64 s, half a general table viewer's, at a low load), also printed a row for the growth;
//   filter: sqlite3 giving the rows of the window's new condition, in five pairs a run, judged
//         by the median pair ratio (target at most 1.2).
// Each run checks its work: the rows shown are the table's (as sqlite3, or for a Jet file
// mdb-export, counts them), the sorted rows are in order, the filtered rows are those sqlite3
// counts (on a disc of Jet files, some of the table's rows); a yardstick that cannot run gets no
// ratio, and an error or an unanswered dialog fails the benchmark. On a disc of Jet files the
// first open also reads the file into the data layer's cache: that open, from an empty cache,
// is timed against mdb-export of the table. Run it on discs of 100,000, 1,000,000 and
// 3,000,000 rows for the growth. Usage: bench_table_open [DISC_FOLDER] [--jet] [--runs N]; without a folder mkdisc
// makes the disc (of Jet files with --jet) in a temporary folder. It runs offscreen, with a
// cache folder of its own.

#include "bigdisc.h"
#include "../proof.h"
#include "../ratio.h"


#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/fileformat.h"
#include "platform/jet/jetcache.h"
#include "platform/tree/sstree.h"
#include "tableview/frmgridview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace nelbo;

namespace {

constexpr double SortTarget = 1.2;
constexpr double SortSeconds = 0.64; // half a general table viewer's time on a table of this many rows:
constexpr qint64 SortSecondsRows = 1000000;
constexpr int SortPairs = 7;
constexpr double FilterTarget = 1.2;
constexpr int FilterPairs = 5;

double secondsSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// A figure for work not done is worse than none: the benchmark fails loudly instead.
using bench::fail;

// Lets the window work until its grid has read rows for showing since `reads` were counted.
void waitForRows(const frmGridView* window, const QElapsedTimer& timer)
{
    const GridModel* model = window->TDBGGridView->gridModel();
    do
        QApplication::processEvents();
    while (model->pageReads() == 0 && timer.elapsed() < 600000);
    if (model->pageReads() == 0)
        fail(QStringLiteral("the grid showed no rows"));
}

// What sqlite3 prints for `sql` on the table's file, and how long it took; a null text when
// there is no sqlite3 or the file is not a SQLite file.
struct Shell {
    QString output;
    double seconds = 0;
};
Shell runSqlite3(const QString& sql, bool keepOutput = true)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty() || jet::probeDatabaseFile(bench::BigDisc::tableFile()).format != jet::FileFormat::SQLite)
        return {};
    QProcess p;
    if (!keepOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(tool, {QStringLiteral("-readonly"), bench::BigDisc::tableFile(), sql});
    p.waitForFinished(-1);
    const double seconds = secondsSince(timer);
    if (p.exitCode() != 0)
        fail(QStringLiteral("sqlite3 failed on %1: %2").arg(sql, QString::fromLocal8Bit(p.readAllStandardError())));
    return {keepOutput ? QString::fromUtf8(p.readAllStandardOutput()) : QStringLiteral("-"), seconds};
}

QString tableName()
{
    return QFileInfo(bench::BigDisc::tableFile()).completeBaseName();
}

// The window's condition as sqlite3 reads it: the Jet SQL's wildcards and quotes as SQLite's.
QString whereOf(const QString& jetSql)
{
    const qsizetype at = jetSql.indexOf(QLatin1String(" where "), 0, Qt::CaseInsensitive);
    if (at < 0)
        fail(QStringLiteral("the filter gave no condition: ") + jetSql);
    return jetSql.mid(at).replace(QLatin1Char('*'), QLatin1Char('%'));
}

// A job's time against its yardstick, with no ratio when the yardstick did not run.
void printRun(const char* job, qint64 rows, double program, const Shell& yardstick, const QString& what)
{
    std::printf("%s, %lld rows:\n", job, static_cast<long long>(rows));
    bench::printRatio(yardstick.output.isNull() ? what + QStringLiteral(" (did not run: no sqlite3 or no SQLite file)") : what,
                      program, yardstick.seconds);
}

// Opens the table in a window and waits until its first rows are read for showing.
frmGridView* openToFirstRows(double& seconds)
{
    CurrentFile = bench::BigDisc::tableFile();
    QElapsedTimer timer;
    timer.start();
    frmGridView* window = OpenTableWindow();
    if (!window)
        fail(QStringLiteral("the table window did not open"));
    window->resize(1200, 800);
    waitForRows(window, timer);
    seconds = secondsSince(timer);
    return window;
}

// Sorts the window on one column, as the Sort dialog does, and waits until its first rows are
// read for showing; fails unless every row is there in order. The seconds from the command on.
double sortOnOneColumn(frmGridView* w, qint64 tableRows)
{
    DialogResponder::instance().answer(DialogKind::Modal, [](const DialogRequest& r) {
        auto* sort = qobject_cast<frmSort*>(r.dialog);
        sort->cboFlds[0]->setCurrentText(SortEntryOf(QStringLiteral("EMP")));
        sort->btnOK->click();
        return DialogReply{};
    });
    QElapsedTimer timer;
    timer.start();
    w->mnuFSort_Click();
    waitForRows(w, timer);
    const double seconds = secondsSince(timer);
    const jet::RecordsetPtr rows = w->state().rsData->Clone();
    if (rows->Sort().isEmpty() || rows->RecordCount() != tableRows)
        fail(QStringLiteral("the sort left %1 rows, sorted by '%2'").arg(rows->RecordCount()).arg(rows->Sort()));
    for (long r = 0; r < 1000 && !rows->EOF(); ++r) {
        const double emp = rows->value(QStringLiteral("EMP")).toDouble();
        rows->MoveNext();
        if (!rows->EOF() && !rows->field(QStringLiteral("EMP")).isNull() && rows->value(QStringLiteral("EMP")).toDouble() < emp)
            fail(QStringLiteral("the rows are not sorted at row %1").arg(r + 1));
    }
    return seconds;
}

double medianOf(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The first state below the nation in the filter pane's geographic areas, shown (not timed).
TreeNode* firstState(frmGridView* w)
{
    w->cboCategory->setCurrentIndex(w->cboCategory->findText(QStringLiteral("Geographic area")));
    w->cboCategory_Click();
    TreeNode* root = w->ssGridTree->Nodes()->FirstNode();
    TreeNode* state = nullptr;
    std::function<void(TreeNode*)> find = [&](TreeNode* node) {
        for (int i = 0; node && !state && i < std::min(node->Children(), 12); ++i) {
            TreeNode* child = node->Child(i);
            if (child->NodeKey().startsWith(QLatin1String("04000US")) && child->NodeKey().size() == 9 && !child->Group())
                state = child;
            else if (child->ChildState() != ChildStateNone) {
                child->setExpanded(true);
                QApplication::processEvents();
                find(child);
            }
        }
    };
    if (root) {
        root->setExpanded(true);
        QApplication::processEvents();
        find(root);
    }
    if (!state)
        fail(QStringLiteral("no state in the filter pane"));
    return state;
}

// A job against sqlite3 in pairs, one right after the other (which goes first taking turns),
// so that a change of the machine's speed weighs on both alike: a lone run's time swings by
// half between runs at a load of 4 or more, a pair's ratio much less. Prints every pair, then
// the run's median pair ratio (judged against `target`) and its median times; gives the
// program's median time.
double pairedRuns(const char* job, qint64 tableRows, int pairs, double target, const char* yardstick,
                  const std::function<double()>& program, const std::function<Shell()>& engine)
{
    std::vector<double> programs, yardsticks, ratios;
    for (int pair = 1; pair <= pairs; ++pair) {
        double seconds = 0;
        Shell shell;
        if (pair % 2) {
            seconds = program();
            shell = engine();
        } else {
            shell = engine();
            seconds = program();
        }
        bench::printRun(QStringLiteral("%1 pair %2 (load %3)").arg(QLatin1String(job)).arg(pair).arg(bench::loadAverage()),
                        seconds, shell.seconds);
        programs.push_back(seconds);
        if (shell.seconds > 0) {
            yardsticks.push_back(shell.seconds);
            ratios.push_back(seconds / shell.seconds);
        }
    }
    const double median = medianOf(programs);
    std::printf("%s, %lld rows (load %s): median %.3f s, %.3f us a row\n", job, static_cast<long long>(tableRows),
                qPrintable(bench::loadAverage()), median, median * 1e6 / double(tableRows));
    if (ratios.empty()) {
        std::printf("    yardstick: %s (did not run: no sqlite3 or no SQLite file)\n", yardstick);
    } else {
        const double ratio = medianOf(ratios);
        std::printf("    yardstick: %s, median %.3f s; median pair ratio %.2f (target at most %.2f)%s\n", yardstick,
                    medianOf(yardsticks), ratio, target, ratio > target ? "  ABOVE TARGET" : "");
    }
    std::fflush(stdout);
    return median;
}

void sortPairs(frmGridView* w, qint64 tableRows)
{
    const double median = pairedRuns(
        "sort on one column", tableRows, SortPairs, SortTarget, "sqlite3 giving the row ids in the new order",
        [&] { return sortOnOneColumn(w, tableRows); },
        [&] { // the order the first pair sorted by
            return runSqlite3(QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY %2").arg(tableName(), w->state().rsData->Sort()),
                              false);
        });
    if (tableRows == SortSecondsRows)
        std::printf("    median time target at most %.2f s at a low load%s\n", SortSeconds,
                    median > SortSeconds ? "  ABOVE TARGET" : "");
}

// One run of the open, the sort and the filter; the window is closed at the end.
void runJobs(qint64 tableRows)
{
    const QString table = tableName();
    double opened = 0;
    frmGridView* w = openToFirstRows(opened);
    const Shell counted = runSqlite3(QStringLiteral("SELECT count(*) FROM \"%1\"; SELECT * FROM \"%1\" LIMIT %2").arg(table).arg(GridModel::PageRows));
    if (w->MaxRow().toLongLong() != tableRows || w->state().rsData->RecordCount() != tableRows)
        fail(QStringLiteral("the window shows %1 rows of %2").arg(w->MaxRow()).arg(tableRows));
    printRun("open to first rows", tableRows, opened, counted, QStringLiteral("sqlite3 counting the table and reading its first page"));

    sortPairs(w, tableRows);
    QElapsedTimer timer;

    QString where, stateName;
    TreeNode* state = nullptr; // found anew after each Reset, which rebuilds the pane
    pairedRuns(
        "filter to one state", tableRows, FilterPairs, FilterTarget, "sqlite3 giving the rows of the same condition",
        [&] {
            if (!where.isEmpty()) { // the rows of the pair before, unfiltered again (not timed)
                timer.start();
                w->sscmdReset_Click();
                waitForRows(w, timer);
            }
            state = firstState(w);
            stateName = state->Text();
            timer.start();
            w->ssGridTree->setSelectedItem(state);
            w->ssGridTree_NodeClick(state);
            waitForRows(w, timer);
            const double filtered = secondsSince(timer);
            where = whereOf(w->SQLString);
            const qint64 shown = w->MaxRow().toLongLong();
            if (shown <= 0 || shown >= tableRows) // where sqlite3 cannot count them, a state's rows at least
                fail(QStringLiteral("the filter to %1 shows %2 of the table's %3 rows").arg(stateName, w->MaxRow()).arg(tableRows));
            const Shell count = runSqlite3(QStringLiteral("SELECT count(*) FROM \"%1\"%2").arg(table, where));
            if (!count.output.isNull() && w->MaxRow().toLongLong() != count.output.trimmed().toLongLong())
                fail(QStringLiteral("the filter shows %1 rows where sqlite3 counts %2").arg(w->MaxRow(), count.output.trimmed()));
            return filtered;
        },
        [&] { // the condition the first pair filtered by
            return runSqlite3(QStringLiteral("SELECT * FROM \"%1\"%2").arg(table, where), false);
        });
    std::printf("    (%s: %s rows, %s)\n", qPrintable(stateName), qPrintable(w->MaxRow()), qPrintable(where.simplified()));

    w->close();
    QApplication::processEvents();
}

// The files the cache holds now.
QStringList cacheFiles()
{
    return QDir(jet::cacheFolder()).entryList(QDir::Files | QDir::Hidden);
}

// One mdb-export run of the table, to nowhere; 0 when mdb-export is not there.
double mdbExportSeconds(const QString& file, const QString& table)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (tool.isEmpty())
        return 0;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    p.start(tool, {file, table});
    p.waitForFinished(-1);
    const double seconds = secondsSince(timer);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        fail(QStringLiteral("mdb-export failed on %1: %2").arg(table, QString::fromLocal8Bit(p.readAllStandardError())));
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = bench::takeRuns(args, 3);
    bench::BigDisc disc;
    if (!disc.load(args))
        return 1;
    shellHooks().showStatus = [](const QString&, bool) {};
    disc.failOnAnyError();

    const bool jet = jet::probeDatabaseFile(bench::BigDisc::tableFile()).format != jet::FileFormat::SQLite;
    const QStringList dictionaryCaches = cacheFiles();
    qint64 tableRows = 0;
    {
        // The first open reads the table's rows once (and a Jet file into the cache): its count is the table's.
        double seconds = 0;
        frmGridView* w = openToFirstRows(seconds);
        tableRows = w->state().rsData->RecordCount();
        // Counted apart from the program: by sqlite3, or in a Jet file by mdb-export.
        const Shell counted = runSqlite3(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(tableName()));
        const qint64 rows = counted.output.isNull()
                                ? bench::savedRows(bench::BigDisc::tableFile(), QStringLiteral("mdb"), tableName())
                                : counted.output.trimmed().toLongLong();
        if (rows != tableRows)
            fail(QStringLiteral("the window read %1 rows where %2 counts %3")
                     .arg(tableRows)
                     .arg(counted.output.isNull() ? QStringLiteral("mdb-export") : QStringLiteral("sqlite3"))
                     .arg(rows));
        std::printf("first open of the %lld-row table to its first rows shown: %.3f s (%d columns)\n",
                    static_cast<long long>(tableRows), seconds, w->TDBGGridView->Columns().Count());
        w->close();
        QApplication::processEvents();
    }
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d\n", run);
        runJobs(tableRows);
    }
    if (jet) {
        // Each run reads the file anew: the table's cache file goes, the dictionaries' stay.
        for (int run = 1; run <= runs; ++run) {
            for (const QString& name : cacheFiles())
                if (!dictionaryCaches.contains(name))
                    QFile::remove(QDir(jet::cacheFolder()).filePath(name));
            double seconds = 0;
            frmGridView* w = openToFirstRows(seconds);
            if (w->state().rsData->RecordCount() != tableRows)
                fail(QStringLiteral("the Jet file read %1 rows of %2").arg(w->state().rsData->RecordCount()).arg(tableRows));
            w->close();
            QApplication::processEvents();
            const double engine = mdbExportSeconds(bench::BigDisc::tableFile(), tableName());
            std::printf("first open of the Jet table from an empty cache, run %d, %lld rows:\n", run,
                        static_cast<long long>(tableRows));
            bench::printRatio(engine > 0 ? QStringLiteral("mdb-export of the table")
                                         : QStringLiteral("mdb-export of the table (did not run: no mdb-export)"),
                              seconds, engine, 1.0);
        }
    }
    CloseDictionaries();
    return 0;
}
