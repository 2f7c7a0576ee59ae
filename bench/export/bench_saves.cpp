// bench_saves [ROWS] [TYPES]: each save (or those of TYPES, such as "csv,dbf") of a grid bound to a generated table of ROWS rows (1,000,000
// by default) and 12 columns, against `sqlite3 -csv` of the same rows. Per format:
// "save as X: program P s, … peak memory M MB", then sqlite3's time as the yardstick and the
// ratio on lines of their own. It reports; it never fails.

#include "../ratio.h"

#include "export/ivrasave.h"
#include "export/saveas.h"
#include "platform/grid/tdbgrid.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/dialogresponder.h"
#include "platform/win/vberror.h"
#include "tableview/displayprefs.h"

#include "../enginecsv.h"
#include "../numberedtable.h"
#include "../processmemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace nelbo;
using namespace nelbo::jet;

using nelbo::bench::engineCsv;
using nelbo::bench::peakMb;

namespace {

ConnectionPtr generate(const QString& path, int rows)
{
    // Places hold a comma and a quote, so that the text saves quote them.
    return bench::numberedTable(path, QStringLiteral("Big"), bench::twelveColumns(), rows,
                                "'Area ' || (i * 7919 % 100000), 'Place, \"' || (i % 3221) || '\"', "
                                "'County ' || (i % 3141), 'State ' || (i % 56), i * 13 % 1000000, i % 5000, "
                                "i * 31 % 77777, i, (i * 17 % 1000003) / 100.0, i / 7.0, (i % 997) * 1.5, i * 0.01");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("big.db"));
    const ConnectionPtr conn = generate(database, rows);
    // A box the save would show is answered and reported instead of waited on.
    DialogResponder::instance().activate([&out](const QString& failure) { out << "message: " << failure << Qt::endl; });

    TDBGrid grid;
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("select * from Big"), conn, adOpenStatic, adLockReadOnly);
    grid.setDataSource(rs);
    for (int c = 4; c < 8; ++c)
        grid.Columns().Item(c).setNumberFormat(QStringLiteral("#,##0"));
    for (int c = 8; c < 12; ++c)
        grid.Columns().Item(c).setNumberFormat(QStringLiteral("#,##0.00"));

    const double engine = engineCsv(database, QStringLiteral("Big"), folder.filePath(QStringLiteral("engine.csv")));
    out << rows << " rows; sqlite3 -csv: " << QString::number(engine, 'f', 3) << " s" << Qt::endl;
    int answered = 0;
    const WriteProgress progress = [&answered](qint64, qint64) {
        ++answered;
        return true;
    };
    frmPreferencesState.FormatFlag = 0;
    frmPreferencesState.LayoutFlag = 0;
    const QStringList types = argc > 2 ? QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','))
                                       : QStringList{"csv", "txt", "xls", "htm", "dbf"};
    for (const QString& typeName : types) {
        const QByteArray typeBytes = typeName.toLatin1();
        const char* type = typeBytes.constData();
        const QString path = folder.filePath(QStringLiteral("big.") + QLatin1String(type));
        answered = 0;
        QElapsedTimer t;
        t.start();
        try {
            if (SaveRouteOf(QLatin1String(type)) == SaveRoute::ExportObject) {
                ivrasave save;
                QObject::connect(&save, &ivrasave::FileProgress, &save, [&answered](qint32) { ++answered; });
                PrepareExport(save, grid, path, QLatin1String(type), rs->RecordCount());
                save.Save();
            } else {
                const QString kind = QString::fromLatin1(type).toUpper();
                const QString quote = QStringLiteral("\"");
                if (kind == QLatin1String("HTM"))
                    grid.ExportToFile(path, false, AllRows, progress);
                else
                    grid.ExportToDelimitedFile(path, AllRows,
                                               kind == QLatin1String("CSV")   ? QStringLiteral(",")
                                               : kind == QLatin1String("TXT") ? QStringLiteral(" ")
                                                                              : QStringLiteral("\t"),
                                               kind == QLatin1String("XLS") ? QString() : quote,
                                               kind == QLatin1String("XLS") ? QString() : quote, progress);
            }
        } catch (const VbError& e) {
            out << "save as " << type << ": error " << e.number() << ": " << e.description() << Qt::endl;
            continue;
        }
        const double program = t.elapsed() / 1000.0;
        out << "save as " << type << ": program " << QString::number(program, 'f', 3) << " s, "
            << QFileInfo(path).size() / 1000000 << " MB file, " << answered << " progress reports, peak memory "
            << QString::number(peakMb(), 'f', 1) << " MB" << Qt::endl;
        bench::printRatio(QStringLiteral("sqlite3 -csv of the same table"), program, engine);
        QFile::remove(path);
    }
    return 0;
}
