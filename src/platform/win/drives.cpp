/*
 * Collects volumes from the mount table, or from the function that setVolumeSource stored, then
 * drops pseudo file systems and repeated roots and puts "/" first. DriveKind sorts a volume into
 * one of three kinds by its file-system name, and winDriveType and fsoDriveType turn that kind
 * into numeric codes. VolumeOf and WinDriveTypeOf find the volume of a path by its longest
 * matching root.
 */
#include "platform/win/drives.h"

#include "platform/win/paths.h"

#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>

namespace nelbo {
namespace {

bool oneOf(const QString& fsType, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (fsType.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<Volume> systemVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        // Files bind-mounted into containers (/etc/hosts) are not volumes.
        if (!info.isValid() || !info.isReady() || !QFileInfo(info.rootPath()).isDir())
            continue;
        volumes.append({info.rootPath(), QString::fromLatin1(info.fileSystemType()), info.bytesTotal(),
                        QString::fromLocal8Bit(info.device())});
    }
    // Inside a chroot the mount table does not list the root; the program's files are still there.
    const bool hasRoot = std::any_of(volumes.cbegin(), volumes.cend(), [](const Volume& v) { return v.root == QLatin1String("/"); });
    if (!hasRoot) {
        const QStorageInfo root(QStringLiteral("/"));
        volumes.prepend({QStringLiteral("/"), QString::fromLatin1(root.fileSystemType()), root.bytesTotal(),
                         QString::fromLocal8Bit(root.device())});
    }
    return volumes;
}

VolumeSource& source()
{
    // Empty until setVolumeSource is called, so DriveList falls back to the mount table.
    static VolumeSource current;
    return current;
}

} // namespace

DriveType DriveKind(const QString& fsType)
{
    if (oneOf(fsType, {"iso9660", "udf"}))
        return DriveType::CdRom;
    if (oneOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs", "davfs", "fuse.davfs2", "ceph",
                       "glusterfs", "fuse.glusterfs", "afs", "9p"}))
        return DriveType::Network;
    return DriveType::Fixed;
}

int winDriveType(DriveType type)
{
    switch (type) {
    case DriveType::Network: return 4;
    case DriveType::CdRom: return 5;
    case DriveType::Fixed: break;
    }
    return 3;
}

int fsoDriveType(DriveType type)
{
    // Each file-system object code is the Windows code less one: fixed 3 gives 2, CD-ROM 5 gives
    // 4.
    return winDriveType(type) - 1;
}

bool isPseudoFileSystem(const QString& fsType)
{
    return oneOf(fsType, {"proc", "sysfs", "tmpfs", "devtmpfs", "devpts", "ramfs", "cgroup", "cgroup2", "securityfs",
                          "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf",
                          "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "selinuxfs", "squashfs",
                          "overlay", "nfsd", "fuse.gvfsd-fuse", "fuse.portal"});
}

QList<Volume> DriveList()
{
    const QList<Volume> all = source() ? source()() : systemVolumes();
    QList<Volume> result;
    QSet<QString> roots;
    for (Volume volume : all) {
        // Ending every root in "/" lets the duplicate check and VolumeOf's prefix test compare
        // like with like.
        volume.root = WithSlash(volume.root);
        // A container's root is often an overlay; it is still where the program's files live.
        const bool isRoot = volume.root == QLatin1String("/");
        // The first volume seen for a root wins; later ones with the same root are dropped.
        if (roots.contains(volume.root) || (!isRoot && isPseudoFileSystem(volume.fsType)))
            continue;
        roots.insert(volume.root);
        if (isRoot)
            result.prepend(volume);
        else
            result.append(volume);
    }
    return result;
}

std::optional<Volume> VolumeOf(const QString& path)
{
    // Both target and roots end in "/", so "/mnt/ab" is not taken as lying inside the root
    // "/mnt/a/".
    const QString target = WithSlash(QFileInfo(path).absoluteFilePath());
    std::optional<Volume> best;
    // The longest root wins: for "/mnt/cd/x" both "/" and "/mnt/cd/" match, and "/mnt/cd/" is
    // chosen.
    for (const Volume& volume : DriveList())
        if (target.startsWith(volume.root) && (!best || volume.root.size() > best->root.size()))
            best = volume;
    return best;
}

int WinDriveTypeOf(const QString& path)
{
    // A missing path gives 1 before any volume is looked at; a path outside every listed volume
    // counts as fixed.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return WinDriveNoRootFolder;
    const std::optional<Volume> volume = VolumeOf(path);
    return winDriveType(volume ? DriveKind(volume->fsType) : DriveType::Fixed);
}

void setVolumeSource(VolumeSource newSource)
{
    // An empty function makes source() false, so DriveList goes back to systemVolumes.
    source() = std::move(newSource);
}

} // namespace nelbo
