#include "platform/jet/checkedfiles.h"

#include "platform/jet/cacherecord.h"
#include "platform/jet/jetcache.h"
#include "platform/jet/sqlite.h"
#include "platform/win/vberror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <sqlite3.h>

namespace nelbo::jet {

namespace {

QMutex checkedLock;

// The files that passed SQLite's check, and the cache files found made from their Jet files.
const QString CheckedList = QStringLiteral("checked.txt");
const QString ServingList = QStringLiteral("serving.txt");

QString listFile(const QString& list)
{
    return cacheFolder() + QLatin1Char('/') + list;
}

// The identity that a check stands for. Not the change time: each use of a cache file moves it
// (its use is marked in its access time).
QString stampOf(const QString& file)
{
    const FileIdentity id = fileIdentity(file);
    if (id.inode < 0)
        return {};
    return QStringLiteral("%1 %2 %3").arg(id.inode).arg(id.size).arg(id.modified);
}

// A cache file's stamp with its Jet file's whole identity: any change of the Jet file moves its
// change time.
QString servingStampOf(const QString& cacheFile, const QString& jetPath)
{
    const QString stamp = stampOf(cacheFile);
    const FileIdentity jet = fileIdentity(jetPath);
    if (stamp.isEmpty() || jet.inode < 0)
        return {};
    return stamp + QStringLiteral(" %1 %2 %3 %4").arg(jet.inode).arg(jet.size).arg(jet.modified).arg(jet.changed);
}

// The stamps of the files this process vouched for: a file keeps its stamp under a new name.
QSet<QString> vouched;

// By the file's absolute path, its stamp when it passed.
QHash<QString, QString> readList(const QString& name)
{
    QHash<QString, QString> checked;
    QFile list(listFile(name));
    if (!list.open(QIODevice::ReadOnly))
        return checked;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            checked.insert(QString::fromUtf8(line.mid(tab + 1)), QString::fromLatin1(line.left(tab)));
    }
    return checked;
}

// A record that cannot be written only costs a check next time.
void writeList(const QHash<QString, QString>& checked, const QString& name)
{
    QSaveFile list(listFile(name));
    if (!list.open(QIODevice::WriteOnly))
        return;
    for (auto it = checked.cbegin(); it != checked.cend(); ++it)
        if (QFileInfo::exists(it.key()))
            list.write(it.value().toLatin1() + '\t' + it.key().toUtf8() + '\n');
    list.commit();
}

} // namespace

QString quickCheckFault(sqlite3* db)
{
    QString result;
    try {
        Statement check(db, QStringLiteral("PRAGMA main.quick_check(1)"));
        result = check.step() ? check.text(0) : QStringLiteral("no answer");
    } catch (const VbError& e) {
        result = e.description();
    }
    return result == QLatin1String("ok") ? QString() : result;
}

bool checkedAsIs(const QString& file)
{
    const QString stamp = stampOf(file);
    const QMutexLocker lock(&checkedLock);
    return !stamp.isEmpty() &&
           (vouched.contains(stamp) || readList(CheckedList).value(QFileInfo(file).absoluteFilePath()) == stamp);
}

void vouchFor(const QString& file)
{
    const QString stamp = stampOf(file);
    const QMutexLocker lock(&checkedLock);
    if (!stamp.isEmpty())
        vouched.insert(stamp);
}

void recordChecked(const QString& file, bool passed)
{
    const QString stamp = stampOf(file);
    const QString path = QFileInfo(file).absoluteFilePath();
    const QMutexLocker lock(&checkedLock);
    if (!passed)
        vouched.remove(stamp);
    QHash<QString, QString> checked = readList(CheckedList);
    if (passed && !stamp.isEmpty() ? checked.value(path) == stamp : !checked.contains(path))
        return;
    if (passed && !stamp.isEmpty())
        checked.insert(path, stamp);
    else
        checked.remove(path);
    if (makeCacheFolder().isEmpty())
        writeList(checked, CheckedList);
}

bool servesAsIs(const QString& cacheFile, const QString& jetPath)
{
    const QString stamp = servingStampOf(cacheFile, jetPath);
    const QMutexLocker lock(&checkedLock);
    return !stamp.isEmpty() && readList(ServingList).value(QFileInfo(cacheFile).absoluteFilePath()) == stamp;
}

void recordServing(const QList<QPair<QString, QString>>& cacheAndJetFiles)
{
    const QMutexLocker lock(&checkedLock);
    QHash<QString, QString> serving = readList(ServingList);
    bool changed = false;
    for (const auto& [cacheFile, jetPath] : cacheAndJetFiles) {
        const QString path = QFileInfo(cacheFile).absoluteFilePath();
        if (const QString stamp = servingStampOf(cacheFile, jetPath); !stamp.isEmpty() && serving.value(path) != stamp) {
            serving.insert(path, stamp);
            changed = true;
        }
    }
    if (changed && makeCacheFolder().isEmpty())
        writeList(serving, ServingList);
}

void recordPassed(const QStringList& files)
{
    if (files.isEmpty())
        return;
    const QMutexLocker lock(&checkedLock);
    QHash<QString, QString> checked = readList(CheckedList);
    for (const QString& file : files)
        if (const QString stamp = stampOf(file); !stamp.isEmpty())
            checked.insert(QFileInfo(file).absoluteFilePath(), stamp);
    if (makeCacheFolder().isEmpty())
        writeList(checked, CheckedList);
}

} // namespace nelbo::jet
