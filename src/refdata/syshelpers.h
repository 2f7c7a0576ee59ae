#pragma once
// Small operations over the file system that start-up and a few windows share: listing a
// folder's files and sub-folders, the temporary folder, the single-instance test and the
// kind of a drive.

#include "platform/win/collection.h"

#include <QString>

namespace nelbo {

class SingleInstance;

// Attribute bits of ListFolders.
inline constexpr int vbNormal = 0;
inline constexpr int vbHidden = 2;
inline constexpr int vbDirectory = 16;

// The full paths of the ordinary files of `folder` that match any of the ";"-separated
// `patterns` (without regard to case), each once, keyed by itself: pattern by pattern, in
// name order. firstOnly ends the folder's search at the first file; recurse then adds the
// files of every sub-folder. Errors are passed over; a missing folder gives nothing.
Collection<QString> ListFiles(const QString& folder, const QString& patterns, bool recurse, bool firstOnly);

// The names (with fullPath, the full paths) of the sub-folders of `folder`, in name order,
// keyed by themselves. vbHidden in `attributes` includes hidden folders.
Collection<QString> ListFolders(const QString& folder, int attributes, bool fullPath);

// The program's temporary folder, ending with "/": a folder of the system's temporary folder
// that only this user can enter (paths.h, UserTempFolder).
QString GetTempDir();

// True when another instance of the program (by application name) runs; it has been asked
// to come to the front. Otherwise this instance answers later starts from now on.
bool CheckPrevInstance();
// The guard CheckPrevInstance made (nullptr before): the shell connects its
// activationRequested signal to bring the main window to the front.
SingleInstance* ProgramInstance();

// The Windows drive type of the volume holding `drive` (a path): 3 fixed, 4 network,
// 5 CD-ROM, 1 when the path does not exist.
int GetDriveKind(const QString& drive);

} // namespace nelbo
