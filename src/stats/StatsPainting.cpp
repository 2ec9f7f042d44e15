/*
 * Stateless drawing helpers for the statistics views. cardBackground and arc save and restore the
 * painter, so their antialiasing, pen and brush do not leak. text sets the font and pen and leaves
 * them set on the painter.
 */
#include "stats/StatsPainting.h"

#include "widgets/Symbol.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

void StatsPainting::cardBackground(QPainter& painter, const QRectF& rect, const Palette& palette,
                                   double radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The fill is the palette's primary colour at 0.06 on a dark palette and at 0.045 otherwise.
    painter.setBrush(palette.primary(palette.isDark() ? 0.06 : 0.045));
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void StatsPainting::symbol(QPainter& painter, const QString& name, const QPointF& centre, int size,
                           const QColor& color)
{
    // The pixmap is rendered at the paint device's pixel ratio, and offsetting by half its logical
    // size centres it on the point.
    const QPixmap pixmap = Symbol::pixmap(name, size, color, painter.device()->devicePixelRatioF());
    painter.drawPixmap(QPointF(centre.x() - size / 2.0, centre.y() - size / 2.0), pixmap);
}

void StatsPainting::text(QPainter& painter, const QRectF& rect, int flags, const QFont& font,
                         const QColor& color, const QString& text)
{
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, flags, text);
}

void StatsPainting::arc(QPainter& painter, const QRectF& circle, double fraction, const QColor& color,
                        double width)
{
    const double span = std::clamp(fraction, 0.0, 1.0);
    if (span <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, with 90° at the top and a negative span running
    // clockwise. A fraction of 0.25 gives -1440.
    painter.drawArc(circle, 90 * 16, -qRound(span * 360 * 16));
    painter.restore();
}

QColor StatsPainting::mixed(const QColor& from, const QColor& to, double amount)
{
    // Each channel moves linearly. Halfway from an opacity of 0 to 1 gives 0.5.
    const auto blend = [amount](float a, float b) { return float(a + (b - a) * amount); };
    return QColor::fromRgbF(blend(from.redF(), to.redF()), blend(from.greenF(), to.greenF()),
                            blend(from.blueF(), to.blueF()), blend(from.alphaF(), to.alphaF()));
}
