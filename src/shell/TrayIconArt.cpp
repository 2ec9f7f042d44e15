/*
 * Builds each tray glyph as a vector path in a 24 × 24 box, renders it at tray sizes and caches
 * the resulting icons. symbolName() maps a phase to a name, and glyph() maps that name to a path
 * assembled from the helper shapes. render() paints the path as a dark halo under a light fill,
 * and icon() gathers those renders into one QIcon. The filled and outlined variants of a shape
 * come from the same helper; the outline is made by stroking the shape.
 */
#include "shell/TrayIconArt.h"

#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

namespace {

// Each polyline needs at least one point, because first() is read without a check. The stroke
// turns the lines into filled areas, so they can be united with other filled shapes.
QPainterPath strokedLines(const QList<QList<QPointF>>& polylines, double width)
{
    QPainterPath lines;
    for (const QList<QPointF>& line : polylines) {
        lines.moveTo(line.first());
        for (qsizetype i = 1; i < line.size(); ++i)
            lines.lineTo(line[i]);
    }
    // Round caps and joins keep the ends of limbs and steam soft.
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(lines);
}

// Makes the band around a shape's edge, centred on it, which turns a filled shape into its
// outline.
QPainterPath outlineOf(const QPainterPath& shape, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(shape);
}

QPainterPath walkingFigure()
{
    QPainterPath figure;
    figure.addEllipse(QPointF(13.5, 3.6), 2.4, 2.4);
    figure.setFillRule(Qt::WindingFill);
    // Strokes 2.4 wide: a spine, two arms from the shoulder at (12.2, 9.0), and two legs from the
    // hip at (10.6, 14.2).
    const QPainterPath limbs = strokedLines({{{12.6, 7.6}, {10.6, 14.2}},
                                             {{12.2, 9.0}, {14.8, 12.2}, {17.2, 12.8}},
                                             {{12.2, 9.0}, {9.2, 10.6}, {7.6, 13.2}},
                                             {{10.6, 14.2}, {13.4, 17.4}, {13.8, 21.4}},
                                             {{10.6, 14.2}, {8.6, 18.0}, {5.8, 20.6}}},
                                            2.4);
    // united() merges the overlapping pieces into one outline, so the halo traces only the
    // figure's outer edge.
    return figure.united(limbs);
}

QPainterPath cupBody()
{
    // A tapered cup: a straight rim at y 8, with sides narrowing to rounded bottom corners at y
    // 17.
    QPainterPath cup;
    cup.moveTo(4.5, 8.0);
    cup.lineTo(17.5, 8.0);
    cup.lineTo(16.6, 14.0);
    cup.quadTo(16.0, 17.0, 13.0, 17.0);
    cup.lineTo(9.0, 17.0);
    cup.quadTo(6.0, 17.0, 5.4, 14.0);
    cup.closeSubpath();
    return cup;
}

QPainterPath cupAndSaucer(bool filled)
{
    // The outlined variant strokes the body 1.8 wide; the handle ring, saucer and steam are the
    // same in both variants.
    const QPainterPath body = filled ? cupBody() : outlineOf(cupBody(), 1.8);
    QPainterPath handle;
    handle.addEllipse(QPointF(18.0, 11.0), 2.6, 2.4);
    const QPainterPath handleRing = outlineOf(handle, 1.6);
    const QPainterPath saucer = strokedLines({{{3.0, 20.0}, {21.0, 20.0}}}, 2.0);
    const QPainterPath steam = strokedLines({{{9.0, 2.6}, {9.0, 5.2}}, {{13.0, 2.6}, {13.0, 5.2}}}, 1.5);
    return body.united(handleRing).united(saucer).united(steam);
}

QPainterPath raisedHandShape()
{
    QPainterPath hand;
    // Winding fill lets the overlapping palm, fingers and thumb all fill; simplified() then merges
    // them into one outline, which the outlined variant strokes.
    hand.setFillRule(Qt::WindingFill);
    hand.addRoundedRect(QRectF(6.4, 10.0, 11.6, 11.6), 4.0, 4.0);
    // Top edge of each finger from left to right; each finger is 2.5 wide and starts 2.85 to the
    // right of the one before, beginning at x 6.6.
    const double fingerTops[] = {4.0, 2.4, 3.0, 5.0};
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(6.6 + i * 2.85, fingerTops[i], 2.5, 12.0), 1.25, 1.25);
    QPainterPath thumb;
    // The thumb is built around the origin so the rotation turns it in place; the translation then
    // moves it beside the palm.
    thumb.addRoundedRect(QRectF(-1.25, -4.5, 2.5, 9.0), 1.25, 1.25);
    QTransform place;
    place.translate(5.2, 14.2);
    place.rotate(-35);
    hand.addPath(place.map(thumb));
    return hand.simplified();
}

