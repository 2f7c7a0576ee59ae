// Times the start-up loading of every lookup, the geography records and the flag symbols
// from the dictionaries of an auxiliary folder (first edition), as the start-up set-up runs
// them, and then the biggest loaders alone. Usage: bench_refdata_startup [AUXIL_FOLDER]; without
// a folder, mkdisc makes a full-size first-edition disc of Jet files, as published (about 2,300
// NAICS codes per vintage, 40,000 areas), in a temporary folder.
// Each of 3 runs (--runs N for more) loads twice, each load in a process of its own: cold, as a
// new user's first start (a fresh home folder: no settings, an empty cache, so Jet files are
// read into it), then warm, as every later start (the same home folder). Each run's figures are
// printed with the load average and the time of each of its steps, then the worst of each,
// which is judged. Target: at most 1 s
// for both. A load that fails, that reads another number of areas than mdb-export finds in the
// geography dictionary, or a cold load that fills no cache, fails the benchmark.

#include "../proof.h"
#include "../ratio.h"
#include "dictfixture.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace nelbo;

namespace {

// The time of the work. An error that ends it (as it would end start-up) fails the benchmark:
// the time would be of work not done.
double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    try {
        work();
    } catch (const VbError& e) {
        bench::fail(QStringLiteral("stopped by error %1: %2").arg(e.number()).arg(e.description()));
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}


constexpr double TargetSeconds = 1.0;
const QString OneLoad = QStringLiteral("--one-load");

struct Load {
    double seconds = -1; // negative when the process failed
    qint64 areas = -1;
    QString steps; // each step's name and seconds
};

// One start-up load in a process of its own, with `home` as the user's home folder.
Load loadInOwnProcess(const QString& auxil, const QString& home)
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
        return {};
    const QStringList figures = QString::fromLatin1(load.readAllStandardOutput()).split(QLatin1Char(' '));
    bool timed = false, counted = false;
    const Load result{figures.value(0).toDouble(&timed), figures.value(1).toLongLong(&counted),
                      figures.mid(2).join(QLatin1Char(' ')).trimmed()};
    return timed && counted ? result : Load{};
}

// The files of the Jet cache under a home folder.
int cacheFiles(const QString& home)
{
    int files = 0;
    for (QDirIterator it(home + QStringLiteral("/.cache/nelbo02/jet"), {QStringLiteral("*.sqlite")}, QDir::Files); it.hasNext(); it.next())
        ++files;
    return files;
}

void reportWorst(const char* name, const QList<double>& runs)
{
    const double worst = *std::max_element(runs.begin(), runs.end());
    std::printf("refdata start-up load, %s: %.3f s (worst of %lld; target at most %.0f s)%s\n", name, worst,
                static_cast<long long>(runs.size()), TargetSeconds, worst > TargetSeconds ? "  ABOVE TARGET" : "");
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
        QString steps;
        QElapsedTimer step;
        step.start();
        const double load = seconds([&] {
            test::loadReferenceData([&](const char* name) {
                steps += QStringLiteral(" %1 %2").arg(QLatin1String(name)).arg(double(step.restart()) / 1000, 0, 'f', 3);
            });
        });
        CloseDictionaries();
        std::printf("%.4f %d%s\n", load, GeoRecs.Count(), qPrintable(steps));
        // A load that read no areas or codes did not do the start-up's work.
        if (GeoRecs.Count() <= 2 || Naics2002Hash.Count() == 0) {
            std::fprintf(stderr, "the load read %d areas and %d NAICS codes\n", GeoRecs.Count(), Naics2002Hash.Count());
            return 1;
        }
        return errors == 0 ? 0 : 1;
    }
    QCommandLineParser options;
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of a cold and a warm load (3)."),
                                        QStringLiteral("N"), QStringLiteral("3"));
    options.addOption(runsOption);
    options.addPositionalArgument(QStringLiteral("AUXIL"), QStringLiteral("The auxiliary folder of a first-edition disc."));
    options.process(app);
    const int runs = std::max(1, options.value(runsOption).toInt());
    QTemporaryDir disc;
    QString auxil;
    if (!options.positionalArguments().isEmpty()) {
        auxil = options.positionalArguments().constFirst();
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

    // The areas a load must read: the geography dictionary's rows and the two built-in records.
    const QString georef = QDir(auxil).filePath(QStringLiteral("DD_GEOREF.mdb"));
    const qint64 areas = bench::recordsFromTool(QStringLiteral("mdb-export"), {QStringLiteral("-H"), georef, QStringLiteral("DD_GEOREF")});
    bench::require(areas > 0, QStringLiteral("mdb-export reads no areas from %1").arg(georef));

    QList<double> cold, warm;
    for (int run = 1; run <= runs; ++run) {
        const QTemporaryDir home;
        const Load first = loadInOwnProcess(auxil, home.path());
        bench::require(first.seconds >= 0 && cacheFiles(home.path()) > 0, QStringLiteral("the cold load failed or filled no cache"));
        const Load later = loadInOwnProcess(auxil, home.path());
        bench::require(later.seconds >= 0, QStringLiteral("the warm load failed"));
        for (const Load& load : {first, later})
            bench::require(load.areas == areas + 2, QStringLiteral("a load read %1 areas, mdb-export %2").arg(load.areas).arg(areas));
        cold << first.seconds;
        warm << later.seconds;
        std::printf("run %d (load %s): cold %.3f s, warm %.3f s\n  cold:%s\n  warm:%s\n", run, qPrintable(bench::loadAverage()),
                    first.seconds, later.seconds, qPrintable(first.steps), qPrintable(later.steps));
        std::fflush(stdout);
    }
    reportWorst("cold (a new user's first start)", cold);
    reportWorst("warm (every later start)", warm);

    // The biggest loaders alone, warm, in this process: each time printed once the loader has
    // read its records with no error shown.
    const auto timeLoader = [&errors](const char* name, void (*load)(), const std::function<int()>& count) {
        const double t = seconds(load);
        bench::require(count() > 0 && errors == 0,
                       QStringLiteral("%1 read %2 records, with %3 errors").arg(QLatin1String(name)).arg(count()).arg(errors));
        std::printf("%s: %.3f s (%d records)\n", name, t, count());
    };
    test::isolateEnvironment();
    test::setEdition(test::Edition::First, auxil);
    seconds([] { test::loadReferenceData(); });
    CloseDictionaries();
    OpenDictionaries();
    GeoRecs = GeoRecCols();
    timeLoader("LoadGeoRecs", LoadGeoRecs, [] { return GeoRecs.Count(); });
    Naics2002Hash = Lookup();
    timeLoader("LoadNaics2002", LoadNaics2002, [] { return Naics2002Hash.Count(); });
    Naics1997Hash = std::make_unique<Lookup>();
    timeLoader("LoadNaics1997 (first use)", LoadNaics1997, [] { return Naics1997Hash->Count(); });
    Naics2003Hash = std::make_unique<Lookup>();
    timeLoader("LoadNaics2003 (first use)", LoadNaics2003, [] { return Naics2003Hash->Count(); });
    const double reopened = seconds([] {
        CloseDictionaries();
        OpenDictionaries();
    });
    bench::require(errors == 0, QStringLiteral("%1 errors opening the dictionaries").arg(errors));
    std::printf("OpenDictionaries: %.3f s\n", reopened);
    CloseDictionaries();
    return 0;
}
