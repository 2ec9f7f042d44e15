#pragma once

// Whether the desktop blends translucent windows. Without a compositor an X11 window's
// alpha is ignored, so the break windows draw themselves opaque instead.
class Compositing final {
public:
    Compositing() = delete;

    // X11: a compositing manager owns the "_NET_WM_CM_S0" selection. Other platforms
    // (Wayland, the offscreen one of the tests) always blend.
    static bool available();
};
