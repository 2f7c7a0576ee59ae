#include "platform/win/targetfile.h"

#include "platform/win/errnums.h"
#include "platform/win/runaside.h"
#include "platform/win/unfinishedsaves.h"
#include "platform/win/vberror.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace nelbo {

namespace {

// How much is written before the disk is set writing it.
constexpr qint64 WritebackBytes = qint64(8) << 20;

QString randomTag()
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
    return tag;
}

// The name cut at a character's end so that it takes at most `bytes` bytes in the file system.
QString cutToBytes(const QString& name, qsizetype bytes)
{
    QString cut = name;
    while (!cut.isEmpty() && QFile::encodeName(cut).size() > bytes)
        cut.chop(cut.size() >= 2 && cut.back().isLowSurrogate() ? 2 : 1);
    return cut;
}

} // namespace

int LongestFileName(const QString& folder)
{
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return longest > 0 ? int(longest) : 255;
}

QString ScratchPathBeside(const QString& target, const QString& middle, const QString& ending)
{
    const QFileInfo info(target);
    const qsizetype room = LongestFileName(info.absolutePath()) - QFile::encodeName(middle + ending).size() - 1;
    return info.absoluteDir().filePath(QLatin1Char('.') + cutToBytes(info.fileName(), room) + middle + ending);
}

VbError fileWriteError(const QString& path, const QString& reason)
{
    return VbError(err::PathFileAccessError,
                   QStringLiteral("The file %1 cannot be written: %2").arg(QDir::toNativeSeparators(path), reason));
}

int SyncFileToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

ReplaceFailure ReplaceWithWrittenFile(const QString& written, const QString& target)
{
    ReplaceFailure failure;
    RunAside([&] {
        failure.sync = SyncFileToDisk(written);
        if (failure.sync != 0)
            return;
        if (QFileInfo::exists(target))
            QFile::setPermissions(written, QFile::permissions(target) | QFileDevice::WriteOwner);
        if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0)
            failure.rename = errno;
    });
    return failure;
}

TargetFile::TargetFile(const QString& target, ReadOnlyTarget readOnly)
{
    QFileInfo info(target);
    // A link is followed: the file it points to is replaced, the link stays.
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        info = QFileInfo(info.symLinkTarget());
    m_target = info.absoluteFilePath();
    if (!info.absoluteDir().exists())
        throw VbError(err::PathNotFound, QStringLiteral("Path not found: %1").arg(QDir::toNativeSeparators(target)));
    if (info.isDir())
        throw VbError(err::PermissionDenied,
                      QStringLiteral("Permission denied: %1 is a folder").arg(QDir::toNativeSeparators(target)));
    if (info.exists() && !info.isWritable() && readOnly == KeepReadOnly)
        throw VbError(err::PermissionDenied,
                      QStringLiteral("Permission denied: %1 is read-only").arg(QDir::toNativeSeparators(target)));
    const qsizetype nameBytes = QFile::encodeName(info.fileName()).size();
    if (const int longest = LongestFileName(info.absolutePath()); nameBytes > longest)
        throw fileWriteError(target, QStringLiteral("its name is %1 bytes long, and a file name in this folder "
                                                    "holds at most %2 bytes")
                                         .arg(nameBytes)
                                         .arg(longest));
    int error = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_scratch = ScratchPathBeside(m_target, QLatin1Char('.') + randomTag(), QStringLiteral(".nelbo-part"));
        m_fd = ::open(QFile::encodeName(m_scratch).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            RememberScratch(m_scratch);
            return;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    m_done = true;
    throw fileWriteError(target, QString::fromLocal8Bit(std::strerror(error)));
}

TargetFile::~TargetFile()
{
    discard();
}

// Writes at `offset` until every byte is down; a short write is retried, so that the error
// that stops it is the system's own ("File too large", "No space left on device").
void TargetFile::writeAll(qint64 offset, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(m_fd, data, size_t(left), off_t(offset));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        if (written == 0)
            fail(ENOSPC);
        data += written;
        offset += written;
        left -= written;
    }
}

void TargetFile::write(const QByteArray& bytes)
{
    writeAll(m_size, bytes);
    m_size += bytes.size();
    // The disk is set writing what has come so far, so that the commit's sync has little
    // left to wait for; the sync reports any failure.
    if (m_size - m_started >= WritebackBytes) {
        ::sync_file_range(m_fd, m_started, m_size - m_started, SYNC_FILE_RANGE_WRITE);
        m_started = m_size;
    }
}

void TargetFile::writeAt(qint64 offset, const QByteArray& bytes)
{
    writeAll(offset, bytes);
    m_size = std::max(m_size, offset + bytes.size());
}

void TargetFile::commit()
{
    // A share that writes a file out as it closes says there that it could not: the sync after,
    // on a descriptor of its own, may not hear of it.
    const int closed = ::close(m_fd) == 0 ? 0 : errno;
    m_fd = -1;
    if (closed != 0 && closed != EINTR)
        fail(closed);
    if (const ReplaceFailure failure = ReplaceWithWrittenFile(m_scratch, m_target))
        fail(failure.sync != 0 ? failure.sync : failure.rename);
    ForgetScratch(m_scratch);
    m_done = true;
}

void TargetFile::discard()
{
    if (m_done)
        return;
    m_done = true;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    GiveUpScratch(m_scratch);
}

void TargetFile::fail(int error)
{
    discard();
    throw fileWriteError(m_target, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace nelbo
