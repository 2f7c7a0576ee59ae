#pragma once
// How a benchmark proves that the work it timed was done: the rows of a saved file counted by
// reading it back (with an independent reader where one is installed), the rows of a table
// counted by the engine. A benchmark that finds its work undone says why and exits non-zero,
// so that no figure is printed for work that never happened.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace nelbo::bench {

[[noreturn]] inline void fail(const QString& why)
{
    std::fflush(stdout);
    std::fprintf(stderr, "BENCHMARK FAILED: %s\n", qPrintable(why));
    std::exit(1);
}

inline void require(bool done, const QString& why)
{
    if (!done)
        fail(why);
}

// The rows of a table, counted by the engine; fails the benchmark when it cannot be read.
inline qint64 countRows(sqlite3* db, const QString& table)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "SELECT count(*) FROM \"" + table.toUtf8() + '"';
    qint64 rows = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        rows = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    require(rows >= 0, QStringLiteral("the rows of %1 cannot be counted: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db))));
    return rows;
}

// Records of delimited text: line ends outside double quotes (a quote doubled inside a quoted
// value opens and closes again).
inline qint64 delimitedRecords(QIODevice& in)
{
    qint64 records = 0;
    bool quoted = false;
    char buffer[1 << 16];
    for (qint64 got; (got = in.read(buffer, sizeof buffer)) > 0;)
        for (qint64 i = 0; i < got; ++i) {
            if (buffer[i] == '"')
                quoted = !quoted;
            else if (buffer[i] == '\n' && !quoted)
                ++records;
        }
    return records;
}

// What a program writes to its standard output, read as delimited records; -1 when it fails.
inline qint64 recordsFromTool(const QString& tool, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    require(!program.isEmpty(), QStringLiteral("%1 is needed to read the saved file back").arg(tool));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    qint64 records = 0;
    bool quoted = false;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        if (p.bytesAvailable() == 0 && !p.waitForReadyRead(600000))
            break;
        for (const char c : p.readAll()) {
            if (c == '"')
                quoted = !quoted;
            else if (c == '\n' && !quoted)
                ++records;
        }
    }
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? records : -1;
}

// The data rows of a saved file of a type (csv, txt, xls, htm, xml, mdb, dbf, wk1, wb1) read
// back, its heading row not counted; -1 when it cannot be read. An MDB's table is read by
// mdb-export, WK1 and WB1 files by ssconvert, XML by xmllint first for its form.
inline qint64 savedRows(const QString& path, const QString& type, const QString& table = {})
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return -1;
    const QString kind = type.toLower();
    if (kind == QLatin1String("csv") || kind == QLatin1String("txt") || kind == QLatin1String("xls"))
        return delimitedRecords(file) - 1;
    if (kind == QLatin1String("htm") || kind == QLatin1String("xml")) {
        if (kind == QLatin1String("xml") &&
            recordsFromTool(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path}) < 0)
            return -1;
        // Read a piece at a time (so that the reading adds nothing to the peak memory), each
        // piece after the last bytes of the one before, where a row's mark may start.
        const QByteArray row = kind == QLatin1String("htm") ? QByteArray("<tr>") : QByteArray("<z:row");
        qint64 rows = 0;
        QByteArray text;
        for (QByteArray piece; !(piece = file.read(1 << 20)).isEmpty();) {
            text = text.right(row.size() - 1) + piece;
            for (qsizetype at = text.indexOf(row); at >= 0; at = text.indexOf(row, at + row.size()))
                ++rows;
        }
        return kind == QLatin1String("htm") ? rows - 1 : rows;
    }
    if (kind == QLatin1String("mdb")) {
        QString name = table;
        if (name.isEmpty()) {
            // The file's one table.
            QProcess tables;
            tables.start(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path});
            tables.waitForFinished(-1);
            name = QString::fromUtf8(tables.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
        }
        return name.isEmpty() ? -1 : recordsFromTool(QStringLiteral("mdb-export"), {QStringLiteral("-H"), path, name});
    }
    if (kind == QLatin1String("dbf")) {
        // The header's record count, held to the file's size.
        const QByteArray head = file.read(12);
        if (head.size() < 12)
            return -1;
        const qint64 records = qFromLittleEndian<quint32>(head.constData() + 4);
        const qint64 headerSize = qFromLittleEndian<quint16>(head.constData() + 8);
        const qint64 recordSize = qFromLittleEndian<quint16>(head.constData() + 10);
        const qint64 expected = headerSize + records * recordSize;
        return file.size() == expected || file.size() == expected + 1 ? records : -1;
    }
    if (kind == QLatin1String("wk1") || kind == QLatin1String("wb1")) {
        const QString csv = path + QStringLiteral(".readback.csv");
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral("ssconvert"), {path, csv});
        require(p.waitForStarted(), QStringLiteral("ssconvert is needed to read the saved file back"));
        p.waitForFinished(-1);
        QFile back(csv);
        const qint64 rows = back.open(QIODevice::ReadOnly) ? delimitedRecords(back) - 1 : -1;
        QFile::remove(csv);
        return rows;
    }
    fail(QStringLiteral("no reader for saved %1 files").arg(type));
}

// Fails the benchmark unless the file at path holds `rows` data rows.
inline void requireSavedRows(const QString& path, const QString& type, qint64 rows, const QString& table = {})
{
    const qint64 found = savedRows(path, type, table);
    require(found == rows, QStringLiteral("the %1 file %2 reads back with %3 rows, not %4")
                               .arg(type, path)
                               .arg(found < 0 ? QStringLiteral("no") : QString::number(found))
                               .arg(rows));
}

} // namespace nelbo::bench
