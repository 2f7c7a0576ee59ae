#include "platform/jet/jetcache.h"

#include "platform/jet/jetimport.h"
#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <unistd.h>

namespace nelbo::jet {

namespace {

// Raised when the form of the cache files changes, so that older ones are read again.
constexpr int kCacheFormat = 1;

QString hashOf(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/nelbo02/jet");
}

QString jetCacheFile(const QString& jetPath)
{
    const QFileInfo info(jetPath);
    const QString canonical = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QString pathKey = hashOf(canonical);
    const QString stamp = hashOf(QStringLiteral("%1|%2|%3")
                                     .arg(info.size())
                                     .arg(info.lastModified().toMSecsSinceEpoch())
                                     .arg(kCacheFormat));
    const QDir folder(cacheFolder());
    const QString file = folder.filePath(pathKey + QLatin1Char('-') + stamp + QStringLiteral(".sqlite"));
    if (QFileInfo::exists(file))
        return file;
    if (!QDir().mkpath(folder.path()))
        throw VbError(err::JetUnspecified, QStringLiteral("The cache folder '%1' cannot be made.").arg(folder.path()));

    const QString part = file + QStringLiteral(".part-%1").arg(::getpid());
    QFile::remove(part);
    importJetFileGuarded(jetPath, part);
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(part);
        throw VbError(err::JetUnspecified, QStringLiteral("The cache of '%1' cannot be written.").arg(jetPath));
    }
    // Copies for earlier versions of the file are of no more use.
    for (const QString& old : folder.entryList({pathKey + QStringLiteral("-*.sqlite")}, QDir::Files))
        if (folder.filePath(old) != file)
            QFile::remove(folder.filePath(old));
    return file;
}

} // namespace nelbo::jet
