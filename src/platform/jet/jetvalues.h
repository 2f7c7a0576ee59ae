#pragma once
// Values in the byte forms a Jet 4 file stores: text (compressed where Jet compresses it),
// decimals as scaled integers, GUIDs in their mixed order.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace nelbo::jet {

// Appends text as Jet 4 stores it: a text of 1 to 255 characters each in U+0001..U+00FF, and
// longer than 2, as 0xFF 0xFE and one byte a character; any other text as UTF-16LE.
void appendJetText(QByteArray& out, QStringView text, bool compress);
void appendJetText(QByteArray& out, QLatin1StringView text, bool compress);

// Decimal, from a plain decimal text ("-12.5"; more decimals than `scale` are rounded half
// away from zero): a sign byte, then the value times 10^scale as a 128-bit magnitude in four
// 32-bit little-endian words, the most significant word first. False when the text is not a
// number or needs more than `precision` digits.
bool numericBytes(const QString& decimalText, int precision, int scale, char* out17);

// A GUID text "{8-4-4-4-12}" (braces optional) as 16 bytes. False when it is not one.
bool guidBytes(const QString& text, char* out16);

} // namespace nelbo::jet
