#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

namespace vuk {

// The window system's twips per pixel as the start-up keeps them: x unrounded, y rounded
// to the nearest integer, halves to even.
struct Twips
{
    float x = 0;
    int16_t y = 0;
};

Twips measureTwips(double logicalDpiX, double logicalDpiY);

// What the start-up places the main window from, in pixels.
struct StartupInput
{
    QSize screen;               // the whole screen
    int loadedWidth = 0;        // the window's outer width before the start-up changes it
    int toolbarHeight = 0;      // H
    double twipsPerPixelX = 15; // the screen's own values, unrounded
    double twipsPerPixelY = 15;
};

// The window as the start-up computes it: in twips, and converted back to pixels with the
// screen's own twips per pixel.
struct StartupGeometry
{
    Twips twips;
    double topTwips = 0;
    double leftTwips = 0;
    double widthTwips = 0;
    double heightTwips = 0;
    QRect outer; // pixels, frame included
};

StartupGeometry startupGeometry(const StartupInput &in);

// `MainPic` and `Scr` in the client area, given its inner size, the scroll bar's width as
// loaded and `MainPic`'s border width on each side.
struct ContentGeometry
{
    QRect mainPic;
    QRect scr;
};

ContentGeometry contentGeometry(const QSize &inner, int scrLoadedWidth, int mainPicBorder,
                                int toolbarHeight);

} // namespace vuk
