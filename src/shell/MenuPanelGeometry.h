#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the tray panel belongs on screen, as pure functions in Qt's global coordinates
// (origin at the top-left, y growing downwards). The panel hangs in a "band" along the
// edge of the screen that holds the tray: right under a top panel, or right above a
// bottom one.
class MenuPanelGeometry final {
public:
    MenuPanelGeometry() = delete;

    enum class Edge { top, bottom };

    // How far from the tray edge the panel's near edge may sit and still count as placed.
    static constexpr double bandDepth = 44.0;
    // Gap between the tray edge and a corrected panel.
    static constexpr double bandGap = 4.0;
    // Smallest distance kept from the screen's sides.
    static constexpr double sideMargin = 8.0;
    // Size differences up to this are left alone by a repair.
    static constexpr double repairTolerance = 2.0;
    // A measured height this tall or taller is distrusted.
    static constexpr double implausibleHeight = 2000.0;

    // The edge whose band a panel anchored at `anchorCentre` uses: the bottom edge when
    // the anchor lies in the lower half of `visible`, the top edge otherwise.
    static Edge edgeFor(QPointF anchorCentre, const QRectF& visible);

    static bool isInBand(const QRectF& frame, const QRectF& visible, Edge edge = Edge::top);

    // Absent when `frame` is in band and inside `visible` (one point of slack at each
    // side); otherwise the same size moved into the band, centred on the first usable
    // anchor centre (the tray icon, then the remembered frame; usable only strictly inside
    // the visible area), and kept `sideMargin` away from the sides.
    static std::optional<QRectF> bandCorrection(const QRectF& frame, const QRectF& visible, Edge edge,
                                                std::optional<double> trayCentreX,
                                                std::optional<QRectF> lastFrame);

    // Where a panel of `size` opens: centred on the tray icon (or the click point), in the
    // band of the edge nearest to it, kept on the visible area.
    static QRectF anchoredFrame(QSizeF size, const QRectF& anchor, const QRectF& visible);

    // Top-left corner for a panel that lies on no screen: under the remembered frame's
    // centre when that is usable, else the top-right corner of `visible`.
    static QPointF rescueOrigin(QSizeF size, const QRectF& visible, std::optional<QRectF> lastFrame);

    enum class RepairKind { noMeasure, resize, noOp };
    struct Repair {
        RepairKind kind;
        QRectF target;
    };
    // Compares the panel's frame with its content's measured size. A resize rounds the
    // measurement up and keeps the edge that faces the tray where it is.
    static Repair repair(const QRectF& frame, std::optional<QSizeF> measured, Edge edge = Edge::top);

    // The remembered frame's text form, "{{x, y}, {w, h}}".
    static QString frameText(const QRectF& frame);
    // Absent for text that does not parse and for an empty rectangle.
    static std::optional<QRectF> parseFrameText(const QString& text);

private:
    static double clampedX(double x, double width, const QRectF& visible);
};
