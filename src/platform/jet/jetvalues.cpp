/*
 * Encodes values in the byte forms Jet 4 stores. Text is written either compressed or as UTF-16LE,
 * decimals as a sign byte and a 128-bit magnitude, and GUIDs as 16 bytes. The text encoders append
 * to the caller's buffer. numericBytes and guidBytes fill caller buffers of 17 and 16 bytes and
 * return whether the text parsed and fit.
 */
#include "platform/jet/jetvalues.h"

#include "platform/jet/jetformat.h"

#include <QRegularExpression>

#include <cstring>

namespace nelbo::jet {

namespace {

bool compressible(QStringView text)
{
    // "ab" would take FF FE 61 62 compressed, which is 4 bytes, the same as its UTF-16 form.
    if (text.size() < 3)
        return false; // two bytes of marker would not make it shorter
    for (const QChar c : text)
        if (c.unicode() == 0 || c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

void appendJetText(QByteArray& out, QStringView text, bool compress)
{
    // The compressed form is the marker, then each character's low byte as one long run: "abc"
    // becomes FF FE 61 62 63, 5 bytes in place of 6.
    if (compress && compressible(text)) {
        const qsizetype start = out.size();
        out.resize(start + 2 + text.size());
        char* p = out.data() + start;
        *p++ = char(0xff);
        *p++ = char(0xfe);
        for (const QChar c : text)
            *p++ = char(c.unicode());
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    char* p = out.data() + start;
    // Otherwise each UTF-16 unit is written little-endian, and a surrogate pair goes out as its
    // two units.
    for (const QChar c : text) {
        format::put16(p, c.unicode());
        p += 2;
    }
}

void appendJetText(QByteArray& out, QLatin1StringView text, bool compress)
{
    // Every Latin-1 character but NUL takes one byte compressed.
    if (compress && text.size() >= 3 && !std::memchr(text.data(), 0, size_t(text.size()))) {
        const qsizetype start = out.size();
        out.resize(start + 2 + text.size());
        char* p = out.data() + start;
        p[0] = char(0xff);
        p[1] = char(0xfe);
        std::memcpy(p + 2, text.data(), size_t(text.size()));
        return;
    }
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    char* p = out.data() + start;
    for (const char c : text) {
        // The cast to unsigned char makes bytes from 0x80 up give U+0080..U+00FF instead of
        // sign-extended values.
        format::put16(p, static_cast<unsigned char>(c));
        p += 2;
    }
}

bool numericBytes(const QString& decimalText, int precision, int scale, char* out17)
{
    // An optional sign, digits and an optional fraction, with no exponent. "5." and ".5" pass,
    // while "." alone fails the emptiness check below.
    static const QRegularExpression plain(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = plain.match(decimalText.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    // The integer digits are joined to the fraction cut or zero-padded to `scale`: "-12.5" at
    // scale 2 gives "1250". roundUp reads the first dropped digit, so "1.235" at scale 2 gives 123
    // + 1 = 124.
    QString digits = m.captured(2) + m.captured(3).left(scale).leftJustified(scale, QLatin1Char('0'));
    const bool roundUp = m.captured(3).size() > scale && m.captured(3).at(scale) >= QLatin1Char('5');
    // Dropping leading zeros makes the 38-digit limit count only significant digits, and 38 digits
    // always fit in 128 bits.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    if (digits.size() > 38)
        return false;
    unsigned __int128 magnitude = 0;
    for (const QChar c : digits)
        magnitude = magnitude * 10 + unsigned(c.unicode() - u'0');
    if (roundUp)
        ++magnitude;
    // The magnitude must stay below 10^precision: 1250 passes at precision 4, while 10000 does
    // not.
    unsigned __int128 limit = 1;
    for (int i = 0; i < precision; ++i)
        limit *= 10;
    if (magnitude >= limit)
        return false;
    // Only a nonzero value is marked negative, so "-0.001" at scale 2 rounds to 0 and is stored
    // with sign 0.
    out17[0] = char(m.captured(1) == QLatin1String("-") && magnitude != 0 ? 0x80 : 0x00);
    // Word w carries bits 96 − 32w and up, most significant word first, and each word is written
    // little-endian.
    for (int w = 0; w < 4; ++w)
        format::put32(out17 + 1 + 4 * w, quint32(magnitude >> (32 * (3 - w))));
    return true;
}

bool guidBytes(const QString& text, char* out16)
{
    // Each brace is optional on its own, and blanks around the text are trimmed first.
    static const QRegularExpression guid(
        QStringLiteral("^\\{?([0-9a-fA-F]{8})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-([0-9a-fA-F]{4})-([0-9a-fA-F]{12})\\}?$"));
    const QRegularExpressionMatch m = guid.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The first three groups are little-endian numbers; the last eight bytes are as written.
    format::put32(out16, m.captured(1).toUInt(nullptr, 16));
    format::put16(out16 + 4, quint16(m.captured(2).toUInt(nullptr, 16)));
    format::put16(out16 + 6, quint16(m.captured(3).toUInt(nullptr, 16)));
    // Groups 4 and 5 give 16 hex digits, so fromHex yields exactly the 8 bytes copied.
    const QByteArray tail = QByteArray::fromHex((m.captured(4) + m.captured(5)).toLatin1());
    std::memcpy(out16 + 8, tail.constData(), 8);
    return true;
}

} // namespace nelbo::jet
