#include "platform/win/unfinishedsaves.h"

#include "platform/win/runaside.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <mutex>
#include <signal.h>

namespace nelbo {

namespace {

// Only paths of these shapes are ever removed, whatever a record says.
const QString ScratchFileMarker = QStringLiteral(".nelbo-part");
const QString ScratchFolderStem = QStringLiteral("nelbo-save-");

struct Record {
    std::mutex mutex; // guards paths and changes
    QStringList paths;
    quint64 changes = 0;
    std::mutex writing; // one write at a time, and the change it holds
    quint64 written = 0;
};

Record& record()
{
    static Record instance;
    return instance;
}

QString recordFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/unfinished-saves");
}

QString recordPath(qint64 pid)
{
    return recordFolder() + QLatin1Char('/') + QString::number(pid);
}

void writeRecord(const QStringList& paths)
{
    const QString path = recordPath(QCoreApplication::applicationPid());
    if (paths.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(recordFolder());
    // A record that cannot be written leaves at most a killed save's scratch file behind, for
    // the next start not to find: the save itself says whether it was made.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(paths.join(QLatin1Char('\n')).toUtf8());
        file.commit();
    }
}

bool processRuns(qint64 pid)
{
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

void removeScratch(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink() && info.fileName().startsWith(ScratchFolderStem))
        QDir(path).removeRecursively();
    else if (info.fileName().contains(ScratchFileMarker))
        QFile::remove(path);
}

// Writes the list as it stood at `change`, unless a later change is already written. The
// write waits on the disk (the record is synced), so it runs aside, holding no list lock.
void saveRecord(Record& r, quint64 change, const QStringList& paths)
{
    RunAside([&] {
        const std::lock_guard lock(r.writing);
        if (change <= r.written)
            return;
        writeRecord(paths);
        r.written = change;
    });
}

} // namespace

void RememberScratch(const QString& path)
{
    Record& r = record();
    QStringList paths;
    quint64 change = 0;
    {
        const std::lock_guard lock(r.mutex);
        r.paths.append(path);
        paths = r.paths;
        change = ++r.changes;
    }
    saveRecord(r, change, paths);
}

void ForgetScratch(const QString& path)
{
    Record& r = record();
    QStringList paths;
    quint64 change = 0;
    {
        const std::lock_guard lock(r.mutex);
        if (!r.paths.removeOne(path))
            return;
        paths = r.paths;
        change = ++r.changes;
    }
    saveRecord(r, change, paths);
}

void GiveUpScratch(const QString& path)
{
    const EventsHeld held;
    removeScratch(path);
    ForgetScratch(path);
}

QString ScratchFolderPrefix()
{
    return ScratchFolderStem + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
}

void RemoveAbandonedScratch(const QString& tempFolder)
{
    const QDir records(recordFolder());
    for (const QString& name : records.entryList(QDir::Files)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid() || processRuns(pid))
            continue;
        QFile file(records.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            for (const QString& path : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                removeScratch(path);
        file.remove();
    }

    // Folders of processes gone; those of earlier versions, which carry no process id, once
    // they are a day old.
    static const QRegularExpression withPid(QStringLiteral("^nelbo-save-(\\d+)-\\w+$"));
    static const QRegularExpression withoutPid(QStringLiteral("^nelbo-save-\\w{6}$"));
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    const QDir temp(tempFolder);
    for (const QFileInfo& folder : temp.entryInfoList({ScratchFolderStem + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden)) {
        const QRegularExpressionMatch match = withPid.match(folder.fileName());
        const bool abandoned = match.hasMatch() ? !processRuns(match.captured(1).toLongLong())
                                                : withoutPid.match(folder.fileName()).hasMatch() &&
                                                      folder.lastModified() < dayAgo;
        if (abandoned)
            removeScratch(folder.filePath());
    }
}

} // namespace nelbo
