#include "imaging/orientation.h"

#include <QTransform>

namespace vuk {

namespace {

bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Qt turns clockwise on screen; its right-angle turns take the fast memrotate path.
QImage turned(const QImage &image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees));
}

} // namespace

QSize orientedSize(const QSize &stored, int orientation)
{
    return swapsSides(orientation) ? stored.transposed() : stored;
}

QImage orientImage(QImage image, int orientation)
{
    switch (orientation) {
    case 2: // mirrored left to right
        return std::move(image).mirrored(true, false);
    case 3: // upside down
        return std::move(image).mirrored(true, true);
    case 4: // mirrored top to bottom
        return std::move(image).mirrored(false, true);
    case 5: // transposed: stored rows run down the left side
        return turned(image, 90).mirrored(true, false);
    case 6: // stored top is the right side
        return turned(image, 90);
    case 7: // transversed: stored rows run up the right side
        return turned(image, 90).mirrored(false, true);
    case 8: // stored top is the left side
        return turned(image, 270);
    default:
        return image;
    }
}

} // namespace vuk
