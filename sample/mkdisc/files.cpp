/*
 * Writes whole files through QSaveFile, which replaces the target only on commit. A failed open, a
 * short write or a failed commit stops the tool.
 */
#include "files.h"

#include "failure.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nelbo::mkdisc {

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

void writeText(const QString& path, const QString& text)
{
    writeFile(path, text.toUtf8());
}

} // namespace nelbo::mkdisc
