// Opens the 1,000,000-row table that `mkdisc --rows` makes in a table window, as File Open
// does, and reports the time until the window shows its first rows, with how many pages of
// rows the grid has read by then (it must not read the table through). Usage:
// bench_table_open [DISC_FOLDER]; without a folder mkdisc makes the disc in a temporary
// folder. It runs offscreen.

#include "dictfixture.h"

#include "platform/grid/gridmodel.h"
#include "platform/grid/tdbgrid.h"
#include "platform/win/dialogresponder.h"
#include "refdata/datafile.h"
#include "tableview/displayprefs.h"
#include "tableview/frmgridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace nelbo;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir made;
    QString disc = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : made.path();
    if (argc < 2) {
        QProcess mkdisc;
        mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mkdisc.start(QStringLiteral(NELBO_MKDISC),
                     {disc, QStringLiteral("--edition"), QStringLiteral("first"), QStringLiteral("--rows"),
                      QStringLiteral("1000000")});
        if (!mkdisc.waitForFinished(1800000) || mkdisc.exitCode() != 0) {
            std::fprintf(stderr, "mkdisc could not make the disc\n");
            return 1;
        }
    }
    int errors = 0;
    shellHooks().showError = [&errors](long number, const QString& description) {
        if (++errors <= 5)
            std::fprintf(stderr, "error %ld: %s\n", number, qPrintable(description));
    };
    // Nothing here should ask anything; a dialog would be an error of the run.
    DialogResponder::instance().activate([](const QString& failure) {
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(failure));
    });
    test::setEdition(test::Edition::First, disc + QStringLiteral("/Auxil"));
    test::loadReferenceData();
    DataPath = disc + QStringLiteral("/Data/");
    GetFlags(frmPreferencesState);

    // The first open also reads the file into the data layer's cache when it is a Jet file.
    for (const char* run : {"first open", "open"}) {
        CurrentFile = DataPath + QStringLiteral("Sector00/TL0200B1.mdb");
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
                    GridModel::PageRows, window->TDBGGridView->Columns().Count(), errors);
        window->close();
        QApplication::processEvents();
    }
    CloseDictionaries();
    return 0;
}
