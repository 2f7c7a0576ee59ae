// mkdisc <folder> [--rows N] [--edition all|first|second|zip] [--full-size] [--jet]
// Makes the sample data disc in a folder: the marker file, the Auxil, Data and Help folders and the
// program folder's pictures. See sample/README.md.

#include "failure.h"
#include "disc.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHashFunctions>
#include <cstdio>

using namespace nelbo::mkdisc;

// Options that are not given keep the defaults of DiscOptions; bulkRows is set only when --rows
// appears.
int main(int argc, char** argv)
{
    // Qt's hashes decide the order of some output (the fonts inside a PDF); a fixed seed keeps
    // two runs byte for byte the same.
    QHashSeed::setDeterministicGlobalSeed();
    // Pictures and maps are drawn without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen when the application object is built, so the variable has to
    // be set above this line; a QT_QPA_PLATFORM the user already set is left alone.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mkdisc"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes the Nelbo02 sample data disc in a folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder that receives the disc (the program's folder for \"MAX\")."));
    const QCommandLineOption rows(QStringLiteral("rows"), QStringLiteral("Adds a large data file of N rows (TL0200B1)."), QStringLiteral("N"));
    const QCommandLineOption edition(QStringLiteral("edition"), QStringLiteral("The editions to make: all (default), first, second or zip."),
                                     QStringLiteral("edition"), QStringLiteral("all"));
    const QCommandLineOption fullSize(QStringLiteral("full-size"),
                                      QStringLiteral("Fills the NAICS and geography dictionaries and the catalogue to their real size (about 2,300 codes a "
                                                     "vintage, 40,000 areas, 5,000 files)."));
    const QCommandLineOption jet(QStringLiteral("jet"),
                                 QStringLiteral("Writes every database as a Jet 4 file, as publishers' discs hold them (default: SQLite files)."));
    parser.addOptions({rows, edition, fullSize, jet});
    // process() answers --help itself and ends the program, and it also ends the program with an
    // error message on an unknown option, so the checks below only see known options.
    parser.process(app);

    // Exactly one folder is accepted; giving none or several gives exit status 2, which is the
    // status used here for every mistake in the command line.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "mkdisc: give the folder that receives the disc (mkdisc --help)\n");
        return 2;
    }
    DiscOptions options;
    options.folder = parser.positionalArguments().constFirst();
    options.fullSize = parser.isSet(fullSize);
    options.jet = parser.isSet(jet);
    if (parser.isSet(rows)) {
        bool ok = false;
        // toLongLong refuses text that is not a plain integer, so "1e6" or "ten" fails; a count of
        // 0 or below is refused after it.
        options.bulkRows = parser.value(rows).toLongLong(&ok);
        if (!ok || options.bulkRows < 1) {
            std::fprintf(stderr, "mkdisc: --rows wants a whole number above 0\n");
            return 2;
        }
    }
    // Lower-casing makes the value case-insensitive, so "Zip" works; without the option, the
    // default "all" asks for all three editions.
    const QString wanted = parser.value(edition).toLower();
    if (wanted == QLatin1String("all"))
        options.editions = {Edition::First, Edition::Second, Edition::Zip};
    else if (wanted == QLatin1String("first"))
        options.editions = {Edition::First};
    else if (wanted == QLatin1String("second"))
        options.editions = {Edition::Second};
    else if (wanted == QLatin1String("zip"))
        options.editions = {Edition::Zip};
    else {
        std::fprintf(stderr, "mkdisc: --edition is all, first, second or zip\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    // Only Failure is caught, and it becomes status 1 with its message on stderr, while the
    // summary goes to stdout. The time covers makeDisc alone, so 12345 ms shows as "12.3 s".
    try {
        const DiscSummary summary = makeDisc(options);
        std::printf("mkdisc: %d databases, %d data files (%lld rows), %d pages and pictures in %s (%.1f s)\n", summary.databases,
                    summary.dataFiles, static_cast<long long>(summary.dataRows), summary.otherFiles,
                    qPrintable(options.folder), double(timer.elapsed()) / 1000.0);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "mkdisc: %s\n", failure.what());
        return 1;
    }
    return 0;
}
