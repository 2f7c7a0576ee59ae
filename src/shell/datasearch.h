#pragma once
// The search for the data at start-up: every volume is probed for the marker file under a
// sub-path that the command line chooses ("MAX": the program's own folder). When none holds
// it, the user is told and chooses in the folder browser either the data folder itself or a
// folder that holds it under the same sub-path as a volume would (a disc copied to a folder).

#include <QString>

namespace nelbo {

// The user had to choose the data folder itself in the folder browser.
inline bool FindFlag = false;

// Fills DataDrives, sets DataDrive, InstallDir and FindFlag. False when the user cancelled
// the folder browser: the program then ends.
bool FindDataDrive();

// Whether the marker file lies in base + relative (found without regard to letter case).
bool HasMarker(const QString& base, const QString& relative = {});

} // namespace nelbo
