// Fuzzes the reading of Jet files: any bytes, imported into an in-memory SQLite database.
// The program imports in a child process; here the import runs in process so that a crash
// is found. Seed corpus: the .mdb files of ../shared/testdata.

#include "platform/jet/jetimport.h"

#include <QByteArray>
#include <cstdint>
#include <sqlite3.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        return 0;
    nelbo::jet::importJetBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), db);
    sqlite3_close(db);
    return 0;
}
