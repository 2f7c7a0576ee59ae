#include "refdata/workfolder.h"

#include "platform/win/errnums.h"
#include "platform/win/files.h"
#include "platform/win/vberror.h"
#include "refdata/datalocation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace nelbo {

QString DiscWorkFolder()
{
    const QFileInfo auxil(AuxilPath);
    const QString disc = auxil.canonicalFilePath().isEmpty() ? auxil.absoluteFilePath() : auxil.canonicalFilePath();
    const QString key =
        QString::fromLatin1(QCryptographicHash::hash(disc.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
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
