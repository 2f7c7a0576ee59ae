// Opens the 1,000,000-row table that `mkdisc --rows` makes in a table window, as File Open
// does, and reports the time until the window shows its first rows, with how many pages of
// rows the grid has read by then (it must not read the table through). On a disc of Jet files
// the first open also reads the file into the data layer's cache: that open, from an empty
// cache, is timed against mdb-export of the table, the best of three of each; the yardstick
// and the ratio follow on lines of their own (target: at most 1.0). Usage:
// bench_table_open [DISC_FOLDER] [--jet]; without a folder mkdisc makes the disc (of Jet files
// with --jet) in a temporary folder. It runs offscreen, with a cache folder of its own.

#include "bigdisc.h"

#include "../ratio.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/fileformat.h"
#include "platform/jet/jetcache.h"
#include "tableview/frmgridview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

using namespace nelbo;

namespace {

constexpr int Runs = 3;

double secondsSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

struct Opened {
    double seconds = 0;
    qint64 pageReads = 0;
    QString rows;
    int columns = 0;
};

// Opens the table in a window and waits until its first rows are read for showing; closes it.
Opened openToFirstRows()
{
    CurrentFile = bench::BigDisc::tableFile();
    QElapsedTimer timer;
    timer.start();
    frmGridView* window = OpenTableWindow();
    window->resize(1200, 800);
    const GridModel* model = window->TDBGGridView->gridModel();
    do
        QApplication::processEvents();
    while (model->pageReads() == 0 && timer.elapsed() < 600000);
    Opened opened{secondsSince(timer), model->pageReads(), window->MaxRow(), window->TDBGGridView->Columns().Count()};
    window->close();
    QApplication::processEvents();
    return opened;
}

// The files the cache holds now.
QStringList cacheFiles()
{
    return QDir(jet::cacheFolder()).entryList(QDir::Files | QDir::Hidden);
}

// The best of three mdb-export runs of the table, to nowhere; 0 when mdb-export is not there.
double mdbExportSeconds(const QString& file, const QString& table)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (tool.isEmpty())
        return 0;
    double best = 1e9;
    for (int run = 0; run < Runs; ++run) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start(tool, {file, table});
        p.waitForFinished(-1);
        best = std::min(best, secondsSince(timer));
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    bench::BigDisc disc;
    if (!disc.load(argc, argv))
        return 1;

    const bool jet = jet::probeDatabaseFile(bench::BigDisc::tableFile()).format != jet::FileFormat::SQLite;
    const QStringList dictionaryCaches = cacheFiles();
    for (const char* run : {"first open", "open"}) {
        const Opened opened = openToFirstRows();
        std::printf("%s of a %s-row table to its first rows shown: %.3f s (%lld pages of %d rows read, %d columns, "
                    "%d errors)\n",
                    run, qPrintable(opened.rows), opened.seconds, static_cast<long long>(opened.pageReads),
                    GridModel::PageRows, opened.columns, disc.errors);
    }
    if (jet) {
        // Each run reads the file anew: the table's cache file goes, the dictionaries' stay.
        double best = 1e9;
        for (int run = 0; run < Runs; ++run) {
            for (const QString& name : cacheFiles())
                if (!dictionaryCaches.contains(name))
                    QFile::remove(QDir(jet::cacheFolder()).filePath(name));
            best = std::min(best, openToFirstRows().seconds);
        }
        const QString table = QFileInfo(bench::BigDisc::tableFile()).completeBaseName();
        const double engine = mdbExportSeconds(bench::BigDisc::tableFile(), table);
        std::printf("first open of the Jet table to its first rows shown, from an empty cache (best of %d): %.3f s\n",
                    Runs, best);
        bench::printRatio(QStringLiteral("mdb-export of the table"), best, engine, 1.0);
    }
    CloseDictionaries();
    return 0;
}
