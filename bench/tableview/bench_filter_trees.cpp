// The filter pane and the sort of a table window: how long each filter category takes to list
// its first level when chosen, how long each node of the first levels takes to list its
// children when expanded (target: at most 0.5 s for any of them at 3,000,000 rows), and how
// long a three-level sort of every row takes; each run in a window of its own, which reads the
// table's values anew, and each run's worst node on a line of its own. The lists are checked
// against sqlite3: each coded category's values, the NAICS sectors and the states the table
// holds. Without a folder mkdisc makes discs of 100,000, 1,000,000 and 3,000,000 rows in a
// temporary folder, and the growth of the worst node from the smallest to the largest is
// printed. Usage: bench_filter_trees [DISC_FOLDER] [--runs N]. It runs offscreen.

#include "bigdisc.h"

#include "platform/tree/sstree.h"
#include "tableview/frmgridview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

using namespace nelbo;

namespace {

constexpr double TargetSeconds = 0.5;
constexpr long TargetRows = 3000000;

using bench::fail;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

double secondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents(); // the view lays out and draws what was listed
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// What sqlite3 counts on the open table: the yardstick of each list's length.
long countBySqlite3(const QString& sql)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        fail(QStringLiteral("sqlite3 is needed to check the lists"));
    QProcess p;
    p.start(tool, {QStringLiteral("-readonly"), bench::BigDisc::tableFile(), sql});
    p.waitForFinished(-1);
    bool ok = false;
    const long count = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toLong(&ok);
    if (p.exitCode() != 0 || !ok)
        fail(QStringLiteral("sqlite3 could not count %1: %2").arg(sql, QString::fromLocal8Bit(p.readAllStandardError())));
    return count;
}

QString tableName()
{
    return QFileInfo(bench::BigDisc::tableFile()).completeBaseName();
}

// The children of `node`, every batch of them loaded.
QList<TreeNode*> allChildren(SSTree* tree, TreeNode* node)
{
    const QModelIndex index = tree->Nodes()->indexOf(node);
    while (tree->Nodes()->canFetchMore(index))
        tree->Nodes()->fetchMore(index);
    QList<TreeNode*> children;
    for (int i = 0; i < node->Children(); ++i)
        children << node->Child(i);
    return children;
}

// Checks a list the window showed against what sqlite3 counts in the table.
void checkList(const QString& what, qsizetype shown, const QString& sql)
{
    const long counted = countBySqlite3(sql);
    if (shown != counted)
        fail(QStringLiteral("%1: the filter pane lists %2 where sqlite3 counts %3").arg(what).arg(shown).arg(counted));
    std::printf("    %s: %lld listed, as sqlite3 counts\n", qPrintable(what), static_cast<long long>(shown));
}

