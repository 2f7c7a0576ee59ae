#pragma once
// The whole content of a file, for comparing files before and after.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace nelbo::test {

// Empty when the file cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace nelbo::test
