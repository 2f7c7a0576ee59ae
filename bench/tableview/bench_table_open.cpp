// Opens the 1,000,000-row table that `mkdisc --rows` makes in a table window, as File Open
// does, and reports the time until the window shows its first rows, with how many pages of
// rows the grid has read by then (it must not read the table through). Usage:
// bench_table_open [DISC_FOLDER]; without a folder mkdisc makes the disc in a temporary
// folder. It runs offscreen.

#include "bigdisc.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "tableview/frmgridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace nelbo;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BigDisc disc;
    if (!disc.load(argc, argv))
        return 1;

    // The first open also reads the file into the data layer's cache when it is a Jet file.
    for (const char* run : {"first open", "open"}) {
        CurrentFile = bench::BigDisc::tableFile();
        QElapsedTimer timer;
        timer.start();
        frmGridView* window = OpenTableWindow();
        window->resize(1200, 800);
        QApplication::processEvents();
        const double shown = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        const GridModel* model = window->TDBGGridView->gridModel();
        std::printf("%s of a %s-row table to its first rows shown: %.3f s (%lld pages of %d rows read, %d columns, "
                    "%d errors)\n",
                    run, qPrintable(window->MaxRow()), shown, static_cast<long long>(model->pageReads()),
                    GridModel::PageRows, window->TDBGGridView->Columns().Count(), disc.errors);
        window->close();
        QApplication::processEvents();
    }
    CloseDictionaries();
    return 0;
}
