#pragma once
// A small GIF writer: Qt reads GIF but does not write it, and the program's pictures are GIF files.
// The picture is reduced to a fixed 256-colour palette and stored with the simplest valid LZW
// stream (9-bit literal codes, a clear code every 254 pixels).

#include <QByteArray>
#include <QImage>

namespace nelbo::mkdisc {

QByteArray encodeGif(const QImage& image);

} // namespace nelbo::mkdisc
