#pragma once

#include <QColor>
#include <QImage>

// A soft shadow of a shape: the shape's coverage, tinted and blurred like a drop shadow
// of the given radius. The result is larger than the shape by `margin()` on every side,
// so that the blur is not cut at its edges.
class SoftShadow final {
public:
    SoftShadow() = delete;

    // The shadow of `shape` (its alpha channel counts); both in device pixels, the radius
    // in logical pixels at the shape's device pixel ratio.
    static QImage of(const QImage& shape, const QColor& colour, double radius);
    // The extra room on each side, in device pixels.
    static int margin(double radius, qreal devicePixelRatio);
};
