/*
 * Turns stored Jet text into UTF-8 through a decoder that can be fed the bytes in pieces. For Jet
 * 3, each piece goes through fromAnsi whole. For Jet 4, the first two bytes, gathered across
 * pieces if need be, decide whether the text is compressed. feed then walks the bytes, taking
 * ASCII runs in bulk through asciiRun and appendAscii and handing every other code unit to unit,
 * which pairs surrogates. Between pieces the decoder keeps an odd byte, a high surrogate and the
 * current run mode. finish flushes and resets the decoder, and storedText runs one whole text
 * through a fresh one.
 */
#include "platform/jet/jettext.h"

#include "platform/win/ansi.h"

#include <QByteArray>
#include <QChar>
#include <cstring>

namespace nelbo::jet {

namespace {

// Plain UTF-8 by code point range. Callers pass a 16-bit non-surrogate unit, U+FFFD or a paired
// code point, so four bytes is the most it writes.
void appendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xc0 | c >> 6));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else if (c < 0x10000) {
        out.push_back(char(0xe0 | c >> 12));
        out.push_back(char(0x80 | (c >> 6 & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    } else {
        out.push_back(char(0xf0 | c >> 18));
        out.push_back(char(0x80 | (c >> 12 & 0x3f)));
        out.push_back(char(0x80 | (c >> 6 & 0x3f)));
        out.push_back(char(0x80 | (c & 0x3f)));
    }
}

} // namespace

// A UTF-16 code unit as UTF-8, pairing surrogates; a half without its other is U+FFFD.
void JetTextDecoder::unit(char16_t unit, std::string& out)
{
    // A pair such as D83D then DE00 becomes U+1F600, which takes four UTF-8 bytes.
    if (m_high != 0 && QChar::isLowSurrogate(unit)) {
        appendUtf8(QChar::surrogateToUcs4(m_high, unit), out);
        m_high = 0;
        return;
    }
    // A held high surrogate that is not followed by a low one comes out as U+FFFD before the new
    // unit is handled.
    if (m_high != 0)
        appendUtf8(0xfffd, out);
    // A new high surrogate is held back instead of output, and a lone low surrogate becomes
    // U+FFFD.
    m_high = QChar::isHighSurrogate(unit) ? unit : 0;
    if (m_high == 0)
        appendUtf8(QChar::isLowSurrogate(unit) ? 0xfffd : unit, out);
}

void JetTextDecoder::feed(const unsigned char* p, qsizetype size, std::string& out)
{
    if (!m_jet4) {
        // Jet 3 keeps no state, since each byte is one character and a piece boundary cannot split
        // one.
        out += fromAnsi(QByteArray::fromRawData(reinterpret_cast<const char*>(p), size)).toStdString();
        return;
    }
    qsizetype i = 0;
    // The two prefix bytes may straddle pieces: a first piece of one byte only stores that byte
    // and returns.
    if (m_prefixSize < 2) {
        while (m_prefixSize < 2 && i < size)
            m_prefix[m_prefixSize++] = p[i++];
        if (m_prefixSize < 2)
            return;
        // Without FF FE, those two bytes are the text's first UTF-16 unit, little-endian, and they
        // are decoded here.
        m_compressed = m_prefix[0] == 0xff && m_prefix[1] == 0xfe;
        if (!m_compressed)
            unit(char16_t(m_prefix[0] | m_prefix[1] << 8), out);
    }
    while (i < size) {
        // A byte held from the end of the previous piece joins this piece's first byte as the high
        // byte.
        if (m_pending >= 0) {
            unit(char16_t(m_pending | p[i++] << 8), out);
            m_pending = -1;
        } else if (const qsizetype run = asciiRun(p + i, size - i); run > 0) {
            appendAscii(p + i, run, out);
            // The run is counted in characters, so the position moves one byte per character in a
            // one-byte run and two bytes otherwise.
            i += run * (m_compressed && m_oneByte ? 1 : 2);
        } else if (!m_compressed || !m_oneByte) {
            // In a compressed text, a zero byte in a two-byte run switches to one byte per
            // character and is not itself a character.
            if (m_compressed && p[i] == 0) {
                m_oneByte = true;
                ++i;
            } else if (i + 1 < size) {
                unit(char16_t(p[i] | p[i + 1] << 8), out);
                i += 2;
            } else {
                // The last byte of a piece waits for the next piece. If finish comes first, the
                // byte is dropped.
                m_pending = p[i++];
            }
        } else if (p[i] == 0) {
            m_oneByte = false;
            ++i;
        } else {
            // Here a byte of 0x80 or more, which asciiRun stops at, stands for U+0080..U+00FF: E9
            // gives U+00E9.
            unit(char16_t(p[i++]), out);
        }
    }
}

// How many characters from `p` on are plain ASCII that stand for themselves in UTF-8, in the
// text's present form: a byte each in a compressed text's run of one byte a character, else two
// bytes each (never the zero that ends a compressed text's run).
qsizetype JetTextDecoder::asciiRun(const unsigned char* p, qsizetype size) const
{
    // While a high surrogate is held, no run is taken, so the next unit goes through unit and can
    // pair or give U+FFFD.
    if (m_high != 0)
        return 0;
    qsizetype n = 0;
    if (m_compressed && m_oneByte) {
        while (n < size && p[n] != 0 && p[n] < 0x80)
            ++n;
        return n;
    }
    // Both bytes must lie in this piece, so a trailing odd byte is left for feed. In "41 00 42 00
    // E9 00", the run is 2.
    while (2 * n + 1 < size && p[2 * n + 1] == 0 && p[2 * n] < 0x80 && !(m_compressed && p[2 * n] == 0))
        ++n;
    return n;
}

// The characters of such a run, appended at once.
void JetTextDecoder::appendAscii(const unsigned char* p, qsizetype count, std::string& out) const
{
    const size_t at = out.size();
    out.resize(at + size_t(count));
    if (m_compressed && m_oneByte) {
        std::memcpy(out.data() + at, p, size_t(count));
        return;
    }
    for (qsizetype k = 0; k < count; ++k)
        out[at + size_t(k)] = char(p[2 * k]);
}

// The held odd byte is dropped without output. Reassigning keeps m_jet4, so the decoder can take
// another text.
void JetTextDecoder::finish(std::string& out)
{
    if (m_high != 0)
        appendUtf8(0xfffd, out);
    *this = JetTextDecoder(m_jet4);
}

void storedText(bool jet4, const unsigned char* bytes, qsizetype size, std::string& out)
{
    // Clearing first makes the result replace what `out` held instead of adding to it.
    out.clear();
    JetTextDecoder decoder(jet4);
    decoder.feed(bytes, size, out);
    decoder.finish(out);
}

} // namespace nelbo::jet
