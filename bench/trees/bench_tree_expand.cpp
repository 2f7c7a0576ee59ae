// Expands the "Places" group of a state with 5,000 places in the geography tree, shown in
// the tree control, and prints how long the first batch takes to show (the target is at
// most 50 ms), then how long the whole list takes to load, every run and the median. A node
// that shows nothing or loads fewer places fails the benchmark. Options: --places N, --runs N.

#include "geofixture.h"

#include "platform/tree/sstree.h"
#include "trees/treeload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace nelbo;

namespace {

void makeDictionary(const QString& path, int places)
{
    auto connection = test::createGeoref(path);
    connection->Execute("INSERT INTO DD_GEOREF VALUES ('01000US', '01', '', '', '', '', '', '', 'United States', "
                        "'United States', 'United States', '', '', 0, 0)");
    connection->Execute("INSERT INTO DD_GEOREF VALUES ('04000US48', '02', '48', '', '', '', '', '', 'Texas', 'Texas', "
                        "'Texas', '', '', 0, 0)");
    connection->Execute("BEGIN");
    for (int i = 0; i < places; ++i) {
        // Codes in an order unlike their GEO_IDs, so that the query's sort has work to do.
        const QString place = QString::number((i * 7919) % 99991).rightJustified(5, '0');
        const QString name = QStringLiteral("Place %1 city").arg(i);
        connection->Execute(QStringLiteral("INSERT INTO DD_GEOREF VALUES ('E6000US48%1', '05', '48', '%2', '%1', '', '', "
                                           "'', '%3', '%3', '%3', '', '', %4, 0)")
                                .arg(place, QString::number(i % 254 + 1).rightJustified(3, '0'), name)
                                .arg(1000 + i));
    }
    connection->Execute("COMMIT");
    test::installGeoref(connection);
}

TreeNode* child(TreeNode* node, const QString& caption)
{
    if (!node)
        return nullptr;
    node->setExpanded(true);
    for (int i = 0; i < node->Children(); ++i)
        if (node->Child(i)->Text() == caption)
            return node->Child(i);
    return nullptr;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine().split(' ').value(0)) : QStringLiteral("?");
}

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int places = argValue(args, "--places", 5000);
    const int runs = argValue(args, "--runs", 15);

    QTemporaryDir folder;
    makeDictionary(folder.filePath("DD_GEOREF.mdb"), places);

    SSTree tree;
    QObject::connect(&tree, &SSTree::TreePrepare, [](TreeNode* node, bool& answer) { GeoPrepare(node, answer, false); });
    QObject::connect(&tree, &SSTree::TreeFetch, [](FetchBuffer& buffer) { GeoFetch(buffer, false); });
    tree.resize(400, 700);
    tree.show();
    app.processEvents();

    QList<double> firstBatch, wholeList;
    int shown = 0;
    for (int run = 0; run < runs; ++run) {
        tree.Refresh();
        TreeNode* node = tree.Nodes()->FirstNode();
        for (const char* caption : {"United States", "States", "Texas", "Places"})
            node = child(node, QString::fromLatin1(caption));
        if (!node) {
            std::fprintf(stderr, "the Places group was not found\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        tree.expand(tree.Nodes()->indexOf(node));
        tree.viewport()->repaint(); // lays the rows out, which asks for the first batch, and draws them
        firstBatch << timer.nsecsElapsed() / 1e6;
        shown = node->Children();
        if (shown == 0) {
            std::fprintf(stderr, "nothing was shown\n");
            return 1;
        }
        timer.restart();
        while (tree.Nodes()->fetchBatch(node)) {
        }
        wholeList << timer.nsecsElapsed() / 1e6;
        if (node->Children() != places) {
            std::fprintf(stderr, "loaded %d of %d places\n", node->Children(), places);
            return 1;
        }
        std::printf("  run %d (load %s): first batch %.2f ms, rest of the list %.2f ms\n", run + 1,
                    qPrintable(loadAverage()), firstBatch.last(), wholeList.last());
    }
    std::sort(firstBatch.begin(), firstBatch.end());
    std::sort(wholeList.begin(), wholeList.end());
    std::printf("Expanding a node with %d children (%d runs)\n", places, runs);
    std::printf("  first batch shown (%d nodes): median %.2f ms, best %.2f ms, worst %.2f ms (target <= 50 ms)\n", shown,
                firstBatch.at(runs / 2), firstBatch.first(), firstBatch.last());
    std::printf("  rest of the list loaded:        median %.2f ms\n", wholeList.at(runs / 2));
    return 0;
}
