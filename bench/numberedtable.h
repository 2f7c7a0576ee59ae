#pragma once
// The benchmarks' generated tables: a new database holding one table whose rows are made-up
// values worked out from the row number by the engine in one statement, so that a million
// rows take seconds. A table that could not be made fails the benchmark.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "proof.h"

#include <sqlite3.h>

namespace nelbo::bench {

// Four texts (T1-T4), four whole numbers (N1-N4) and four doubles (D1-D4).
inline QList<jet::ColumnDef> twelveColumns()
{
    QList<jet::ColumnDef> columns;
    for (const char* kind : {"T", "N", "D"})
        for (int i = 1; i <= 4; ++i) {
            const int type = kind[0] == 'T' ? jet::adVarWChar : kind[0] == 'N' ? jet::adInteger : jet::adDouble;
            columns.append(
                {QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(i), type, type == jet::adVarWChar ? 20 : 0});
        }
    return columns;
}

// A new database at `path` with `table` of `columns` and `rows` rows, each the select list
// `values` over the row number i (from 1).
inline jet::ConnectionPtr numberedTable(const QString& path, const QString& table, const QList<jet::ColumnDef>& columns,
                                        int rows, const char* values)
{
    jet::CreateDatabase(path);
    auto conn = jet::Connection::create();
    conn->Open(path);
    jet::CreateTable(conn, table, columns);
    const QByteArray fill = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                            QByteArray::number(rows) + ") INSERT INTO " + table.toUtf8() + " SELECT " + values +
                            " FROM n";
    char* error = nullptr;
    if (sqlite3_exec(conn->handle(), fill.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        fail(QStringLiteral("the table %1 was not filled: %2").arg(table, QString::fromUtf8(error)));
    require(countRows(conn->handle(), table) == rows, QStringLiteral("the table %1 lacks rows").arg(table));
    return conn;
}

} // namespace nelbo::bench
