#pragma once

#include "widgets/Palette.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing pieces the statistics views share: the faint card behind each box, a tinted
// symbol centred on a point, single-line text and a colour between two others.
class StatsPainting final {
public:
    StatsPainting() = delete;

    static void cardBackground(QPainter& painter, const QRectF& rect, const Palette& palette,
                               double radius = 12);
    static void symbol(QPainter& painter, const QString& name, const QPointF& centre, int size,
                       const QColor& color);
    static void text(QPainter& painter, const QRectF& rect, int flags, const QFont& font, const QColor& color,
                     const QString& text);
    // The colour `amount` (0..1) of the way from `from` to `to`, opacity included: the
    // frames of a colour that eases from one state's look to another's.
    static QColor mixed(const QColor& from, const QColor& to, double amount);
    // A progress arc from the top, clockwise, over `fraction` (0..1) of the circle.
    static void arc(QPainter& painter, const QRectF& circle, double fraction, const QColor& color,
                    double width);
};
