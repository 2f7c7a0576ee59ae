#include "export/scratchfile.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace nelbo {

namespace {

QString temporaryFolder()
{
    return TempPath.isEmpty() ? QDir::tempPath() : TempPath;
}

} // namespace

VbError fileWriteError(const QString& path, const QString& reason)
{
    return VbError(err::PathFileAccessError, QStringLiteral("The file %1 cannot be written: %2").arg(path, reason));
}

ScratchFile::ScratchFile(const QString& name)
    : m_folder(QDir(temporaryFolder()).filePath(QStringLiteral("nelbo-save-XXXXXX"))), m_name(name)
{
    if (!m_folder.isValid())
        throw fileWriteError(temporaryFolder(), m_folder.errorString());
}

void ScratchFile::commitTo(const QString& target, bool replaceReadOnly) const
{
    QFile source(path());
    if (!source.open(QIODevice::ReadOnly))
        throw fileWriteError(path(), source.errorString());
    QFile existing(target);
    if (replaceReadOnly && existing.exists())
        existing.setPermissions(existing.permissions() | QFileDevice::WriteOwner);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw fileWriteError(target, file.errorString());
    constexpr qint64 Chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(Chunk);
        if (bytes.isEmpty() || file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            throw fileWriteError(target, file.errorString());
        }
    }
    if (!file.commit())
        throw fileWriteError(target, file.errorString());
}

} // namespace nelbo
