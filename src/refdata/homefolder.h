#pragma once
// The user's own folders on a full disk. What start-up writes there (the quick-report work
// database, the links between dictionaries, the Jet cache) cannot be made then: the first
// write that fails for it says so once, naming the folder and the system's reason, and the
// program goes on with what can run; what needs the missing work says so when it is used.

#include <QString>

namespace nelbo {

// True when the program's folder in the user's data or cache folder lies on a full disk; the
// first time in a run, says so.
bool ReportedHomeFull();

// What a feature that needs those folders says; empty when they were not found full.
QString HomeFullText();

// Forgets the report, before the dictionaries are opened again.
void ForgetHomeFull();

} // namespace nelbo
