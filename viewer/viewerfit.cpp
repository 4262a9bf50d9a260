/*
 * Passes a box and a one-time hook between two threads under one mutex.
 */
#include "viewer/viewerfit.h"

namespace vuk {

void ViewerFit::onDecoded(std::function<void()> hook)
{
    const std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void ViewerFit::setBox(const QSize &box)
{
    const std::lock_guard lock(m_mutex);
    m_box = box;
}

QSize ViewerFit::decoded()
{
    std::function<void()> hook;
    QSize box;
    {
        const std::lock_guard lock(m_mutex);
        hook = std::exchange(m_hook, nullptr);
        box = m_box;
    }
    // Run after the lock is released, so the hook may call setBox() without deadlock.
    if (hook)
        hook();
    return box;
}

} // namespace vuk
