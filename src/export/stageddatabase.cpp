#include "export/stageddatabase.h"

#include "platform/jet/catalog.h"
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

VbError writeError(const QString& path, const QString& reason)
{
    return VbError(err::PathFileAccessError, QStringLiteral("The file %1 cannot be written: %2").arg(path, reason));
}

} // namespace

StagedDatabase::StagedDatabase() : m_folder(QDir(temporaryFolder()).filePath(QStringLiteral("nelbo-save-XXXXXX")))
{
    if (!m_folder.isValid())
        throw writeError(temporaryFolder(), m_folder.errorString());
}

StagedDatabase::~StagedDatabase()
{
    if (m_connection)
        m_connection->Close();
}

QString StagedDatabase::path() const
{
    return m_folder.filePath(QStringLiteral("STEMP.MDB"));
}

jet::ConnectionPtr StagedDatabase::create()
{
    jet::CreateDatabase(path());
    m_connection = jet::Connection::create();
    m_connection->Open(path(), jet::adModeReadWrite);
    return m_connection;
}

void StagedDatabase::commitTo(const QString& target, bool replaceReadOnly)
{
    if (m_connection)
        m_connection->Close();
    QFile source(path());
    if (!source.open(QIODevice::ReadOnly))
        throw writeError(path(), source.errorString());
    QFile existing(target);
    if (replaceReadOnly && existing.exists())
        existing.setPermissions(existing.permissions() | QFileDevice::WriteOwner);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw writeError(target, file.errorString());
    constexpr qint64 Chunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(Chunk);
        if (bytes.isEmpty() || file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            throw writeError(target, file.errorString());
        }
    }
    if (!file.commit())
        throw writeError(target, file.errorString());
}

} // namespace nelbo
