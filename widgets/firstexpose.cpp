#include "widgets/firstexpose.h"

// Qt
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace vuk {

FirstExpose::FirstExpose(QWidget &window, std::function<void()> action)
    : QObject(&window), m_handle(window.windowHandle()), m_action(std::move(action))
{
    Q_ASSERT(m_handle);
    m_handle->installEventFilter(this);
}

bool FirstExpose::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
        m_handle->removeEventFilter(this);
        // The action may delete the window and with it this hook: nothing of the hook is
        // used after it.
        const std::function<void()> action = std::exchange(m_action, nullptr);
        deleteLater();
        action();
    }
    return false;
}

} // namespace vuk
