#pragma once
// The parts of the Jet 4 file format that the writer produces: page size and kinds, column
// type codes, data pointers, and little-endian stores into a page or row buffer.

#include <QtGlobal>
#include <cstring>

namespace nelbo::jet::format {

inline constexpr int PageSize = 4096;

enum PageKind : quint8 {
    HeaderPage = 0x00,
    DataPage = 0x01,
    TableDefPage = 0x02,
    UsageMapPage = 0x05,
};

enum ColumnKind : quint8 {
    Bool = 0x01,
    Byte = 0x02,
    Int = 0x03,
    Long = 0x04,
    Money = 0x05,
    Float = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0A,
    Ole = 0x0B,
    Memo = 0x0C,
    Guid = 0x0F,
    Numeric = 0x10,
};

// A data page: kind, a constant 1, free bytes, owner (table definition page, or "LVAL" for
// long values), 4 unused bytes, the row count, then the rows' offsets; rows fill from the end.
inline constexpr int DataPageRowCount = 12;
inline constexpr int DataPageHeader = 14;
// A row is addressed by one byte, so a page holds at most this many.
inline constexpr int MaxRowsOnPage = 255;
// The most bytes a row may take on an empty data page.
inline constexpr int MaxRowSize = PageSize - DataPageHeader - 2;

// A long value's header in its row: length (with flags in the top bits), where the rest is,
// then 4 unused bytes; an inline value follows it in the row.
inline constexpr int LongValueHeader = 12;
inline constexpr quint32 LongValueInline = 0x80000000u;
inline constexpr quint32 LongValueSingle = 0x40000000u;
// A long value's chunk on a page of its own: the next chunk's pointer, then the bytes.
inline constexpr int LongValueChunk = PageSize - DataPageHeader - 2 - 4;

// The "General" sort order of text, for the database and its text columns.
inline constexpr quint16 GeneralSortOrder = 0x0409;

inline constexpr int MaxColumns = 255;
inline constexpr int MaxNameLength = 64;

// A usage map page: its kind, a constant 1 and 2 unused bytes, then one bit a page.
inline constexpr int MapPageHeader = 4;

// Page and row of a row, as the file points at it.
inline constexpr quint32 dataPointer(quint32 page, int row)
{
    return page << 8 | quint32(row);
}

inline void put8(char* p, quint8 v)
{
    *reinterpret_cast<unsigned char*>(p) = v;
}

inline void put16(char* p, quint16 v)
{
    p[0] = char(v & 0xff);
    p[1] = char(v >> 8);
}

inline void put32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

inline void put64(char* p, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char((v >> (8 * i)) & 0xff);
}

inline void putDouble(char* p, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    put64(p, bits);
}

inline void putFloat(char* p, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    put32(p, bits);
}

} // namespace nelbo::jet::format
