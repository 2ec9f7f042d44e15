/*
 * Reports whether a compositor blends translucent windows. Without a Qt application or an X11
 * connection it answers yes; otherwise it looks up the selection atom and asks the X server who
 * owns it.
 */
#include "breakui/Compositing.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

bool Compositing::available()
{
    if (!qGuiApp)
        return true;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t* connection = x11->connection();
    static constexpr char selection[] = "_NET_WM_CM_S0";
    // The request sets only_if_exists, so an atom never named on this server returns as none.
    // Replies are allocated by xcb and released with std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof(selection) - 1, selection),
                              nullptr),
        &std::free);
    // A failed request counts the same as no compositor.
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}