// Checks a category's first level: a coded column lists each of its values; the NAICS column
// its sectors (and ranges of them) beside its level nodes.
void checkCategory(SSTree* tree, TreeNode* root)
{
    const QString column = root->NodeKey();
    const QString table = tableName();
    QList<TreeNode*> children = allChildren(tree, root);
    if (column.compare(QLatin1String("GEO_ID"), Qt::CaseInsensitive) == 0)
        return; // fixed nodes; its states are checked below the nation
    if (column.compare(QLatin1String("NAICS2002"), Qt::CaseInsensitive) == 0) {
        children.removeIf([](const TreeNode* node) { return node->NodeKey().startsWith(QLatin1Char('_')); });
        checkList(QStringLiteral("NAICS sectors"), children.size(),
                  QStringLiteral("SELECT count(DISTINCT NAICS2002) FROM %1 WHERE length(NAICS2002) = 2 OR instr(NAICS2002, '-')").arg(table));
        return;
    }
    const QString where = column.compare(QLatin1String("GEOTYPE"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral(" WHERE GEOTYPE < '15'")
                              : QString();
    checkList(root->Text(), children.size(), QStringLiteral("SELECT count(DISTINCT %1) FROM %2%3").arg(column, table, where));
}

// The states group below the nation, once expanded, lists every state of the table.
void checkStates(SSTree* tree, TreeNode* node)
{
    if (node->NodeKey() != QLatin1String("04000US"))
        return;
    checkList(QStringLiteral("states"), allChildren(tree, node).size(),
              QStringLiteral("SELECT count(DISTINCT GEO_ID) FROM %1 WHERE GEO_ID LIKE '04000US%'").arg(tableName()));
}

struct Figures {
    QList<double> seconds;
    QString slowest;
    void add(double s, const QString& what)
    {
        if (seconds.isEmpty() || s > worst())
            slowest = what;
        seconds << s;
    }
    double worst() const { return seconds.isEmpty() ? 0 : *std::max_element(seconds.begin(), seconds.end()); }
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
        checkStates(tree, child);
        expandBelow(tree, child, levels - 1, perList, figures);
    }
}

// One run: a window of its own, every category and its nodes, the sort; it closes the window.
// Gives the run's worst node.
double runOnce(int run)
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
        if (root && window->ssGridTree->LoadOnDemand()) {
            checkCategory(window->ssGridTree, root);
            expandBelow(window->ssGridTree, root, 3, 12, nodes);
        }
        nodes.print("  its nodes expanded");
        for (int n = 0; n < nodes.seconds.size(); ++n)
            allNodes.add(nodes.seconds.at(n), nodes.slowest);
    }
    categories.print("every category chosen");
    allNodes.print("every node expanded");
    if (allNodes.seconds.isEmpty())
        fail(QStringLiteral("no node was expanded"));
    const double worst = allNodes.worst();
    std::printf("filter pane's worst node, run %d, %ld rows: program %.3f s (%s), target at most %.1f s%s, load %s\n", run,
                rows, worst, qPrintable(allNodes.slowest), TargetSeconds, worst > TargetSeconds ? "  ABOVE TARGET" : "",
                qPrintable(loadAverage()));

    // Sort every row on three fields, as the Sort command does.
    bench::answerThreeLevelSort();
    const double sorted = secondsOf([&] { window->mnuFSort_Click(); });
    if (window->state().rsData->Sort().isEmpty() || window->state().rsData->RecordCount() != rows)
        fail(QStringLiteral("the sort did not sort the rows"));
    std::printf("  three-level sort of every row:      %.3f s (%s)\n", sorted, qPrintable(window->state().rsData->Sort()));
    window->close();
    QApplication::processEvents();
    return worst;
}

// Makes a disc whose large table has `rows` rows in `folder`.
void makeDisc(const QString& folder, long rows)
{
    QProcess mkdisc;
    mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mkdisc.start(QStringLiteral(NELBO_MKDISC), {folder, QStringLiteral("--edition"), QStringLiteral("first"),
                                               QStringLiteral("--rows"), QString::number(rows)});
    if (!mkdisc.waitForFinished(1800000) || mkdisc.exitCode() != 0)
        fail(QStringLiteral("mkdisc could not make a disc of %1 rows").arg(rows));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int runs = bench::takeRuns(args, 3);
    QTemporaryDir made;
    QStringList discs = args.mid(0, 1);
    const QList<long> sizes{100000, 1000000, TargetRows};
    if (discs.isEmpty())
        for (const long rows : sizes) {
            discs << made.filePath(QString::number(rows));
            makeDisc(discs.last(), rows);
        }
    // The reference data is the same on each disc: it is loaded from the last.
    bench::BigDisc disc;
    if (!disc.load(QStringList{discs.last()}))
        return 1;
    disc.failOnAnyError();
    QList<std::pair<long, double>> worstBySize;
    for (const QString& folder : discs) {
        DataPath = folder + QStringLiteral("/Data/");
        const long rows = countBySqlite3(QStringLiteral("SELECT count(*) FROM %1").arg(tableName()));
        double worst = 0;
        for (int run = 1; run <= runs; ++run)
            worst = std::max(worst, runOnce(run));
        worstBySize.append({rows, worst});
    }
    std::printf("worst node of %d runs by rows:\n", runs);
    for (const auto& [rows, worst] : worstBySize)
        std::printf("  %9ld rows: %.3f s, %.3f us a row%s\n", rows, worst, worst * 1e6 / double(rows),
                    rows >= TargetRows && worst > TargetSeconds ? "  ABOVE TARGET" : "");
    if (worstBySize.size() > 1) {
        const auto& [fewRows, fewWorst] = worstBySize.first();
        const auto& [manyRows, manyWorst] = worstBySize.last();
        const double rowGrowth = double(manyRows) / double(fewRows);
        const double timeGrowth = manyWorst / fewWorst;
        std::printf("growth from %ld to %ld rows: rows x%.1f, worst node x%.1f (%s)\n", fewRows, manyRows, rowGrowth,
                    timeGrowth, timeGrowth <= rowGrowth ? "linear or better" : "WORSE THAN LINEAR");
    }
    CloseDictionaries();
    return 0;
}
