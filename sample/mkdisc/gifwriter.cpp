/*
 * Turns a QImage into the bytes of a GIF89a file. Each pixel is converted to 32-bit RGB, mapped to
 * the nearest entry of a fixed 256-colour palette, and written as a 9-bit LZW literal code.
 * BitWriter packs those codes into bytes, and appendWord writes the 16-bit little-endian header
 * fields. encodeGif then lays out the header, colour table, image descriptor, data sub-blocks and
 * trailer in order.
 */
#include "gifwriter.h"

#include <QColor>
#include <QHash>

namespace nelbo::mkdisc {

namespace {

// A 6x6x6 colour cube and 40 greys.
QList<QRgb> palette()
{
    // The 216 cube entries plus 40 greys make exactly the 256 entries the header announces. The
    // cube steps run 0, 51 … 255; the greys run from 6 (i = 0) to 255 (i = 39).
    QList<QRgb> colours;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours.append(qRgb(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i) {
        const int level = 6 + i * 249 / 39;
        colours.append(qRgb(level, level, level));
    }
    return colours;
}

// Squared RGB distance. On a tie the lower index wins, because only a strictly smaller distance
// replaces the best.
int nearest(const QList<QRgb>& colours, QRgb pixel)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < colours.size(); ++i) {
        const int dr = qRed(colours.at(i)) - qRed(pixel);
        const int dg = qGreen(colours.at(i)) - qGreen(pixel);
        const int db = qBlue(colours.at(i)) - qBlue(pixel);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

class BitWriter {
public:
    // Codes are packed least significant bit first. Whole bytes leave the buffer at once, so fewer
    // than 8 bits stay behind between calls and a 9-bit code always fits.
    void write(int code, int width)
    {
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xff));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

void appendWord(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

} // namespace

QByteArray encodeGif(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const QList<QRgb> colours = palette();
    QByteArray out("GIF89a");
    appendWord(out, image.width());
    appendWord(out, image.height());
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits a colour
    out.append(char(0));
    out.append(char(0));
    for (const QRgb colour : colours) {
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }
    out.append(char(0x2C));
    appendWord(out, 0);
    appendWord(out, 0);
    appendWord(out, image.width());
    appendWord(out, image.height());
    out.append(char(0));
    out.append(char(8)); // minimum code size

    // After a clear the decoder adds one table entry per code from 258 on. Clearing every 254
    // literals keeps its table below 512 entries, so codes never widen past 9 bits.
    constexpr int clearCode = 256, endCode = 257, width = 9, literalsPerClear = 254;
    BitWriter bits;
    bits.write(clearCode, width);
    int sinceClear = 0;
    // Runs the palette search once per distinct colour rather than once per pixel.
    QHash<QRgb, int> cache;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            auto it = cache.constFind(line[x]);
            if (it == cache.constEnd())
                it = cache.insert(line[x], nearest(colours, line[x]));
            bits.write(*it, width);
            if (++sinceClear == literalsPerClear) {
                bits.write(clearCode, width);
                sinceClear = 0;
            }
        }
    }
    bits.write(endCode, width);
    const QByteArray data = bits.finish();
    // Sub-blocks hold at most 255 bytes, each led by its length. The zero byte that follows ends
    // the image data, and 0x3B ends the file.
    for (int offset = 0; offset < data.size(); offset += 255) {
        const int size = std::min<int>(255, int(data.size()) - offset);
        out.append(char(size));
        out.append(data.mid(offset, size));
    }
    out.append(char(0));
    out.append(char(0x3B));
    return out;
}

} // namespace nelbo::mkdisc
