// bench_jet [ROWS] [FOLDER]: the data layer against raw SQLite on a generated table of ROWS
// rows (1,000,000 by default) and 20 columns, kept in FOLDER (a temporary folder by default).
// Per figure: "name: program X s", then raw SQLite's time as the yardstick and the ratio on lines
// of their own. It fails when the layer does not give every row or a CSV file lacks rows.

#include "../processmemory.h"
#include "../proof.h"
#include "../ratio.h"
#include "bigtable.h"
#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <vector>

using namespace nelbo;
using namespace nelbo::jet;

using nelbo::bench::currentMb;
using nelbo::bench::peakMb;

namespace {

// Each page is 50 rows of 20 fields; the random part reads 1000 such pages.
constexpr int kPageRows = 50;
constexpr int kPages = 1000;

// The layer's time on a line of its own, then printRatio sets raw SQLite's time beside it.
void line(const char* name, double program, double engine)
{
    QTextStream(stdout) << name << ": program " << QString::number(program, 'f', 3) << " s" << Qt::endl;
    bench::printRatio(QStringLiteral("raw SQLite doing the same"), program, engine);
}

// On Linux, writing 5 to clear_refs resets the process's peak resident size, so the next peak is
// of the part that follows. Without that file nothing is written.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The database and table are made through the layer; the rows go in through its raw handle. It
// runs only when the file is missing, so a kept FOLDER reuses its table.
void generate(const QString& path, int rows)
{
    auto conn = Connection::create();
    CreateDatabase(path);
    conn->Open(path);
    CreateTable(conn, QStringLiteral("Big"), bench::bigTableColumns());
    bench::insertBigRows(conn->handle(), rows);
}

// The first column of each result row, in result order, until the step gives anything but
// SQLITE_ROW.
std::vector<sqlite3_int64> rawIds(sqlite3* db, const char* sql)
{
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return ids;
}

// Reads a page of rows the way a grid does: every field of each row, as text.
qsizetype readPage(const RecordsetPtr& rs)
{
    // Reads from the current position and stops early at EOF. The recordset is left after the last
    // row read, so a following call carries on from there. The character count keeps the reads
    // from being idle and feeds the check in main.
    qsizetype chars = 0;
    for (int r = 0; r < kPageRows && !rs->EOF(); ++r, rs->MoveNext())
        for (int c = 0; c < rs->fieldCount(); ++c)
            chars += rs->text(c).size();
    return chars;
}

// The raw counterpart of readPage: it looks up ids[first] to ids[first + 49] one by one through
// the prepared rowid query, with the end clamped to ids, so first 30 of 60 ids reads 30 rows.
// Resetting the statement lets it be bound again for the next id.
qsizetype rawPage(sqlite3_stmt* st, const std::vector<sqlite3_int64>& ids, size_t first)
{
    qsizetype chars = 0;
    for (size_t i = first; i < first + kPageRows && i < ids.size(); ++i) {
        sqlite3_bind_int64(st, 1, ids[i]);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 20; ++c)
                chars += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 0 : 0);
        sqlite3_reset(st);
    }
    return chars;
}

// Fields marked for quoting are wrapped in double quotes, each inner quote doubled: a"b becomes
// "a""b". Other fields go in as they are.
void appendCsvField(QString& line, const QString& text, bool quote)
{
    if (!quote) {
        line += text;
        return;
    }
    line += QLatin1Char('"');
    if (text.contains(QLatin1Char('"')))
        line += QString(text).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else
        line += text;
    line += QLatin1Char('"');
}

