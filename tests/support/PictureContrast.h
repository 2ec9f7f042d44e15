#pragma once

#include <QImage>
#include <QRect>

// How text stands against its background in part of a window's picture: the commonest
// colour there is taken for the background, the pixel farthest from it in luminance for
// the text.
struct PictureContrast {
    // Relative luminance of the background, 0 (black) to 1 (white).
    double background = 0;
    // Contrast ratio between text and background: 1 when the text cannot be told from it,
    // 21 for black on white.
    double ratio = 1;
    // Share of the pixels that stand readably apart from the background (a contrast
    // ratio of 3 or more): how much text and symbol there is.
    double readableShare = 0;

    // Relative luminance of a pixel, as contrast ratios count it.
    static double luminance(QRgb pixel);
    // The contrast in `area` (in the picture's device-independent pixels; the whole
    // picture when empty).
    static PictureContrast of(const QImage& picture, const QRect& area = {});
};
