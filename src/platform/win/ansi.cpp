#include "platform/win/ansi.h"

#include <QStringDecoder>

namespace nelbo {
namespace {

// Code page 1252 at 0x80-0x9F; the five unassigned bytes map to the control characters of the same value.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character in the code page; false when the code page lacks it.
bool ansiByte(char16_t u, char& byte)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        byte = static_cast<char>(u);
        return true;
    }
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == u) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    return false;
}

} // namespace

QString fromAnsi(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(HighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QByteArray toAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        char byte = '?';
        ansiByte(ch.unicode(), byte);
        bytes.append(byte);
    }
    return bytes;
}

bool appendAnsi(QStringView text, QByteArray& out)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char* bytes = out.data() + start;
    for (const QChar ch : text) {
        if (!ansiByte(ch.unicode(), *bytes++)) {
            out.truncate(start);
            return false;
        }
    }
    return true;
}

bool fitsAnsi(QStringView text)
{
    char byte = 0;
    for (const QChar ch : text)
        if (!ansiByte(ch.unicode(), byte))
            return false;
    return true;
}

QString decodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // drops a leading byte-order mark
    return utf8.hasError() ? fromAnsi(bytes) : text;
}

} // namespace nelbo
