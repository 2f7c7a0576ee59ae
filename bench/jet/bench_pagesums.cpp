// bench_pagesums [ROWS] [FOLDER] [--rounds N]: what the sums of the cache's pages cost. A Jet
// file of ROWS rows (1,000,000 by default) of the benchmarks' 20 columns, kept in FOLDER (a
// temporary folder by default; a file made there before is read again), is read into a cache
// folder of the run's own. Then, warm (the files in the system's memory):
//   whole-table reads, in N rounds (9 by default) of pairs: the cache file as the layer reads
//   it (each page's sum checked, pages read in order read many at a time) against the same
//   bytes under a name that the checking passes over (SQLite alone, no sums), which of the two
//   first taking turns. Three jobs: the rows counted (as a window's open counts them), every
//   value read (as a save reads them), and the rows counted through the system's map (as the
//   dictionaries are read). A line a pair, `program X s, yardstick Y s, ratio Z`, then each
//   job's median ratio and time;
//   the sums alone: every page of the cache file, in memory, summed by each way this processor
//   can take and checked as a read checks it, best of five: nanoseconds a page, gigabytes a
//   second, and the check's share of the checked count's and read's median times.
// It fails when a read gives other than every row, or a page of the file does not hold its sum.

#include "../proof.h"
#include "../ratio.h"
#include "bigtable.h"

#include "platform/jet/crc32c.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/pagesums.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace nelbo;

namespace {

struct Job {
    const char* name;
    bool everyValue; // else the rows counted
    bool mapped;     // through the system's map of the file
};

constexpr Job kJobs[] = {
    {"rows counted", false, false},
    {"every value read", true, false},
    {"rows counted through the map", false, true},
};

void makeJetFile(const QString& path, int rows)
{
    QElapsedTimer t;
    t.start();
    bench::writeBigJetFile(path, rows);
    std::printf("made a Jet file of %d rows of 20 columns in %.1f s\n", rows, t.elapsed() / 1000.0);
}

// The job on the file opened anew, in seconds; fails the benchmark when a row is missing.
double secondsOf(const Job& job, const QString& file, qint64 rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    const auto failed = [&] { bench::fail(QStringLiteral("%1 of %2: %3").arg(QLatin1String(job.name), file, QString::fromUtf8(sqlite3_errmsg(db)))); };
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        failed();
    if (job.mapped && sqlite3_exec(db, "PRAGMA mmap_size = 1073741824", nullptr, nullptr, nullptr) != SQLITE_OK)
        failed();
    qint64 read = 0;
    if (job.everyValue) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM Big", -1, &st, nullptr) != SQLITE_OK)
            failed();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < 20; ++c)
                sqlite3_column_text(st, c);
            ++read;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            failed();
    } else {
        read = bench::countRows(db, QStringLiteral("Big"));
    }
    sqlite3_close_v2(db);
    const double seconds = t.nsecsElapsed() / 1e9;
    bench::require(read == rows, QStringLiteral("%1 of %2 gave %3 of %4 rows").arg(QLatin1String(job.name), file).arg(read).arg(rows));
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Best of five: the seconds that `work` takes over the whole of `bytes`, a page at a time.
template <typename Work>
double bestOfFive(const QByteArray& bytes, int pageSize, Work work)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        for (qsizetype at = 0; at + pageSize <= bytes.size(); at += pageSize)
            work(bytes.constData() + at);
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

// The sums alone, against the checked reads' median times.
void sumsAlone(const QString& cacheFile, double countSeconds, double readSeconds)
{
    QFile file(cacheFile);
    bench::require(file.open(QIODevice::ReadOnly), QStringLiteral("%1 cannot be read").arg(cacheFile));
    const QByteArray bytes = file.readAll();
    const int pageSize = int(quint8(bytes[16])) << 8 | quint8(bytes[17]);
    const qsizetype pages = bytes.size() / pageSize;
    std::printf("the sums alone, over the %lld pages of %d bytes of the cache file (best of five):\n",
                static_cast<long long>(pages), pageSize);
    const auto print = [&](const char* what, double seconds) {
        std::printf("    %s: %.0f ns a page, %.2f GB/s\n", what, seconds / double(pages) * 1e9, double(bytes.size()) / seconds / 1e9);
    };
    for (const jet::Crc32cWay& way : jet::crc32cWays()) {
        quint32 all = 0;
        print(way.name, bestOfFive(bytes, pageSize, [&](const char* page) { all ^= way.sum(page, std::size_t(pageSize - jet::kPageSumBytes)); }));
        bench::require(all != 0 || pages == 0, QStringLiteral("the sums were not taken"));
    }
    qsizetype holding = 0;
    const double checked = bestOfFive(bytes, pageSize, [&](const char* page) { holding += jet::pageSumHolds(page, pageSize); });
    bench::require(holding == 5 * pages, QStringLiteral("%1 of %2 pages hold their sums").arg(holding / 5).arg(pages));
    print("the check of each page as it is read", checked);
    std::printf("    the checks' share: %.1f%% of the checked count's median time, %.1f%% of the checked read's\n",
                100 * checked / countSeconds, 100 * checked / readSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 9;
    if (const qsizetype at = args.indexOf(QStringLiteral("--rounds")); at >= 0 && at + 1 < args.size()) {
        rounds = std::max(1, args.at(at + 1).toInt());
        args.remove(at, 2);
    }
    const int rows = args.isEmpty() ? 1000000 : args.at(0).toInt();
    QTemporaryDir temp;
    const QString folder = args.size() > 1 ? args.at(1) : temp.path();
    const QString jetFile = QDir(folder).absoluteFilePath(QStringLiteral("pagesums_%1.mdb").arg(rows));
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    try {
        if (!QFileInfo::exists(jetFile))
            makeJetFile(jetFile, rows);
        const QString checkedFile = jet::jetCacheFile(jetFile);
        jet::checkCachePages();
        const QString plainFile = cache.filePath(QStringLiteral("plain.sqlite"));
        bench::require(QFile::copy(checkedFile, plainFile), QStringLiteral("the cache file could not be copied"));
        std::printf("the cache file: %.0f MB\n", QFileInfo(checkedFile).size() / 1e6);

        std::vector<double> medians;
        for (const Job& job : kJobs) {
            std::printf("%s, %d rounds (load %s):\n", job.name, rounds, qPrintable(bench::loadAverage()));
            bench::printYardstick(QStringLiteral("the same file read by SQLite alone, without sums"));
            secondsOf(job, checkedFile, rows); // warm: both in the system's memory
            secondsOf(job, plainFile, rows);
            std::vector<double> ratios, checkedTimes;
            for (int round = 1; round <= rounds; ++round) {
                double checked = 0, plain = 0;
                if (round % 2) {
                    checked = secondsOf(job, checkedFile, rows);
                    plain = secondsOf(job, plainFile, rows);
                } else {
                    plain = secondsOf(job, plainFile, rows);
                    checked = secondsOf(job, checkedFile, rows);
                }
                bench::printRun(QStringLiteral("round %1").arg(round), checked, plain);
                ratios.push_back(checked / plain);
                checkedTimes.push_back(checked);
            }
            std::printf("    median ratio %.3f, median %.3f s checked (load %s)\n", median(ratios),
                        median(checkedTimes), qPrintable(bench::loadAverage()));
            medians.push_back(median(checkedTimes));
        }
        sumsAlone(checkedFile, medians[0], medians[1]);
    } catch (const VbError& e) {
        bench::fail(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description()));
    }
    return 0;
}
