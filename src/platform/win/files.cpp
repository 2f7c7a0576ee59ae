/*
 * Wraps Qt and POSIX file calls so that each failure throws a VbError with a number the handlers
 * test, and puts the path and, where known, the system's reason in its text. Copies go through
 * QSaveFile, so the target changes only on commit. The two disk probes share writeProbeError,
 * which writes and syncs one block in a temporary file.
 */
#include "platform/win/files.h"

#include "platform/win/ansi.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nelbo {
namespace {

// Maps the number to its message, where any unlisted number reads as an access error, then adds
// the native path and the optional reason before throwing.
[[noreturn]] void fail(long number, const QString& path, const QString& reason = {})
{
    QString text;
    switch (number) {
    case err::FileNotFound: text = QStringLiteral("File not found"); break;
    case err::FileAlreadyExists: text = QStringLiteral("File already exists"); break;
    case err::PermissionDenied: text = QStringLiteral("Permission denied"); break;
    case err::PathNotFound: text = QStringLiteral("Path not found"); break;
    default: text = QStringLiteral("Path/File access error"); break;
    }
    text += QStringLiteral(": ") + QDir::toNativeSeparators(path);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    throw VbError(number, text);
}

// Read-only as Windows means it: the file's own write permission is off (whoever we run as).
bool isReadOnly(const QString& path)
{
    // Only the owner's write bit is checked, so a file that its group can write still counts as
    // read-only.
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

void requireFile(const QString& path)
{
    if (!FileExists(path))
        fail(err::FileNotFound, path);
}

void requireFolderOf(const QString& path)
{
    // Checks the folder part, so a target in a missing folder gives 76 before anything is opened.
    if (!FolderExists(QFileInfo(path).absolutePath()))
        fail(err::PathNotFound, path);
}

} // namespace

bool FileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FolderExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void CopyFileOver(const QString& source, const QString& target)
{
    requireFile(source);
    requireFolderOf(target);
    // The copy replaces a link at the target; it never writes through it to what it points at.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target))
        fail(err::PermissionDenied, target);
    // QSaveFile writes a temporary file and renames it over the target, which needs no write
    // permission on the target itself, hence this explicit check.
    if (FileExists(target) && isReadOnly(target))
        fail(err::PermissionDenied, target);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        fail(err::PermissionDenied, source);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        fail(err::PermissionDenied, target, out.errorString());
    // Copied in 64 KiB blocks; a short write throws before commit, which leaves the old target as
    // it was.
    char buffer[64 * 1024];
    qint64 n;
    while ((n = in.read(buffer, sizeof buffer)) > 0)
        if (out.write(buffer, n) != n)
            fail(err::PathFileAccessError, target, out.errorString());
    if (n < 0)
        fail(err::PathFileAccessError, source, in.errorString());
    if (!out.commit())
        fail(err::PathFileAccessError, target, out.errorString());
}

void DeleteFile(const QString& path, bool force)
{
    requireFile(path);
    if (isReadOnly(path)) {
        if (!force)
            fail(err::PermissionDenied, path);
        // With force, the owner's write bit is set first so that the file no longer counts as
        // read-only.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    if (!QFile::remove(path))
        fail(err::PermissionDenied, path);
}

void RenameFile(const QString& from, const QString& to)
{
    requireFile(from);
    requireFolderOf(to);
    if (QFileInfo::exists(to))
        fail(err::FileAlreadyExists, to);
    if (!QFile::rename(from, to))
        fail(err::PathFileAccessError, from);
}

QString BaseName(const QString& path)
{
    // Whichever separator comes last wins; with neither, slash is -1 and mid(0) keeps the whole
    // path.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot is removed: "a.b.mdb" gives "a.b", and a leading dot as in ".x" gives an
    // empty name.
    return dot >= 0 ? name.left(dot) : name;
}

QDateTime FileDateTime(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        fail(err::FileNotFound, path);
    return info.lastModified();
}

QString ReadTextFile(const QString& path)
{
    requireFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(err::PermissionDenied, path);
    return decodeText(file.readAll());
}

void AppendTextFile(const QString& path, const QString& text)
{
    requireFolderOf(path);
    QFile file(path);
    if ((file.exists() && isReadOnly(path)) || !file.open(QIODevice::WriteOnly | QIODevice::Append))
        fail(err::PermissionDenied, path);
    const QByteArray bytes = toAnsi(text);
    // Written through a buffer: a disk that refuses the text says so as the buffer empties.
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(err::PathFileAccessError, path, file.errorString());
}

QString MakeFolders(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    QString made;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Rebuilds the path one part at a time; an absolute path's first part is empty and is
        // skipped, so "/a/b" tries "/a" and then "/a/b".
        made += (i > 0 ? QStringLiteral("/") : QString()) + parts[i];
        if (made.isEmpty() || QFileInfo(made).isDir())
            continue;
        // EEXIST is let through, since a part may exist as a file; the next mkdir below it then
        // fails with ENOTDIR.
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    // The final check catches a last part that exists but is no folder, which the loop let through
    // as EEXIST.
    return QFileInfo(path).isDir() ? QString() : QString::fromLocal8Bit(std::strerror(ENOTDIR));
}

namespace {

// The errno of writing a small file in the folder, or the nearest folder above it that exists.
int writeProbeError(const QString& folder)
{
    QFileInfo existing(folder);
    // Climbs to the nearest existing folder, stopping at the root or when the path runs empty.
    while (!existing.isDir() && !existing.isRoot() && !existing.filePath().isEmpty())
        existing = QFileInfo(existing.absolutePath());
    // The process id in the name keeps two running copies apart, and O_EXCL refuses a file that is
    // already there.
    const QByteArray probe =
        QFile::encodeName(existing.absoluteFilePath() + QStringLiteral("/.nelbo-space-%1").arg(::getpid()));
    int error = 0;
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno;
    } else {
        // One block written and made to reach the disk: some file systems only refuse it then.
        const QByteArray block(4096, '\0');
        errno = 0;
        // A short write that leaves errno unset is reported as ENOSPC.
        if (::write(fd, block.constData(), size_t(block.size())) != block.size() || ::fsync(fd) != 0)
            error = errno == 0 ? ENOSPC : errno;
        ::close(fd);
        ::unlink(probe.constData());
    }
    return error;
}

} // namespace

QString DiskFullReason(const QString& folder)
{
    const int error = writeProbeError(folder);
    return error == ENOSPC || error == EDQUOT ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

QString WriteRefusedReason(const QString& folder)
{
    const int error = writeProbeError(folder);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

} // namespace nelbo
