#pragma once

#include "imaging/bmpheader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vuk {

// Decodes the RLE4 or RLE8 stream of a BMP file held whole in `file` into `image`
// (Format_RGB32, header.size()). Every run and every skip must stay inside the image,
// every index inside the palette, and the stream must end with its end-of-bitmap mark
// before the file does. Pixels the stream skips are white, as if transparent over white.
// Empty when sound, else the reason.
QString decodeBmpRle(const BmpHeader &header, const QByteArray &file, QImage &image);

} // namespace vuk
