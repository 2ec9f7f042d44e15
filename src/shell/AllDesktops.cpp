/*
 * Asks the X11 window manager to put a window on every desktop by sending one _NET_WM_DESKTOP
 * client message to the root window of the connection's first screen. request returns false, and
 * sends nothing, when any piece is missing: no X11 native interface, a widget that is not a
 * window, no connection, no atom or no screen. True only means the message was flushed, not that
 * the window manager honoured it.
 */
#include "shell/AllDesktops.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>

namespace {
// Blocks for the intern round trip; a failed reply gives XCB_ATOM_NONE, and the reply xcb
// allocates is released with free.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    free(reply);
    return result;
}
} // namespace

bool AllDesktops::request(QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window.isWindow())
        return false;
    xcb_connection_t* connection = x11->connection();
    if (!connection)
        return false;
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = desktop;
    message.data.data32[0] = 0xFFFFFFFFu; // every desktop
    message.data.data32[1] = 1;           // asked by an ordinary application
    // Sent to the root with the substructure masks, as window-manager requests must be, so the
    // window manager receives it rather than the window itself.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Pushes the buffered request out now instead of leaving it queued in xcb.
    xcb_flush(connection);
    return true;
}
