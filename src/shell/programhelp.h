#pragma once
// The program help pages, made by the main window's load: the standard and the accessible
// page of the first edition, and the page in use, which the Help menu switches and the
// help services read.

#include <QString>

namespace nelbo {

inline QString ProgramHelpFileStd;
inline QString ProgramHelpFile508;
inline QString ProgramHelpFile;

// Sets the three pages from HelpPath; the second edition uses its own page.
void SetProgramHelpFiles();

} // namespace nelbo
