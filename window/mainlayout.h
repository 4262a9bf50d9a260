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

// A cell: a frame of 100 x 150 holding its thumbnail box and its name and size captions.
inline constexpr QSize CellFrameSize(100, 150);

// Where a cell's controls lie in its frame.
struct CellParts
{
    QRect thumbnail;
    QRect name;
    QRect size;
};
inline constexpr CellParts CellPartsGeometry{QRect(10, 10, 80, 80), QRect(5, 100, 90, 15),
                                             QRect(5, 125, 90, 15)};

// The start-up puts the first frame 10 below the toolbar at x 30, each next frame of a row
// 10 to the right of the one before, and the second row 10 below the first, again at x 30:
// frame n at (30 + 110 x (n mod 5), H + 10 + 160 x (n div 5)).
inline constexpr int CellLeft = 30;
inline constexpr int CellGap = 10;
inline constexpr int CellsPerRow = 5;

// Frame n's place (n from 1) from frame n - 1's geometry and its own height.
QPoint nextCellPosition(int n, const QRect &before, int height);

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
