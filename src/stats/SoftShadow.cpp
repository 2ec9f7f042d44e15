/*
 * Builds a blurred, tinted shadow image from a shape's alpha channel. The alpha is copied into a
 * float plane padded by margin() on every side, so the shape's pixel (x, y) lands at (x + pad, y +
 * pad). The plane is blurred by three horizontal-then-vertical running-sum box passes and then
 * written out as premultiplied pixels in the given colour. The result keeps the shape's device
 * pixel ratio.
 */
#include "stats/SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One pass of a running-sum box blur along rows (or columns) of an alpha plane.
void boxBlur(std::vector<float>& plane, int width, int height, int halfWidth, bool horizontal)
{
    // A zero half width leaves the plane as it is, which is what small radii give: a sigma of 0.5
    // rounds to a half width of 0.
    if (halfWidth <= 0)
        return;
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    // Rows are contiguous, while a column steps one whole row per pixel.
    const int stride = horizontal ? 1 : width;
    const float window = float(2 * halfWidth + 1);
    // Each line is copied out first, because the running sum must read the unblurred values while
    // the line is overwritten in place.
    std::vector<float> source(size_t(length), 0.0f);
    for (int line = 0; line < lines; ++line) {
        float* start = plane.data() + (horizontal ? size_t(line) * size_t(width) : size_t(line));
        for (int i = 0; i < length; ++i)
            source[size_t(i)] = start[size_t(i) * size_t(stride)];
        float sum = 0;
        // The window starts centred on index 0, and positions beyond either end count as 0, so the
        // line fades toward transparent at its ends.
        for (int i = -halfWidth; i <= halfWidth; ++i)
            sum += i >= 0 && i < length ? source[size_t(i)] : 0.0f;
        for (int i = 0; i < length; ++i) {
            // The divisor is always the full window, even where the window overhangs an end.
            start[size_t(i) * size_t(stride)] = sum / window;
            // Dropping i - halfWidth and adding i + halfWidth + 1 moves the sum onto the window
            // centred on i + 1 for the next output.
            const int leaving = i - halfWidth;
            const int entering = i + halfWidth + 1;
            if (leaving >= 0)
                sum -= source[size_t(leaving)];
            if (entering < length)
                sum += source[size_t(entering)];
        }
    }
}

} // namespace

int SoftShadow::margin(double radius, qreal devicePixelRatio)
{
    // The radius in device pixels, rounded up, plus 2. For example, a radius of 6 at ratio 2 gives
    // 12 + 2 = 14.
    return int(std::ceil(radius * devicePixelRatio)) + 2;
}

QImage SoftShadow::of(const QImage& shape, const QColor& colour, double radius)
{
    const qreal ratio = shape.devicePixelRatio();
    const int pad = margin(radius, ratio);
    const int width = shape.width() + 2 * pad;
    const int height = shape.height() + 2 * pad;
    // After this conversion every scanline holds 32-bit QRgb values, so qAlpha reads the coverage
    // directly.
    const QImage coverage = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<float> alpha(size_t(width) * size_t(height), 0.0f);
    for (int y = 0; y < coverage.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            alpha[size_t(y + pad) * size_t(width) + size_t(x + pad)] = float(qAlpha(line[x])) / 255.0f;
    }
    // Three box passes each way come close to a Gaussian whose spread is half the radius,
    // as a drop shadow's radius is meant.
    const double sigma = radius * ratio / 2.0;
    // A box of width w = 2h + 1 has variance (w² - 1) / 12, so three passes give (w² - 1) / 4.
    // Setting that equal to sigma² gives w = √(4σ² + 1). For sigma 6: √145 ≈ 12.04, so h =
    // lround(5.52) = 6.
    const int halfWidth = std::max(0, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlur(alpha, width, height, halfWidth, true);
        boxBlur(alpha, width, height, halfWidth, false);
    }

    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(ratio);
    const float red = float(colour.redF());
    const float green = float(colour.greenF());
    const float blue = float(colour.blueF());
    const float opacity = float(colour.alphaF());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Coverage is scaled by the colour's own opacity, and each channel is then multiplied
            // by it because the format is premultiplied.
            const float a = std::clamp(alpha[size_t(y) * size_t(width) + size_t(x)] * opacity, 0.0f, 1.0f);
            line[x] = qRgba(int(std::lround(red * a * 255)), int(std::lround(green * a * 255)),
                            int(std::lround(blue * a * 255)), int(std::lround(a * 255)));
        }
    }
    return result;
}
