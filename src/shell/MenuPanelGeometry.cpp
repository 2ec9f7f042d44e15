/*
 * Implements the panel placement rules as stateless arithmetic on rectangles. A caller picks an
 * edge with edgeFor and trims the screen to a usable area with usableArea. It then either opens
 * the panel with anchoredFrame or checks an existing frame with bandCorrection; both end in
 * clamped and inBand, which share the side margin and band gap. repair reconciles a frame with its
 * measured content, and rescueOrigin places a panel that lies on no screen. frameText and
 * parseFrameText carry a frame to and from text.
 */
#include "shell/MenuPanelGeometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

double MenuPanelGeometry::clamped(double start, double length, double low, double high, bool lowWins)
{
    // Example: low 0, high 1000, length 300 gives first 8 and last 692, so start 900 becomes 692
    // and start -20 becomes 8. With length 1200, last is -208, below first: lowWins yields 8, and
    // otherwise -208, leaving the far end 8 inside high.
    const double first = low + sideMargin;
    const double last = high - length - sideMargin;
    // The bound applied last holds for a panel longer than the room.
    return lowWins ? std::max(std::min(start, last), first) : std::min(std::max(start, first), last);
}

MenuPanelGeometry::Edge MenuPanelGeometry::edgeFor(const QRectF& anchor, const QRectF& screen)
{
    const std::pair<double, Edge> distances[] = {
        {anchor.top() - screen.top(), Edge::top},
        {screen.bottom() - anchor.bottom(), Edge::bottom},
        {anchor.left() - screen.left(), Edge::left},
        {screen.right() - anchor.right(), Edge::right},
    };
    // Replacing only on a strictly smaller distance keeps the earlier entry on a tie, so ties
    // resolve in the order top, bottom, left, right.
    auto nearest = distances[0];
    for (const auto& candidate : distances) {
        if (candidate.first < nearest.first)
            nearest = candidate;
    }
    return nearest.second;
}

QRectF MenuPanelGeometry::usableArea(const QRectF& visible, const QRectF& tray, Edge edge, QSizeF panel)
{
    // No tray geometry means nothing to cut away.
    if (tray.isEmpty())
        return visible;
    QRectF area = visible;
    switch (edge) {
    case Edge::top:
        // max and min keep the area inside `visible` even when the tray lies outside it, for
        // example in a strip the visible area already leaves out.
        area.setTop(std::max(visible.top(), tray.bottom()));
        break;
    case Edge::bottom:
        area.setBottom(std::min(visible.bottom(), tray.top()));
        break;
    case Edge::left:
        area.setLeft(std::max(visible.left(), tray.right()));
        break;
    case Edge::right:
        area.setRight(std::min(visible.right(), tray.left()));
        break;
    }
    // A place far inside the screen is no strip along its edge: the panel beside it would
    // leave the screen, so it may cover the place instead.
    const double room = isHorizontal(edge) ? area.height() : area.width();
    // Example: a top tray whose bottom is at 1000, in a visible area 0 to 1080, leaves an area 80
    // high. A 400-high panel needs 404, so the whole visible area is returned instead.
    const double needed = (isHorizontal(edge) ? panel.height() : panel.width()) + bandGap;
    // An area turned invalid, with a tray beyond the visible area's far side, also falls back to
    // `visible`.
    return area.isValid() && room >= needed ? area : visible;
}

bool MenuPanelGeometry::isInBand(const QRectF& frame, const QRectF& area, Edge edge)
{
    switch (edge) {
    case Edge::top:
        // The near edge must lie between the area's edge and bandDepth further in; a frame that
        // pokes past the area's edge is out of band.
        return frame.top() >= area.top() && frame.top() <= area.top() + bandDepth;
    case Edge::bottom:
        return frame.bottom() <= area.bottom() && frame.bottom() >= area.bottom() - bandDepth;
    case Edge::left:
        return frame.left() >= area.left() && frame.left() <= area.left() + bandDepth;
    case Edge::right:
        return frame.right() <= area.right() && frame.right() >= area.right() - bandDepth;
    }
    return false;
}

