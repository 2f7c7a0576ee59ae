// Lotus 1-2-3 release 2 worksheet (.WK1), from Lotus's published worksheet file format:
// BOF (0x00) with revision 0x0406, RANGE (0x06) with the active area, the cells, EOF (0x01).
// A cell record begins with the format byte and the column and row as 16-bit numbers;
// INTEGER (0x0D) holds -32767..32767, NUMBER (0x0E) an IEEE double, LABEL (0x0F) an
// alignment prefix and the text, ended by a NUL, of at most 240 characters. Label text is in
// the Lotus multi-byte character set: code page 850 (its default group, as the readers of
// these worksheets decode it; code page 1252 would turn "é" into "Ú" there), and any other
// character as the group 0x14 sequence that carries its Unicode value, which holds 16 bits:
// a text with a character beyond them is refused.
#include "platform/exportlib/sheetformat.h"

#include "platform/exportlib/dostext.h"

#include <cmath>

namespace nelbo::oex {
namespace wk1 {
namespace {

enum : quint16 { Bof = 0x00, Eof = 0x01, Range = 0x06, Integer = 0x0D, Number = 0x0E, Label = 0x0F };

constexpr quint16 Revision = 0x0406;
// Format byte: bit 7 protected (1-2-3's own default), bits 4-6 the format type, bits 0-3
// decimals or the special format; 0xFF is "protected, special, default".
constexpr quint8 DefaultFormat = 0xFF;
constexpr quint8 FixedFormat = 0x80; // protected, fixed, decimals in the low bits

QByteArray cellStart(quint8 format, int column, int row)
{
    QByteArray body;
    appendUInt8(body, format);
    appendUInt16(body, static_cast<quint16>(column));
    appendUInt16(body, static_cast<quint16>(row));
    return body;
}

QByteArray head(int columns, int rows)
{
    QByteArray bof;
    appendUInt16(bof, Revision);
    QByteArray range;
    appendUInt16(range, 0);
    appendUInt16(range, 0);
    appendUInt16(range, static_cast<quint16>(columns - 1));
    appendUInt16(range, static_cast<quint16>(rows - 1));
    return sheetRecord(Bof, bof) + sheetRecord(Range, range);
}

QByteArray tail()
{
    return sheetRecord(Eof, {});
}

QByteArray label(int column, int row, const QByteArray& text)
{
    QByteArray body = cellStart(DefaultFormat, column, row);
    body.append('\'').append(text).append('\0');
    return sheetRecord(Label, body);
}

QByteArray number(int column, int row, double value, int decimals)
{
    const quint8 format = decimals > 0 ? static_cast<quint8>(FixedFormat | qMin(decimals, 15)) : DefaultFormat;
    QByteArray body = cellStart(format, column, row);
    const bool negativeZero = value == 0 && std::signbit(value);
    if (std::abs(value) <= 32767 && value == std::trunc(value) && !negativeZero) {
        appendUInt16(body, static_cast<quint16>(static_cast<qint16>(value)));
        return sheetRecord(Integer, body);
    }
    appendDouble(body, value);
    return sheetRecord(Number, body);
}

} // namespace
} // namespace wk1

const SheetFormat& lotusWorksheet()
{
    static const SheetFormat format{QStringLiteral("WK1"), QStringLiteral("A WK1 worksheet"), 8192, 256, 240,
                                    QStringLiteral("WK1 label"),
                                    QStringLiteral("only the characters of Unicode's first 65,536, which leave out emoji"),
                                    appendLmbcs, wk1::head, wk1::tail, wk1::label, wk1::number};
    return format;
}

} // namespace nelbo::oex
