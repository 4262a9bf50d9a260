#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

namespace vuk {

inline constexpr double TwipsPerInch = 1440;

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

// The album layout of an import or an open, in pixels: the window's outer size of 640 x 480,
// given to the window system in twips (`TwipsX` x 640, `TwipsY` x 480) and converted back
// with the screen's own twips per pixel.
QSize albumOuterSize(const Twips &twips, double twipsPerPixelX, double twipsPerPixelY);

// `Scr` along the right edge of the client area between toolbar and status bar (its top
// kept), and `MainPic`'s width against it.
struct AlbumContent
{
    QRect scr;
    int mainPicWidth = 0;
};

AlbumContent albumContentGeometry(const QSize &inner, const QRect &scr, int statusBarHeight,
                                  int toolbarHeight);

} // namespace vuk
