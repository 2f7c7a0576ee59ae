#pragma once
// The yardstick of the save benchmarks: the sqlite3 shell's CSV of a table.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace nelbo::bench {

// Seconds the shell takes to write the table's rows as CSV into `out` (removed afterwards);
// 0 without the shell.
inline double engineCsv(const QString& database, const QString& table, const QString& out)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        return 0;
    QProcess p;
    p.setStandardOutputFile(out);
    QElapsedTimer t;
    t.start();
    p.start(shell, {QStringLiteral("-csv"), QStringLiteral("-header"), database, QStringLiteral("select * from ") + table});
    p.waitForFinished(-1);
    const double seconds = double(t.elapsed()) / 1000.0;
    QFile::remove(out);
    return seconds;
}

} // namespace nelbo::bench
