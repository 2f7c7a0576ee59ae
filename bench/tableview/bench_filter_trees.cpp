// The filter pane and the sort of a table window on the 1,000,000-row table that `mkdisc
// --rows` makes: how long each filter category takes to list its first level when chosen, how
// long each node of the first levels takes to list its children when expanded (target: at most
// 0.5 s for any of them), and how long a three-level sort of every row takes; each run in a
// window of its own, which reads the table's values anew, and each run's worst node on a line
// of its own. Usage: bench_filter_trees [DISC_FOLDER] [--runs N]; without a folder mkdisc makes
// the disc in a temporary folder. It runs offscreen.

#include "bigdisc.h"

#include "platform/tree/sstree.h"
#include "tableview/frmgridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace nelbo;

namespace {

constexpr double TargetSeconds = 0.5;

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents(); // the view lays out and draws what was listed
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

struct Figures {
    QList<double> seconds;
    QString slowest;
    void add(double s, const QString& what)
    {
        if (seconds.isEmpty() || s > *std::max_element(seconds.begin(), seconds.end()))
            slowest = what;
        seconds << s;
    }
    void print(const char* what) const
    {
        if (seconds.isEmpty())
            return;
        QList<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %-34s %4lld: median %.3f s, worst %.3f s (%s)%s\n", what, static_cast<long long>(sorted.size()),
                    sorted.at(sorted.size() / 2), sorted.last(), qPrintable(slowest),
                    sorted.last() <= TargetSeconds ? "" : "  ABOVE TARGET");
    }
};

// Expands the expandable nodes below `node` down to `levels` levels, timing each.
void expandBelow(SSTree* tree, TreeNode* node, int levels, int perList, Figures& figures)
{
    if (levels <= 0)
        return;
    for (int i = 0; i < std::min(node->Children(), perList); ++i) {
        TreeNode* child = node->Child(i);
        if (child->ChildState() == ChildStateNone)
            continue;
        figures.add(secondsOf([&] { tree->expand(tree->Nodes()->indexOf(child)); }), child->Text());
        expandBelow(tree, child, levels - 1, perList, figures);
    }
}

// One run: a window of its own, every category and its nodes, the sort; it closes the window.
void runOnce(int run)
{
    CurrentFile = bench::BigDisc::tableFile();
    frmGridView* window = nullptr;
    const double opened = secondsOf([&] {
        window = OpenTableWindow();
        window->resize(1200, 800);
    });
    const long rows = window->state().rsData->RecordCount();
    std::printf("run %d: filter pane of a %ld-row table (target: each list shown in at most %.1f s)\n", run, rows, TargetSeconds);
    std::printf("  the window opened, its first category listed: %.3f s\n", opened);

    Figures categories, allNodes;
    for (int i = 0; i < window->cboCategory->count(); ++i) {
        const QString category = window->cboCategory->itemText(i);
        window->cboCategory->setCurrentIndex(i);
        const double chosen = secondsOf([&] { window->cboCategory_Click(); });
        categories.add(chosen, category);
        std::printf("  %-34s %.3f s to list its first level\n", qPrintable(category), chosen);
        Figures nodes;
        TreeNode* root = window->ssGridTree->Nodes()->FirstNode();
        if (root && window->ssGridTree->LoadOnDemand())
            expandBelow(window->ssGridTree, root, 3, 12, nodes);
        nodes.print("  its nodes expanded");
        for (int n = 0; n < nodes.seconds.size(); ++n)
            allNodes.add(nodes.seconds.at(n), nodes.slowest);
    }
    categories.print("every category chosen");
    allNodes.print("every node expanded");
    if (allNodes.seconds.isEmpty())
        std::exit((std::fprintf(stderr, "bench_filter_trees: no node was expanded\n"), 1));
    const double worst = *std::max_element(allNodes.seconds.begin(), allNodes.seconds.end());
    std::printf("filter pane's worst node, run %d, %ld rows: program %.3f s (%s), target at most %.1f s%s\n", run, rows, worst,
                qPrintable(allNodes.slowest), TargetSeconds, worst > TargetSeconds ? "  ABOVE TARGET" : "");

    // Sort every row on three fields, as the Sort command does.
    bench::answerThreeLevelSort();
    const double sorted = secondsOf([&] { window->mnuFSort_Click(); });
    if (window->state().rsData->Sort().isEmpty() || window->state().rsData->RecordCount() != rows)
        std::exit((std::fprintf(stderr, "bench_filter_trees: the sort did not sort the rows\n"), 1));
    std::printf("  three-level sort of every row:      %.3f s (%s)\n", sorted, qPrintable(window->state().rsData->Sort()));
    window->close();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = bench::takeRuns(args, 3);
    bench::BigDisc disc;
    if (!disc.load(args))
        return 1;
    for (int run = 1; run <= runs; ++run)
        runOnce(run);
    std::printf("  errors: %d\n", disc.errors);
    CloseDictionaries();
    return disc.errors == 0 ? 0 : 1;
}
