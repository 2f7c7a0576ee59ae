#pragma once
// Drives on a system without drive letters: the mounted volumes of real file systems,
// the root "/" first, each root ending in "/". A volume is a CD-ROM when its file system
// is iso9660 or udf, network for the network file systems, fixed otherwise.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace nelbo {

struct Volume {
    QString root;         // ends with "/"
    QString fsType;       // "ext4", "iso9660", "nfs4", ...
    qint64 totalSize = 0; // bytes
    QString device;       // "/dev/sr0"; may be empty
};

enum class DriveType { Fixed, Network, CdRom };

DriveType DriveKind(const QString& fsType);
// The codes callers compare with: Windows drive types (3 fixed, 4 network, 5 CD-ROM) and the
// file-system object's (2 fixed, 3 network, 4 CD-ROM).
int winDriveType(DriveType type);
int fsoDriveType(DriveType type);
inline constexpr int WinDriveNoRootFolder = 1;

// True for kernel and memory file systems that never hold data (proc, sysfs, tmpfs, cgroup, ...).
bool isPseudoFileSystem(const QString& fsType);

// The volumes that may hold data, "/" first, then in mount order; pseudo file systems and
// repeated roots left out.
QList<Volume> DriveList();

// The listed volume that holds path (the one with the longest root), if any.
std::optional<Volume> VolumeOf(const QString& path);

// The Windows drive type of the volume holding path: 1 (no root folder) when path does not exist.
int WinDriveTypeOf(const QString& path);

// Where DriveList takes its volumes from: the system's mount table, or in tests a stand-in
// list (which goes through the same filtering). An empty source restores the system's.
using VolumeSource = std::function<QList<Volume>()>;
void setVolumeSource(VolumeSource source);

} // namespace nelbo
