#include "platform/jet/jetpagecheck.h"

#include "platform/jet/jetformat.h"
#include "platform/jet/jetpages.h"

#include <algorithm>
#include <unordered_set>

namespace nelbo::jet {

namespace {

// A row's place on its page: its offset, and flags in the top bits: a row to pass over (a
// deleted one, or a moved copy), and a place that holds a pointer to where its row was moved.
constexpr int kPlaceMask = 0x1fff;
constexpr int kPassOver = 0x8000;
constexpr int kMovedAway = 0x4000;
constexpr int kPlaceFlags = kPassOver | kMovedAway;
// The pointer to a moved row: its page in the upper three bytes, its row in the lowest.
constexpr int kPointerBytes = 4;

// A usage map lists pages in one of two ways: bits in the map itself, from a first page on, or
// the numbers of map pages whose bits each cover a run of pages.
constexpr unsigned char kBitsInMap = 0;
constexpr unsigned char kMapPages = 1;
constexpr int kInlineMapHeader = 5;
// A table definition page names the next one of the same definition, or 0 after the last.
constexpr int kNextDefinitionPage = 4;
constexpr int kOwnerAt = 4;

[[noreturn]] void pageFault(const QString& what)
{
    throw JetPageFault{what};
}

quint16 pageWord(const unsigned char* p)
{
    return quint16(p[0] | p[1] << 8);
}

quint32 pageLong(const unsigned char* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Calls `page` with each page whose bit is set among `bytes` bytes of bits, the first bit
// standing for page `first`.
template <typename PageFn>
void forEachBit(const unsigned char* bits, qsizetype bytes, quint64 first, PageFn&& page)
{
    for (qsizetype i = 0; i < bytes; ++i)
        for (int bit = 0; bits[i] >> bit; ++bit)
            if (bits[i] & (1 << bit))
                page(first + quint64(i) * 8 + quint64(bit));
}

} // namespace

JetPages::JetPages(MdbHandle* mdb, qint64 fileSize)
    : m_mdb(mdb),
      m_pageCount(quint32(qBound<qint64>(0, fileSize / qMax<qint64>(mdb->fmt->pg_size, 1), 0xffffffff))),
      m_pageSize(int(mdb->fmt->pg_size)),
      m_rowCountAt(mdb->fmt->row_count_offset)
{
}

void JetPages::checkDefinition(const MdbTableDef* table) const
{
    std::unordered_set<quint32> seen;
    for (quint32 page = quint32(table->entry->table_pg); page != 0;) {
        if (page >= m_pageCount || !seen.insert(page).second)
            pageFault(QStringLiteral("its definition goes on at page %1, which the file does not hold").arg(page));
        if (mdb_read_alt_pg(m_mdb, page) != m_pageSize || m_mdb->alt_pg_buf[0] != MDB_PAGE_TABLE)
            pageFault(QStringLiteral("page %1 of its definition holds no definition").arg(page));
        page = pageLong(m_mdb->alt_pg_buf + kNextDefinitionPage);
    }
}

void JetPages::checkColumns(const MdbTableDef* table) const
{
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        const auto* column = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
        // No kind of column is numbered 0.
        if (column->col_type == 0 || column->name[0] == '\0')
            pageFault(QStringLiteral("its definition of column %1 is broken").arg(i + 1));
    }
}

std::vector<quint32> JetPages::dataPages(const MdbTableDef* table) const
{
    const unsigned char* map = table->usage_map;
    const qsizetype size = qsizetype(table->map_sz);
    if (!map || size < 1)
        pageFault(QStringLiteral("its usage map cannot be read"));
    std::vector<quint32> pages;
    auto add = [&](quint64 page) {
        if (page == 0 || page >= m_pageCount)
            pageFault(QStringLiteral("its usage map lists page %1, which the file does not hold").arg(page));
        pages.push_back(quint32(page));
    };
    if (map[0] == kBitsInMap) {
        if (size < kInlineMapHeader)
            pageFault(QStringLiteral("its usage map is cut short"));
        forEachBit(map + kInlineMapHeader, size - kInlineMapHeader, pageLong(map + 1), add);
    } else if (map[0] == kMapPages) {
        const quint64 pagesPerMapPage = quint64(m_pageSize - format::MapPageHeader) * 8;
        for (qsizetype slot = 0; 1 + 4 * slot + 4 <= size; ++slot) {
            const quint32 mapPage = pageLong(map + 1 + 4 * slot);
            if (mapPage == 0)
                continue;
            if (mapPage >= m_pageCount || mdb_read_alt_pg(m_mdb, mapPage) != m_pageSize ||
                m_mdb->alt_pg_buf[0] != MDB_PAGE_MAP)
                pageFault(QStringLiteral("page %1 of its usage map is no usage map page").arg(mapPage));
            forEachBit(m_mdb->alt_pg_buf + format::MapPageHeader, m_pageSize - format::MapPageHeader,
                       quint64(slot) * pagesPerMapPage, add);
        }
    } else {
        pageFault(QStringLiteral("its usage map is of no kind the file format has (%1)").arg(map[0]));
    }
    return pages;
}

bool JetPages::rowsInPlace(const unsigned char* buffer, int rows) const
{
    const int header = m_rowCountAt + 2 + 2 * rows;
    if (header > m_pageSize)
        return false;
    int end = m_pageSize;
    for (int row = 0; row < rows; ++row) {
        const int start = pageWord(buffer + m_rowCountAt + 2 + 2 * row) & kPlaceMask;
        if (start < header || start > end)
            return false;
        end = start;
    }
    return pageWord(buffer + 2) == end - header;
}

int JetPages::readDataPage(const MdbTableDef* table, quint32 page) const
{
    const unsigned char* buffer = m_mdb->pg_buf;
    if (mdb_read_pg(m_mdb, page) != m_pageSize || buffer[0] != MDB_PAGE_DATA ||
        pageLong(buffer + kOwnerAt) != quint32(table->entry->table_pg))
        pageFault(QStringLiteral("page %1, which its usage map lists, is not one of its data pages").arg(page));
    const int rows = pageWord(buffer + m_rowCountAt);
    if (!rowsInPlace(buffer, rows))
        pageFault(QStringLiteral("the places of the rows on page %1 are broken").arg(page));
    return rows;
}

bool JetPages::rowIsWhole(const MdbTableDef* table, int start, int size, const MdbField* fields) const
{
    const bool jet3 = m_mdb->f->jet_version == MDB_VER_JET3;
    const unsigned char* row = m_mdb->pg_buf + start;
    const int countBytes = jet3 ? 1 : 2;
    if (size < countBytes)
        return false;
    const int columns = jet3 ? row[0] : pageWord(row);
    const int maskBytes = (columns + 7) / 8;
    if (columns == 0 || countBytes + maskBytes > size)
        return false;
    // The null mask ends the row; its bits past the last column are clear.
    if (columns % 8 != 0 && row[size - 1] >> (columns % 8) != 0)
        return false;
    // Where the values end: the null mask, and with variable columns their count, places and end
    // of data before it (Jet 3 has a table of jumps there too, which this leaves in).
    int valuesEnd = size - maskBytes;
    int variableStart = valuesEnd;
    if (table->num_var_cols > 0) {
        if (valuesEnd - countBytes < countBytes)
            return false;
        const int variable = jet3 ? row[valuesEnd - 1] : pageWord(row + valuesEnd - 2);
        if (variable > columns)
            return false;
        valuesEnd -= countBytes * (variable + 2);
        if (valuesEnd < countBytes)
            return false;
        variableStart = valuesEnd;
        if (!jet3) {
            // The places of the variable columns, then where their values end, each from the
            // last: they run on from the fixed values to the end of the values.
            int next = pageWord(row + valuesEnd);
            if (next > valuesEnd)
                return false;
            for (int i = 1; i <= variable; ++i) {
                const int place = pageWord(row + valuesEnd + 2 * i);
                if (place > next)
                    return false;
                next = place;
            }
            variableStart = next;
        }
    }
    int fixedEnd = countBytes;
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        const MdbField& field = fields[i];
        if (!field.value)
            continue; // not in this row
        const int at = field.start - start;
        if (field.siz < 0 || at < countBytes || at + field.siz > valuesEnd)
            return false;
        if (field.is_fixed)
            fixedEnd = std::max(fixedEnd, at + field.siz);
        else
            variableStart = std::min(variableStart, at);
    }
    return fixedEnd <= variableStart;
}

