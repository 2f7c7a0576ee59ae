#pragma once
// A database of a disc copy that a test changes. The data layer writes only its own SQLite
// files and reads Jet files, so on the Jet disc the copy is first made a SQLite file with the
// same tables and rows; on the SQLite disc it stays as it is.

#include "platform/jet/fileformat.h"
#include "platform/jet/jetimport.h"

#include <QFile>

namespace nelbo::test {

// Gives the path, now of a database the layer can change.
inline QString makeChangeable(const QString& path)
{
    if (jet::probeDatabaseFile(path).format == jet::FileFormat::SQLite)
        return path;
    const QString converted = path + QStringLiteral(".changeable");
    QFile::remove(converted);
    jet::importJetFileGuarded(path, converted);
    QFile::remove(path);
    QFile::rename(converted, path);
    return path;
}

} // namespace nelbo::test
