/*
 * Measures the room a framed window has on its screen from Qt's screen geometry, trimming a fixed
 * margin on Wayland when the reported area is the whole screen. The results are used to size
 * content below the frame and to lift a window whose frame overhangs the bottom.
 */
#include "stats/ScreenRoom.h"

#include "widgets/WindowPlatform.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect ScreenRoom::availableArea(const QScreen& screen)
{
    const QRect available = screen.availableGeometry();
    // Where Qt learns of a work area (a future Wayland protocol), it is believed.
    if (!WindowPlatform::isWayland() || available != screen.geometry())
        return available;
    // The margin is split with 24 px at the top and 24 px at the bottom; an odd margin would put
    // the extra pixel at the bottom.
    return available.adjusted(0, kUntoldPanels / 2, 0, -(kUntoldPanels - kUntoldPanels / 2));
}

std::optional<int> ScreenRoom::contentHeight(const QWidget& window, int unmeasuredFrame)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return std::nullopt;
    // The frame's share is the outer height minus the client height. A result of zero or less
    // means the frame is not measured yet.
    const int measured = window.frameGeometry().height() - window.height();
    return availableArea(*screen).height() - (measured > 0 ? measured : unmeasuredFrame);
}

void ScreenRoom::liftInto(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = availableArea(*screen);
    const int overhang = window.frameGeometry().bottom() - available.bottom();
    if (overhang > 0)
        window.move(window.pos().x(), std::max(window.pos().y() - overhang, available.top()));
}
