#pragma once
// The yardsticks of the save benchmarks: the sqlite3 shell's CSV of a table, and the shell
// writing a table's rows into a new database.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace nelbo::bench {

// Seconds the sqlite3 shell takes to run with `arguments`, its output going to `out`; 0
// without the shell.
inline double engineRun(const QString& out, const QStringList& arguments)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return 0;
    QProcess p;
    p.setStandardOutputFile(out);
    QElapsedTimer t;
    t.start();
    p.start(shell, arguments);
    p.waitForFinished(-1);
    const double seconds = double(t.elapsed()) / 1000.0;
    if (out != QProcess::nullDevice())
        QFile::remove(out);
    return seconds;
}

// Seconds the shell takes to write the table's rows as CSV into `out` (removed afterwards);
// 0 without the shell.
inline double engineCsv(const QString& database, const QString& table, const QString& out)
{
    return engineRun(out, {QStringLiteral("-csv"), QStringLiteral("-header"), database, QStringLiteral("select * from ") + table});
}

// Seconds the shell takes to write the table's rows into a new database at `out` (removed
// afterwards) in one transaction; 0 without the shell.
inline double engineCopy(const QString& database, const QString& table, const QString& out)
{
    QFile::remove(out);
    return engineRun(QProcess::nullDevice(),
                     {out, QStringLiteral("ATTACH '%1' AS source; CREATE TABLE %2 AS SELECT * FROM source.%2;")
                               .arg(QString(database).replace(QLatin1Char('\''), QStringLiteral("''")), table)});
}

} // namespace nelbo::bench
