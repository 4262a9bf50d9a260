#pragma once

#include "imaging/bmpheader.h"
#include "imaging/imageload.h"

#include <QSize>

namespace vuk {

class SafeFile;

// Reads a BMP row by row from `file`, uncompressed or RLE, reducing the rows as they come
// to no less than twice the size that fits `box`, so memory stays a few megabytes
// whatever the image's size. `box` must be valid. Thread-safe (one SafeFile per thread).
ImageLoad streamBmp(SafeFile &file, const BmpHeader &header, const QSize &box);

} // namespace vuk