RowPlace JetPages::rowPlace(const unsigned char* buffer, int row, int* flags) const
{
    const int place = pageWord(buffer + m_rowCountAt + 2 + 2 * row);
    const int start = place & kPlaceMask;
    const int end = row == 0 ? m_pageSize : pageWord(buffer + m_rowCountAt + 2 * row) & kPlaceMask;
    *flags = place & kPlaceFlags;
    return RowPlace{start, end - start};
}

ListedRow JetPages::listedRow(quint32 page, int row) const
{
    int flags = 0;
    const RowPlace place = rowPlace(m_mdb->pg_buf, row, &flags);
    if (flags & kPassOver)
        return {};
    if (!(flags & kMovedAway))
        return ListedRow{ListedRow::Here, place};
    if (place.size < kPointerBytes)
        pageFault(QStringLiteral("row %1 on page %2 was moved, but its place cannot hold where to").arg(row).arg(page));
    return ListedRow{ListedRow::Moved, place, pageLong(m_mdb->pg_buf + place.start)};
}

RowPlace JetPages::readMovedRow(const MdbTableDef* table, quint32 page, int row, quint32 movedTo) const
{
    const quint32 toPage = movedTo >> 8;
    const int toRow = int(movedTo & 0xff);
    auto broken = [&](const char* why) {
        pageFault(QStringLiteral("row %1 on page %2 was moved to row %3 of page %4, %5")
                      .arg(row)
                      .arg(page)
                      .arg(toRow)
                      .arg(toPage)
                      .arg(QLatin1String(why)));
    };
    const unsigned char* buffer = m_mdb->pg_buf;
    if (toPage == 0 || toPage >= m_pageCount)
        broken("which the file does not hold");
    if (mdb_read_pg(m_mdb, toPage) != m_pageSize || buffer[0] != MDB_PAGE_DATA ||
        pageLong(buffer + kOwnerAt) != quint32(table->entry->table_pg))
        broken("which is not one of its data pages");
    const int rows = pageWord(buffer + m_rowCountAt);
    if (toRow >= rows || !rowsInPlace(buffer, rows))
        broken("which that page does not hold");
    int flags = 0;
    const RowPlace place = rowPlace(buffer, toRow, &flags);
    // Only a moved copy: a pointer there would lead on, or back, and a row of its own is read
    // where it lies.
    if (flags != kPassOver)
        broken("which holds no moved row");
    return place;
}

PageRow JetPages::longValueRow(quint32 pointer) const
{
    const quint32 page = pointer >> 8;
    const int row = int(pointer & 0xff);
    const unsigned char* buffer = m_mdb->alt_pg_buf;
    auto broken = [page] { pageFault(QStringLiteral("a long value's part on page %1 cannot be read").arg(page)); };
    if (page == 0 || page >= m_pageCount || mdb_read_alt_pg(m_mdb, page) != m_pageSize || buffer[0] != MDB_PAGE_DATA ||
        pageLong(buffer + kOwnerAt) != kLongValueOwner)
        broken();
    const int rows = pageWord(buffer + m_rowCountAt);
    if (row >= rows || !rowsInPlace(buffer, rows))
        broken();
    int flags = 0;
    const RowPlace place = rowPlace(buffer, row, &flags);
    if (flags != 0)
        broken();
    return PageRow{buffer + place.start, place.size};
}

} // namespace nelbo::jet
