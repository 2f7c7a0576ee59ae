#pragma once
// Small databases made through the data layer for its tests.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "vberrorcheck.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace nelbo::test {

// Creates a SQLite database at `path` and opens a writable connection to it.
inline jet::ConnectionPtr createDatabase(const QString& path)
{
    jet::CreateDatabase(path);
    auto conn = jet::Connection::create();
    conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';'));
    return conn;
}

// Runs each statement (Jet SQL) on the connection.
inline void run(const jet::ConnectionPtr& conn, const QStringList& statements)
{
    for (const QString& sql : statements)
        conn->Execute(sql);
}

} // namespace nelbo::test
