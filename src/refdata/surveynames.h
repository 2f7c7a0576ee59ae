#pragma once
// The names of the survey programmes and sectors come from the survey dictionaries. When one
// of those could not be read, what shows the names shows codes instead, and says so once.

#include <QString>

namespace nelbo {

// Why the programmes' names (ProgramHash) could not be read; empty when they were.
QString UnreadProgrammeNames();
// Why the sectors' names (SectorHash) could not be read; empty when they were.
QString UnreadSectorNames();

// Says, in one box, which of those names could not be read and why, and that `shownInstead`
// ("the programme tree shows codes instead"); nothing when both were read.
void SayUnreadSurveyNames(const QString& shownInstead);

} // namespace nelbo
