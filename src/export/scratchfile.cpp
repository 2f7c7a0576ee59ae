#include "export/scratchfile.h"

#include "platform/win/errnums.h"
#include "platform/win/runaside.h"
#include "platform/win/unfinishedsaves.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"

#include <QDir>
#include <QFile>

#include <atomic>

namespace nelbo {

namespace {

QString temporaryFolder()
{
    return TempPath.isEmpty() ? QDir::tempPath() : TempPath;
}

} // namespace

ScratchFile::ScratchFile(const QString& name)
    : m_folder(QDir(temporaryFolder()).filePath(ScratchFolderPrefix() + QStringLiteral("XXXXXX"))), m_name(name)
{
    if (!m_folder.isValid())
        throw fileWriteError(temporaryFolder(), m_folder.errorString());
    m_folder.setAutoRemove(false);
    RememberScratch(m_folder.path());
}

ScratchFile::~ScratchFile()
{
    GiveUpScratch(m_folder.path());
}

void ScratchFile::commitTo(const QString& target, bool replaceReadOnly, const WriteProgress& progress) const
{
    QFile source(path());
    if (!source.open(QIODevice::ReadOnly))
        throw fileWriteError(path(), source.errorString());
    TargetFile file(target, replaceReadOnly ? TargetFile::ReplaceReadOnly : TargetFile::KeepReadOnly);
    const auto stopped = [] { return VbError(err::UserInterrupt, QStringLiteral("The save was stopped.")); };
    ProgressTicker ticker(progress, source.size());
    std::atomic<qint64> copied = 0;
    std::atomic<bool> stop = false;
    // The copy waits on the disk: it runs aside while this thread tells its progress.
    RunAside(
        [&] {
            constexpr qint64 Chunk = 1 << 20;
            while (!source.atEnd() && !stop) {
                const QByteArray bytes = source.read(Chunk);
                if (bytes.isEmpty())
                    throw fileWriteError(path(), source.errorString());
                file.write(bytes);
                copied += bytes.size();
            }
        },
        [&] {
            if (!ticker.step(copied))
                stop = true;
        });
    if (stop || !ticker.finish())
        throw stopped();
    file.commit();
    // The scratch, copied, goes now and aside, closed first (a large file's room is given back
    // as its last handle closes, which waits on the disk); the destructor, which may run as an
    // exception unwinds, lets no event in meanwhile.
    source.close();
    RunAside([this] { QFile::remove(path()); });
}

} // namespace nelbo