QPainterPath pauseCircle(bool filled)
{
    QPainterPath circle;
    circle.addEllipse(QPointF(12, 12), 9.6, 9.6);
    QPainterPath bars;
    bars.addRoundedRect(QRectF(8.6, 7.4, 2.4, 9.2), 0.8, 0.8);
    bars.addRoundedRect(QRectF(13.0, 7.4, 2.4, 9.2), 0.8, 0.8);
    // The filled variant cuts the bars out of the disc; the outlined one is a ring with solid
    // bars.
    if (filled)
        return circle.subtracted(bars);
    return outlineOf(circle, 1.8).united(bars);
}

QPainterPath insideDiamond(const QPainterPath& content)
{
    QPainterPath diamond;
    diamond.moveTo(12, 0.8);
    diamond.lineTo(23.2, 12);
    diamond.lineTo(12, 23.2);
    diamond.lineTo(0.8, 12);
    diamond.closeSubpath();
    // Scales the content to 56% about the centre (12, 12), so it fits inside the diamond's border.
    QTransform shrink;
    shrink.translate(12, 12);
    shrink.scale(0.56, 0.56);
    shrink.translate(-12, -12);
    return outlineOf(diamond, 1.6).united(shrink.map(content));
}

} // namespace

QString TrayIconArt::symbolName(AppPhase phase, bool isDevelopment)
{
    switch (phase) {
    case AppPhase::working:
        return isDevelopment ? QStringLiteral("figure.walk.diamond") : QStringLiteral("figure.walk");
    case AppPhase::alerting:
    case AppPhase::breaking:
        return isDevelopment ? QStringLiteral("cup.and.saucer") : QStringLiteral("cup.and.saucer.fill");
    case AppPhase::waiting:
        return isDevelopment ? QStringLiteral("hand.raised") : QStringLiteral("hand.raised.fill");
    case AppPhase::paused:
        return isDevelopment ? QStringLiteral("pause.circle.fill") : QStringLiteral("pause.circle");
    }
    // Reached only for a value outside the enum; the empty name then makes glyph() return an empty
    // path.
    return {};
}

QPainterPath TrayIconArt::glyph(const QString& symbolName)
{
    if (symbolName == QLatin1String("figure.walk"))
        return walkingFigure();
    if (symbolName == QLatin1String("figure.walk.diamond"))
        return insideDiamond(walkingFigure());
    if (symbolName == QLatin1String("cup.and.saucer.fill"))
        return cupAndSaucer(true);
    if (symbolName == QLatin1String("cup.and.saucer"))
        return cupAndSaucer(false);
    if (symbolName == QLatin1String("hand.raised.fill"))
        return raisedHandShape();
    if (symbolName == QLatin1String("hand.raised"))
        return outlineOf(raisedHandShape(), 1.6);
    if (symbolName == QLatin1String("pause.circle"))
        return pauseCircle(false);
    if (symbolName == QLatin1String("pause.circle.fill"))
        return pauseCircle(true);
    // An unknown name gives an empty path, and render() then returns a transparent image.
    return {};
}

QImage TrayIconArt::render(const QString& symbolName, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QPainterPath path = glyph(symbolName);
    if (path.isEmpty())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Glyph coordinates are in the 24 × 24 box; a 48 px image scales them by 2.
    painter.scale(size / 24.0, size / 24.0);
    // The halo first, then the glyph over its inner half.
    const double halo = std::max(1.4, 36.0 / size);
    painter.setPen(QPen(QColor(0, 0, 0, 150), halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the edge, so the fill drawn next hides the inner half of the halo and the
    // outer half stays visible.
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf6, 0xf6, 0xf6));
    painter.drawPath(path);
    return image;
}

QIcon TrayIconArt::icon(AppPhase phase, bool isDevelopment)
{
    // Static, so it is shared by every call for the life of the process; the symbol name already
    // carries the build variant.
    static QHash<QString, QIcon> cache;
    const QString name = symbolName(phase, isDevelopment);
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QIcon result;
    // Each size is rendered on its own rather than scaled from one image, so every size gets its
    // own halo width.
    for (int size : {16, 22, 24, 32, 48, 64})
        result.addPixmap(QPixmap::fromImage(render(name, size)));
    cache.insert(name, result);
    return result;
}
