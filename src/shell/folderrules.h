#pragma once
// How the program was started decides the edition and every folder of the data: the command
// line (the program's arguments joined by blanks, taken whole and upper-cased, so a command
// line of two words matches no keyword), the executable's name (its base name without
// extension, upper-cased) and the installation type of the settings. The rules themselves
// only join texts; tests call them with any inputs.

#include <QString>
#include <QStringList>

namespace nelbo {

// Set by Main from the program's arguments; tests set them directly.
inline QString CommandLine;   // the arguments after the program, joined by blanks
inline QString ExeName;       // the executable's base name without extension
inline QString ProgramFolder; // the folder of the executable

// Takes the three values above from arguments (the program first) and the program's folder.
void TakeProgramArguments(const QStringList& arguments, const QString& programFolder);

// The command line as the rules compare it: whole, trimmed and upper-cased.
QString CommandKeyword();
// The program's folder, ending with "/".
QString ProgramFolderPath();

// The marker file in the data root.
inline const QString MarkerFileName = QStringLiteral("Nelbo02.txt");

// Where the data search probes each volume for the marker (relative to the volume root,
// ending with "/" or empty). "MAX" probes the program's folder instead.
QString ProbeSubPath(const QString& keyword);

struct FolderInputs {
    QString commandLine; // as typed; compared upper-cased
    QString exeName;
    QString dataDrive;   // a volume root ending with "/"
    QString installDir;  // the rest of the data root after dataDrive
    QString appPath;     // the program's folder, ending with "/"
    QString installType; // "TYP" when the settings hold none
    QString tempPath;
    bool findFlag = false; // the user chose the data folder in the folder browser: it stays the data root
};

struct FolderPaths {
    bool vkdFlag = false;
    bool zipFlag = false;
    QString installDir;
    QString auxilPath;
    QString dataPath;
    QString helpPath;
    QString htmlPath;
    QString mapsPath;
    QString programPath;
    QString updatePath;
    QString tempPath;
};

// The edition flags and the folders of the data for one start.
FolderPaths ApplyFolderRules(const FolderInputs& in);

} // namespace nelbo
