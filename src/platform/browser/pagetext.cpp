#include "platform/browser/pagetext.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace nelbo {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; the five unassigned codes stay as they are.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

// The charset of <meta charset="..."> or <meta http-equiv=... content="...; charset=...">.
QByteArray declaredCharset(const QByteArray& bytes)
{
    static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9_:.-]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = meta.match(QString::fromLatin1(bytes.left(4096)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes); // decoding is lazy until converted
    return !decoder.hasError();
}

} // namespace

QString decodePageText(const QByteArray& bytes)
{
    if (auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return QString(decoder.decode(bytes));
    }
    const QByteArray charset = declaredCharset(bytes);
    // Browsers read a declared Latin-1 as Windows-1252, and so do we.
    const bool declaredAnsi = charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252"
        || charset == "us-ascii" || charset == "ascii";
    if (!declaredAnsi && !charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return QString(decoder.decode(bytes));
    }
    if (!declaredAnsi && isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return decodeWindows1252(bytes);
}

QString readPageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePageText(file.readAll());
}

} // namespace nelbo
