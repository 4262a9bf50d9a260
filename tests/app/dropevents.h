#pragma once

// Qt
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace vuk::test {

// How the window answered a drag and its drop.
struct DropAnswer
{
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// A drag of `data` over the middle of `window` and its drop, as the window system delivers
// them.
inline DropAnswer dragAndDrop(QWidget &window, const QMimeData &data,
                              Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                              Qt::KeyboardModifiers keys = {})
{
    const QPoint middle = window.rect().center();
    QDragEnterEvent enter(middle, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(middle, offered, &data, Qt::LeftButton, keys);
    QApplication::sendEvent(&window, &drop);
    return {enter.isAccepted(), drop.isAccepted(), drop.dropAction()};
}

} // namespace vuk::test
