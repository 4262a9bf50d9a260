#pragma once

// Qt
#include <QMargins>
#include <QRect>

class QWidget;

namespace vuk {

// A top-level window placed by its outer rectangle, frame included.
//
// The frame is asked of the window handle: QWidget::frameGeometry(), and with it move(),
// keeps the frame as it was at the window's last geometry change, which can be a window
// manager's frame not yet sized around the window (1 x 1 under openbox). A window without
// a handle yet (neither created nor shown) has no frame.
QMargins windowFrame(const QWidget &window);

// The window's rectangle with the frame that the window system reports for it now.
QRect outerGeometry(const QWidget &window);

// The client rectangle that puts the window's outer rectangle at `outer`: what to give
// setGeometry(), rather than move() to the frame's corner, which counts the stale frame.
QRect clientRectForOuter(const QWidget &window, const QRect &outer);

} // namespace vuk
