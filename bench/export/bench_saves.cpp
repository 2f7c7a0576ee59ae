// bench_saves [ROWS] [TYPES] [--runs N] [--keep FOLDER]: each save (or those of TYPES, such as "csv,mdb") of a
// grid bound to a generated table of ROWS rows (1,000,000 by default) and 12 columns, with the
// program's default preferences (Format on: MDB, DBF, WK1 and WB1 hold what the grid shows), N
// runs each (3 by default). The yardstick is run just before each save: `sqlite3 -csv` of the
// same rows, and for MDB the sqlite3 shell writing the same rows into a new database. Per run:
// "program X s, yardstick Y s, ratio Z" with the load average, then the file's size and rows.
// Every saved file is read back (mdb-export, ssconvert, xmllint, the DBF header) and must hold
// every row: a save that fails or writes fewer rows fails the benchmark, with no ratio printed.
// With --keep, the last run's files stay in FOLDER, to compare them with another build's.

#include "../enginecsv.h"
#include "../numberedtable.h"
#include "../processmemory.h"
#include "../proof.h"
#include "../ratio.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/vberror.h"
#include "refdata/shellhooks.h"
#include "tableview/displayprefs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

ConnectionPtr generate(const QString& path, int rows)
{
    // Places hold a comma and a quote, so that the text saves quote them.
    return bench::numberedTable(path, QStringLiteral("Big"), bench::twelveColumns(), rows,
                                "'Area ' || (i * 7919 % 100000), 'Place, \"' || (i % 3221) || '\"', "
                                "'County ' || (i % 3141), 'State ' || (i % 56), i * 13 % 1000000, i % 5000, "
                                "i * 31 % 77777, i, (i * 17 % 1000003) / 100.0, i / 7.0, (i % 997) * 1.5, i * 0.01");
}

// A save's target ratio to its yardstick; 0 for none.
double targetOf(const QString& type)
{
    if (type == QLatin1String("xml") || type == QLatin1String("mdb"))
        return 1.5;
    if (type == QLatin1String("dbf"))
        return 2.0;
    if (type == QLatin1String("wk1") || type == QLatin1String("wb1"))
        return 0;
    return 1.0;
}

