#pragma once

#include <QRect>

#include <optional>

class QScreen;
class QWidget;

// How much of its screen a framed window may take: the screen's available area (without
// panels and docks), the window's title bar and borders included. The statistics window
// grows within it and the share preview shrinks its picture to it.
class ScreenRoom final {
public:
    ScreenRoom() = delete;

    // Left for panels where the desktop does not say where its panels are: as much as a top
    // bar (GNOME's, 32 px) or a bottom panel (Plasma's, 44 px) of the common desktops takes.
    static constexpr int kUntoldPanels = 48;

    // The part of `screen` a window may take. Qt on Wayland has no protocol to learn the
    // desktop's work area and reports the whole screen as available: there the area is the
    // screen less `kUntoldPanels`, kept centred, since the compositor places the window anyway.
    static QRect availableArea(const QScreen& screen);
    // The content height that fits on the window's screen below its frame; absent without a
    // screen. A frame the window system has not measured yet (the window is not shown or not
    // yet decorated) counts as `unmeasuredFrame`.
    static std::optional<int> contentHeight(const QWidget& window, int unmeasuredFrame = 0);
    // Moves the window up as far as its framed bottom edge lies below its screen's available
    // area, never above the area's top.
    static void liftInto(QWidget& window);
};
