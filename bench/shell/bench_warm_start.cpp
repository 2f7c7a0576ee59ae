// The program's warm start, from its launch until the main window shows, on the disc of Jet
// files against the disc of SQLite files: each disc is started once to fill the cache and the
// settings; then come three runs, each of nine pairs of starts, one on each disc right after
// the other (which disc first taking turns), so that the machine's load weighs on both alike.
// Each run prints every pair, then the median of the pairs' ratios with the load average: a
// pair's two starts meet the same load, so their ratio holds still where a disc's own starts
// spread by a fifth and more at a load of 4 or more; the worst run's ratio is judged at the end
// (target: at most 1.10 in every run). Usage: bench_warm_start [SQLITE_DISC JET_DISC];
// by default the two sample discs the build makes. Each start runs offscreen, as the program
// does with "MAX" in the disc's folder, with folders of its own for the settings and the cache.

#include "../proof.h"
#include "../ratio.h"

#include "app/programwindows.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/drives.h"
#include "shell/folderrules.h"
#include "shell/mainform.h"
#include "shell/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace nelbo;

namespace {

constexpr int Runs = 3;
constexpr int StartsPerRun = 9;
constexpr char StartOption[] = "--start";

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// In a child process: starts the program on the disc and ends as soon as the main window shows.
int startOn(int argc, char** argv, const QString& disc)
{
    QApplication app(argc, argv);
    TakeProgramArguments({disc + QStringLiteral("/nelbo02"), QStringLiteral("MAX")}, disc);
    QApplication::setApplicationName(QStringLiteral("Nelbo02"));
    InstallProgramWindows();
    const QList<Volume> volumes{Volume{disc + QLatin1Char('/'), QStringLiteral("ext4"), qint64(1) << 34, {}}};
    setVolumeSource([volumes] { return volumes; });
    // Nothing should ask anything at a start of a sound disc.
    DialogResponder::instance().activate(
        [](const QString& failure) { std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(failure)); });
    const bool started = Main();
    const bool shown = started && MainForm().isVisible();
    std::fflush(stderr);
    ::_exit(!started ? 2 : shown ? 0 : 3); // the time of the shutdown is not the start's
}

// Starts the program on a disc, with folders of its own for the settings and the cache that
// are kept from one start to the next.
class Starter {
public:
    Starter(const QString& self, const QString& disc) : m_self(self), m_disc(QFileInfo(disc).absoluteFilePath())
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            m_environment.insert(QLatin1String(variable), m_home.path() + QLatin1Char('/') + QLatin1String(variable));
    }

    // The seconds from the launch until the main window shows; negative when the start failed.
    double start() const
    {
        QProcess program;
        program.setProcessEnvironment(m_environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        program.start(m_self, {QLatin1String(StartOption), m_disc});
        if (!program.waitForFinished(600000) || program.exitCode() != 0)
            return -1;
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

private:
    QString m_self;
    QString m_disc;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};


} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], StartOption) == 0)
        return startOn(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString sqliteDisc = argc >= 3 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(NELBO_SQLITE_DISC);
    const QString jetDisc = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(NELBO_JET_DISC);
    for (const QString& disc : {sqliteDisc, jetDisc})
        if (!QFileInfo::exists(disc + QStringLiteral("/Nelbo02.txt"))) {
            std::fprintf(stderr, "no disc in %s\n", qPrintable(disc));
            return 1;
        }
    const Starter sqlite(self, sqliteDisc), jet(self, jetDisc);
    // A first start of each fills the cache and the settings; then the two take turns, so
    // that the machine's load weighs on both alike.
    std::printf("warm start on the Jet disc\n");
    bench::printYardstick(QStringLiteral("a warm start on the same disc of SQLite files"));
    bench::require(sqlite.start() >= 0 && jet.start() >= 0, QStringLiteral("a first start failed or never showed the main window"));
    double worst = 0;
    for (int run = 1; run <= Runs; ++run) {
        std::vector<double> onSqlite, onJet;
        QStringList pairs;
        for (int i = 0; i < StartsPerRun; ++i) {
            if (i % 2 == 0) {
                onSqlite.push_back(sqlite.start());
                onJet.push_back(jet.start());
            } else {
                onJet.push_back(jet.start());
                onSqlite.push_back(sqlite.start());
            }
            bench::require(onSqlite.back() > 0 && onJet.back() > 0, QStringLiteral("a start failed or never showed the main window"));
            pairs << QStringLiteral("%1/%2").arg(onJet.back(), 0, 'f', 3).arg(onSqlite.back(), 0, 'f', 3);
        }
        std::printf("    run %d pairs, program/yardstick s: %s\n", run, qPrintable(pairs.join(QLatin1Char(' '))));
        std::vector<double> ratios;
        for (size_t i = 0; i < onJet.size(); ++i)
            ratios.push_back(onJet[i] / onSqlite[i]);
        const double ratio = median(ratios);
        std::printf("    run %d (load %s): medians program %.3f s, yardstick %.3f s; median pair ratio %.2f (target at most 1.10)%s\n",
                    run, qPrintable(bench::loadAverage()), median(onJet), median(onSqlite), ratio, ratio > 1.10 ? "  ABOVE TARGET" : "");
        worst = std::max(worst, ratio);
    }
    std::printf("worst ratio %.2f (target at most 1.10 in every run)%s\n", worst, worst > 1.10 ? "  ABOVE TARGET" : "");
    return 0;
}
