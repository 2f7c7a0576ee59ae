#pragma once
// The Help folder (Html with its reference sub-folders and maps, Program, Program508, the updater
// folder) and the page templates of the Auxil folder.

#include "helpset.h"
#include "sources.h"

#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

// Writes every page of the help set that is meant to exist, the maps overview, the program help
// pages and the updater stand-in; returns the files written.
QStringList writeHelpFolder(const DiscSources& sources, const HelpSet& help, const QString& helpFolder);

// Writes the not-found page templates of the three editions and the blank page.
QStringList writeTemplates(const QString& auxil);

} // namespace nelbo::mkdisc
