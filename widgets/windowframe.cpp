/*
 * Converts between client and outer rectangles using the handle's current frame margins; without a
 * handle these are zero, so both rectangles coincide.
 */
#include "widgets/windowframe.h"

// Qt
#include <QWidget>
#include <QWindow>

namespace vuk {

QMargins windowFrame(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

QRect outerGeometry(const QWidget &window)
{
    return window.geometry().marginsAdded(windowFrame(window));
}

QRect clientRectForOuter(const QWidget &window, const QRect &outer)
{
    return outer.marginsRemoved(windowFrame(window));
}

} // namespace vuk
