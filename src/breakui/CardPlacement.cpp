/*
 * Computes a card's top-left corner for a break position: corners sit cornerInset in from the top
 * of the available area, and the centre splits the leftover space evenly.
 */
#include "breakui/CardPlacement.h"

QPoint CardPlacement::origin(BreakPosition position, const QRect& available, QSize card)
{
    switch (position) {
    case BreakPosition::topLeft:
        return {available.x() + cornerInset, available.y() + cornerInset};
    case BreakPosition::center:
        return {available.x() + (available.width() - card.width()) / 2,
                available.y() + (available.height() - card.height()) / 2};
    case BreakPosition::topRight:
    case BreakPosition::menuWindow:
    case BreakPosition::fullscreen:
        break;
    }
    // Right edge minus card width minus inset; e.g. area x 0, width 1920, card 360 wide gives x
    // 1540.
    return {available.x() + available.width() - card.width() - cornerInset, available.y() + cornerInset};
}
