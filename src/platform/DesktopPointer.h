#pragma once

#include <QPoint>

#include <optional>

// Where the user points, as far as the desktop lets the program know. On an X11 desktop the
// pointer is known everywhere. On Wayland the program draws through XWayland, which sees the
// pointer only while it is over one of the program's own windows: its last position is
// where it left them, so it is never taken for where the user is.
class DesktopPointer {
public:
    // The screen corner where the desktop keeps the panel that holds the tray.
    enum class TrayCorner { topRight, bottomRight };

    virtual ~DesktopPointer() = default;

    // The pointer in global coordinates, when the window system knows it truly.
    virtual std::optional<QPoint> position() const = 0;
    // Where the tray host put the icon's click for the oldest activation not yet taken;
    // each is taken once, so an activation that names no place never reuses another's.
    virtual std::optional<QPoint> takeTrayActivation() = 0;
    virtual TrayCorner trayCorner() const = 0;
    // Whether a click on the tray icon opens its menu instead of activating it.
    virtual bool trayClickOpensMenu() const = 0;
};
