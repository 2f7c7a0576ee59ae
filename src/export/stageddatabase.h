#pragma once
// A database that a save builds in a private folder of its own under the temporary folder.
// A save into an MDB target copies it into place only when the save has succeeded, so a
// failed or aborted save leaves an existing file as it was; the scratch database of a DBF,
// WK1 or WB1 save is simply removed. The folder goes with the object.
//
// The database's path never holds the user's folder, so nothing the user names reaches a
// connection text.

#include "platform/jet/connection.h"

#include <QString>
#include <QTemporaryDir>

namespace nelbo {

class StagedDatabase {
public:
    // Throws VbError 75 when the temporary folder cannot be written.
    StagedDatabase();
    ~StagedDatabase();
    StagedDatabase(const StagedDatabase&) = delete;
    StagedDatabase& operator=(const StagedDatabase&) = delete;

    QString path() const;
    // Creates the empty database and gives a connection open on it for writing.
    jet::ConnectionPtr create();
    // Closes the connection and copies the database into target, replacing a file there in one
    // step (a read-only one only when replaceReadOnly is set); throws VbError 75 when the
    // target cannot be written.
    void commitTo(const QString& target, bool replaceReadOnly);

private:
    QTemporaryDir m_folder;
    jet::ConnectionPtr m_connection;
};

} // namespace nelbo
