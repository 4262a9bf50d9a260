#include "imaging/thumbnailsheet.h"

#include <QPainter>

namespace vuk {

QPoint ThumbnailSheet::slotOrigin(int index)
{
    return {SlotSize * (index % Columns), SlotSize * (index / Columns)};
}

// White: what a blank slot, and the part of a slot beyond a smaller thumbnail, shows in the
// sheet file and in a cell drawn from the sheet.
QColor ThumbnailSheet::background()
{
    return QColor(255, 255, 255);
}

ThumbnailSheet::ThumbnailSheet() : m_image(Width, Height, QImage::Format_RGB32)
{
    clear();
}

void ThumbnailSheet::clear()
{
    m_image.fill(background());
}

void ThumbnailSheet::putThumbnail(int index, const QImage &thumbnail)
{
    const QPoint origin = slotOrigin(index);
    QPainter painter(&m_image);
    painter.fillRect(QRect(origin, QSize(SlotSize, SlotSize)), background());
    painter.drawImage(origin, thumbnail, QRect(0, 0, SlotSize, SlotSize));
}

QImage ThumbnailSheet::slot(int index) const
{
    return m_image.copy(QRect(slotOrigin(index), QSize(SlotSize, SlotSize)));
}

bool ThumbnailSheet::setImage(const QImage &image)
{
    if (image.size() != QSize(Width, Height))
        return false;
    m_image = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

} // namespace vuk
