/*
 * Builds the pages a new Jet 4 file is written from: the header page, data pages filled row by
 * row, and usage map records. DataPageBuilder keeps a row count and the start of the lowest row.
 * Call reset first, ask fits before each add, then take page. usageMapRecord lists close pages
 * inline, else builds map pages and stores the numbers its callback gives them.
 */
#include "platform/jet/jetpages.h"

#include "platform/jet/jetformat.h"
#include "platform/win/vberror.h"

#include <array>

namespace nelbo::jet {

namespace {

using namespace format;

// The header's second part is scrambled with RC4 under this key.
constexpr quint32 kHeaderKey = 0x6b39dac7;
// The scrambled part runs 128 bytes from here, so the code page, password, sort order and creation
// time below all lie inside it.
constexpr int kHeaderScrambled = 0x18;
constexpr int kHeaderScrambledLength = 128;
constexpr int kCodePage = 0x3c;
constexpr int kPassword = 0x42;
constexpr int kPasswordLength = 40;
constexpr int kSortOrder = 0x6e;
constexpr int kCreated = 0x72;
constexpr quint16 kWindowsLatin1 = 1252;

// An inline map: kind 0, first page, then 64 bytes of one bit a page.
constexpr int kInlineMapBits = 64 * 8;
// A reference map: kind 1, then the numbers of up to 17 map pages.
constexpr int kMapPointers = 17;
constexpr quint32 kPagesPerMapPage = (PageSize - MapPageHeader) * 8;

// RC4 in place over `length` bytes from `offset`, keyed by the four bytes put32 writes for `key`;
// running it again restores the bytes.
void rc4(QByteArray& data, int offset, int length, quint32 key)
{
    std::array<quint8, 4> k{};
    put32(reinterpret_cast<char*>(k.data()), key);
    std::array<quint8, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = quint8(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[size_t(i)] + k[size_t(i % 4)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[size_t(i)]) & 0xff;
        std::swap(s[size_t(i)], s[size_t(j)]);
        data[offset + n] = char(quint8(data[offset + n]) ^ s[size_t((s[size_t(i)] + s[size_t(j)]) & 0xff)]);
    }
}

} // namespace

QByteArray headerPage(double created)
{
    QByteArray page(PageSize, '\0');
    char* p = page.data();
    put8(p + 1, 0x01);
    std::memcpy(p + 4, "Standard Jet DB", 15);
    put32(p + 0x14, 0x01); // Jet 4
    // Values a new Jet 4 database carries at the start of the scrambled part.
    const quint32 engineValues[] = {0x100, 0x101, 2, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        put32(p + kHeaderScrambled + 4 * i, engineValues[i]);
    put16(p + kCodePage, kWindowsLatin1);
    // The database key at 0x3e stays 0: the pages are not encrypted.
    // An empty password is stored as a mask taken from the creation time, repeated.
    const quint32 mask = quint32(qint32(created));
    for (int i = 0; i < kPasswordLength; i += 4)
        put32(p + kPassword + i, mask);
    put16(p + kSortOrder, GeneralSortOrder);
    putDouble(p + kCreated, created);
    // Must come last, since every field set above inside the scrambled part would otherwise be
    // stored unscrambled.
    rc4(page, kHeaderScrambled, kHeaderScrambledLength, kHeaderKey);
    return page;
}

DataPageBuilder::DataPageBuilder() : m_page(PageSize, '\0')
{
    reset(0);
}

void DataPageBuilder::reset(quint32 owner)
{
    m_page.fill('\0');
    char* p = m_page.data();
    put8(p, DataPage);
    put8(p + 1, 0x01);
    put32(p + 4, owner);
    m_rows = 0;
    m_top = PageSize;
}

bool DataPageBuilder::fits(qsizetype rowSize) const
{
    // Room for one more two-byte place plus the row, between the header's table of places and the
    // lowest row.
    return m_rows < MaxRowsOnPage && DataPageHeader + 2 * (m_rows + 1) + rowSize <= m_top;
}

int DataPageBuilder::add(const char* row, qsizetype size)
{
    // Assumes fits held. Rows fill downward from the page's end, and row n's place is the nth word
    // after the header.
    m_top -= int(size);
    std::memcpy(m_page.data() + m_top, row, size_t(size));
    put16(m_page.data() + DataPageHeader + 2 * m_rows, quint16(m_top));
    return m_rows++;
}

const QByteArray& DataPageBuilder::page()
{
    // Free bytes lie between the table of places and the lowest row, so call this after the last
    // add.
    put16(m_page.data() + 2, quint16(m_top - DataPageHeader - 2 * m_rows));
    put16(m_page.data() + DataPageRowCount, quint16(m_rows));
    return m_page;
}

QByteArray usageMapRecord(const QList<quint32>& pages, const std::function<quint32(const QByteArray&)>& writeMapPage)
{
    // Inline when the span is under 512 pages; an empty list gives first page 0 and no bits.
    if (pages.isEmpty() || pages.last() - pages.first() < quint32(kInlineMapBits)) {
        QByteArray record(1 + 4 + kInlineMapBits / 8, '\0');
        const quint32 first = pages.isEmpty() ? 0 : pages.first();
        put32(record.data() + 1, first);
        for (const quint32 page : pages)
            record[5 + int((page - first) / 8)] = char(record[5 + int((page - first) / 8)] | (1 << ((page - first) % 8)));
        return record;
    }
    if (pages.last() >= kPagesPerMapPage * kMapPointers)
        throw VbError(3183, QStringLiteral("The database would be larger than a Jet file can be (2 GB)."));
    QByteArray record(1 + 4 * kMapPointers, '\0');
    put8(record.data(), 0x01);
    qsizetype next = 0;
    for (int slot = 0; slot < kMapPointers && next < pages.size(); ++slot) {
        const quint32 base = quint32(slot) * kPagesPerMapPage;
        // Pages are ascending, so a slot whose range holds no remaining page is left 0 and gets no
        // map page.
        if (pages[next] >= base + kPagesPerMapPage)
            continue;
        QByteArray mapPage(PageSize, '\0');
        put8(mapPage.data(), UsageMapPage);
        put8(mapPage.data() + 1, 0x01);
        for (; next < pages.size() && pages[next] < base + kPagesPerMapPage; ++next) {
            const quint32 bit = pages[next] - base;
            char& byte = mapPage[MapPageHeader + int(bit / 8)];
            byte = char(byte | (1 << (bit % 8)));
        }
        put32(record.data() + 1 + 4 * slot, writeMapPage(mapPage));
    }
    return record;
}

} // namespace nelbo::jet
