#pragma once

#include "imaging/imageload.h"

#include <QByteArray>
#include <QSize>

namespace vuk {

// Decodes a JPEG held in memory, with its EXIF orientation applied. When `box` is valid
// the decoder may return the image reduced (DCT scaling or an embedded EXIF thumbnail),
// but never below twice the size that fits `box`; the caller does the final fit.
// `pixelSize` is always the whole image's oriented size. A truncated or corrupt stream is
// an error, not a partial image. Thread-safe.
ImageLoad decodeJpeg(const QByteArray &data, const QSize &box);

} // namespace vuk
