/*
 * Builds the little-endian pieces that each sheet format's head, tail and cell functions put
 * together: a record is its type, its body's length and the body.
 */
#include "platform/exportlib/sheetformat.h"

#include <QtEndian>
#include <bit>

namespace nelbo::oex {

QByteArray sheetRecord(quint16 type, const QByteArray& body)
{
    QByteArray record;
    record.reserve(4 + body.size());
    appendUInt16(record, type);
    appendUInt16(record, static_cast<quint16>(body.size()));
    record.append(body);
    return record;
}

void appendUInt8(QByteArray& body, quint8 value)
{
    body.append(static_cast<char>(value));
}

void appendUInt16(QByteArray& body, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    body.append(reinterpret_cast<const char*>(&le), sizeof le);
}

void appendDouble(QByteArray& body, double value)
{
    // bit_cast keeps the double's IEEE bits as they are, so 1.0 is written as 0x3FF0000000000000,
    // low byte first.
    const quint64 le = qToLittleEndian(std::bit_cast<quint64>(value));
    body.append(reinterpret_cast<const char*>(&le), sizeof le);
}

} // namespace nelbo::oex
