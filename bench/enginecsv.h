#pragma once
// The yardsticks of the save benchmarks: the sqlite3 shell's CSV of a table, and the shell
// writing a table's rows into a new database. A yardstick that cannot run here (no shell, or a
// database that is not a SQLite file, such as a Jet file) takes 0 seconds and gets no ratio; one
// that runs and fails, or writes fewer rows, fails the benchmark: its time would be of work not
// done.

#include "proof.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace nelbo::bench {

// The sqlite3 shell, when it is here and can read the database; else empty.
inline QString engineFor(const QString& database)
{
    QFile file(database);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3", 16))
        return {};
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

// Seconds the shell takes to run with `arguments`, its output going to `out`.
inline double engineRun(const QString& shell, const QString& out, const QStringList& arguments)
{
    QProcess p;
    p.setStandardOutputFile(out);
    QElapsedTimer t;
    t.start();
    p.start(shell, arguments);
    p.waitForFinished(-1);
    const double seconds = double(t.elapsed()) / 1000.0;
    require(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QStringLiteral("the yardstick failed: sqlite3 %1: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAllStandardError())));
    return seconds;
}

// Seconds the shell takes to write the table's `rows` rows as CSV into `out` (removed
// afterwards); 0 when it cannot run.
inline double engineCsv(const QString& database, const QString& table, const QString& out, qint64 rows)
{
    const QString shell = engineFor(database);
    if (shell.isEmpty())
        return 0;
    const double seconds =
        engineRun(shell, out, {QStringLiteral("-csv"), QStringLiteral("-header"), database, QStringLiteral("select * from ") + table});
    requireSavedRows(out, QStringLiteral("csv"), rows);
    QFile::remove(out);
    return seconds;
}

// Seconds the shell takes to write the table's `rows` rows into a new database at `out`
// (removed afterwards) in one transaction; 0 when it cannot run.
inline double engineCopy(const QString& database, const QString& table, const QString& out, qint64 rows)
{
    const QString shell = engineFor(database);
    if (shell.isEmpty())
        return 0;
    QFile::remove(out);
    const double seconds = engineRun(shell, QProcess::nullDevice(),
                                     {out, QStringLiteral("ATTACH '%1' AS source; CREATE TABLE %2 AS SELECT * FROM source.%2;")
                                               .arg(QString(database).replace(QLatin1Char('\''), QStringLiteral("''")), table)});
    sqlite3* copy = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(out).constData(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    const qint64 copied = opened ? countRows(copy, table) : -1;
    sqlite3_close_v2(copy);
    QFile::remove(out);
    require(copied == rows, QStringLiteral("the yardstick copied %1 of %2 rows").arg(copied).arg(rows));
    return seconds;
}

} // namespace nelbo::bench
