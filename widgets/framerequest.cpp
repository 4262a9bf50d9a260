/*
 * Sends a frame request to the window manager and waits for the answer without blocking the event
 * loop. The constructor gathers the atoms and the root window, installs the filter and sends the
 * message; the filter then picks out the matching property change and queues the action.
 * `m_filtering` records whether the filter is installed, and both the filter and the destructor go
 * by it.
 */
#include "widgets/framerequest.h"

// Qt
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

// std
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vuk {

namespace {

struct Free
{
    void operator()(void *reply) const { std::free(reply); }
};

template <typename Reply> using Owned = std::unique_ptr<Reply, Free>;

xcb_atom_t atom(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 0 has the server create a name it does not know yet, so NONE is left to mean that the
// request failed.
xcb_intern_atom_cookie_t internAtom(xcb_connection_t *connection, const char *name)
{
    return xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
}

} // namespace

FrameRequest::FrameRequest(QWidget &window, std::function<void()> answered)
    : QObject(&window), m_answered(std::move(answered))
{
    Q_ASSERT(window.windowHandle());
    // Null when the platform is not X11: the hook then stays idle, with no filter installed.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    m_window = uint32_t(window.winId());
    // The three questions go out together: one wait for all their answers.
    const xcb_intern_atom_cookie_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_intern_atom_cookie_t frame = internAtom(connection, "_NET_FRAME_EXTENTS");
    const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(connection, m_window);
    const xcb_atom_t requestAtom = atom(connection, request);
    m_frameAtom = atom(connection, frame);
    // The geometry is asked only for its `root`, the window that the message below must be sent
    // to.
    const Owned<xcb_get_geometry_reply_t> where(
        xcb_get_geometry_reply(connection, geometry, nullptr));
    if (requestAtom == XCB_ATOM_NONE || m_frameAtom == XCB_ATOM_NONE || !where)
        return;

    // The answer is a change of the window's property, which Qt's windows are told of.
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_filtering = true;
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = m_window;
    message.type = requestAtom;
    // The two substructure masks on the root window are what bring the message to the window
    // manager; it is not delivered to the window named in it.
    xcb_send_event(connection, 0, where->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&message));
    // xcb buffers its requests; without the flush this one could stay unsent while the program
    // waits for its answer.
    xcb_flush(connection);
}

FrameRequest::~FrameRequest()
{
    if (m_filtering)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameRequest::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_filtering || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events that a client sent: 0x9c and 0x1c both come out as 0x1c, a property
    // change.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (change->window != m_window || change->atom != m_frameAtom ||
        change->state != XCB_PROPERTY_NEW_VALUE)
        return false;
    // Removed before the action is queued, so a second change of the property cannot queue it
    // again.
    QCoreApplication::instance()->removeNativeEventFilter(this);
    m_filtering = false;
    // Qt reads the new frame only once it has handled the event itself, after this filter.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The action is moved to a local because it may delete the window and this hook with
            // it. With `this` as the context, deleting the hook earlier drops the queued call.
            const std::function<void()> answered = std::exchange(m_answered, nullptr);
            deleteLater();
            if (answered)
                answered();
        },
        Qt::QueuedConnection);
    // False lets Qt go on to handle the event, which the queued action depends on.
    return false;
}

} // namespace vuk
