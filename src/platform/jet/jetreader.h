#pragma once
// The reading side of a guarded Jet import: a program of its own (nelbo02-jetread), started
// anew for each file rather than forked from the caller, whose threads may hold locks that a
// forked copy would wait on for ever. It reads one Jet file into a new SQLite file and reports
// on a pipe, a line at a time: "P<percent>" as it goes, then "M<address space> <resident>" (its
// peak growth in bytes) and, when the import fails, "!" and a message, or "W" and the system's
// reason when it is the SQLite file that cannot be written, to the end of what it writes.

#include <QString>

namespace nelbo::jet {

// The reading program's file name; it lies beside the program that starts it.
inline constexpr char kJetReaderName[] = "nelbo02-jetread";

// Reads `jetPath` into the new SQLite file `target`, reporting on `reportFd`, and ends the
// process: status 0 when the import succeeded.
[[noreturn]] void runJetReader(const QString& jetPath, const QString& target, int reportFd);

} // namespace nelbo::jet
