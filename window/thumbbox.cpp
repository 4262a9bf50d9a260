/*
 * Keeps one image and repaints from it: each change stores the new picture and schedules a paint,
 * which draws it over the automatically filled background.
 */
#include "window/thumbbox.h"

#include <QMouseEvent>
#include <QPainter>

namespace vuk {

ThumbBox::ThumbBox(QWidget *parent) : QWidget(parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background());
    setPalette(pal);
    setAutoFillBackground(true);
}

QColor ThumbBox::background()
{
    return QColor(128, 255, 255);
}

void ThumbBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void ThumbBox::copyFrom(const QImage &source, const QRect &sourceRect, const QPoint &target)
{
    // Grows but never shrinks: a 100 x 60 picture in an 80 x 80 box becomes 100 x 80.
    const QSize needed = m_picture.size().expandedTo(size());
    if (m_picture.size() != needed) {
        QImage grown(needed, QImage::Format_RGB32);
        grown.fill(background());
        QPainter(&grown).drawImage(0, 0, m_picture);
        m_picture = grown;
    }
    QPainter painter(&m_picture);
    // Replaces the pixels instead of blending them with the old picture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, source, sourceRect);
    painter.end();
    update();
}

void ThumbBox::clearPicture()
{
    m_picture = QImage();
    update();
}

void ThumbBox::paintEvent(QPaintEvent *)
{
    // The background fill has already run, so an empty box shows plain cyan.
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void ThumbBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepting keeps the event from propagating to the parent.
    event->accept();
    emit doubleClicked();
}

} // namespace vuk