// The block appends its text straight into line. Only a quoted field that holds a quote is cut off
// and appended again with its quotes doubled. Any other quoted field just gets a quote inserted at
// its start and one appended.
void appendCsvField(QByteArray& line, const RowBlock& block, qsizetype row, int field, bool quote)
{
    if (!quote) {
        block.appendText(row, field, line);
        return;
    }
    const qsizetype start = line.size();
    block.appendText(row, field, line);
    if (QByteArrayView(line).sliced(start).contains('"')) {
        const QByteArray text = line.sliced(start);
        line.truncate(start);
        line += '"' + QByteArray(text).replace('"', "\"\"") + '"';
    } else {
        line.insert(start, '"');
        line += '"';
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    QTemporaryDir temp;
    // The file is named by the row count, so one FOLDER holds a database for each size and keeps
    // it between runs.
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    const QString path = QDir(folder).filePath(QStringLiteral("bench_%1.sqlite").arg(rows));
    QTextStream out(stdout);
    try {
        if (!QFileInfo::exists(path)) {
            QElapsedTimer t;
            t.start();
            generate(path, rows);
            out << "generated " << rows << " rows of 20 columns in " << QString::number(t.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
        }
        sqlite3* raw = nullptr;
        // A read-only connection for the yardstick's own reads.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
        QElapsedTimer t;

        // The raw engine first, for its figures and its memory.
        const double baseline = currentMb();
        resetPeak();
        t.start();
        // Reading every rowid and then the first page is the raw counterpart of the layer opening
        // its recordset and reading the first page.
        std::vector<sqlite3_int64> ids = rawIds(raw, "SELECT rowid FROM Big");
        sqlite3_stmt* byId = nullptr;
        sqlite3_prepare_v2(raw, "SELECT * FROM Big WHERE rowid = ?", -1, &byId, nullptr);
        qsizetype engineChars = rawPage(byId, ids, 0);
        const double engineFirst = t.elapsed() / 1000.0;
        t.restart();
        // Only the ids in sorted order: the raw counterpart of setSort.
        std::vector<sqlite3_int64> sorted = rawIds(raw, "SELECT rowid FROM Big ORDER BY T1, T2 DESC");
        const double engineSort = t.elapsed() / 1000.0;
        bench::require(qsizetype(ids.size()) == rows && qsizetype(sorted.size()) == rows,
                       QStringLiteral("raw SQLite read %1 and sorted %2 of %3 rows").arg(ids.size()).arg(sorted.size()).arg(rows));
        QRandomGenerator gen(7);
        // The same random page starts serve both sides, each from 0 to below rows - 50, so a page
        // never runs past the end.
        std::vector<size_t> starts(kPages);
        for (size_t& s : starts)
            s = size_t(gen.bounded(rows - kPageRows));
        t.restart();
        for (size_t s : starts)
            engineChars += rawPage(byId, sorted, s);
        const double enginePages = t.elapsed() / 1000.0;
        sqlite3_finalize(byId);
        const double enginePeak = peakMb() - baseline;
        // The ids are freed and the connection closed before the layer's baseline, so the layer's
        // memory figure leaves them out; shrink_to_fit gives back their capacity.
        ids.clear();
        ids.shrink_to_fit();
        sorted.clear();
        sorted.shrink_to_fit();
        sqlite3_close(raw);

        // The layer.
        const double programBaseline = currentMb();
        resetPeak();
        auto conn = Connection::create();
        conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';'), adModeRead);
        t.restart();
        auto rs = Recordset::create();
        rs->Open(QStringLiteral("select * from Big"), conn, adOpenStatic, adLockReadOnly);
        bench::require(rs->RecordCount() == rows, QStringLiteral("the layer gives %1 of %2 rows").arg(rs->RecordCount()).arg(rows));
        // The first-page figure covers the open and its first 50 rows.
        qsizetype programChars = readPage(rs);
        const double programFirst = t.elapsed() / 1000.0;
        t.restart();
        // The same order as the raw ORDER BY T1, T2 DESC.
        rs->setSort(QStringLiteral("T1 ASC, T2 DESC"));
        const double programSort = t.elapsed() / 1000.0;
        double slowest = 0;
        QElapsedTimer pageTimer;
        t.restart();
        for (size_t s : starts) {
            pageTimer.start();
            // Positions count from 1, so start 0 is position 1, the row at sorted[0] on the raw
            // side.
            rs->setAbsolutePosition(long(s) + 1);
            programChars += readPage(rs);
            slowest = std::max(slowest, pageTimer.nsecsElapsed() / 1e6);
        }
        const double programPages = t.elapsed() / 1000.0;
        // Both read every field of the same pages: at least one character a field.
        const qsizetype fieldsRead = qsizetype(kPages + 1) * kPageRows * 20;
        // The first page plus 1000 pages gives 1001 * 50 * 20 = 1,001,000 fields.
        bench::require(engineChars >= fieldsRead && programChars >= fieldsRead,
                       QStringLiteral("the pages read hold %1 characters raw, %2 through the layer, for %3 fields")
                           .arg(engineChars).arg(programChars).arg(fieldsRead));

        line("first page", programFirst, engineFirst);
        line("sort by two text columns", programSort, engineSort);
        line("1000 random pages", programPages, enginePages);
        out << "slowest page: program " << QString::number(slowest, 'f', 2) << " ms (target 5 ms)" << Qt::endl;

        // A full scan to CSV text, against the sqlite3 shell's CSV mode.
        rs->setSort(QString());
        const QString csvPath = QDir(folder).filePath(QStringLiteral("bench.csv"));
        t.restart();
        {
            // A header of field names. Only fields of type adVarWChar are quoted.
            QFile file(csvPath);
            file.open(QIODevice::WriteOnly);
            QTextStream csv(&file);
            csv.setEncoding(QStringConverter::Utf8);
            const int fields = rs->fieldCount();
            QList<bool> quote;
            for (int c = 0; c < fields; ++c) {
                csv << (c ? "," : "") << rs->field(c).Name();
                quote.append(rs->field(c).Type() == adVarWChar);
            }
            csv << '\n';
            // One row string is cleared and reused for every row.
            QString row;
            for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) {
                row.clear();
                for (int c = 0; c < fields; ++c) {
                    if (c)
                        row += QLatin1Char(',');
                    appendCsvField(row, rs->text(c), quote[c]);
                }
                row += QLatin1Char('\n');
                csv << row;
            }
        }
        // The figure includes closing the file, since the block above ends before it.
        const double programCsvByValue = t.elapsed() / 1000.0;
        bench::requireSavedRows(csvPath, QStringLiteral("csv"), rows);
        // The same through blocks of rows read raw: what the saves read.
        t.restart();
        {
            QFile file(csvPath);
            file.open(QIODevice::WriteOnly);
            const int fields = rs->fieldCount();
            QList<bool> quote;
            QByteArray buffer;
            for (int c = 0; c < fields; ++c) {
                buffer += (c ? "," : "") + rs->field(c).Name().toUtf8();
                quote.append(rs->field(c).Type() == adVarWChar);
            }
            buffer += '\n';
            RowBlock block;
            // Blocks of up to 1024 rows from row first on, each one advancing first by the rows it
            // held.
            for (qsizetype first = 0; first < rs->RecordCount(); first += block.rows()) {
                rs->readBlock(first, 1024, block);
                for (qsizetype r = 0; r < block.rows(); ++r) {
                    for (int c = 0; c < fields; ++c) {
                        if (c)
                            buffer += ',';
                        appendCsvField(buffer, block, r, c, quote[c]);
                    }
                    buffer += '\n';
                }
                // The buffer is written out each time it reaches 65536 bytes, and the rest at the
                // end.
                if (buffer.size() >= (1 << 16)) {
                    file.write(buffer);
                    buffer.clear();
                }
            }
            file.write(buffer);
        }
        const double programCsv = t.elapsed() / 1000.0;
        bench::requireSavedRows(csvPath, QStringLiteral("csv"), rows);
        // Measured from programBaseline, so it covers the open, the sort, the pages and both CSV
        // writes.
        const double programPeak = peakMb() - programBaseline;
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (!shell.isEmpty()) {
            QProcess p;
            p.setStandardOutputFile(csvPath + QStringLiteral(".engine"));
            t.restart();
            // The shell's CSV of the same query, with a header, goes to a file of its own.
            p.start(shell, {QStringLiteral("-csv"), QStringLiteral("-header"), path, QStringLiteral("select * from Big")});
            p.waitForFinished(-1);
            const double engineCsv = t.elapsed() / 1000.0;
            // A shell that fails would time work not done, so the benchmark fails.
            bench::require(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                           QStringLiteral("the sqlite3 shell failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
            bench::requireSavedRows(csvPath + QStringLiteral(".engine"), QStringLiteral("csv"), rows);
            // Both ways of writing are set against the same shell time.
            line("full scan to CSV", programCsv, engineCsv);
            line("full scan to CSV, value by value", programCsvByValue, engineCsv);
            QFile::remove(csvPath + QStringLiteral(".engine"));
        } else {
            out << "full scan to CSV: program " << QString::number(programCsv, 'f', 3) << " s (no sqlite3 shell to compare)" << Qt::endl;
        }
        QFile::remove(csvPath);
        out << "peak memory: program " << QString::number(programPeak, 'f', 1) << " MB, engine " << QString::number(enginePeak, 'f', 1)
            << " MB above baseline (target 50 MB)" << Qt::endl;
    } catch (const VbError& e) {
        // An error raised by the layer fails the benchmark with its number and description.
        bench::fail(QStringLiteral("error %1: %2").arg(e.number()).arg(e.description()));
    }
    return 0;
}
