/*
 * Paints the program's icons in code, at 48 pixels for the window and 18 for the toolbar. Each
 * image starts as a transparent square, and an antialiasing painter on it is passed to a drawing
 * function that sets its own pens and brushes. Shapes are laid down from back to front, so the
 * order of the calls decides what covers what. The toolbar functions use absolute coordinates made
 * for the 18-pixel square, whereas the folder back and the thumbnail scale with a given rectangle.
 */
#include "window/artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace vuk {

namespace {

constexpr int ToolbarImageSize = 18;
constexpr int WindowIconSize = 48;

const QColor Outline(64, 64, 64);
const QColor FolderYellow(240, 200, 80);
const QColor FolderShade(200, 150, 40);

QImage blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size has uninitialised pixels, so without this fill the unpainted parts
    // would show garbage.
    image.fill(Qt::transparent);
    return image;
}

void drawPage(QPainter &p)
{
    QPainterPath page;
    // The half coordinates keep lines crisp under antialiasing: a pen of width 1 centred on 3.5
    // covers exactly the pixel column from 3 to 4.
    page.moveTo(3.5, 1.5);
    page.lineTo(11.5, 1.5);
    page.lineTo(15.5, 5.5);
    page.lineTo(15.5, 16.5);
    page.lineTo(3.5, 16.5);
    page.closeSubpath();
    p.setPen(QPen(Outline, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The path stays open: the brush fills it as if closed, but the pen draws only two edges, the
    // diagonal being part of the page outline already.
    QPainterPath fold;
    fold.moveTo(11.5, 1.5);
    fold.lineTo(11.5, 5.5);
    fold.lineTo(15.5, 5.5);
    p.setBrush(QColor(210, 210, 210));
    p.drawPath(fold);
    p.setPen(QPen(QColor(150, 170, 210), 1));
    for (double y : {8.5, 11.0, 13.5})
        p.drawLine(QPointF(5.5, y), QPointF(13.5, y));
}

void drawFolderBack(QPainter &p, const QRectF &r)
{
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top());
    // The tab takes 35% of the width and slopes down 2 units by 45%; for a rectangle 13 wide
    // starting at 1.5, that is from x 6.05 to 7.35.
    back.lineTo(r.left() + r.width() * 0.35, r.top());
    back.lineTo(r.left() + r.width() * 0.45, r.top() + 2);
    back.lineTo(r.right(), r.top() + 2);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.setPen(QPen(Outline, 1));
    p.setBrush(FolderShade);
    p.drawPath(back);
}

void drawOpen(QPainter &p)
{
    drawFolderBack(p, QRectF(1.5, 3.5, 13, 12));
    // A sheet sticking out of the open folder.
    p.setPen(QPen(Outline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 5.5, 8, 6));
    // Drawn last, the front hides the sheet below y 8.5, so the sheet seems to stand inside the
    // folder.
    QPolygonF front{{1.5, 15.5}, {4.5, 8.5}, {17.0, 8.5}, {14.5, 15.5}};
    p.setBrush(FolderYellow);
    p.drawPolygon(front);
}

void drawSave(QPainter &p)
{
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(60, 90, 170));
    QPolygonF body{{1.5, 1.5}, {14.5, 1.5}, {16.5, 3.5}, {16.5, 16.5}, {1.5, 16.5}};
    p.drawPolygon(body);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 9, 6)); // label
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(4.5, 10.5, 9, 6)); // shutter
    p.setBrush(QColor(60, 90, 170));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(10, 11.5, 2, 4));
}

void drawSearch(QPainter &p)
{
    drawFolderBack(p, QRectF(0.5, 2.5, 13, 11));
    p.setPen(QPen(Outline, 1));
    p.setBrush(FolderYellow);
    p.drawRect(QRectF(0.5, 6.5, 13, 7));
    // The magnifier over the folder's lower right corner.
    p.setPen(QPen(Outline, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 3.54 from the lens centre, just inside the radius of 3.6, so the
    // lens drawn afterwards covers its upper end.
    p.drawLine(QPointF(13.5, 13.5), QPointF(16.5, 16.5));
    p.setPen(QPen(Outline, 1.3));
    p.setBrush(QColor(200, 235, 255));
    p.drawEllipse(QPointF(11, 11), 3.6, 3.6);
}

void drawThumbnail(QPainter &p, const QRectF &r, const QColor &sky, const QColor &land)
{
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(r);
    QPolygonF hill{{r.left(), r.bottom()},
                   {r.left() + r.width() * 0.4, r.top() + r.height() * 0.45},
                   {r.left() + r.width() * 0.7, r.top() + r.height() * 0.7},
                   {r.right(), r.top() + r.height() * 0.5},
                   {r.right(), r.bottom()}};
    p.setBrush(land);
    p.drawPolygon(hill);
    p.setBrush(QColor(255, 230, 90));
    // Both radii come from the width, so the disc stays round in a cell that is not square; a 16 x
    // 14 cell gives 1.6.
    p.drawEllipse(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.25),
                  r.width() * 0.1, r.width() * 0.1);
}

} // namespace

QImage windowIconImage()
{
    QImage image = blank(WindowIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Outline, 2));
    p.setBrush(QColor(224, 224, 224));
    p.drawRoundedRect(QRectF(2, 4, 44, 40), 4, 4);
    const QColor skies[] = {QColor(128, 200, 255), QColor(255, 180, 120), QColor(150, 220, 255),
                            QColor(128, 255, 255)};
    const QColor lands[] = {QColor(70, 160, 70), QColor(150, 100, 60), QColor(60, 120, 200),
                            QColor(90, 180, 90)};
    for (int i = 0; i < 4; ++i) {
        // A grid of two by two: i = 3 gives column 1 and row 1, so its corner is at (25, 25).
        const QRectF cell(7 + 18 * (i % 2), 9 + 16 * (i / 2), 16, 14);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::white);
        // The enlarged rectangle and half of the 2-wide pen give a white border of 2 units, which
        // fills the gap between neighbouring cells.
        p.drawRect(cell.adjusted(-1, -1, 1, 1));
        drawThumbnail(p, cell, skies[i], lands[i]);
    }
    return image;
}

QIcon programIcon()
{
    return QIcon(QPixmap::fromImage(windowIconImage()));
}

QImage toolbarImage(const QString &key)
{
    void (*draw)(QPainter &) = nullptr;
    if (key == QLatin1String("bt_new"))
        draw = drawPage;
    else if (key == QLatin1String("bt_open"))
        draw = drawOpen;
    else if (key == QLatin1String("bt_save"))
        draw = drawSave;
    else if (key == QLatin1String("bt_sh"))
        draw = drawSearch;
    // An unknown key yields a null image, before any canvas is made.
    if (!draw)
        return {};
    QImage image = blank(ToolbarImageSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

} // namespace vuk
