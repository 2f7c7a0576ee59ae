// bench_jetopen FILE.mdb: the first open of a Jet file through the layer (read into an empty
// cache) against mdb-export printing every table of it, and the longest time the program's
// windows would go without answering meanwhile (the gap between two calls of the import's
// progress hook). "name: program X s", then mdb-export's time as the yardstick and the ratio
// on lines of their own. It fails when the layer's tables hold other row counts than
// mdb-export reads from the file.

#include "../proof.h"
#include "../ratio.h"

#include "platform/jet/connection.h"
#include "platform/jet/importhooks.h"
#include "platform/jet/jetcache.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

// What the program prints; fails the benchmark when it fails, as the work it stands for would
// not be done.
QString run(const QString& program, const QStringList& args, bool keepOutput)
{
    QProcess p;
    if (!keepOutput)
        p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    p.waitForFinished(-1);
    bench::require(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                   QStringLiteral("%1 %2 failed: %3").arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError())));
    return keepOutput ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

QStringList tablesOf(const QString& file)
{
    const QStringList tables =
        run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file}, true).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    bench::require(!tables.isEmpty(), QStringLiteral("mdb-tables finds no table in %1").arg(file));
    return tables;
}

// mdb-export of every user table, to /dev/null; seconds, or 0 without mdb-export.
double exportAll(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (tool.isEmpty())
        return 0;
    const QStringList tables = tablesOf(file);
    QElapsedTimer t;
    t.start();
    for (const QString& table : tables)
        run(tool, {file, table}, false);
    return t.nsecsElapsed() / 1e9;
}

// Every table as the layer opened it holds the rows mdb-export reads.
void requireEveryRow(const ConnectionPtr& conn, const QString& file)
{
    for (const QString& table : tablesOf(file)) {
        const qint64 rows = bench::countRows(conn->handle(), table);
        bench::requireSavedRows(file, QStringLiteral("mdb"), rows, table);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_jetopen FILE.mdb" << Qt::endl;
        return 0;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // A cache of its own, empty, so that the open reads the whole file.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));

    QElapsedTimer gap;
    double longestGap = 0;
    importHooks().started = [&gap](const QString&) { gap.start(); };
    importHooks().progress = [&](int) {
        bench::require(gap.isValid(), QStringLiteral("the import reported progress before it started"));
        longestGap = std::max(longestGap, gap.nsecsElapsed() / 1e9);
        gap.restart();
        return true;
    };
    try {
        const double engine = exportAll(file);
        QElapsedTimer t;
        t.start();
        auto conn = Connection::create();
        conn->Open(file);
        const double program = t.nsecsElapsed() / 1e9;
        requireEveryRow(conn, file);
        bench::require(gap.isValid(), QStringLiteral("the open did not read the file into the empty cache"));
        out << "first open of " << QFileInfo(file).fileName() << ": program " << QString::number(program, 'f', 3) << " s"
            << Qt::endl;
        bench::printRatio(QStringLiteral("mdb-export of every table of the file"), program, engine, 1.0);
        out << "longest time without answering: " << QString::number(longestGap * 1000, 'f', 0) << " ms" << Qt::endl;
    } catch (const VbError& e) {
        bench::fail(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description()));
    }
    return 0;
}
