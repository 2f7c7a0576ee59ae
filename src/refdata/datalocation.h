#pragma once
// Where the data is and which edition runs: program-wide values that the shell's start-up
// set-up computes (from the command line, the executable's name and the data search) and
// that every subsystem reads. Folder paths end with "/".

#include "platform/win/collection.h"

#include <QString>

namespace nelbo {

// Edition flags: neither set is the first edition (the census). Both may be set at once.
inline bool VKDFlag = false; // the second edition (the transport survey)
inline bool ZIPFlag = false; // the zip-code edition

// The volume roots that hold the marker file, in the order the volumes are listed (each is
// also its key); empty when the user browsed for the data.
inline Collection<QString> DataDrives;
// The volume root of the data (ends with "/"); DataDrive + InstallDir is the data root.
inline QString DataDrive;
inline QString InstallDir;

inline QString AppPath;     // the program's own folder
inline QString AuxilPath;   // dictionaries, the quick-report database, templates and pictures
inline QString DataPath;    // the published table databases
inline QString HelpPath;    // help pages and the updater source
inline QString HtmlPath;    // HelpPath + "Html/"
inline QString MapsPath;    // HtmlPath + "Maps/"
inline QString ProgramPath; // HelpPath + "Program/"
inline QString UpdatePath;  // HelpPath + "Update/nelbo02.zip/"
inline QString TempPath;    // the system's temporary folder

} // namespace nelbo

namespace nelbo {

// The file `name` of AuxilPath, found without regard to letter case (discs copied from
// Windows keep whatever case they had); AuxilPath + name when there is no such file.
QString AuxilFile(const QString& name);

} // namespace nelbo
