#pragma once
// The reading side of a guarded Jet import: a program of its own (nelbo02-jetread), started
// anew for each file rather than forked from the caller, whose threads may hold locks that a
// forked copy would wait on for ever. It reads Jet files, one after another, each into a new
// SQLite file (several in one process save starting one for each), and reports on a pipe, a
// line at a time: "P<percent>" of the file being read as it goes, "D" as each file is done,
// then "M<address space> <resident>" (its peak growth in bytes) and, when an import fails, "!"
// and a message, or "W" and the system's reason when it is the SQLite file that cannot be
// written, to the end of what it writes; the files after it are not read.

#include <QList>
#include <QString>
#include <utility>

namespace nelbo::jet {

// The reading program's file name; it lies beside the program that starts it.
inline constexpr char kJetReaderName[] = "nelbo02-jetread";

// A Jet file and the new SQLite file it is read into.
using JetTarget = std::pair<QString, QString>;

// Reads each Jet file into its new SQLite file, reporting on `reportFd`, and ends the process:
// status 0 when every import succeeded.
[[noreturn]] void runJetReader(const QList<JetTarget>& files, int reportFd);

} // namespace nelbo::jet
