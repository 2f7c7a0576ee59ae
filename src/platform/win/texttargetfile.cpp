/*
 * Text collects in m_pending, encoded in the code page by appendAnsi while every character fits.
 * When one does not, turnToUtf8 reads back what the scratch file holds and writes it as UTF-8,
 * after a byte-order mark, into a fresh TargetFile; all later text goes as UTF-8. Pending bytes
 * reach the TargetFile once they come to 64 KiB and at commit, which must be called for the target
 * to be replaced at all.
 */
#include "platform/win/texttargetfile.h"

#include "platform/win/ansi.h"

#include <QFile>

namespace nelbo {

namespace {

constexpr qsizetype PendingBytes = 1 << 16;
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

} // namespace

TextTargetFile::TextTargetFile(const QString& target) : m_file(std::make_unique<TargetFile>(target))
{
    m_pending.reserve(PendingBytes + 1024);
}

void TextTargetFile::write(QStringView text)
{
    if (!m_utf8 && !appendAnsi(text, m_pending))
        turnToUtf8();
    if (m_utf8)
        m_pending += text.toUtf8();
    if (m_pending.size() >= PendingBytes)
        flushPending();
}

void TextTargetFile::writeUtf8(QByteArrayView text)
{
    // ASCII is the same in the code page and in UTF-8.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return write(QString::fromUtf8(text));
    m_pending.append(text);
    if (m_pending.size() >= PendingBytes)
        flushPending();
}

void TextTargetFile::commit()
{
    flushPending();
    m_file->commit();
}

void TextTargetFile::flushPending()
{
    if (m_pending.isEmpty())
        return;
    m_file->write(m_pending);
    m_pending.clear();
}

// The text so far is rewritten as UTF-8 into a new scratch file, which replaces the old one.
void TextTargetFile::turnToUtf8()
{
    // Flushed first so that the scratch file read back below holds every byte written so far.
    flushPending();
    auto converted = std::make_unique<TargetFile>(m_file->target());
    converted->write(QByteArray(ByteOrderMark));
    QFile written(m_file->scratchPath());
    if (!written.open(QIODevice::ReadOnly))
        throw fileWriteError(m_file->target(), written.errorString());
    while (!written.atEnd()) {
        const QByteArray chunk = written.read(PendingBytes);
        if (chunk.isEmpty())
            throw fileWriteError(m_file->target(), written.errorString());
        converted->write(fromAnsi(chunk).toUtf8());
    }
    written.close();
    // The old TargetFile is destroyed here, and its destructor's discard removes the code-page
    // scratch file; only the converted one remains.
    m_file = std::move(converted);
    m_utf8 = true;
}

} // namespace nelbo
