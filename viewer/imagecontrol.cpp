#include "viewer/imagecontrol.h"

#include "imaging/imagefit.h"

#include <QPainter>

namespace vuk {

ImageControl::ImageControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ORGPic"));
}

bool ImageControl::showLoaded(const ImageLoad &load)
{
    // No path: the imaging object must not read the file again on the GUI thread.
    if (!m_edit.setLoaded(load)) {
        clear();
        return false;
    }
    m_loadedSize = load.image.size();
    return refit();
}

bool ImageControl::refit()
{
    if (!m_edit.hasImage())
        return false;
    // Read here rather than on resize events, which a hidden control does not get.
    m_edit.setSize(size());
    const QSize pixels(m_edit.ImagePixelWidth(), m_edit.ImagePixelHeight());
    const QSize fitted = fitSize(pixels, size());
    if (fitted.width() > m_loadedSize.width() || fitted.height() > m_loadedSize.height()) {
        clear();
        return false;
    }
    m_edit.FitImage(ImgEdit::FitWhole);
    const bool shown = m_edit.ShowImage();
    update();
    return shown;
}

void ImageControl::clear()
{
    m_edit.ClearImage();
    m_loadedSize = QSize();
    update();
}

QRect ImageControl::shownRect() const
{
    const QSize shown = m_edit.shownImage().size();
    if (shown.isEmpty())
        return {};
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (!hasImage())
        return;
    {
        QPainter painter(this);
        painter.drawImage(shownRect().topLeft(), m_edit.shownImage());
    }
    emit imageDrawn();
}

} // namespace vuk
