#pragma once
// Fixture rows written in one transaction: a commit per row costs the disk a sync each,
// which made small fixtures take seconds.

#include "platform/jet/connection.h"

#include <sqlite3.h>

namespace nelbo::test {

class FixtureTransaction {
public:
    explicit FixtureTransaction(const jet::ConnectionPtr& connection) : m_db(connection->handle())
    {
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    }
    ~FixtureTransaction() { commit(); }
    void commit()
    {
        if (m_db)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_db = nullptr;
    }
    FixtureTransaction(const FixtureTransaction&) = delete;
    FixtureTransaction& operator=(const FixtureTransaction&) = delete;

private:
    sqlite3* m_db;
};

} // namespace nelbo::test
