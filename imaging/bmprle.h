#pragma once

#include "imaging/bmpheader.h"

#include <QByteArray>
#include <QString>

namespace vuk {

// Walks the RLE4 or RLE8 stream of a BMP file held whole in `file` without drawing it:
// every run and every skip must stay inside the image, and the stream must end with its
// end-of-bitmap mark before the file does. Empty when sound, else the reason.
QString checkBmpRle(const BmpHeader &header, const QByteArray &file);

} // namespace vuk
