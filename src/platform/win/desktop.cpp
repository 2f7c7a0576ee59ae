#include "platform/win/desktop.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace nelbo {

bool OpenWithDesktop(const QString& pathOrUrl)
{
    // Two letters or more before the colon, so that "C:/x" stays a file.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (pathOrUrl.isEmpty())
        return false;
    const QUrl url = pathOrUrl.contains(scheme) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

} // namespace nelbo
