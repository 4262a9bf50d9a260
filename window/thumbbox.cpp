/*
 * Stores one image and paints it unscaled over the auto-filled background; picture changes
 * schedule a repaint through update(). A left press records a position that later moves measure
 * against to detect a drag.
 */
#include "window/thumbbox.h"

#include <QApplication>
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
    // Takes the larger of each dimension, so nothing is cropped: a 100x40 picture in an 80x60 box
    // grows to 100x60.
    const QSize needed = m_picture.size().expandedTo(size());
    if (m_picture.size() != needed) {
        QImage grown(needed, QImage::Format_RGB32);
        grown.fill(background());
        QPainter(&grown).drawImage(0, 0, m_picture);
        m_picture = grown;
    }
    QPainter painter(&m_picture);
    // Source mode replaces the target pixels instead of blending translucent ones with the old
    // picture.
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
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void ThumbBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    // Forgets the first click's position, so moving during the double-click starts no drag.
    m_pressedAt.reset();
    emit doubleClicked();
}

// The press goes on to the cell's frame as before, which takes the keyboard focus.
void ThumbBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ThumbBox::mouseMoveEvent(QMouseEvent *event)
{
    // Releases are not handled here, so a stale press is dropped on the next move without the left
    // button.
    if (!(event->buttons() & Qt::LeftButton))
        m_pressedAt.reset();
    if (m_pressedAt && (event->position().toPoint() - *m_pressedAt).manhattanLength() >=
                           QApplication::startDragDistance()) {
        // Cleared before emitting, so one press yields at most one drag.
        m_pressedAt.reset();
        emit dragStarted();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

} // namespace vuk
