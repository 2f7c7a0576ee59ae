/*
 * Lists files and folders with QDir, sorting by name without case and storing each path once in a
 * Collection keyed by itself. ListFiles searches the folder itself first and then, when asked,
 * walks its sub-folders depth first. It remembers canonical paths, so a folder reached again
 * through a link is not searched twice. The single-instance guard is made on the first
 * CheckPrevInstance call, owned by the application object, and kept for ProgramInstance.
 */
#include "refdata/syshelpers.h"

#include "platform/win/drives.h"
#include "platform/win/paths.h"
#include "platform/win/runtime.h"
#include "platform/win/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace nelbo {

namespace {

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void addOnce(Collection<QString>& result, const QString& path)
{
    // A path that several patterns match is kept once, in the place of the first pattern that
    // found it.
    if (!result.Contains(path))
        result.Add(path, path);
}

// The files of one folder, pattern by pattern.
void listFolderFiles(Collection<QString>& result, const QString& folder, const QStringList& patterns, bool firstOnly,
                     bool yielding)
{
    for (const QString& pattern : patterns) {
        const QDir dir(folder, pattern, QDir::Name | QDir::IgnoreCase, QDir::Files);
        for (const QString& name : dir.entryList()) {
            addOnce(result, folder + name);
            // While sub-folders are walked, events are processed whenever the result size is a
            // multiple of ten, so long searches do not freeze the window.
            if (yielding && result.Count() % 10 == 0)
                DoEvents();
            // firstOnly ends the folder's whole search, the remaining patterns included.
            if (firstOnly)
                return;
        }
    }
}

// Every sub-folder under folder, depth first; a folder reached twice (through links) is
// searched once.
void listTree(Collection<QString>& result, const QString& folder, const QStringList& patterns, QSet<QString>& seen)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has no canonical path and adds nothing.
    if (canonical.isEmpty() || seen.contains(canonical))
        return;
    seen.insert(canonical);
    QStringList subFolders;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        subFolders << folder + name + QLatin1Char('/');
    for (const QString& sub : subFolders) {
        // Sub-folders are always listed in full; firstOnly applies only to the starting folder.
        listFolderFiles(result, sub, patterns, false, true);
        listTree(result, sub, patterns, seen);
    }
}

SingleInstance*& instanceGuard()
{
    static SingleInstance* guard = nullptr;
    return guard;
}

} // namespace

Collection<QString> ListFiles(const QString& folder, const QString& patterns, bool recurse, bool firstOnly)
{
    Collection<QString> result;
    const QString root = withSlash(folder);
    // Patterns are trimmed and blanks dropped, so "*.mdb; ;*.txt" gives "*.mdb" and "*.txt". With
    // no pattern left, no file is listed.
    QStringList list = patterns.split(QLatin1Char(';'));
    for (QString& p : list)
        p = p.trimmed();
    list.removeAll(QString());
    listFolderFiles(result, root, list, firstOnly, false);
    if (recurse) {
        QSet<QString> seen;
        listTree(result, root, list, seen);
    }
    return result;
}

Collection<QString> ListFolders(const QString& folder, int attributes, bool fullPath)
{
    Collection<QString> result;
    const QString root = withSlash(folder);
    QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
    if (attributes & vbHidden)
        filters |= QDir::Hidden;
    for (const QString& name : QDir(root).entryList(filters, QDir::Name | QDir::IgnoreCase)) {
        addOnce(result, fullPath ? root + name : name);
        DoEvents();
    }
    return result;
}

QString GetTempDir()
{
    return UserTempFolder();
}

bool CheckPrevInstance()
{
    SingleInstance*& guard = instanceGuard();
    if (!guard)
        guard = new SingleInstance(QCoreApplication::applicationName(), QCoreApplication::instance());
    // Another instance is reported only when this guard is not the first and claim also fails.
    // Later calls reuse the same guard.
    return !guard->isFirst() && !guard->claim();
}

SingleInstance* ProgramInstance()
{
    return instanceGuard();
}

int GetDriveKind(const QString& drive)
{
    return WinDriveTypeOf(drive);
}

} // namespace nelbo
