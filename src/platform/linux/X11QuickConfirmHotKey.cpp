/*
 * Registers the quick-confirm hot key on X11 as a passive key grab on the root window, over Qt's
 * own X connection. create() builds an instance only when a QGuiApplication with X11 native
 * handles is running, and the constructor installs it as a native event filter. grab() turns the
 * stored key code and modifiers into an X keycode and mask, then grabs that combination plus its
 * Caps Lock and Num Lock variants, recording each mask it holds. nativeEventFilter() matches
 * root-window key presses against the keycode and modifiers and calls pressed(). release() ungrabs
 * every recorded mask, and the destructor runs it.
 */
#include "platform/linux/X11QuickConfirmHotKey.h"

#include "platform/MacKeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {
// The modifiers that make up a combination; every other bit (locks, Mod5) is ignored.
constexpr quint16 kCombinationMask =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
} // namespace

// Returns nullptr when the application is not a QGuiApplication or has no X11 display or
// connection, such as under Wayland.
std::unique_ptr<X11QuickConfirmHotKey> X11QuickConfirmHotKey::create(QObject* parent)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return nullptr;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display() || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11QuickConfirmHotKey>(
        new X11QuickConfirmHotKey(x11->display(), x11->connection(), parent));
}

// m_root is the root window of the first screen listed in the connection's setup.
X11QuickConfirmHotKey::X11QuickConfirmHotKey(_XDisplay* display, xcb_connection_t* connection,
                                             QObject* parent)
    : QuickConfirmHotKey(parent), m_display(display), m_connection(connection),
      m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11QuickConfirmHotKey::~X11QuickConfirmHotKey()
{
    // Grabs are dropped while the filter is still installed, so no held combination outlives the
    // object.
    release();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

// Each stored bit maps to one X modifier. For example, shift and command give Shift | Mod4 = 1 |
// 64 = 65.
quint16 X11QuickConfirmHotKey::modifierMask(quint64 modifiers)
{
    quint16 mask = 0;
    if (modifiers & kShiftBit)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kControlBit)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kOptionBit)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & kCommandBit)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Which ModN the Num Lock key is on differs between keyboard maps.
quint16 X11QuickConfirmHotKey::numLockMask() const
{
    const KeyCode numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(m_display);
    if (!map)
        return 0;
    quint16 mask = 0;
    // Scans the eight modifier rows for the Num Lock keycode. With Num Lock on Mod2 (row 4) the
    // result is 1 << 4 = 16. If no key carries the Num Lock keysym, the loop never runs and the
    // mask is 0.
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = static_cast<quint16>(1u << modifier);
        }
    }
    XFreeModifiermap(map);
    return mask;
}

HotKeyStatus X11QuickConfirmHotKey::grab(quint16 keyCode, quint64 modifiers)
{
    const std::optional<quint32> keysym = MacKeyCodes::keysym(keyCode);
    // Keycode 0 means MacKeyCodes has no keysym for the code, or no key on this keyboard produces
    // it. Either way the grab is refused.
    const KeyCode keycode = keysym ? XKeysymToKeycode(m_display, *keysym) : 0;
    if (keycode == 0)
        return HotKeyStatus::refused;
    // The keycode and mask are stored before grabbing so that release() and the filter can use
    // them.
    m_keycode = keycode;
    m_modifiers = modifierMask(modifiers);

    const quint16 numLock = numLockMask();
    // With Control (4) and Num Lock on Mod2 (16), the masks grabbed are 4, 6, 20 and 22.
    QList<quint16> variants{0, XCB_MOD_MASK_LOCK};
    if (numLock != 0)
        variants << numLock << static_cast<quint16>(numLock | XCB_MOD_MASK_LOCK);
    for (quint16 variant : variants) {
        const quint16 mask = m_modifiers | variant;
        // A checked request: its error comes back to us here instead of reaching the
        // event queue, so a refusal is a value and never ends the program.
        xcb_generic_error_t* error =
            xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 1, m_root, mask, m_keycode,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        if (error) {
            std::free(error);
            // Only a refusal of the plain combination fails the whole grab: the grabs recorded so
            // far are undone. A refused lock variant is just skipped.
            if (variant == 0) {
                release();
                return HotKeyStatus::refused;
            }
            continue; // the plain combination still works
        }
        m_grabbedMasks.append(mask);
    }
    return HotKeyStatus::registered;
}

HotKeyStatus X11QuickConfirmHotKey::offer(quint16 keyCode, quint64)
{
    const std::optional<quint32> keysym = MacKeyCodes::keysym(keyCode);
    return keysym && XKeysymToKeycode(m_display, *keysym) != 0 ? HotKeyStatus::registered
                                                               : HotKeyStatus::refused;
}

void X11QuickConfirmHotKey::release()
{
    // An empty list means nothing is held, so a second call, such as from the destructor, does
    // nothing.
    if (m_grabbedMasks.isEmpty())
        return;
    for (quint16 mask : std::as_const(m_grabbedMasks))
        xcb_ungrab_key(m_connection, m_keycode, m_root, mask);
    m_grabbedMasks.clear();
    // A round trip: when unregister() returns, the combination is free for other programs.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

bool X11QuickConfirmHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_grabbedMasks.isEmpty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // 0x7f clears the bit that marks an event sent by another client.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Lock bits are masked out so the key works with Caps Lock or Num Lock on. The remaining
    // modifiers must match exactly, so an extra Shift does not trigger it.
    if (press->event != m_root || press->detail != m_keycode ||
        (press->state & kCombinationMask) != m_modifiers)
        return false;
    pressed();
    // Returning true consumes the press so Qt handles it no further.
    return true;
}
