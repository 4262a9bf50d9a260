#pragma once

#include <QImage>
#include <QSize>

namespace vuk {

// The size `image` takes inside `box`: proportions kept, never enlarged, at least 1 x 1.
// An invalid or empty box leaves the size as it is.
QSize fitSize(const QSize &image, const QSize &box);

// The final step of every load: alpha flattened onto white, Format_RGB32, and resampled
// to `size` with an averaging filter (Qt's smooth scale, an area filter for reductions).
// Thread-safe.
QImage resampleImage(const QImage &image, const QSize &size);

// resampleImage() to fitSize(image.size(), box).
QImage fitImage(const QImage &image, const QSize &box);

} // namespace vuk
