#pragma once

class QWidget;

// Asks an X11 window manager (through the desktop standard's _NET_WM_DESKTOP request)
// to show a window on every virtual desktop, so the panel held open during a break is
// there whichever desktop the user switches to. Elsewhere it does nothing.
class AllDesktops final {
public:
    AllDesktops() = delete;

    // For a shown top-level window; false when the request could not be made.
    static bool request(QWidget& window);
};
