#pragma once
// A cache file damaged as a failing disk leaves it: 64 bytes of a page overwritten with 0xFF
// behind SQLite's back, and the file's times put back as they were, so that nothing but its
// bytes says it changed.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace nelbo::test {

class CacheDamage {
public:
    // Takes the cache file's bytes and times as they are now, sound.
    explicit CacheDamage(const QString& cacheFile) : m_file(cacheFile), m_name(QFile::encodeName(cacheFile))
    {
        QFile file(cacheFile);
        if (file.open(QIODevice::ReadOnly))
            m_sound = file.readAll();
        m_taken = !m_sound.isEmpty() && ::stat(m_name.constData(), &m_times) == 0;
    }

    // The pages of one kind ("leaf", "overflow") that hold the table's rows, in the table's order.
    QList<qint64> pages(const QString& table, const char* kind) const
    {
        QList<qint64> found;
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2(m_name.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = ? ORDER BY path", -1, &st,
                               nullptr) == SQLITE_OK) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, kind, -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                found << sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return found;
    }

    // The sound file with the page damaged (0 for none), its times put back.
    bool put(qint64 page = 0) const
    {
        if (!m_taken)
            return false;
        QByteArray bytes = m_sound;
        if (page > 0) {
            const qint64 pageSize = qint64(quint8(bytes[16])) << 8 | quint8(bytes[17]);
            bytes.replace((page - 1) * pageSize + 8, 64, QByteArray(64, char(0xFF)));
        }
        {
            QFile file(m_file);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
                return false;
        }
        const timespec times[2] = {m_times.st_atim, m_times.st_mtim};
        return ::utimensat(AT_FDCWD, m_name.constData(), times, 0) == 0;
    }

private:
    QString m_file;
    QByteArray m_name;
    QByteArray m_sound;
    struct stat m_times {};
    bool m_taken = false;
};

} // namespace nelbo::test
