#pragma once

#include "imaging/bmpheader.h"
#include "imaging/colourtransform.h"
#include "imaging/imageload.h"

#include <QByteArray>
#include <QSize>

namespace vuk {

// Decodes a BMP held whole in `file` (its headers already parsed into `header`) at full
// size, alpha flattened onto white; the caller fits it. An RLE stream that runs past the
// top row, or a pixel naming a colour the palette lacks, is an error. The rows of a picture
// without a palette are converted by `colour` as they are decoded. Thread-safe.
ImageLoad decodeBmp(const QByteArray &file, const BmpHeader &header, const ColourTransform &colour);

} // namespace vuk
