#pragma once
// This process's memory as the kernel counts it, for the benchmarks' reports.

#include <QByteArray>
#include <QFile>

namespace nelbo::bench {

// A line of /proc/self/status ("VmHWM:", "VmRSS:") in MB; 0 when it cannot be read.
inline double statusMb(const QByteArray& field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(field))
            return l.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Peak resident memory so far (since the last reset of the peak), in MB.
inline double peakMb()
{
    return statusMb("VmHWM:");
}

// Resident memory now, in MB.
inline double currentMb()
{
    return statusMb("VmRSS:");
}

} // namespace nelbo::bench
