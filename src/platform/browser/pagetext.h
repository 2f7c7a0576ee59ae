#pragma once
// Reading pages from disc: pages written on Windows are often ANSI (Windows-1252) with no
// charset named, so the bytes decide how they are read.

#include <QByteArray>
#include <QString>

namespace nelbo {

// A byte-order mark first, then a charset the page names in its head (Latin-1 read as
// Windows-1252, as browsers do), then UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString decodePageText(const QByteArray& bytes);

// The whole file decoded as above; empty when it cannot be read.
QString readPageFile(const QString& path);

} // namespace nelbo
