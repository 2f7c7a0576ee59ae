/*
 * Resolves relative paths from data under a base folder one component at a time, matching
 * case-insensitively, then checks canonical paths so that symbolic links cannot lead outside. It
 * also tests the ownership and permissions of folders and files with lstat. It makes a per-user
 * temporary folder, which is checked again on each call and made anew when it is no longer
 * private.
 */
#include "platform/win/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace nelbo {
namespace {

// The entry of folder named name without regard to case; the exact name when it exists.
QString matchEntry(const QString& folder, const QString& name)
{
    // Trying the exact name first keeps it when several entries differ only in case; with no match
    // the name comes back as written, so a file yet to be made still resolves.
    if (QFileInfo::exists(folder + QLatin1Char('/') + name))
        return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

bool isInside(const QString& path, const QString& folder)
{
    // Appending "/" keeps "/data/abc" from counting as inside "/data/ab".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Symbolic links inside base may point anywhere; the deepest part of path that exists must stay in base.
bool staysInside(const QString& base, const QString& path)
{
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty())
        return true; // nothing under a missing base exists, so nothing can lead out of it
    QString existing = path;
    // Climbs toward base until a path exists; the size test stops the climb at base itself.
    // Example: for "/b/x/new.txt" where only "/b/x" exists, "/b/x" is checked.
    while (existing.size() > base.size() && !QFileInfo(existing).exists())
        existing = QFileInfo(existing).path();
    return isInside(QFileInfo(existing).canonicalFilePath(), realBase);
}

} // namespace

QString ResolvePath(const QString& base, const QString& relative)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    if (base.isEmpty())
        return {};
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.startsWith(QLatin1Char('/')) || rel.contains(driveLetter))
        return {};

    // cleanPath leaves a trailing "/" only on the root, so chopping it turns "/" into an empty
    // root, which later uses turn back into "/".
    QString root = QDir::cleanPath(base);
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1); // the root folder "/"
    QStringList parts;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." with nothing left to pop would climb above base, so the path is refused.
            if (parts.isEmpty())
                return {};
            parts.removeLast();
            continue;
        }
        const QString folder = parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
        // Each component is matched within the folder already resolved, so case corrections carry
        // down the path.
        parts.append(matchEntry(folder.isEmpty() ? QStringLiteral("/") : folder, part));
    }

    QString path = parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (!staysInside(root.isEmpty() ? QStringLiteral("/") : root, path))
        return {};
    if (rel.endsWith(QLatin1Char('/')) && !parts.isEmpty())
        path += QLatin1Char('/');
    return path;
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString SystemTempFolder()
{
    return WithSlash(QDir::tempPath());
}

bool IsPrivateFolder(const QString& folder)
{
    struct stat st {};
    // lstat judges a link itself, not its target; the 077 test means the group and others hold no
    // permission bits at all.
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool IsOwnFile(const QString& file)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 022) == 0;
}

namespace {

QString makeUserTempFolder()
{
    const QByteArray usual = QFile::encodeName(SystemTempFolder() + QStringLiteral("nelbo02-%1").arg(::geteuid()));
    ::mkdir(usual.constData(), 0700);
    if (IsPrivateFolder(QFile::decodeName(usual)))
        return QFile::decodeName(usual) + QLatin1Char('/');
    QByteArray fresh = QFile::encodeName(SystemTempFolder() + QStringLiteral("nelbo02-XXXXXX"));
    if (::mkdtemp(fresh.data()))
        return QFile::decodeName(fresh) + QLatin1Char('/');
    return {};
}

} // namespace

QString UserTempFolder()
{
    static QString folder;
    if (folder.isEmpty() || !IsPrivateFolder(folder.chopped(1)))
        folder = makeUserTempFolder();
    return folder;
}

} // namespace nelbo
