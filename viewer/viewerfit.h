#pragma once

#include <QSize>

#include <functional>
#include <mutex>

namespace vuk {

// The fit of one viewer read in progress, shared by the GUI thread and the read's thread.
// The box it was asked for decides how far the file is reduced on decoding; the GUI thread
// may change the box while the read runs (the window placed again once the window manager
// has said what frame it will have), and the read takes the box once its picture has been
// decoded and only the fit remains. That moment is also when the window may show: the
// picture follows within the time of a fit. Thread-safe.
class ViewerFit
{
public:
    explicit ViewerFit(const QSize &box) : m_box(box) {}

    // GUI thread, before the read starts: what to run, on the read's thread, once its picture
    // has been decoded.
    void onDecoded(std::function<void()> hook);
    // GUI thread: the box as the window has it now.
    void setBox(const QSize &box);
    // The read's thread, once its picture has been decoded: runs the hook and gives the box
    // to fit into.
    QSize decoded();

private:
    std::mutex m_mutex;
    QSize m_box;
    std::function<void()> m_hook;
};

} // namespace vuk
