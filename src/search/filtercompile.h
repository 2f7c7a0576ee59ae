#pragma once
// The filter compilation of the search window: from the dictionary answers of the active
// filters (programmecodes.h) the programmes that have data for all of them (ProgCode), and the
// level and sector of the chosen industry or product (NaicsLevel, Sector). It reads and writes
// the search selection (searchselection.h, shell/searchstate.h) and reads the industry
// picker's classification (pickerstate.h).

#include <QString>

namespace nelbo {

// ProgCode names no programme when the active filters have none in common.
inline const QString NoCommonProgram = QStringLiteral("'XX'");

void CompileProgramCode();

// Stores a compilation's results: ProgCode := programmes (empty: no filter active),
// Sector := filterSector (through its folding setter), and keeps both for later history
// clicks, which do not compile again.
void SetProgSecSer(const QString& programmes, const QString& filterSector);

} // namespace nelbo
