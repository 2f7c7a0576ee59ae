#pragma once
// A data file made for the grid's tests: table Est (CODE text, NAME text, EMP long, PAY double)
// with `rows` rows: CODE "C" + the row number from 1, NAME "Name n", EMP = n * 10, PAY = n + 0.25.

#include "platform/jet/catalog.h"
#include "platform/jet/connection.h"
#include "platform/jet/recordset.h"
#include "platform/win/vberror.h"

#include <QString>
#include <sqlite3.h>

namespace nelbo::test {

inline jet::ConnectionPtr makeEstablishments(const QString& path, int rows)
{
    jet::CreateDatabase(path);
    auto conn = jet::Connection::create();
    conn->Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QLatin1Char(';'));
    jet::CreateTable(conn, QStringLiteral("Est"),
                     {{QStringLiteral("CODE"), jet::adVarWChar, 12},
                      {QStringLiteral("NAME"), jet::adVarWChar, 40},
                      {QStringLiteral("EMP"), jet::adInteger, 0},
                      {QStringLiteral("PAY"), jet::adDouble, 0}});
    sqlite3* db = conn->handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Est VALUES (?,?,?,?)", -1, &st, nullptr);
    for (int n = 1; n <= rows; ++n) {
        const QByteArray code = "C" + QByteArray::number(n);
        const QByteArray name = "Name " + QByteArray::number(n);
        sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 3, qint64(n) * 10);
        sqlite3_bind_double(st, 4, n + 0.25);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return conn;
}

inline jet::RecordsetPtr openQuery(const jet::ConnectionPtr& conn, const QString& sql)
{
    auto rs = jet::Recordset::create();
    rs->Open(sql, conn, jet::adOpenStatic, jet::adLockReadOnly);
    return rs;
}

// The number of the VbError that `f` raises; 0 when it raises none.
template <typename F>
long errorOf(F&& f)
{
    try {
        f();
    } catch (const VbError& e) {
        return e.number();
    }
    return 0;
}

} // namespace nelbo::test
