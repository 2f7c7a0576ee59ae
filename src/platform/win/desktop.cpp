/*
 * Opens a path or address with the desktop's default program for it, and tells the user in a
 * message box when nothing can open it.
 */
#include "platform/win/desktop.h"

#include "platform/win/dialogs.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace nelbo {

bool OpenWithDesktop(const QString& pathOrUrl)
{
    // Two letters or more before the colon, so that "C:/x" stays a file.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    // Empty text returns false without showing any message.
    if (pathOrUrl.isEmpty())
        return false;
    // A match is parsed as an address; anything else, relative paths included, is turned into a
    // file URL.
    const QUrl url = pathOrUrl.contains(scheme) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    if (QDesktopServices::openUrl(url))
        return true;
    // Only http and https use the web-browser wording.
    const bool webPage = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    MsgBox((webPage ? QStringLiteral("No web browser on this computer could open the page:\r\n")
                    : QStringLiteral("No program on this computer could open:\r\n")) +
               pathOrUrl,
           vbOKOnly + vbExclamation);
    return false;
}

} // namespace nelbo
