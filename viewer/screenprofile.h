#pragma once

#include <QByteArray>

namespace vuk {

// The ICC profile that the X server publishes for its first screen: the _ICC_PROFILE
// property of the root window, which colour managers (colord, a calibration tool) set.
// Empty where there is none, where it is larger than MaxIccProfileBytes, or where the
// program does not run on X11 (then the viewer shows sRGB). Read anew each time, so that a
// profile changed while the program runs serves from the next picture on. Opens a
// connection of its own to the display, so it runs on any thread.
QByteArray screenIccProfile();

// The same from the X display named `display` (":1"; null for $DISPLAY), whatever the
// program's own platform.
QByteArray readScreenIccProfile(const char *display);

} // namespace vuk
