#include "refdata/workfolder.h"

#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace nelbo {

namespace {

// The key of the disc whose auxiliary folder is `auxilPath`: of the folder's true path, as it
// was found while the disc was there, so that the work stays found after the disc goes away.
QString discKey(const QString& auxilPath)
{
    static QHash<QString, QString> known;
    const QFileInfo auxil(auxilPath);
    if (!auxil.exists() && known.contains(auxilPath))
        return known.value(auxilPath);
    const QString disc = auxil.canonicalFilePath().isEmpty() ? auxil.absoluteFilePath() : auxil.canonicalFilePath();
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(disc.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    known.insert(auxilPath, key);
    return key;
}

} // namespace

QString DiscWorkFolder()
{
    const QString key = discKey(AuxilPath);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/nelbo02/discs/") + key + QLatin1Char('/');
    if (const QString reason = MakeFolders(folder); !reason.isEmpty())
        throw VbError(err::PathFileAccessError, QStringLiteral("The folder '%1' cannot be made: %2.").arg(folder, reason));
    return folder;
}

QString QuickRptWorkFile()
{
    return DiscWorkFolder() + QStringLiteral("QuickRpt.mdb");
}

} // namespace nelbo
