#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

namespace vuk {

// The dialog's Load placement: top = screen height / 3, left = (screen width - dialog
// width) / 2, worked in twips in single precision as the window system measures windows,
// then brought back to whole pixels on `screen`. Twips per pixel of 0 (no start-up ran)
// count as the standard 15.
QPoint dialogPosition(const QRect &screen, int outerWidth, float twipsX, int16_t twipsY);

} // namespace vuk
