#pragma once

#include <QImage>
#include <QSize>

namespace vuk {

// EXIF orientations 5 to 8 store the picture turned a quarter, so width and height swap.
QSize orientedSize(const QSize &stored, int orientation);

// Turns and mirrors a decoded picture as its EXIF orientation (1..8) asks, so that it is
// as meant to be seen. Other values leave it as it is. Thread-safe.
QImage orientImage(QImage image, int orientation);

} // namespace vuk
