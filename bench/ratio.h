#pragma once
// How a benchmark prints a ratio against a yardstick: each run on a line of its own,
// "program X s, yardstick Y s, ratio Z" with its target (none when `target` is 0), and what the
// yardstick is on a line of its own, so that no ratio is read without knowing what it divides by.

#include <QFile>
#include <QString>
#include <cstdio>

namespace nelbo::bench {

// The machine's load average over the last minute, as the kernel gives it, to print beside a figure.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine().split(' ').value(0)) : QStringLiteral("?");
}

// One run's line, led by `what` (such as "run 2"); a yardstick of 0 seconds did not run, and
// gets neither a time nor a ratio.
inline void printRun(const QString& what, double programSeconds, double yardstickSeconds, double target = 0)
{
    std::printf("    %s: program %.3f s, ", qPrintable(what), programSeconds);
    if (yardstickSeconds <= 0) {
        std::printf("no ratio: the yardstick did not run\n");
    } else {
        std::printf("yardstick %.3f s, ", yardstickSeconds);
        const double ratio = programSeconds / yardstickSeconds;
        std::printf("ratio %.2f", ratio);
        if (target > 0)
            std::printf(" (target at most %.2f)%s", target, ratio > target ? "  ABOVE TARGET" : "");
        std::printf("\n");
    }
    std::fflush(stdout);
}

inline void printYardstick(const QString& yardstick)
{
    std::printf("    yardstick: %s\n", qPrintable(yardstick));
}

// A figure of one run against its yardstick: what the yardstick is, then the run's line.
inline void printRatio(const QString& yardstick, double programSeconds, double yardstickSeconds, double target = 0)
{
    printYardstick(yardstick);
    printRun(QStringLiteral("figure"), programSeconds, yardstickSeconds, target);
}

} // namespace nelbo::bench
