#include "refdata/homefolder.h"

#include "platform/jet/jetcache.h"
#include "platform/win/dialogs.h"
#include "platform/win/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>

namespace nelbo {

namespace {

// Empty until a folder is found unwritable.
QString& fullText()
{
    static QString text;
    return text;
}

// The title of the box that says so.
QString& fullTitle()
{
    static QString title;
    return title;
}

// The program's folders in the user's data and cache folders, and the Jet cache's folder.
QStringList ownFolders()
{
    QStringList folders;
    for (const auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::GenericCacheLocation})
        folders << QStandardPaths::writableLocation(location) + QStringLiteral("/nelbo02");
    folders << jet::cacheFolder();
    return folders;
}

bool saysFull(const QString& text)
{
    return text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))) ||
           text.contains(QString::fromLocal8Bit(std::strerror(EDQUOT)));
}

// The system's reason for a write refused for want of room or of leave that the text gives;
// empty when it gives none.
QString refusalIn(const QString& text)
{
    for (const int error : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, ENOTDIR})
        if (const QString reason = QString::fromLocal8Bit(std::strerror(error)); text.contains(reason))
            return reason;
    return {};
}

// Whether `text` names something in `folder`, as given or with its links resolved (as a database
// names its file).
bool names(const QString& text, const QString& folder)
{
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return text.contains(folder) || (!resolved.isEmpty() && text.contains(resolved));
}

void found(const QString& folder, const QString& reason)
{
    const QString system = refusalIn(reason);
    fullText() = QStringLiteral("Your home folder %1: %2 cannot be written (%3).")
                     .arg(saysFull(reason) ? QStringLiteral("is full") : QStringLiteral("cannot be written"),
                          QDir::toNativeSeparators(folder), system.isEmpty() ? reason : system);
    fullTitle() = saysFull(reason) ? QStringLiteral("Home folder full") : QStringLiteral("Home folder cannot be written");
}

// Whether `why` is a write that those folders refused, or they lie on a full disk; the first
// found in a run is kept as what is said of it.
bool homeRefused(const QString& why)
{
    for (const QString& folder : ownFolders()) {
        // A write the folder refuses gives the system's reason itself; a write that found no room
        // after a small one did says so in its own words.
        const QString refused = WriteRefusedReason(folder);
        const QString reason = !refused.isEmpty() && (saysFull(refused) || names(why, folder)) ? refused
                               : names(why, folder) && !refusalIn(why).isEmpty()               ? why
                                                                                                : QString();
        if (!reason.isEmpty()) {
            if (fullText().isEmpty())
                found(folder, reason);
            return true;
        }
    }
    return false;
}

} // namespace

bool ReportedHomeUnwritable(const QString& why)
{
    if (!fullText().isEmpty())
        return true;
    if (!homeRefused(why))
        return false;
    MsgBox(fullText() + QStringLiteral("\r\n\r\nThe program goes on without what it keeps there, and settings "
                                       "changed in this run may not be kept; what needs it will say "
                                       "so when you use it."),
           vbOKOnly + vbExclamation, fullTitle());
    return true;
}

QString HomeUnwritableText(const QString& why)
{
    return homeRefused(why) ? fullText() : QString();
}

QString HomeFullText()
{
    return fullText();
}

QString HomeFullTitle()
{
    return fullTitle();
}

void ForgetHomeFull()
{
    fullText().clear();
    fullTitle().clear();
}

} // namespace nelbo
