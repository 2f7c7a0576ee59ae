// Fuzzes the Jet SQL dialect: the translation of any text, the query-shape analysis the
// recordset relies on, SQLite's preparing of the result with the Jet functions in place, and
// Jet's Like (the input split at its first NUL byte into a value and a pattern).

#include "platform/jet/dialect.h"
#include "platform/jet/functions.h"
#include "platform/jet/jetlike.h"
#include "platform/jet/queryshape.h"

#include <QString>
#include <cstdint>
#include <sqlite3.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    const QList<nelbo::jet::dialect::Token> tokens = nelbo::jet::dialect::translateTokens(text);
    nelbo::jet::analyseQuery(tokens);
    const QByteArray sql = nelbo::jet::dialect::join(tokens).toUtf8();

    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        sqlite3_open(":memory:", &handle);
        nelbo::jet::registerJetFunctions(handle);
        sqlite3_exec(handle, "CREATE TABLE t (a VARCHAR(10) COLLATE NOCASE, b INTEGER, c DOUBLE); "
                             "INSERT INTO t VALUES ('x1', 1, 1.5), ('31-33', -2, null);",
                     nullptr, nullptr, nullptr);
        sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, 1 << 20);
        // Fuzzed text never reaches files: no attaching of databases.
        sqlite3_set_authorizer(
            handle,
            [](void*, int action, const char*, const char*, const char*, const char*) {
                return action == SQLITE_ATTACH || action == SQLITE_DETACH ? SQLITE_DENY : SQLITE_OK;
            },
            nullptr);
        return handle;
    }();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK && st &&
        sqlite3_stmt_readonly(st)) {
        // Run read-only statements a little way, so that the functions meet real values.
        for (int i = 0; i < 16 && sqlite3_step(st) == SQLITE_ROW; ++i) {
        }
    }
    sqlite3_finalize(st);

    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        nelbo::jet::jetLike(QString::fromUtf8(bytes.left(nul)), QString::fromUtf8(bytes.mid(nul + 1)));
    return 0;
}
