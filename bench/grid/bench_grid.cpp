// bench_grid [ROWS]: the grid bound to a generated table of ROWS rows (1,000,000 by default)
// and 12 columns, drawn offscreen. One line per figure. It fails when the grid does not hold
// every row or the CSV export does not read back with every row.

#include "../numberedtable.h"
#include "../proof.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// Peak resident size of the process so far, in megabytes: on Linux getrusage reports ru_maxrss in
// kilobytes, so 1048576 becomes 1024.0. The peak only grows, so each later figure includes every
// earlier peak.
double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Qt::endl flushes, so each figure shows as soon as it is measured.
void report(const QString& name, const QString& figure)
{
    QTextStream(stdout) << name << ": " << figure << Qt::endl;
}

// Each numbered row i gets four text columns, then eight numbers; row 2, for one, gets 'Area
// 15838' (2 * 7919 % 100000) and 'State 2'. Here the places hold no comma or quote.
ConnectionPtr generate(const QString& path, int rows)
{
    return bench::numberedTable(path, QStringLiteral("Big"), bench::twelveColumns(), rows,
                                "'Area ' || (i * 7919 % 100000), 'Place ' || (i % 3221), "
                                "'County ' || (i % 3141), 'State ' || (i % 56), i * 13 % 1000000, i % 5000, "
                                "i * 31 % 77777, i, (i * 17 % 1000003) / 100.0, i / 7.0, (i % 997) * 1.5, i * 0.01");
}

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the grid draws without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A ROWS that is not a number gives 0 from toInt.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir folder;
    QElapsedTimer timer;
    timer.start();
    // The generate figure covers creating the database and inserting every row.
    const ConnectionPtr conn = generate(folder.filePath(QStringLiteral("big.db")), rows);
    report(QStringLiteral("generate %1 rows").arg(rows), QStringLiteral("%1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 2));

    TDBGrid grid;
    // The size sets how many rows and columns each grab has to paint.
    grid.resize(1200, 800);
    timer.restart();
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("select * from Big"), conn, adOpenStatic, adLockReadOnly);
    grid.setDataSource(rs);
    // Columns 4 to 7 as whole numbers with thousands separators, and 8 to 11 with two decimals, so
    // every draw formats its numbers.
    for (int c = 4; c < 8; ++c)
        grid.Columns().Item(c).setNumberFormat(QStringLiteral("#,##0"));
    for (int c = 8; c < 12; ++c)
        grid.Columns().Item(c).setNumberFormat(QStringLiteral("#,##0.00"));
    grid.show();
    // grab paints the viewport into a pixmap at once, so the first draw is timed here and not left
    // to the event loop.
    auto* view = grid.findChild<QTableView*>();
    view->viewport()->grab();
    const qint64 firstDraw = timer.elapsed();
    bench::require(grid.gridModel()->rows() == rows, QStringLiteral("the grid holds %1 of %2 rows").arg(grid.gridModel()->rows()).arg(rows));
    report(QStringLiteral("open, bind and first draw"), QStringLiteral("%1 ms").arg(firstDraw));

    const GridModel* model = grid.gridModel();
    QScrollBar* bar = view->verticalScrollBar();
    constexpr int jumps = 300;
    constexpr int steps = 2000;
    // Jumps and steps that the bar cannot make would be timed as done.
    bench::require(bar->maximum() >= 3 * steps, QStringLiteral("the grid scrolls over %1 rows only").arg(bar->maximum()));
    // A fixed seed, so every run jumps to the same bar values.
    QRandomGenerator gen(7);
    qint64 worst = 0;
    timer.restart();
    for (int i = 0; i < jumps; ++i) {
        QElapsedTimer one;
        one.start();
        // bounded(maximum + 1) gives a value from 0 to the maximum, both included.
        bar->setValue(int(gen.bounded(bar->maximum() + 1)));
        view->viewport()->grab();
        // worst keeps the single slowest jump and draw, in nanoseconds.
        worst = qMax(worst, one.nsecsElapsed());
    }
    report(QStringLiteral("random jump and draw"), QStringLiteral("%1 ms average, %2 ms worst")
                                                       .arg(timer.nsecsElapsed() / 1e6 / jumps, 0, 'f', 2)
                                                       .arg(worst / 1e6, 0, 'f', 2));

    // Stepping from the top, 2000 steps of 3 reach 6000, which the check above keeps within the
    // bar's range.
    bar->setValue(0);
    worst = 0;
    timer.restart();
    for (int i = 0; i < steps; ++i) {
        QElapsedTimer one;
        one.start();
        bar->setValue(bar->value() + 3);
        view->viewport()->grab();
        worst = qMax(worst, one.nsecsElapsed());
    }
    report(QStringLiteral("scroll by three rows and draw"), QStringLiteral("%1 ms average, %2 ms worst")
                                                                .arg(timer.nsecsElapsed() / 1e6 / steps, 0, 'f', 2)
                                                                .arg(worst / 1e6, 0, 'f', 2));
    // The model's count of page reads over the open, the jumps and the steps, printed beside its
    // rows a page and the table's rows.
    report(QStringLiteral("pages read"), QStringLiteral("%1 of %2 rows each, for %3 rows")
                                             .arg(model->pageReads())
                                             .arg(GridModel::PageRows)
                                             .arg(rows));
    report(QStringLiteral("peak memory after scrolling"), QStringLiteral("%1 MB").arg(peakMb(), 0, 'f', 1));

    timer.restart();
    // A comma between fields, and the double quote for the two remaining arguments.
    grid.ExportToDelimitedFile(folder.filePath(QStringLiteral("big.csv")), AllRows, QStringLiteral(","),
                               QStringLiteral("\""), QStringLiteral("\""));
    report(QStringLiteral("export all rows as CSV"), QStringLiteral("%1 s, %2 MB file")
                                                         .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                                                         .arg(QFileInfo(folder.filePath(QStringLiteral("big.csv"))).size() / 1e6, 0, 'f', 1));
    // The export must read back with every row, or the benchmark fails.
    bench::requireSavedRows(folder.filePath(QStringLiteral("big.csv")), QStringLiteral("csv"), rows);
    report(QStringLiteral("peak memory after export"), QStringLiteral("%1 MB").arg(peakMb(), 0, 'f', 1));
    return 0;
}
