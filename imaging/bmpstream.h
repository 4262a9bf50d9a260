#pragma once

#include "imaging/bmpheader.h"
#include "imaging/colourtransform.h"
#include "imaging/imageload.h"

#include <QSize>

namespace vuk {

class SafeFile;

// Reads a BMP row by row from `file`, uncompressed or RLE, reducing the rows as they come
// to no less than twice the size that fits `box`, so memory stays a few megabytes
// whatever the image's size. The rows of a picture without a palette are converted by
// `colour` before they are reduced. `box` must be valid. Thread-safe (one SafeFile per
// thread).
ImageLoad streamBmp(SafeFile &file, const BmpHeader &header, const QSize &box,
                    const ColourTransform &colour);

} // namespace vuk
