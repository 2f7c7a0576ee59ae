// Times the start-up loading of every lookup, the geography records and the flag symbols
// from the dictionaries of an auxiliary folder (first edition), as the start-up set-up runs
// them, and then the biggest loaders alone. Usage: bench_refdata_startup [AUXIL_FOLDER]; without
// a folder, mkdisc makes a full-size first-edition disc of Jet files, as published (about 2,300
// NAICS codes per vintage, 40,000 areas), in a temporary folder.
// Each of 3 runs loads twice, each load in a process of its own: cold, as a new user's first
// start (a fresh home folder: no settings, an empty cache, so Jet files are read into it), then
// warm, as every later start (the same home folder). Each run's figures are printed, then the
// best of each. Target: at most 1 s for both. A load that fails or reads no areas fails the
// benchmark.

#include "dictfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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

constexpr int Runs = 3;
constexpr double TargetSeconds = 1.0;
const QString OneLoad = QStringLiteral("--one-load");

// One start-up load in a process of its own, with `home` as the user's home folder; its time,
// or a negative one when the process failed.
double loadInOwnProcess(const QString& auxil, const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.remove(QLatin1String(name));
    QProcess load;
    load.setProcessEnvironment(environment);
    load.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    load.start(QCoreApplication::applicationFilePath(), {OneLoad, auxil});
    if (!load.waitForFinished(600000) || load.exitCode() != 0)
        return -1;
    bool ok = false;
    const double value = QString::fromLatin1(load.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? value : -1;
}

void reportBest(const char* name, const QList<double>& runs)
{
    const double best = *std::min_element(runs.begin(), runs.end());
    std::printf("refdata start-up load, %s: %.3f s (best of %lld; target %.0f s)%s\n", name, best,
                static_cast<long long>(runs.size()), TargetSeconds, best > TargetSeconds ? "  ABOVE TARGET" : "");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int errors = 0;
    shellHooks().showError = [&errors](long number, const QString& description) {
        if (++errors <= 5)
            std::fprintf(stderr, "error %ld: %s\n", number, qPrintable(description));
    };
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == OneLoad) {
        test::setEdition(test::Edition::First, QString::fromLocal8Bit(argv[2]));
        const double load = seconds(test::loadReferenceData);
        CloseDictionaries();
        std::printf("%.4f\n", load);
        // A load that read no areas or codes did not do the start-up's work.
        if (GeoRecs.Count() <= 2 || Naics2002Hash.Count() == 0) {
            std::fprintf(stderr, "the load read %d areas and %d NAICS codes\n", GeoRecs.Count(), Naics2002Hash.Count());
            return 1;
        }
        return errors == 0 ? 0 : 1;
    }
    QTemporaryDir disc;
    QString auxil;
    if (argc >= 2) {
        auxil = QString::fromLocal8Bit(argv[1]);
    } else {
        QProcess mkdisc;
        mkdisc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mkdisc.start(QStringLiteral(NELBO_MKDISC), {disc.path(), QStringLiteral("--edition"), QStringLiteral("first"),
                                                    QStringLiteral("--full-size"), QStringLiteral("--jet")});
        if (!mkdisc.waitForFinished(600000) || mkdisc.exitCode() != 0) {
            std::fprintf(stderr, "mkdisc could not make the full-size disc\n");
            return 1;
        }
        auxil = disc.path() + QStringLiteral("/Auxil");
    }

    QList<double> cold, warm;
    for (int run = 1; run <= Runs; ++run) {
        const QTemporaryDir home;
        cold << loadInOwnProcess(auxil, home.path());
        warm << loadInOwnProcess(auxil, home.path());
        std::printf("run %d: cold %.3f s, warm %.3f s\n", run, cold.last(), warm.last());
        if (cold.last() < 0 || warm.last() < 0) {
            std::fprintf(stderr, "a load failed\n");
            return 1;
        }
    }
    reportBest("cold (a new user's first start)", cold);
    reportBest("warm (every later start)", warm);

    // The biggest loaders alone, warm, in this process.
    test::isolateEnvironment();
    test::setEdition(test::Edition::First, auxil);
    seconds(test::loadReferenceData);
    CloseDictionaries();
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
    std::printf("%d areas, %d NAICS 2002 codes, %d errors\n", GeoRecs.Count(), Naics2002Hash.Count(), errors);
    return 0;
}