std::optional<QRectF> MenuPanelGeometry::bandCorrection(const QRectF& frame, const QRectF& area, Edge edge,
                                                        std::optional<double> trayCentre,
                                                        std::optional<QRectF> lastFrame)
{
    const bool horizontal = isHorizontal(edge);
    // The span along the edge, and the room for it.
    const double start = horizontal ? frame.left() : frame.top();
    const double length = horizontal ? frame.width() : frame.height();
    const double low = horizontal ? area.left() : area.top();
    const double high = horizontal ? area.right() : area.bottom();
    // A frame that overhangs either end by up to a point still counts as inside.
    const bool inside = start >= low - 1 && start + length <= high + 1;
    if (isInBand(frame, area, edge) && inside)
        return std::nullopt;

    // Strict comparisons: a centre exactly on the area's end, or beyond it, is not used.
    const auto usable = [&](double centre) { return low < centre && centre < high; };
    // With no usable centre, the panel keeps its own position along the edge and only moves across
    // into the band.
    double along = start;
    if (trayCentre && usable(*trayCentre))
        along = *trayCentre - length / 2;
    else if (lastFrame) {
        const double centre = horizontal ? lastFrame->center().x() : lastFrame->center().y();
        if (usable(centre))
            along = centre - length / 2;
    }
    // Side edges clamp with lowWins so an over-tall panel keeps its top. Top and bottom edges let
    // the high end win, so an over-wide panel keeps its right side 8 inside the area.
    const QRectF corrected = inBand(frame.size(), clamped(along, length, low, high, !horizontal), area, edge);
    // A panel taller than the area is never in band: where it already stands is its place.
    if (std::abs(corrected.x() - frame.x()) < 1 && std::abs(corrected.y() - frame.y()) < 1)
        return std::nullopt;
    // Reached only when the correction moves the frame by a point or more in x or y.
    return corrected;
}

QRectF MenuPanelGeometry::anchoredFrame(QSizeF size, const QRectF& anchor, const QRectF& area, Edge edge)
{
    // Example: top tray, anchor centre x 1800, width 320, area 0 to 1920. The start 1640 exceeds
    // last (1920−320−8 = 1592), so the panel spans 1592 to 1912, 4 below the area's top.
    const double along = isHorizontal(edge) ? clamped(anchor.center().x() - size.width() / 2, size.width(),
                                                      area.left(), area.right(), false)
                                            : clamped(anchor.center().y() - size.height() / 2, size.height(),
                                                      area.top(), area.bottom(), true);
    return inBand(size, along, area, edge);
}

QRectF MenuPanelGeometry::inBand(QSizeF size, double along, const QRectF& area, Edge edge)
{
    switch (edge) {
    case Edge::top:
        // For top and left trays the near edge sits bandGap inside the area and the panel grows
        // away from the tray.
        return QRectF(QPointF(along, area.top() + bandGap), size);
    case Edge::bottom:
        // Hung from the bottom, a panel taller than the area would start above the screen.
        return QRectF(QPointF(along, std::max(area.bottom() - bandGap - size.height(), area.top())), size);
    case Edge::left:
        return QRectF(QPointF(area.left() + bandGap, along), size);
    case Edge::right:
        // The max keeps a panel wider than the area from starting left of the area's left edge.
        return QRectF(QPointF(std::max(area.right() - bandGap - size.width(), area.left()), along), size);
    }
    // Reached only for a value outside the four enumerators; it falls back to the top placement.
    return QRectF(QPointF(along, area.top() + bandGap), size);
}

