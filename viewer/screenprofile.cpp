/*
 * Reads one property of the X root window over a connection that lives only for the call. The
 * connection and the replies sit in owning pointers, so each early return releases them. A failed
 * connection, a missing property or an unexpected reply gives an empty array.
 */
#include "viewer/screenprofile.h"

// Qt
#include <QGuiApplication>

// Local
#include "imaging/iccprofile.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vuk {

namespace {

struct Disconnect
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};

struct Free
{
    void operator()(void *reply) const { std::free(reply); }
};

template <typename Reply> using Owned = std::unique_ptr<Reply, Free>;

} // namespace

QByteArray readScreenIccProfile(const char *display)
{
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display, &screenNumber));
    // xcb_connect() gives back an object even when it fails, which still has to be disconnected;
    // the error is therefore asked for here.
    if (xcb_connection_has_error(connection.get()))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // The number comes from the display name: ":0.1" gives 1, so one step reaches the second
    // screen.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return {};
    static constexpr char Name[] = "_ICC_PROFILE";
    const Owned<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection.get(), xcb_intern_atom(connection.get(), 1, sizeof Name - 1, Name), nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    const Owned<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection.get(),
        xcb_get_property(connection.get(), 0, screens.data->root, atom->atom,
                         XCB_GET_PROPERTY_TYPE_ANY, 0, uint32_t(MaxIccProfileBytes / 4)),
        nullptr));
    // A missing property has format 0 and ends here too. The length asked for counts 4-byte units;
    // bytes left over mean a profile above the limit, refused rather than cut.
    if (!property || property->format != 8 || property->bytes_after > 0)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                      xcb_get_property_value_length(property.get()));
}

QByteArray screenIccProfile()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    return readScreenIccProfile(nullptr);
}

} // namespace vuk
