#include "shell/MenuPanelGeometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

double MenuPanelGeometry::clampedX(double x, double width, const QRectF& visible)
{
    if (x <= visible.left() + sideMargin)
        x = visible.left() + sideMargin;
    // Applied last: a panel wider than the screen sticks to the right margin.
    return std::min(x, visible.right() - width - sideMargin);
}

MenuPanelGeometry::Edge MenuPanelGeometry::edgeFor(QPointF anchorCentre, const QRectF& visible)
{
    return anchorCentre.y() > visible.center().y() ? Edge::bottom : Edge::top;
}

bool MenuPanelGeometry::isInBand(const QRectF& frame, const QRectF& visible, Edge edge)
{
    if (edge == Edge::top)
        return frame.top() >= visible.top() && frame.top() <= visible.top() + bandDepth;
    return frame.bottom() <= visible.bottom() && frame.bottom() >= visible.bottom() - bandDepth;
}

std::optional<QRectF> MenuPanelGeometry::bandCorrection(const QRectF& frame, const QRectF& visible, Edge edge,
                                                        std::optional<double> trayCentreX,
                                                        std::optional<QRectF> lastFrame)
{
    const bool inside = frame.left() >= visible.left() - 1 && frame.right() <= visible.right() + 1;
    if (isInBand(frame, visible, edge) && inside)
        return std::nullopt;

    const auto usable = [&](double centre) { return visible.left() < centre && centre < visible.right(); };
    double x = frame.x();
    if (trayCentreX && usable(*trayCentreX))
        x = *trayCentreX - frame.width() / 2;
    else if (lastFrame && usable(lastFrame->center().x()))
        x = lastFrame->center().x() - frame.width() / 2;
    x = clampedX(x, frame.width(), visible);

    const double y =
        edge == Edge::top ? visible.top() + bandGap : visible.bottom() - bandGap - frame.height();
    return QRectF(x, y, frame.width(), frame.height());
}

QRectF MenuPanelGeometry::anchoredFrame(QSizeF size, const QRectF& anchor, const QRectF& visible)
{
    const Edge edge = edgeFor(anchor.center(), visible);
    double y = edge == Edge::top ? std::max(visible.top(), anchor.bottom()) + bandGap
                                 : std::min(visible.bottom(), anchor.top()) - bandGap - size.height();
    // A tray that does not reserve its strip could push the panel out of its band.
    y = edge == Edge::top ? std::min(y, visible.top() + bandDepth)
                          : std::max(y, visible.bottom() - bandDepth - size.height());
    const double x = clampedX(anchor.center().x() - size.width() / 2, size.width(), visible);
    return QRectF(x, y, size.width(), size.height());
}

QPointF MenuPanelGeometry::rescueOrigin(QSizeF size, const QRectF& visible, std::optional<QRectF> lastFrame)
{
    if (lastFrame) {
        const double centre = lastFrame->center().x();
        if (visible.left() < centre && centre < visible.right())
            return {centre - size.width() / 2, visible.top() + bandGap};
    }
    return {visible.right() - size.width() - sideMargin, visible.top() + sideMargin};
}

MenuPanelGeometry::Repair MenuPanelGeometry::repair(const QRectF& frame, std::optional<QSizeF> measured,
                                                    Edge edge)
{
    if (!measured || measured->height() >= implausibleHeight)
        return {RepairKind::noMeasure, frame};
    if (std::abs(frame.height() - measured->height()) <= repairTolerance &&
        std::abs(frame.width() - measured->width()) <= repairTolerance)
        return {RepairKind::noOp, frame};
    const double width = std::ceil(measured->width());
    const double height = std::ceil(measured->height());
    const double y = edge == Edge::top ? frame.top() : frame.bottom() - height;
    return {RepairKind::resize, QRectF(frame.x(), y, width, height)};
}

QString MenuPanelGeometry::frameText(const QRectF& frame)
{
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
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    const QRectF frame(values[0], values[1], values[2], values[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return std::nullopt;
    return frame;
}
