// bench_jetwriter [ROWS]: writing ROWS rows (1,000,000 by default) of 20 columns (10 texts, 5
// whole numbers, 5 doubles) to a new Jet 4 file through the layer's writer, against SQLite
// writing the same rows to a new file in one transaction, 3 runs taking turns. Each file is read
// back (the Jet file by mdb-export) and must hold every row, else the benchmark fails.

#include "../proof.h"
#include "../ratio.h"
#include "bigtable.h"
#include "platform/jet/columntypes.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>

using namespace nelbo;
using namespace nelbo::jet;

namespace {

double writeJet(const QString& path, int rows)
{
    QElapsedTimer t;
    t.start();
    bench::writeBigJetFile(path, rows);
    return t.elapsed() / 1000.0;
}

double writeSqlite(const QString& path, int rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QStringList defs;
    for (const ColumnDef& c : bench::bigTableColumns())
        defs.append(c.name + QLatin1Char(' ') + declaredType(c.type, c.size));
    sqlite3_exec(db, QStringLiteral("CREATE TABLE Big (%1)").arg(defs.join(QStringLiteral(", "))).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    bench::insertBigRows(db, rows);
    const double seconds = t.elapsed() / 1000.0;
    bench::require(bench::countRows(db, QStringLiteral("Big")) == rows, QStringLiteral("SQLite did not write every row"));
    sqlite3_close_v2(db);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    constexpr int Runs = 3;
    QTemporaryDir temp;
    QTextStream out(stdout);
    try {
        out << "write " << rows << " rows x 20 columns to a new Jet file" << Qt::endl;
        bench::printYardstick(QStringLiteral("SQLite writing the same rows"));
        for (int run = 1; run <= Runs; ++run) {
            const QString jet = temp.filePath(QStringLiteral("big%1.mdb").arg(run));
            const QString sqlite = temp.filePath(QStringLiteral("big%1.sqlite").arg(run));
            const double engine = writeSqlite(sqlite, rows);
            const double program = writeJet(jet, rows);
            bench::requireSavedRows(jet, QStringLiteral("mdb"), rows, QStringLiteral("Big"));
            bench::printRun(QStringLiteral("run %1 (load %2)").arg(run).arg(bench::loadAverage()), program, engine);
            out << "      Jet file " << QFileInfo(jet).size() / (1024 * 1024) << " MB of " << rows
                << " rows (read back), SQLite file " << QFileInfo(sqlite).size() / (1024 * 1024) << " MB" << Qt::endl;
            QFile::remove(jet);
            QFile::remove(sqlite);
        }
    } catch (const VbError& e) {
        bench::fail(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description()));
    }
    return 0;
}
