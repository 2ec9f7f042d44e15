/*
 * Counts the colours in a region, takes the most frequent as the background, and compares each
 * colour's luminance against it. From these it derives the highest contrast ratio and the share of
 * pixels that are readable.
 */
#include "PictureContrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

double PictureContrast::luminance(QRgb pixel)
{
    // Turns a gamma-encoded channel into linear light: small values scale linearly, larger ones
    // follow the power curve.
    const auto linear = [](int channel) {
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(pixel)) + 0.7152 * linear(qGreen(pixel)) + 0.0722 * linear(qBlue(pixel));
}

PictureContrast PictureContrast::of(const QImage& picture, const QRect& area)
{
    const qreal scale = picture.devicePixelRatio();
    // The area is scaled to device pixels and clipped to the picture; at ratio 2, a 10x5 area at
    // (3,4) covers 20x10 pixels from (6,8).
    const QRect pixels = area.isEmpty() ? picture.rect()
                                        : QRect(QPoint(int(area.left() * scale), int(area.top() * scale)),
                                                area.size() * scale) &
                                              picture.rect();
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    PictureContrast contrast;
    contrast.background = luminance(commonest);
    int readable = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ink = luminance(it.key());
        const double ratio =
            (std::max(ink, contrast.background) + 0.05) / (std::min(ink, contrast.background) + 0.05);
        contrast.ratio = std::max(contrast.ratio, ratio);
        if (ratio >= 3.0)
            readable += it.value();
    }
    // An empty region leaves readableShare at 0 rather than dividing by zero.
    if (!pixels.isEmpty())
        contrast.readableShare = static_cast<double>(readable) / (pixels.width() * pixels.height());
    return contrast;
}
