#pragma once

#include "stats/ShareCardModel.h"

#include <QImage>

class QPainter;

// Draws the achievement card: a dark portrait card of 375 × 580 points with the day's
// ring, status, figures, week strip, badge line and the product's name.
class ShareCardPainter final {
public:
    ShareCardPainter() = delete;

    static constexpr qreal kRatio = 2;

    // Paints in card points onto a painter whose origin is the card's top-left corner.
    static void paintShareCard(QPainter& painter, const ShareCardModel& model);
    // The card at twice its size: a 750 × 1160 image with device pixel ratio 2.
    static QImage render(const ShareCardData& data);
};
