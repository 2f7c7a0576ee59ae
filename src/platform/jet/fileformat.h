#pragma once
// What a database file is, from its first bytes and its length, before any library reads it.

#include <QString>

namespace nelbo::jet {

enum class FileFormat { SQLite, Jet3, Jet4, Other };

struct FileProbe {
    FileFormat format = FileFormat::Other;
    int pageSize = 0;
    QString problem; // why a Jet or other file cannot be read (empty when it can)
};

FileProbe probeDatabaseFile(const QString& path);
FileProbe probeDatabaseBytes(const QByteArray& head, qint64 length);

} // namespace nelbo::jet
