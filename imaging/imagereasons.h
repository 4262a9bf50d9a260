#pragma once

// Qt
#include <QString>

namespace vuk {

// Reasons that every reader of image files gives alike, each worded in one place.

// The file ends before the data that its header promises.
QString truncatedFileReason();
// A load that gave no picture and said nothing more.
QString unreadableImageReason();
// The memory to decode the picture could not be had.
QString noMemoryReason();
// A pixel of a paletted BMP names a colour that its palette lacks.
QString bmpPaletteIndexReason();
// Why an image of `width` x `height` pixels is refused: a side above MaxPixelExtent, which
// the album record's 16-bit sizes cannot hold. Empty when both sides fit.
QString pixelExtentProblem(qint64 width, qint64 height);

} // namespace vuk
