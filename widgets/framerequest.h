#pragma once

// Qt
#include <QAbstractNativeEventFilter>
#include <QObject>

// std
#include <cstdint>
#include <functional>

class QWidget;

namespace vuk {

// Asks the window manager, for a window that has been created but not yet shown, what frame
// it will put around it (the EWMH request _NET_REQUEST_FRAME_EXTENTS). The manager answers by
// setting the window's _NET_FRAME_EXTENTS, which the window handle then reports as its frame
// (windowFrame()): the window can be placed by its outer rectangle and given its client size
// before it is on screen, and need not be placed again once it shows. `answered` runs once,
// when the answer has come. Where the program does not run on X11, or no window manager
// answers, nothing happens: FirstExpose then places the window when it shows.
//
// The hook is a child of the window, whose handle must exist (the window created); deleting
// the hook cancels the action. GUI thread only.
class FrameRequest : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    FrameRequest(QWidget &window, std::function<void()> answered);
    ~FrameRequest() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    uint32_t m_window = 0;
    uint32_t m_frameAtom = 0;
    bool m_filtering = false;
    std::function<void()> m_answered;
};

} // namespace vuk
