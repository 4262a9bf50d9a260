/*
 * Draws a cell's border and its focus mark, and turns Return or Enter into a signal; other keys
 * keep QFrame's handling.
 */
#include "window/cellframe.h"

#include <QKeyEvent>
#include <QPainter>

namespace vuk {

CellFrame::CellFrame(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
}

void CellFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    const QRect inside = contentsRect();
    // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the extra
    // -1; each turn lies one pixel further in.
    for (int i = 0; i < FocusWidth; ++i)
        painter.drawRect(inside.adjusted(i, i, -1 - i, -1 - i));
}

void CellFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit entered();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace vuk
