/*
 * Centres a dialog across a screen and puts its top a third of the way down.
 */
#include "files/dialogplacement.h"

// System
#include <cmath>

namespace vuk {

QPoint dialogPosition(const QRect &screen, int outerWidth, float twipsX, int16_t twipsY)
{
    const float tx = twipsX > 0 ? twipsX : 15.0f;
    const float ty = twipsY > 0 ? float(twipsY) : 15.0f;
    const float top = float(screen.height()) * ty / 3.0f;
    // With 1920 pixels, width 400 and 15 twips: 11400 twips, pixel 760.
    const float left = (float(screen.width()) * tx - float(outerWidth) * tx) / 2.0f;
    return screen.topLeft() + QPoint(int(std::lround(left / tx)), int(std::lround(top / ty)));
}

} // namespace vuk
