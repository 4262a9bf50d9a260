/*
 * Works out the size a picture takes inside a box and renders it opaque at a given size.
 * fitImage() chains the two steps; a caller that must fit a size other than the image's own uses
 * them separately.
 */
#include "imaging/imagefit.h"

#include <QPainter>

#include <algorithm>

namespace vuk {

QSize fitSize(const QSize &image, const QSize &box)
{
    if (image.isEmpty() || box.isEmpty())
        return image;
    if (image.width() <= box.width() && image.height() <= box.height())
        return image;
    // Integer arithmetic so that the fit is exact: 4000 x 3000 into 80 x 80 is 80 x 60.
    const qint64 w = image.width(), h = image.height();
    qint64 fw, fh;
    // Cross-multiplying compares the proportions without rounding: an image relatively wider than
    // the box is bound by its width, otherwise by its height.
    if (w * box.height() >= h * box.width()) {
        fw = box.width();
        fh = (h * box.width() + w / 2) / w;
    } else {
        fh = box.height();
        fw = (w * box.height() + h / 2) / h;
    }
    // A long strip can round to nothing: 1000 x 3 into 80 x 80 gives (240 + 500) / 1000 = 0,
    // raised to 1.
    return QSize(int(std::max<qint64>(fw, 1)), int(std::max<qint64>(fh, 1)));
}

QImage resampleImage(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    QImage flat;
    if (image.hasAlphaChannel()) {
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    } else {
        flat = image.convertToFormat(QImage::Format_RGB32);
    }
    flat.setDevicePixelRatio(1.0);
    if (size == flat.size())
        return flat;
    QImage fitted = flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return fitted.convertToFormat(QImage::Format_RGB32);
}

QImage fitImage(const QImage &image, const QSize &box)
{
    return resampleImage(image, fitSize(image.size(), box));
}

} // namespace vuk
