#pragma once
// The user's own folders that the program writes: what start-up writes there (the quick-report
// work database, the links between dictionaries, the Jet cache) cannot be made when one of them
// is full or read-only. The first write that fails for it says so once, naming the folder and
// the system's reason, at whatever room is left; the disc is not blamed, and the program goes on
// with what can run; what needs the missing work says so when it is used.

#include <QString>

namespace nelbo {

// True when `why` (what a failed open or write said) is a write that failed for want of room or
// leave in the program's folders of the user's data or cache folder, or when those lie on a full
// disk; the first time in a run, says so.
bool ReportedHomeUnwritable(const QString& why);

// The same without a box: what a feature that cannot be had for it says, when `why` is such a
// write; empty otherwise. Said once, it is not said again by ReportedHomeUnwritable.
QString HomeUnwritableText(const QString& why);

// What a feature that needs those folders says; empty when they were not found unwritable.
QString HomeFullText();
// The title of the box that says it.
QString HomeFullTitle();

// Forgets the report, before the dictionaries are opened again.
void ForgetHomeFull();

} // namespace nelbo