QPointF MenuPanelGeometry::rescueOrigin(QSizeF size, const QRectF& visible, std::optional<QRectF> lastFrame)
{
    if (lastFrame) {
        const double centre = lastFrame->center().x();
        // The remembered centre counts only when strictly inside the visible area horizontally;
        // the panel then hangs bandGap below the top, centred under it.
        if (visible.left() < centre && centre < visible.right())
            return {centre - size.width() / 2, visible.top() + bandGap};
    }
    // Example: visible 0 to 1920 and width 320 give x 1592, with y 8 below the visible top.
    return {visible.right() - size.width() - sideMargin, visible.top() + sideMargin};
}

MenuPanelGeometry::Repair MenuPanelGeometry::repair(const QRectF& frame, std::optional<QSizeF> measured,
                                                    Edge edge)
{
    // A missing measurement, or one 2000 or more high, is not acted on; the frame comes back
    // unchanged.
    if (!measured || measured->height() >= implausibleHeight)
        return {RepairKind::noMeasure, frame};
    // Both sides within 2 points of the measurement count as a match.
    if (std::abs(frame.height() - measured->height()) <= repairTolerance &&
        std::abs(frame.width() - measured->width()) <= repairTolerance)
        return {RepairKind::noOp, frame};
    // Rounded up so the frame is never smaller than the measurement, e.g. 301.3 becomes 302.
    const double width = std::ceil(measured->width());
    const double height = std::ceil(measured->height());
    // For a bottom tray the bottom edge stays: bottom 1040 and height 300 give y 740. Every other
    // edge keeps the top, and x is kept on all of them.
    const double y = edge == Edge::bottom ? frame.bottom() - height : frame.top();
    return {RepairKind::resize, QRectF(frame.x(), y, width, height)};
}

QString MenuPanelGeometry::frameText(const QRectF& frame)
{
    // 'g' with 12 significant digits writes whole coordinates without a fraction, e.g. 1592 as
    // "1592" and 12.5 as "12.5".
    const auto number = [](double value) { return QString::number(value, 'g', 12); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(frame.x()), number(frame.y()), number(frame.width()), number(frame.height()));
}

std::optional<QRectF> MenuPanelGeometry::parseFrameText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*,\s*\{\s*([-+0-9.eE]+)\s*,\s*([-+0-9.eE]+)\s*\}\s*\}\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toDouble(&ok);
        // A run such as "1-2" matches the pattern but fails here, and so does any value that is
        // not finite.
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    const QRectF frame(values[0], values[1], values[2], values[3]);
    // Zero or negative sizes are rejected, so any frame returned is non-empty.
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    // A frame no screen could hold (a damaged or hand-edited value) anchors nothing.
    const auto reasonable = [](double value) { return std::abs(value) <= maxCoordinate; };
    // Example: {{40000, 0}, {300, 500}} fails on its left edge, and {{0, 0}, {300, 2500}} fails on
    // its height.
    if (!reasonable(frame.left()) || !reasonable(frame.top()) || !reasonable(frame.right()) ||
        !reasonable(frame.bottom()) || frame.width() >= implausibleHeight ||
        frame.height() >= implausibleHeight)
        return std::nullopt;
    return frame;
}

std::optional<QRectF> MenuPanelGeometry::trayAnchor(const QRectF& trayGeometry, QPoint click,
                                                    const QRectF& lastKnown,
                                                    std::optional<DesktopPointer::TrayCorner> corner,
                                                    const QRectF& screen)
{
    // Sources are tried in order of trust, and the first non-empty one wins.
    if (!trayGeometry.isEmpty())
        return trayGeometry;
    // QPoint::isNull is true at (0, 0), so a click reported exactly at the origin counts as no
    // click.
    if (!click.isNull())
        return QRectF(click, QSizeF(1, 1));
    if (!lastKnown.isEmpty())
        return lastKnown;
    if (!corner || screen.isEmpty())
        return std::nullopt;
    // A point just inside the screen's edge, at its right end: the edge is the tray's. Its
    // centre, rounded to whole points, must still lie on this screen and not the next.
    const double y = *corner == DesktopPointer::TrayCorner::topRight ? screen.top() : screen.bottom() - 2;
    return QRectF(QPointF(screen.right() - 2, y), QSizeF(1, 1));
}
