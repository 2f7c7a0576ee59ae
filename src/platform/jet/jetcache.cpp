#include "platform/jet/jetcache.h"

#include "platform/win/errnums.h"
#include "platform/win/vberror.h"

#include <QStandardPaths>

namespace nelbo::jet {

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/nelbo02/jet");
}

QString jetCacheFile(const QString& jetPath)
{
    throw VbError(err::JetUnspecified, QStringLiteral("Jet files cannot be read yet: '%1'.").arg(jetPath));
}

} // namespace nelbo::jet
