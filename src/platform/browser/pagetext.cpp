/*
 * Turns a page's raw bytes into text by trying, in order, a byte-order mark, then a charset named
 * in a meta tag near the start, then a fallback chosen by whether that charset is an ANSI one.
 * readPageFile reads a whole file and hands its bytes to decodePageText.
 */
#include "platform/browser/pagetext.h"

#include "platform/win/ansi.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace nelbo {

namespace {

// The charset of <meta charset="..."> or <meta http-equiv=... content="...; charset=...">.
QByteArray declaredCharset(const QByteArray& bytes)
{
    static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset\s*=\s*["']?\s*([A-Za-z0-9_:.-]+))"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 bytes are searched. They are read as Latin-1, so every byte maps to one
    // character and the ASCII tag text matches whatever the page's real encoding is.
    const auto match = meta.match(QString::fromLatin1(bytes.left(4096)));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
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
    // Any other named charset is tried through Qt's decoder. A name Qt does not know falls through
    // to the fallback below, as do the UTF-8 names.
    if (!declaredAnsi && !charset.isEmpty() && charset != "utf-8" && charset != "utf8") {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid())
            return QString(decoder.decode(bytes));
    }
    return declaredAnsi ? fromAnsi(bytes) : decodeText(bytes);
}

QString readPageFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodePageText(file.readAll());
}

} // namespace nelbo
