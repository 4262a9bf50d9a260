#pragma once

#include "imaging/bmpheader.h"

#include <QRgb>
#include <QString>

#include <functional>

namespace vuk {

class ByteReader;

// Receives one finished row: `y` counts from the top of the picture, `pixels` holds
// header.width opaque pixels and is only valid during the call. `pixels` is null for a row
// that the stream skipped whole, which is white: a small file may skip millions of pixels
// (its end-of-bitmap mark first), and such rows cost the receiver nothing to copy.
using BmpRowSink = std::function<void(int y, const QRgb *pixels)>;

// Reads the RLE4 or RLE8 stream of a BMP from `input` (positioned at the pixel data),
// handing each row to `sink` as soon as the stream has moved past it: bottom row first,
// every row exactly once. RLE rows come in order and a skip only moves forward, so one
// row is held at a time. Pixels past the right edge are dropped, as other readers drop
// them; every run and every skip must stay within the image's rows, every index shown
// inside the palette, and the stream must end with its end-of-bitmap mark before the data
// does. Pixels the stream skips are white, as if transparent over white. Empty when
// sound, else the reason (the rows handed over so far are then worthless).
QString readBmpRle(const BmpHeader &header, ByteReader &input, const BmpRowSink &sink);

} // namespace vuk
