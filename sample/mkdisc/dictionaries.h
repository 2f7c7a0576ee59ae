#pragma once
// The dictionary databases of the Auxil folder, for one edition: the first edition's files carry no
// suffix; the second edition's suffixed files and tables end in VKD; the zip-code edition's eight
// suffixed files end in Z while their tables keep the plain names, and it shares the first
// edition's unsuffixed files.

#include "catalogue.h"
#include "helpset.h"
#include "sources.h"

#include <QString>
#include <QStringList>

namespace nelbo::mkdisc {

// Writes the edition's dictionaries into the Auxil folder; returns the database files written.
QStringList writeDictionaries(const DiscSources& sources, const HelpSet& help, Edition edition, const QString& auxil);

// The suffix of an edition's eight suffixed files, and of its table names.
QString fileSuffix(Edition edition);
QString tableSuffix(Edition edition);

} // namespace nelbo::mkdisc
