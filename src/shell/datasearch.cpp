/*
 * Locates the data at start-up by probing for the marker file, first on every volume under the
 * command line's sub-path, or in the program folder for MAX. volumeRootOf and setDataRoot split a
 * chosen folder into the DataDrive and InstallDir globals. FindDataDrive fills DataDrives, and
 * when nothing is found it loops over a message box and the folder browser until a folder holds
 * the marker or the user cancels.
 */
#include "shell/datasearch.h"

#include "platform/win/dialogs.h"
#include "platform/win/drives.h"
#include "platform/win/files.h"
#include "platform/win/mousepointer.h"
#include "platform/win/paths.h"
#include "platform/win/runtime.h"
#include "refdata/datalocation.h"
#include "shell/folderrules.h"

#include <QDir>
#include <QStringList>

namespace nelbo {

namespace {

QString volumeRootOf(const QString& path)
{
    const auto volume = VolumeOf(path);
    // "/" stands in as the root when VolumeOf finds no volume for the path.
    return volume ? volume->root : QStringLiteral("/");
}

// Sets DataDrive and InstallDir so that together they are `root`.
void setDataRoot(const QString& root)
{
    DataDrive = volumeRootOf(root);
    // Worked example: with the volume root "/mnt/d/", the root "/mnt/d/data/" gives InstallDir
    // "data/". A root outside its volume's root is kept whole as InstallDir.
    InstallDir = root.startsWith(DataDrive) ? root.mid(DataDrive.size()) : root;
}

} // namespace

bool HasMarker(const QString& base, const QString& relative)
{
    const QString marker = ResolvePath(base, relative + MarkerFileName);
    // An empty ResolvePath result means no such path was found.
    return !marker.isEmpty() && FileExists(marker);
}

bool FindDataDrive()
{
    {
        // The hourglass lasts only for this block, so it is gone before DoEvents below.
        MousePointerGuard hourglass;
        DataDrives = Collection<QString>();
        const QString keyword = CommandKeyword();
        QStringList roots;
        for (const Volume& volume : DriveList())
            roots << volume.root;
        QStringList looked; // the marker files looked for, for the message below

        if (keyword == QLatin1String("MAX")) {
            const QString folder = ProgramFolderPath();
            looked << WithSlash(folder) + MarkerFileName;
            if (HasMarker(folder)) {
                setDataRoot(folder);
                DataDrives.Add(DataDrive, DataDrive);
            }
        } else {
            InstallDir = ProbeSubPath(keyword);
            for (const QString& root : roots) {
                looked << root + InstallDir + MarkerFileName;
                // Skips a root already added. A root whose marker is found becomes both the key
                // and the value in DataDrives.
                if (!DataDrives.Contains(root) && HasMarker(root, InstallDir))
                    DataDrives.Add(root, root);
            }
            if (!DataDrives.isEmpty())
                DataDrive = DataDrives.Item(1);
        }

        if (DataDrives.isEmpty()) {
            MousePointerGuard::restoreAll();
            FindFlag = false;
            // Kept because setDataRoot below overwrites InstallDir on each pass.
            const QString probe = InstallDir;
            // Where it was looked for: a bare list of volume roots ("/") would say nothing.
            const QString where = looked.isEmpty() ? QStringLiteral("No disc or volume is there to look on.")
                                                   : QStringLiteral("Looked for:\r\n") + looked.join(QStringLiteral("\r\n"));
            for (;;) {
                MsgBox(QStringLiteral("Can't find the data.\r\n\r\n") + where +
                           QStringLiteral("\r\n\r\nChoose the folder that holds the data."),
                       vbOKOnly);
                const QString chosen = BrowseForFolder(QStringLiteral("Select a Directory"));
                // A cancelled browser returns an empty path and ends the search with false.
                if (chosen.isEmpty())
                    return false;
                const QString folder = WithSlash(QDir::cleanPath(chosen));
                // The chosen folder lacks the marker itself but has it under the probed sub-path,
                // as a disc copied to a folder would.
                if (!probe.isEmpty() && !HasMarker(folder) && HasMarker(folder, probe)) {
                    // The disc itself, copied or mounted in a folder: found as on a volume.
                    DataDrive = folder;
                    InstallDir = probe;
                    FindFlag = false;
                    DataDrives.Add(DataDrive, DataDrive);
                    break;
                }
                // Any other choice is taken as the data folder itself. If the marker is not there,
                // the loop shows the message again.
                setDataRoot(folder);
                FindFlag = true;
                if (HasMarker(folder))
                    break;
            }
        }
    }
    DoEvents();
    MousePointerGuard::restoreAll();
    return true;
}

} // namespace nelbo
