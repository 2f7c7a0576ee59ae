#pragma once
// How a benchmark prints a ratio against a yardstick: after the line of the program's own
// figures, the yardstick on a line of its own (what it is and its time), then the ratio and its
// target (none when `target` is 0), so that no ratio is read without knowing what it divides by.

#include <QString>
#include <cstdio>

namespace nelbo::bench {

inline void printRatio(const QString& yardstick, double programSeconds, double yardstickSeconds, double target = 0)
{
    std::printf("    yardstick: %s: %.3f s\n", qPrintable(yardstick), yardstickSeconds);
    if (yardstickSeconds <= 0) {
        std::printf("    ratio -: the yardstick did not run\n");
    } else {
        const double ratio = programSeconds / yardstickSeconds;
        std::printf("    ratio %.2f: program %.3f s / yardstick %.3f s", ratio, programSeconds, yardstickSeconds);
        if (target > 0)
            std::printf(" (target at most %.2f)%s", target, ratio > target ? "  ABOVE TARGET" : "");
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace nelbo::bench
