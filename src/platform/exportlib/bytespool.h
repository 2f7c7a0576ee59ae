#pragma once
// A scratch file of bytes written in order and then read back once from its start, each way
// through one large buffer. Failures carry the system's reason.

#include <QString>
#include <QTemporaryFile>

#include <cstddef>
#include <vector>

namespace nelbo::oex {

class ByteSpool {
public:
    // Makes the scratch file; false when it cannot be made (error() says why).
    bool open();
    bool put(const void* data, size_t size);
    // Ends the writing: what follows is read from the start.
    bool rewind();
    // Reads the next bytes; false at a failure or when fewer are left.
    bool take(void* data, size_t size);
    QString error() const { return m_error; }
    // The folder the scratch file is in (or was to be made in).
    QString folder() const;

private:
    bool fail(int error);
    bool flush();
    bool refill();

    QTemporaryFile m_file;
    std::vector<char> m_buffer;
    size_t m_used = 0; // writing: bytes in the buffer; reading: bytes taken from it
    size_t m_filled = 0; // reading: bytes read into the buffer
    QString m_error;
};

} // namespace nelbo::oex
