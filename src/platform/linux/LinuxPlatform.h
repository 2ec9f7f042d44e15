#pragma once

#include "platform/PlatformServices.h"

#include <QString>

#include <memory>

class QDBusConnection;

struct BuildInfo;

// Picks the real services for the desktop the program runs on, in this one place.
// The session decides, not what Qt draws with: on a Wayland session Qt may draw through
// XWayland, where an X server sees only the input of X11 windows.
// Wayland session: idle time over D-Bus, the hot key through the desktop portal's global
// shortcuts (reported unavailable when the portal offers none).
// X11 session with Qt on xcb: idle time from the X server, the hot key as an X key grab.
// Anything else (offscreen, no display): idle time over D-Bus if a desktop answers, else
// unknown; no hot key. Session events, notices, the desktop's look, the tray host, the
// single-instance service, sounds, login item, user defaults and the developer hooks are the
// same on every desktop.
class LinuxPlatform final {
public:
    enum class Backend { x11, wayland, none };

    LinuxPlatform() = delete;

    // The backend for a session: its XDG_SESSION_TYPE ("wayland", "x11", "tty", or empty),
    // whether WAYLAND_DISPLAY is set, and Qt's platform plugin name ("xcb", "wayland", ...).
    static Backend backendFor(const QString& sessionType, bool waylandDisplaySet,
                              const QString& qtPlatformName);
    // The backend for this process's environment and Qt platform.
    static Backend currentBackend();

    // The quick-confirm hot key for a backend; one that reports unavailable where the
    // backend's own cannot be had. The desktop portal's session has the given token.
    static std::unique_ptr<QuickConfirmHotKey>
    quickConfirmHotKey(Backend backend, const QDBusConnection& sessionBus, const QString& portalSessionToken);

    // Call after the QGuiApplication exists, on the main thread. Takes over SIGTERM, SIGINT
    // and SIGHUP so that they end the program in order.
    static PlatformServices create(const BuildInfo& build);
};
