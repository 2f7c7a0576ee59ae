#pragma once
// Writing the disc's plain files: whole or not at all.

#include <QByteArray>
#include <QString>

namespace nelbo::mkdisc {

// Writes a file (making its folder); a failure stops the tool.
void writeFile(const QString& path, const QByteArray& content);
void writeText(const QString& path, const QString& text);

} // namespace nelbo::mkdisc
