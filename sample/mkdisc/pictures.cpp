/*
 * Draws each picture in memory with QPainter on an ARGB canvas and encodes it to bytes. Encoding
 * goes through QImageWriter, or through encodeGif for the GIF files. writePictures saves every
 * encoded picture under the Auxil folder or the program folder and returns the paths in the order
 * they were written. The About icon uses Qt's ico writer when one is installed. Otherwise it
 * builds an icon container by hand around a PNG encoding of the same image.
 */
#include "pictures.h"

#include "failure.h"
#include "files.h"
#include "gifwriter.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace nelbo::mkdisc {

namespace {

const QColor navy(0x1f, 0x3a, 0x68);
const QColor gold(0xd8, 0xa7, 0x2b);

// Sizes are set in pixels rather than points, so the text keeps the same size on the canvas
// whatever the screen resolution of the machine that runs the tool.
QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Encodes into a QBuffer over a QByteArray, so nothing touches the disc here. A quality of -1
// keeps the writer's default, and a failed write is reported through fail() with the format and
// the writer's own error text.
QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        fail(QStringLiteral("cannot encode a %1 picture: %2").arg(QString::fromLatin1(format), writer.errorString()));
    return bytes;
}

// A new QImage holds uninitialised pixels, so every canvas is filled first. ARGB32 keeps the alpha
// channel, which lets the seal start from a transparent fill.
QImage canvas(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

QImage pellivaneLogo()
{
    // The white fill is covered at once by the sky gradient below; it only guarantees defined
    // pixels.
    QImage image = canvas(640, 360, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A vertical gradient from the top edge (y 0) to the bottom edge (y 360): dark blue above,
    // pale blue below.
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor(0x2c, 0x5a, 0x8c));
    sky.setColorAt(1, QColor(0xc9, 0xdc, 0xee));
    p.fillRect(image.rect(), sky);
    // A road running into the distance, the emblem of a shipment survey.
    QPainterPath road;
    // The road is a trapezoid 280 px wide at the bottom edge (x 180 to 460) narrowing to 40 px at
    // y 200 (x 300 to 340). The dashed centre line at x 320 stays inside it.
    road.moveTo(180, 360);
    road.lineTo(300, 200);
    road.lineTo(340, 200);
    road.lineTo(460, 360);
    p.fillPath(road, QColor(0x44, 0x44, 0x4a));
    p.setPen(QPen(Qt::white, 6, Qt::DashLine));
    p.drawLine(320, 350, 320, 210);
    p.setPen(Qt::white);
    p.setFont(font(56, true));
    p.drawText(QRect(0, 40, 640, 80), Qt::AlignCenter, QStringLiteral("2002 Pellivane"));
    p.setFont(font(22, false));
    p.drawText(QRect(0, 120, 640, 40), Qt::AlignCenter, QStringLiteral("Kestrum \u2022 U.S. Baldorn"));
    return image;
}

// Every measure scales with size. At 120 the pen is 120/20 = 6 px, the circle is inset 6 px and
// 108 px across, and the text is 30 px. At 32 the integer division gives a 1 px pen and 8 px text.
QImage officeLogo(int size)
{
    QImage image = canvas(size, size, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(navy);
    p.setPen(QPen(gold, size / 20));
    p.drawEllipse(QRectF(size * 0.05, size * 0.05, size * 0.9, size * 0.9));
    p.setPen(Qt::white);
    p.setFont(font(size / 4, true));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("QMX"));
    return image;
}

QImage seal()
{
    // A transparent background means only the round seal shows when the PNG is placed over another
    // colour.
    QImage image = canvas(200, 200, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xf4, 0xf0, 0xe1));
    p.setPen(QPen(navy, 8));
    p.drawEllipse(QRectF(6, 6, 188, 188));
    p.setPen(QPen(navy, 2));
    p.drawEllipse(QRectF(24, 24, 152, 152));
    // A star of five points in the middle of the seal.
    QPainterPath star;
    // Ten vertices 36 degrees apart (pi/5) alternate between radius 42 and 17 around (100, 100).
    // The first, at angle -pi/2, lies straight above the centre at (100, 58), because y grows
    // downward.
    for (int i = 0; i < 10; ++i) {
        const double radius = (i % 2 == 0) ? 42 : 17;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(100 + radius * std::cos(angle), 100 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.fillPath(star, gold);
    p.setFont(font(15, true));
    p.drawText(QRect(0, 150, 200, 24), Qt::AlignCenter, QStringLiteral("US ZENTRABEL"));
    return image;
}

QImage splashLogo()
{
    // The title takes the top 70 rows. The subtitle band starts at 66, so the two boxes overlap by
    // 4 rows.
    QImage image = canvas(275, 100, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(navy);
    p.setFont(font(46, true));
    p.drawText(QRect(0, 0, 275, 70), Qt::AlignCenter, QStringLiteral("Nelbo02"));
    p.setPen(gold);
    p.setFont(font(16, false));
    p.drawText(QRect(0, 66, 275, 28), Qt::AlignCenter, QStringLiteral("2002 Tollaby on disc"));
    return image;
}

QImage gradient(int width, int height, const QColor& from, const QColor& to)
{
    QImage image = canvas(width, height, from);
    QPainter p(&image);
    // The gradient runs left to right along the full width. The canvas fill with from is then
    // painted over entirely.
    QLinearGradient fill(0, 0, width, 0);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    p.fillRect(image.rect(), fill);
    return image;
}

QByteArray icon()
{
    const QImage image = officeLogo(32);
    // With no ico plugin, the fallback below writes the icon container itself.
    if (QImageWriter::supportedImageFormats().contains("ico"))
        return encoded(image, "ico");
    // An icon file holding one PNG picture, which readers of icons accept as well.
    const QByteArray png = encoded(image, "png");
    QByteArray ico;
    // word appends a 16-bit value low byte first, and dword appends two such words, low half
    // first: the little-endian layout of the icon header.
    auto word = [&ico](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto dword = [&](quint32 v) { word(int(v & 0xffff)); word(int(v >> 16)); };
    // Header: a reserved zero, type 1 (icon) and one image in the directory.
    word(0);
    word(1);
    word(1);
    // Directory entry: width 32, height 32, no palette colours and a reserved zero byte, followed
    // by planes 1 and 32 bits per pixel.
    ico.append(char(32)).append(char(32)).append(char(0)).append(char(0));
    word(1);
    word(32);
    dword(quint32(png.size()));
    // The image data starts at offset 22, right after the 6-byte header and the single 16-byte
    // directory entry, which is where the PNG bytes are appended.
    dword(22);
    return ico + png;
}

} // namespace

QStringList writePictures(const QString& auxil, const QString& programFolder)
{
    QStringList written;
    // Each file is written before its path is appended, so the returned list follows the order of
    // the calls below.
    auto save = [&written](const QString& path, const QByteArray& bytes) {
        writeFile(path, bytes);
        written.append(path);
    };
    const QDir a(auxil), program(programFolder);
    // Only the JPEG gets an explicit quality (90); the other formats use the writer's default.
    save(a.filePath(QStringLiteral("vkd_logo.jpg")), encoded(pellivaneLogo(), "jpg", 90));
    save(a.filePath(QStringLiteral("qmx_logo.gif")), encodeGif(officeLogo(120)));
    save(a.filePath(QStringLiteral("wyf_seal.png")), encoded(seal(), "png"));
    save(a.filePath(QStringLiteral("about.ico")), icon());
    save(a.filePath(QStringLiteral("gradient_main.bmp")), encoded(gradient(800, 40, navy, QColor(0xa8, 0xc0, 0xe0)), "bmp"));
    save(a.filePath(QStringLiteral("gradient_sub.bmp")), encoded(gradient(800, 30, QColor(0x6a, 0x8c, 0xba), Qt::white), "bmp"));
    save(program.filePath(QStringLiteral("splashlogo.gif")), encodeGif(splashLogo()));
    // The same office logo goes to both folders, drawn and encoded afresh for each.
    save(program.filePath(QStringLiteral("qmx_logo.gif")), encodeGif(officeLogo(120)));
    return written;
}

} // namespace nelbo::mkdisc
