#pragma once

// Qt
#include <QObject>
#include <QPointer>

// std
#include <functional>

class QWidget;
class QWindow;

namespace vuk {

// Runs an action once, at the first expose that leaves a window on screen. A window
// manager frames a window only after it has been shown; by its first expose the frame is
// known (windowFrame()), and a window placed by its outer rectangle can be placed again.
//
// The hook is a child of the window and watches the window's handle, which must exist
// (the window created or shown). When it has run the action it removes its event filter
// and deletes itself; deleting it before then cancels the action. GUI thread only.
class FirstExpose : public QObject
{
    Q_OBJECT

public:
    FirstExpose(QWidget &window, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWindow> m_handle;
    std::function<void()> m_action;
};

} // namespace vuk
