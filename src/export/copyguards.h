#pragma once
// Scopes shared by the export object's two table copies.

#include "export/ivrasave.h"
#include "platform/jet/connection.h"

namespace nelbo {

// The rows written into a new table go in one transaction: committed by commit(), rolled
// back when the scope ends without it.
class WriteBatch {
public:
    explicit WriteBatch(jet::ConnectionPtr connection) : m_connection(std::move(connection))
    {
        m_connection->Execute(QStringLiteral("BEGIN"));
    }
    ~WriteBatch()
    {
        if (!m_done) {
            try {
                m_connection->Execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    }
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    void commit()
    {
        m_connection->Execute(QStringLiteral("COMMIT"));
        m_done = true;
    }

private:
    jet::ConnectionPtr m_connection;
    bool m_done = false;
};

// Raises FileEnd when the row copy ends, however it ends, so that a progress bar shown from
// FileStart or the first FileProgress is always hidden again.
class FileEndGuard {
public:
    explicit FileEndGuard(ivrasave& save) : m_save(save) {}
    ~FileEndGuard() { emit m_save.FileEnd(); }
    FileEndGuard(const FileEndGuard&) = delete;
    FileEndGuard& operator=(const FileEndGuard&) = delete;

private:
    ivrasave& m_save;
};

} // namespace nelbo
