#pragma once
// The benchmarks' generated table Big: 20 columns (10 short texts, 5 whole numbers, 5 doubles)
// of rows drawn from one seeded generator, so that every benchmark writes the same rows.

#include "platform/jet/adotypes.h"
#include "platform/jet/catalog.h"
#include "platform/jet/jetwriter.h"
#include "../proof.h"

#include <QRandomGenerator>
#include <QVariant>
#include <sqlite3.h>

namespace nelbo::bench {

inline QList<jet::ColumnDef> bigTableColumns()
{
    QList<jet::ColumnDef> columns;
    for (int i = 1; i <= 10; ++i)
        columns.append({QStringLiteral("T%1").arg(i), jet::adVarWChar, 12});
    for (int i = 1; i <= 5; ++i)
        columns.append({QStringLiteral("N%1").arg(i), jet::adInteger, 0});
    for (int i = 1; i <= 5; ++i)
        columns.append({QStringLiteral("D%1").arg(i), jet::adDouble, 0});
    return columns;
}

// The rows, one after the other.
class BigRows {
public:
    // Binds the next row to a statement of 20 parameters.
    void bindNext(sqlite3_stmt* st)
    {
        for (int c = 0; c < 10; ++c) {
            const QByteArray v = QByteArray(word()) + QByteArray::number(m_gen.bounded(1000));
            sqlite3_bind_text(st, c + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        for (int c = 10; c < 15; ++c)
            sqlite3_bind_int64(st, c + 1, m_gen.bounded(1000000));
        for (int c = 15; c < 20; ++c)
            sqlite3_bind_double(st, c + 1, m_gen.bounded(100000) / 100.0);
    }
    // The next row as the layer's values.
    void next(QVariant* values)
    {
        for (int c = 0; c < 10; ++c)
            values[c] = QString::fromLatin1(word()) + QString::number(m_gen.bounded(1000));
        for (int c = 10; c < 15; ++c)
            values[c] = m_gen.bounded(1000000);
        for (int c = 15; c < 20; ++c)
            values[c] = m_gen.bounded(100000) / 100.0;
    }

private:
    const char* word()
    {
        static const char* const words[] = {"Alabama", "alaska", "ARIZONA", "Boston", "chicago", "Denver", "Erie", "fresno", "Gary", "Houston"};
        return words[m_gen.bounded(10)];
    }
    QRandomGenerator m_gen{2002};
};

// Inserts `rows` rows into the table Big of an open database, in one transaction; fails the
// benchmark when one is refused.
inline void insertBigRows(sqlite3* db, int rows)
{
    const auto refused = [db] { fail(QStringLiteral("Big was not filled: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)))); };
    sqlite3_stmt* st = nullptr;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO Big VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr) != SQLITE_OK)
        refused();
    BigRows source;
    for (int r = 0; r < rows; ++r) {
        source.bindNext(st);
        if (sqlite3_step(st) != SQLITE_DONE)
            refused();
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        refused();
}

// Writes `rows` rows of Big as a new Jet file.
inline void writeBigJetFile(const QString& path, int rows)
{
    jet::JetWriter writer(path);
    const int table = writer.addTable(QStringLiteral("Big"), bigTableColumns());
    BigRows source;
    QVariant values[20];
    for (int r = 0; r < rows; ++r) {
        source.next(values);
        writer.addRow(table, values);
    }
    writer.commit();
}

} // namespace nelbo::bench
