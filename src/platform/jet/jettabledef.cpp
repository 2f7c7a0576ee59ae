/*
 * Builds a table's definition as one run of bytes and then cuts it into linked pages.
 * tableDefinition writes a 63-byte block (its first 8 bytes left for the first page's header),
 * then one 25-byte entry per column, each column's name, one 10-byte record per long-value column
 * and an end marker. Last, it writes the run's total length into bytes 8 to 11.
 * tableDefinitionPageCount tells how many pages that length needs, so that the caller can reserve
 * page numbers, and tableDefinitionPages links those pages through each one's next-page pointer.
 */
#include "platform/jet/jettabledef.h"

#include "platform/jet/jetformat.h"

namespace nelbo::jet {

namespace {

using namespace format;

constexpr int kPageHeader = 8;
constexpr int kBlock = 63;        // the fixed part before the column entries
constexpr int kColumnEntry = 25;
// A number Jet 4 writes both in the definition and in every column entry.
constexpr quint32 kEngineTag = 0x0659;
constexpr quint8 kUserTable = 0x4e;
constexpr quint8 kSystemTable = 0x53;
constexpr quint16 kNoMoreColumns = 0xffff;

// Entry `number` is the column's index in the table. System tables get 0 as the shown place, while
// user columns get number + 1, so the first one shows as 1. Numeric columns store precision and
// scale where other columns store the sort order. Bytes 13, 14 and 17 to 20 stay zero.
void appendColumn(QByteArray& out, const JetColumn& c, int number, bool system)
{
    char e[kColumnEntry] = {};
    put8(e, c.kind);
    put32(e + 1, kEngineTag);
    put16(e + 5, quint16(number));
    put16(e + 7, c.varIndex);
    put16(e + 9, quint16(system ? 0 : number + 1)); // the column's place as shown
    if (c.kind == Numeric) {
        put8(e + 11, c.precision);
        put8(e + 12, c.scale);
    } else {
        put16(e + 11, GeneralSortOrder);
    }
    put8(e + 15, c.flags);
    put8(e + 16, c.compressed ? 0x01 : 0x00);
    put16(e + 21, c.fixedOffset);
    put16(e + 23, c.length);
    out.append(e, kColumnEntry);
}

} // namespace

QByteArray tableDefinition(const JetTable& table, quint32 rows, quint32 usedMap, quint32 freeMap,
                           const QList<LongColumnMaps>& longColumns)
{
    const int columns = int(table.columns.size());
    QByteArray def(kBlock, '\0');
    char* p = def.data();
    put32(p + 12, kEngineTag);
    put32(p + 16, rows);
    put8(p + 24, 0x01);
    put8(p + 40, table.system ? kSystemTable : kUserTable);
    put16(p + 41, quint16(columns));
    put16(p + 43, quint16(table.varCount));
    put16(p + 45, quint16(columns));
    put32(p + 55, usedMap);
    put32(p + 59, freeMap);
    // Entries go in column order, so entry i carries number i, and the names follow all the
    // entries in that same order.
    for (int i = 0; i < columns; ++i)
        appendColumn(def, table.columns[i], i, table.system);
    for (const JetColumn& c : table.columns) {
        char length[2];
        // The length is in bytes, two per UTF-16 unit: "Id" gives 4, then its two units.
        put16(length, quint16(2 * c.name.size()));
        def.append(length, 2);
        for (const QChar ch : c.name) {
            put16(length, ch.unicode());
            def.append(length, 2);
        }
    }
    for (const LongColumnMaps& maps : longColumns) {
        char e[10];
        put16(e, quint16(maps.column));
        put32(e + 2, maps.used);
        put32(e + 6, maps.free);
        def.append(e, 10);
    }
    char end[2];
    put16(end, kNoMoreColumns);
    def.append(end, 2);
    // The length is written last, once everything has been appended, and it counts the 8 reserved
    // bytes too.
    put32(def.data() + 8, quint32(def.size()));
    return def;
}

int tableDefinitionPageCount(qsizetype length)
{
    // The first page carries PageSize bytes of the run, counting the reserved 8, and each further
    // page carries PageSize − 8. A run of PageSize + 1 bytes leaves rest 1 and so needs 2 pages.
    // Any length up to PageSize, zero included, needs 1 page.
    const qsizetype rest = qMax<qsizetype>(0, length - PageSize);
    return 1 + int((rest + PageSize - kPageHeader - 1) / (PageSize - kPageHeader));
}

QList<QByteArray> tableDefinitionPages(const QByteArray& definition, const QList<quint32>& pages)
{
    QList<QByteArray> out;
    // Copying starts 8 bytes into the run, skipping the bytes reserved there, so each page's share
    // goes after that page's own 8-byte header.
    qsizetype at = kPageHeader;
    for (int i = 0; i < pages.size(); ++i) {
        QByteArray page(PageSize, '\0');
        const qsizetype chunk = qMin<qsizetype>(definition.size() - at, PageSize - kPageHeader);
        std::memcpy(page.data() + kPageHeader, definition.constData() + at, size_t(chunk));
        at += chunk;
        put8(page.data(), TableDefPage);
        put8(page.data() + 1, 0x01);
        // This stores the page's free space as PageSize − 8 − chunk − 8, never below zero.
        put16(page.data() + 2, quint16(qMax<qsizetype>(0, PageSize - kPageHeader - chunk - kPageHeader)));
        // Each page names the next page of the list, and the last page names 0.
        put32(page.data() + 4, i + 1 < pages.size() ? pages[i + 1] : 0);
        out.append(page);
    }
    return out;
}

} // namespace nelbo::jet