// Saves the grid as the program's Save As does for the type; what went wrong, or nothing.
QString save(TDBGrid& grid, const QString& path, const QString& type, qint64 rows, int& reports)
{
    const WriteProgress progress = [&reports](qint64, qint64) {
        ++reports;
        return true;
    };
    QStringList errors;
    shellHooks().showStatus = [](const QString&, bool) {};
    shellHooks().showError = [&errors](long number, const QString& description) {
        errors << QStringLiteral("error %1: %2").arg(number).arg(description);
    };
    try {
        if (SaveRouteOf(type) == SaveRoute::ExportObject) {
            ivrasave save;
            QObject::connect(&save, &ivrasave::FileProgress, &save, [&reports](qint32) { ++reports; });
            PrepareExport(save, grid, path, type, rows);
            save.Save();
            if (save.Cancel || save.Failed)
                errors << QStringLiteral("the save did not finish");
        } else if (const SaveEnd end = SaveDirect(grid, path, type, progress); end != SaveEnd::Finished) {
            errors << (end == SaveEnd::Stopped ? QStringLiteral("the save was stopped") : QStringLiteral("the save failed"));
        }
    } catch (const VbError& e) {
        errors << QStringLiteral("error %1: %2").arg(e.number()).arg(e.description());
    }
    return errors.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each save (3)."), QStringLiteral("N"),
                                        QStringLiteral("3"));
    options.addOption(runsOption);
    const QCommandLineOption keepOption(QStringLiteral("keep"), QStringLiteral("Keep the saved files in FOLDER."),
                                        QStringLiteral("FOLDER"));
    options.addOption(keepOption);
    options.addPositionalArgument(QStringLiteral("rows"), QStringLiteral("Rows of the table (1000000)."));
    options.addPositionalArgument(QStringLiteral("types"), QStringLiteral("Saves, such as csv,mdb (all but wk1 and wb1)."));
    options.process(app);
    const QStringList arguments = options.positionalArguments();
    const int rows = arguments.size() > 0 ? arguments.at(0).toInt() : 1000000;
    const int runs = std::max(1, options.value(runsOption).toInt());
    const QStringList types = arguments.size() > 1 ? arguments.at(1).toLower().split(QLatin1Char(','))
                                                   : QStringList{"csv", "txt", "xls", "htm", "xml", "mdb", "dbf"};
    bench::require(rows > 0, QStringLiteral("no rows to save"));

    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("big.db"));
    const ConnectionPtr conn = generate(database, rows);
    // A box the save would show is answered; one that is not expected is an error of the run.
    QStringList unexpected;
    DialogResponder::instance().activate([&unexpected](const QString& failure) { unexpected << failure; });

    TDBGrid grid;
    auto rs = Recordset::create();
    // As a table window opens its table.
    rs->Open(QStringLiteral("select * from Big"), conn, adOpenStatic, adLockReadOnly, adAsyncFetch);
    grid.setDataSource(rs);
    bench::require(rs->RecordCount() == rows, QStringLiteral("the grid holds %1 of %2 rows").arg(rs->RecordCount()).arg(rows));
    for (int c = 4; c < 8; ++c)
        grid.Columns().Item(c).setNumberFormat(QStringLiteral("#,##0"));
    for (int c = 8; c < 12; ++c)
        grid.Columns().Item(c).setNumberFormat(QStringLiteral("#,##0.00"));
    frmPreferencesState.FormatFlag = 1;
    frmPreferencesState.LayoutFlag = 0;
    std::printf("%d rows of 12 columns (counted), %d runs of each save\n", rows, runs);

    for (const QString& type : types) {
        const QString path = QDir(options.isSet(keepOption) ? options.value(keepOption) : folder.path())
                                 .filePath(QStringLiteral("big.") + type);
        const bool copy = type == QLatin1String("mdb");
        std::printf("save as %s\n", qPrintable(type));
        bench::printYardstick(copy ? QStringLiteral("the sqlite3 shell writing the same rows into a new database")
                                   : QStringLiteral("sqlite3 -csv of the same table"));
        for (int run = 1; run <= runs; ++run) {
            const QString engineOut = folder.filePath(QStringLiteral("engine.out"));
            const double engine = copy ? bench::engineCopy(database, QStringLiteral("Big"), engineOut, rows)
                                       : bench::engineCsv(database, QStringLiteral("Big"), engineOut, rows);
            int reports = 0;
            QFile::remove(path);
            rusage before{}, after{};
            getrusage(RUSAGE_SELF, &before);
            QElapsedTimer t;
            t.start();
            const QString failure = save(grid, path, type, rows, reports);
            const double program = double(t.nsecsElapsed()) / 1e9;
            getrusage(RUSAGE_SELF, &after);
            bench::require(failure.isEmpty() && unexpected.isEmpty(),
                           QStringLiteral("save as %1 failed: %2").arg(type, failure + unexpected.join(QStringLiteral("; "))));
            bench::requireSavedRows(path, type, rows);
            bench::printRun(QStringLiteral("run %1 (load %2)").arg(run).arg(bench::loadAverage()), program, engine,
                            targetOf(type));
            std::printf("      %.1f MB file of %d rows (read back), %d progress reports, peak memory %.1f MB\n",
                        double(QFileInfo(path).size()) / 1e6, rows, reports, bench::peakMb());
            // Where the time went: the program's threads' processor time, and how often they
            // waited for one another (or the disk) and were made to wait for a processor.
            const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
            std::printf("      processor %.2f s, %ld waits, %ld times put off\n",
                        seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) - seconds(before.ru_stime),
                        after.ru_nvcsw - before.ru_nvcsw, after.ru_nivcsw - before.ru_nivcsw);
            if (!options.isSet(keepOption))
                QFile::remove(path);
        }
    }
    return 0;
}
