/*
 * Works out window, picture area, scroll bar and cell rectangles by arithmetic alone, keeping no
 * state and touching no widget. Window sizes are multiplied out with the twips kept by
 * measureTwips, then divided by the screen's unrounded values. Where the two differ vertically,
 * the height in pixels shifts with them.
 */
#include "window/mainlayout.h"

#include <cfenv>
#include <cmath>

namespace vuk {

namespace {

constexpr int StripWidth = 320;
constexpr int StripExtraHeight = 40;
constexpr int MainPicHeight = 450;
constexpr int ScrWidth = 15;

int toPixels(double twips, double twipsPerPixel)
{
    // Halves go away from zero here, whatever the rounding mode.
    return int(std::lround(twips / twipsPerPixel));
}

} // namespace

Twips measureTwips(double logicalDpiX, double logicalDpiY)
{
    Twips t;
    t.x = float(TwipsPerInch / logicalDpiX);
    // Banker's rounding, whatever rounding mode the process runs under.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    // At 192 dpi, 7.5 becomes 8.
    t.y = int16_t(std::nearbyint(TwipsPerInch / logicalDpiY));
    std::fesetround(saved);
    return t;
}

StartupGeometry startupGeometry(const StartupInput &in)
{
    StartupGeometry g;
    // Turns twips per pixel back into dpi, which measureTwips expects.
    g.twips = measureTwips(TwipsPerInch / in.twipsPerPixelX, TwipsPerInch / in.twipsPerPixelY);
    const double screenW = in.screen.width() * in.twipsPerPixelX;
    const double screenH = in.screen.height() * in.twipsPerPixelY;
    g.topTwips = screenH / 3;
    // Centred for the width as loaded, before the strip width is set.
    g.leftTwips = (screenW - in.loadedWidth * in.twipsPerPixelX) / 2;
    g.widthTwips = double(g.twips.x) * StripWidth;
    // TwipsY * 40 is a 16-bit product; the rest is single precision.
    const auto extra = int16_t(g.twips.y * StripExtraHeight);
    // With 168 dpi and H = 40, y is 9, so 360 + 360 = 720 twips, which come back as 84 pixels, not
    // 80.
    g.heightTwips = float(in.toolbarHeight) * float(g.twips.y) + float(extra);

    g.outer = QRect(
        toPixels(g.leftTwips, in.twipsPerPixelX), toPixels(g.topTwips, in.twipsPerPixelY),
        toPixels(g.widthTwips, in.twipsPerPixelX), toPixels(g.heightTwips, in.twipsPerPixelY));
    return g;
}

ContentGeometry contentGeometry(const QSize &inner, int scrLoadedWidth, int mainPicBorder,
                                int toolbarHeight)
{
    ContentGeometry c;
    c.mainPic = QRect(0, 0, inner.width() - scrLoadedWidth, MainPicHeight);
    // The left edge comes from the loaded width, before the bar is narrowed to 15.
    const int mainPicInner = c.mainPic.width() - 2 * mainPicBorder;
    // An inner width of 320, a loaded width of 17 and a border of 2 give `MainPic` 303, its inside
    // 299 and the bar's left edge 282.
    c.scr = QRect(mainPicInner - scrLoadedWidth, toolbarHeight, ScrWidth, inner.height());
    return c;
}

QPoint nextCellPosition(int n, const QRect &before, int height)
{
    // Frame 4 follows frame 3 at x 360 + 100 + 10 = 470; frame 5 wraps to x 30.
    if (n % CellsPerRow != 0)
        return QPoint(before.x() + before.width() + CellGap, before.y());
    return QPoint(CellLeft, height + before.y() + CellGap);
}

QSize albumOuterSize(const Twips &twips, double twipsPerPixelX, double twipsPerPixelY)
{
    // At 168 dpi the rounded y makes the height 504, while the width stays 640.
    return QSize(int(std::lround(twips.x * 640.0 / twipsPerPixelX)),
                 int(std::lround(twips.y * 480.0 / twipsPerPixelY)));
}

AlbumContent albumContentGeometry(const QSize &inner, const QRect &scr, int statusBarHeight,
                                  int toolbarHeight)
{
    AlbumContent c;
    // The bar ends at the status bar only if its kept top equals toolbarHeight, as contentGeometry
    // sets it.
    c.scr = QRect(inner.width() - scr.width(), scr.y(), scr.width(),
                  inner.height() - statusBarHeight - toolbarHeight);
    c.mainPicWidth = inner.width() - scr.width();
    return c;
}

} // namespace vuk
