#pragma once
// The whole content of a file, for comparing files before and after, and for writing it over
// with its times put back.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace nelbo::test {

// Empty when the file cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file's bytes and times as they were when taken, to write over it and put its times back:
// a change that a look at the times alone would miss.
class FileAsTaken {
public:
    explicit FileAsTaken(const QString& path) : m_path(path), m_name(QFile::encodeName(path))
    {
        m_bytes = fileBytes(path);
        m_taken = !m_bytes.isEmpty() && ::stat(m_name.constData(), &m_times) == 0;
    }

    bool taken() const { return m_taken; }
    const QByteArray& bytes() const { return m_bytes; }
    const QByteArray& encodedPath() const { return m_name; }

    // Written over in place, so that a reader that maps the file meets no end of it meanwhile.
    bool write(const QByteArray& bytes) const
    {
        if (!m_taken)
            return false;
        {
            QFile file(m_path);
            if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.resize(bytes.size()))
                return false;
        }
        const timespec times[2] = {m_times.st_atim, m_times.st_mtim};
        return ::utimensat(AT_FDCWD, m_name.constData(), times, 0) == 0;
    }

private:
    QString m_path;
    QByteArray m_name;
    QByteArray m_bytes;
    struct stat m_times {};
    bool m_taken = false;
};

} // namespace nelbo::test
