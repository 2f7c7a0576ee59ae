#pragma once
// A database that a save builds as a scratch file (scratchfile.h): written as a Jet 4 database
// at an MDB target only when the save has succeeded, or, for a DBF, WK1 or WB1 save, read by
// the library export and removed with the object.

#include "export/scratchfile.h"
#include "platform/jet/connection.h"
#include "platform/win/writeprogress.h"

namespace nelbo {

class StagedDatabase {
public:
    StagedDatabase();
    ~StagedDatabase();
    StagedDatabase(const StagedDatabase&) = delete;
    StagedDatabase& operator=(const StagedDatabase&) = delete;

    // Creates the empty database and gives a connection open on it for writing.
    jet::ConnectionPtr create();
    // Closes the connection and writes the database at target as a Jet 4 file, replacing a
    // file there in one step (a read-only one only when replaceReadOnly is set); `progress`
    // follows the writing and may stop it (UserInterrupt), leaving the target as it was. Throws
    // VbError 75 when the target cannot be written, and the writer's errors for values Jet
    // cannot hold.
    void commitTo(const QString& target, bool replaceReadOnly, const WriteProgress& progress = {});

private:
    ScratchFile m_file;
    jet::ConnectionPtr m_connection;
};

} // namespace nelbo
