// Quattro Pro for Windows version 1 notebook (.WB1): BOF (0x00) with version 0x1001, then
// one page between BEGINNING OF PAGE (0xCA) and END OF PAGE (0xCB), then EOF (0x01).
// A cell record begins with the column (8 bits), the page (8 bits), the row (16 bits) and
// the cell's attribute index (16 bits; 0 is the notebook's default style); FLOATING POINT
// (0x0E) holds an IEEE double, LABEL (0x0F) an alignment prefix and the text ended by a NUL.
// Numbers are always written as doubles: the 16-bit INTEGER cell is read as unsigned by
// some readers, which would turn -5 into 65531.
#include "platform/exportlib/sheetformat.h"

#include "platform/win/ansi.h"

namespace nelbo::oex {
namespace wb1 {
namespace {

enum : quint16 { Bof = 0x00, Eof = 0x01, FloatingPoint = 0x0E, Label = 0x0F, BeginPage = 0xCA, EndPage = 0xCB };

constexpr quint16 Version = 0x1001;

QByteArray cellStart(int column, int row)
{
    QByteArray body;
    appendUInt8(body, static_cast<quint8>(column));
    appendUInt8(body, 0); // the first page
    appendUInt16(body, static_cast<quint16>(row));
    appendUInt16(body, 0); // default attributes
    return body;
}

QByteArray head(int, int)
{
    QByteArray bof;
    appendUInt16(bof, Version);
    return sheetRecord(Bof, bof) + sheetRecord(BeginPage, {});
}

QByteArray tail()
{
    return sheetRecord(EndPage, {}) + sheetRecord(Eof, {});
}

QByteArray label(int column, int row, const QByteArray& text)
{
    QByteArray body = cellStart(column, row);
    body.append('\'').append(text).append('\0');
    return sheetRecord(Label, body);
}

QByteArray number(int column, int row, double value, int)
{
    QByteArray body = cellStart(column, row);
    appendDouble(body, value);
    return sheetRecord(FloatingPoint, body);
}

} // namespace
} // namespace wb1

const SheetFormat& quattroNotebook()
{
    static const SheetFormat format{QStringLiteral("WB1"), QStringLiteral("A WB1 notebook page"), 8192, 256, 255,
                                    QStringLiteral("WB1 label"),
                                    QStringLiteral("only the characters of the Windows Western character set (code page 1252)"),
                                    appendAnsi, wb1::head, wb1::tail, wb1::label, wb1::number};
    return format;
}

} // namespace nelbo::oex
