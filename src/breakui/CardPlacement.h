#pragma once

#include "model/BreakPosition.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a floating card of a given size goes on a screen: 20 pixels in from the top
// corners of the available area, or centred in it.
class CardPlacement final {
public:
    CardPlacement() = delete;

    static constexpr int cornerInset = 20;

    // Top-left corner of the card in global coordinates (y grows downwards). Positions
    // other than the corners and the centre are placed like the top-right corner.
    static QPoint origin(BreakPosition position, const QRect& available, QSize card);
};
