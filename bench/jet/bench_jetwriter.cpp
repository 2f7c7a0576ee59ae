// bench_jetwriter [ROWS]: writing ROWS rows (1,000,000 by default) of 20 columns (10 texts, 5
// whole numbers, 5 doubles) to a new Jet 4 file through the layer's writer, against SQLite
// writing the same rows to a new file in one transaction. It reports; it never fails.

#include "../ratio.h"
#include "bigtable.h"
#include "platform/jet/columntypes.h"
#include "platform/jet/jetwriter.h"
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
    JetWriter writer(path);
    const int table = writer.addTable(QStringLiteral("Big"), bench::bigTableColumns());
    bench::BigRows source;
    QVariant values[20];
    for (int r = 0; r < rows; ++r) {
        source.next(values);
        writer.addRow(table, values);
    }
    writer.commit();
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
    sqlite3_close_v2(db);
    return t.elapsed() / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir temp;
    QTextStream out(stdout);
    try {
        const QString jet = temp.filePath(QStringLiteral("big.mdb"));
        const QString sqlite = temp.filePath(QStringLiteral("big.sqlite"));
        const double engine = writeSqlite(sqlite, rows);
        const double program = writeJet(jet, rows);
        out << "write " << rows << " rows x 20 columns to a new Jet file: program " << QString::number(program, 'f', 3)
            << " s (Jet file " << QFileInfo(jet).size() / (1024 * 1024) << " MB, SQLite file "
            << QFileInfo(sqlite).size() / (1024 * 1024) << " MB)" << Qt::endl;
        bench::printRatio(QStringLiteral("SQLite writing the same rows"), program, engine);
    } catch (const VbError& e) {
        out << "error " << e.number() << ": " << e.description() << Qt::endl;
    }
    return 0;
}
