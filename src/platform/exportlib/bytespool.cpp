/*
 * Spools bytes through a temporary file in two phases that share one buffer. First put appends to
 * the buffer and flush writes it out with raw write calls. Then rewind seeks to the start, and
 * take hands the bytes back, refilling the buffer with read. m_used counts bytes buffered while
 * writing and bytes consumed while reading, so rewind must come between the phases. A failure
 * keeps the system's reason in m_error.
 */
#include "platform/exportlib/bytespool.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace nelbo::oex {

namespace {

constexpr size_t BufferBytes = size_t(1) << 20;

} // namespace

bool ByteSpool::open()
{
    if (!m_file.open()) {
        m_error = m_file.errorString();
        return false;
    }
    m_buffer.resize(BufferBytes);
    m_used = 0;
    return true;
}

QString ByteSpool::folder() const
{
    return m_file.fileName().isEmpty() ? QDir::tempPath() : QFileInfo(m_file.fileName()).absolutePath();
}

bool ByteSpool::fail(int error)
{
    m_error = QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
    return false;
}

bool ByteSpool::put(const void* data, size_t size)
{
    // A piece that does not fit flushes the buffer first. A piece larger than the buffer grows it,
    // so the whole piece is still copied in one go, e.g. a 3 MiB text against a 1 MiB buffer.
    if (m_used + size > m_buffer.size()) {
        if (!flush())
            return false;
        if (size > m_buffer.size())
            m_buffer.resize(size);
    }
    std::memcpy(m_buffer.data() + m_used, data, size);
    m_used += size;
    return true;
}

bool ByteSpool::flush()
{
    const char* data = m_buffer.data();
    size_t left = m_used;
    while (left > 0) {
        const ssize_t written = ::write(m_file.handle(), data, left);
        // Interrupted writes are retried, and a write of zero bytes is reported as a full disc.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(written == 0 ? ENOSPC : errno);
        data += written;
        left -= size_t(written);
    }
    m_used = 0;
    return true;
}

bool ByteSpool::rewind()
{
    if (!flush())
        return false;
    // flush leaves m_used at 0, and with m_filled at 0 the first take refills the buffer from the
    // start of the file.
    if (::lseek(m_file.handle(), 0, SEEK_SET) != 0)
        return fail(errno);
    m_filled = 0;
    return true;
}

bool ByteSpool::refill()
{
    // Unread bytes are moved to the front before more are read, so a value split across two reads
    // comes out whole.
    const size_t kept = m_filled - m_used;
    std::memmove(m_buffer.data(), m_buffer.data() + m_used, kept);
    m_filled = kept;
    m_used = 0;
    for (;;) {
        const ssize_t got = ::read(m_file.handle(), m_buffer.data() + m_filled, m_buffer.size() - m_filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail(errno);
        m_filled += size_t(got);
        // At end of file this returns false with m_error still empty, and take turns that into its
        // own message.
        return got > 0;
    }
}

bool ByteSpool::take(void* data, size_t size)
{
    // A request larger than the buffer grows it, so the loop below can gather the whole request.
    if (size > m_buffer.size())
        m_buffer.resize(size);
    while (m_filled - m_used < size)
        if (!refill()) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("the scratch file ended early");
            return false;
        }
    std::memcpy(data, m_buffer.data() + m_used, size);
    m_used += size;
    return true;
}

} // namespace nelbo::oex
