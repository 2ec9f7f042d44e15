#pragma once

#include <optional>

class QWidget;

// How much of its screen a framed window may take: the screen's available area (without
// panels and docks), the window's title bar and borders included. The statistics window
// grows within it and the share preview shrinks its picture to it.
class ScreenRoom final {
public:
    ScreenRoom() = delete;

    // The content height that fits on the window's screen below its frame; absent without a
    // screen. A frame the window system has not measured yet (the window is not shown or not
    // yet decorated) counts as `unmeasuredFrame`.
    static std::optional<int> contentHeight(const QWidget& window, int unmeasuredFrame = 0);
    // Moves the window up as far as its framed bottom edge lies below its screen's available
    // area, never above the area's top.
    static void liftInto(QWidget& window);
};
