// bench_window_saves [DISC_FOLDER] [TYPES] [KEEP_FOLDER]: opens the 1,000,000-row table that
// `mkdisc --rows` makes in a table window and saves it through the window's own Save As, each
// type of TYPES (such as "csv,dbf,mdb"; TXT, CSV, XLS, HTM and DBF by default), against
// `sqlite3 -csv` of the same table run just before it (for MDB, the sqlite3 shell copying the
// table into a new database); each 3 times, every run printed.
// The table's value columns carry flags, so the window's unbound cells are written. Per format:
// "save as X: program P s, … peak memory M MB", with the longest wait between two progress
// reports, then the yardstick and the ratio (target at most 2.0; for MDB 1.5). The saved files are kept in
// KEEP_FOLDER when given (to compare them with another build's). Each saved file is read back
// and must hold every row; an error or a file short of rows fails the benchmark.

#include "bigdisc.h"

#include "../enginecsv.h"
#include "../processmemory.h"
#include "../proof.h"
#include "../ratio.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "platform/grid/gridmodel.h"
#include "platform/grid/gridoutput.h"
#include "platform/grid/tdbgrid.h"
#include "tableview/frmgridview.h"
#include "tableview/gridsaver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

using namespace nelbo;

namespace {

constexpr int Runs = 3;
// A save may take at most twice as long as sqlite3 writing the table as CSV; an MDB save at
// most one and a half times as long as sqlite3 copying it into a new database.
constexpr double SaveRatioTarget = 2.0;
constexpr double CopyRatioTarget = 1.5;

// The longest time between two progress reports of a save, as the window hears them.
struct ProgressGaps {
    QElapsedTimer since;
    qint64 longest = 0;
    int reports = 0;
    void start()
    {
        since.start();
        longest = 0;
        reports = 0;
    }
    void report()
    {
        ++reports;
        longest = std::max(longest, since.restart());
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BigDisc disc;
    if (!disc.load(argc, argv))
        return 1;
    disc.failOnAnyError();
    const QStringList types = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','))
                                       : QStringList{"csv", "txt", "xls", "htm", "dbf"};

    CurrentFile = bench::BigDisc::tableFile();
    frmGridView* window = OpenTableWindow();
    bench::require(window, QStringLiteral("the table window did not open"));
    window->resize(1200, 800);
    QApplication::processEvents();
    const long long rows = window->MaxRow().toLongLong();
    QTemporaryDir scratch;
    // The yardstick is measured again before each save; on a disc of Jet files it cannot run.
    const auto engineNow = [&scratch, rows](bool copy) {
        const QString out = scratch.filePath(QStringLiteral("yardstick.out"));
        return copy ? bench::engineCopy(bench::BigDisc::tableFile(), QStringLiteral("TL0200B1"), out, rows)
                    : bench::engineCsv(bench::BigDisc::tableFile(), QStringLiteral("TL0200B1"), out, rows);
    };
    const GridOutput saved(*window->TDBGGridView, AllRows);
    int unbound = 0;
    for (const int c : saved.columns())
        unbound += window->TDBGGridView->gridModel()->fieldOf(c) < 0;
    std::printf("%lld rows, %d columns, %d of them saved, %d unbound (format preference %d)\n", rows,
                window->TDBGGridView->Columns().Count(), int(saved.columns().size()), unbound,
                int(frmPreferencesState.FormatFlag));

    ProgressGaps gaps;
    InstallGridSaver();
    GridSaver.SaveDirect = [&gaps](TDBGrid& grid, const QString& path, const QString& type,
                                   const WriteProgress& progress) {
        return SaveDirect(grid, path, type, [&gaps, progress](qint64 done, qint64 total) {
            gaps.report();
            return progress(done, total);
        });
    };
    GridSaver.SaveThroughExportObject = [&gaps](TDBGrid& grid, const QString& path, const QString& type,
                                                long long count, ExportEvents& events) {
        const auto progress = events.FileProgress;
        events.FileProgress = [&gaps, progress](qint32 row) {
            gaps.report();
            progress(row);
        };
        return ExportObjectRoute<ivrasave>(PrepareExport)(grid, path, type, count, events);
    };
    const QDir folder(argc > 3 ? QString::fromLocal8Bit(argv[3]) : scratch.path());
    for (const QString& type : types) {
        const QString path = folder.filePath(QStringLiteral("big.") + type);
        std::printf("save as %s\n", qPrintable(type));
        const bool copy = type == QLatin1String("mdb");
        bench::printYardstick(copy ? QStringLiteral("the sqlite3 shell copying the table into a new database")
                                   : QStringLiteral("sqlite3 -csv of the table, from a cold start of sqlite3"));
        for (int run = 1; run <= Runs; ++run) {
            // A new file each time, as the yardstick writes: a file saved over is removed in the
            // save, which on a disk that tells the drive of freed blocks takes a while of its own.
            QFile::remove(path);
            DialogResponder::instance().answerText(DialogKind::SaveFile, path);
            DialogResponder::instance().answerButton(0);
            const double engine = engineNow(copy);
            QElapsedTimer t;
            t.start();
            gaps.start();
            window->mnuFileSaveAs_Click();
            const double program = double(t.elapsed()) / 1000.0;
            bench::requireSavedRows(path, type, rows);
            bench::printRun(QStringLiteral("run %1 (load %2)").arg(run).arg(bench::loadAverage()), program, engine,
                            copy ? CopyRatioTarget : SaveRatioTarget);
            std::printf("      %lld MB file of %lld rows (read back), %d progress reports (longest gap %lld ms), "
                        "peak memory %.1f MB\n",
                        static_cast<long long>(QFileInfo(path).size() / 1000000), rows, gaps.reports,
                        static_cast<long long>(gaps.longest), bench::peakMb());
        }
        if (argc <= 3)
            QFile::remove(path);
    }
    window->close();
    QApplication::processEvents();
    GridSaver = GridSaverHooks();
    CloseDictionaries();
    return 0;
}
