// Times the start-up loading of every lookup, the geography records and the flag symbols
// from the dictionaries of an auxiliary folder (first edition), as the start-up set-up runs
// them, and then the biggest loaders alone. Usage: bench_refdata_startup [AUXIL_FOLDER]; without
// a folder, mkdisc makes a full-size first-edition disc (about 2,300 NAICS codes per vintage,
// 40,000 areas) in a temporary folder. Target: the whole start-up load in at most 1 s.

#include "dictfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace nelbo;

namespace {

// The time of the work; an error that ends it (as it would end start-up) is reported.
double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    try {
        work();
    } catch (const VbError& e) {
        std::fprintf(stderr, "stopped by error %ld: %s\n", e.number(), qPrintable(e.description()));
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void report(const char* name, double value, const QString& detail = {})
{
    std::printf("%s: %.3f s%s\n", name, value, detail.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + detail + ')'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir disc;
    QString auxil;
    if (argc >= 2) {
        auxil = QString::fromLocal8Bit(argv[1]);
    } else {
        QProcess mkdisc;
        mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mkdisc.start(QStringLiteral(NELBO_MKDISC),
                     {disc.path(), QStringLiteral("--edition"), QStringLiteral("first"), QStringLiteral("--full-size")});
        if (!mkdisc.waitForFinished(600000) || mkdisc.exitCode() != 0) {
            std::fprintf(stderr, "mkdisc could not make the full-size disc\n");
            return 1;
        }
        auxil = disc.path() + QStringLiteral("/Auxil");
    }
    int errors = 0;
    shellHooks().showError = [&errors](long number, const QString& description) {
        if (++errors <= 5)
            std::fprintf(stderr, "error %ld: %s\n", number, qPrintable(description));
    };
    test::setEdition(test::Edition::First, auxil);

    // The first run also reads any Jet file into the layer's cache; the second is a normal start.
    const double first = seconds(test::loadReferenceData);
    CloseDictionaries();
    report("refdata start-up load, first run", first);
    const double again = seconds(test::loadReferenceData);
    report("refdata start-up load", again,
           QStringLiteral("target 1 s; %1 areas, %2 NAICS 2002 codes, %3 errors")
               .arg(GeoRecs.Count())
               .arg(Naics2002Hash.Count())
               .arg(errors));

    OpenDictionaries();
    GeoRecs = GeoRecCols();
    double t = seconds(LoadGeoRecs);
    report("LoadGeoRecs", t, QStringLiteral("%1 records").arg(GeoRecs.Count()));
    Naics2002Hash = Lookup();
    t = seconds(LoadNaics2002);
    report("LoadNaics2002", t, QStringLiteral("%1 codes").arg(Naics2002Hash.Count()));
    Naics1997Hash = std::make_unique<Lookup>();
    t = seconds(LoadNaics1997);
    report("LoadNaics1997 (first use)", t, QStringLiteral("%1 codes").arg(Naics1997Hash->Count()));
    Naics2003Hash = std::make_unique<Lookup>();
    t = seconds(LoadNaics2003);
    report("LoadNaics2003 (first use)", t, QStringLiteral("%1 codes").arg(Naics2003Hash->Count()));
    report("OpenDictionaries", seconds([] {
               CloseDictionaries();
               OpenDictionaries();
           }));
    CloseDictionaries();
    return 0;
}
