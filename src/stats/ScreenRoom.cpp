#include "stats/ScreenRoom.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

std::optional<int> ScreenRoom::contentHeight(const QWidget& window, int unmeasuredFrame)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return std::nullopt;
    const int measured = window.frameGeometry().height() - window.height();
    return screen->availableGeometry().height() - (measured > 0 ? measured : unmeasuredFrame);
}

void ScreenRoom::liftInto(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const int overhang = window.frameGeometry().bottom() - available.bottom();
    if (overhang > 0)
        window.move(window.pos().x(), std::max(window.pos().y() - overhang, available.top()));
}
