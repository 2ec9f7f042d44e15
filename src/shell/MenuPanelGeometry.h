#pragma once

#include "platform/DesktopPointer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the tray panel belongs on screen, as pure functions in Qt's global coordinates
// (origin at the top-left, y growing downwards). The panel hangs in a "band" along the
// screen edge that holds the tray: under a top tray, above a bottom one, beside a tray on
// the left or right. The band lies in the usable area: the screen's visible area without
// the tray's strip, so a panel in its band never covers the tray icon.
class MenuPanelGeometry final {
public:
    MenuPanelGeometry() = delete;

    enum class Edge { top, bottom, left, right };

    // How far from the tray edge the panel's near edge may sit and still count as placed.
    static constexpr double bandDepth = 44.0;
    // Gap between the tray edge and a corrected panel.
    static constexpr double bandGap = 4.0;
    // Smallest distance kept from the screen's sides.
    static constexpr double sideMargin = 8.0;
    // Size differences up to this are left alone by a repair.
    static constexpr double repairTolerance = 2.0;
    // A measured height this tall or taller is distrusted, and so is a remembered frame
    // this wide or tall.
    static constexpr double implausibleHeight = 2000.0;
    // The largest screen coordinate the window system can address.
    static constexpr double maxCoordinate = 32767.0;

    // The screen edge nearest to `anchor` (the tray icon, or a remembered panel frame);
    // on a tie the top and bottom edges win over the sides.
    static Edge edgeFor(const QRectF& anchor, const QRectF& screen);
    static bool isHorizontal(Edge edge) { return edge == Edge::top || edge == Edge::bottom; }

    // `visible` without the strip between the screen edge and the far side of `tray` (a
    // tray that reserves no space of its own lies inside the visible area). An empty
    // `tray` leaves `visible` as it is, and so does one lying so far inside the screen (a
    // click's place, mid-screen) that a `panel` beside it would not fit in what is left.
    static QRectF usableArea(const QRectF& visible, const QRectF& tray, Edge edge, QSizeF panel);

    static bool isInBand(const QRectF& frame, const QRectF& area, Edge edge = Edge::top);

    // Absent when `frame` is in band and inside `area` along the edge (one point of slack
    // at each end), or already where a correction would put it; otherwise the same size moved into the band,
    // centred on the first usable anchor centre (the tray icon, then the remembered frame; usable only
    // strictly inside the area, x along a top or bottom edge, y along a side), and kept `sideMargin` away
    // from the ends.
    static std::optional<QRectF> bandCorrection(const QRectF& frame, const QRectF& area, Edge edge,
                                                std::optional<double> trayCentre,
                                                std::optional<QRectF> lastFrame);

    // Where the tray icon is taken to be when the panel opens from it: the icon's geometry
    // as the tray reports it; else the place the tray named with the click; else the place
    // last known; else, where the pointer is not known truly and `corner` is given, the
    // corner of `screen` where the desktop keeps its tray. Absent when nothing is known.
    static std::optional<QRectF> trayAnchor(const QRectF& trayGeometry, QPoint click, const QRectF& lastKnown,
                                            std::optional<DesktopPointer::TrayCorner> corner,
                                            const QRectF& screen);

    // Where a panel of `size` opens beside `anchor` (the tray icon, or the click point):
    // centred on it along the edge, in the band of `area`, kept inside the area. A panel
    // taller than the area keeps its top at the area's top, where its header shows.
    static QRectF anchoredFrame(QSizeF size, const QRectF& anchor, const QRectF& area, Edge edge);

    // Top-left corner for a panel that lies on no screen: under the remembered frame's
    // centre when that is usable, else the top-right corner of `visible`.
    static QPointF rescueOrigin(QSizeF size, const QRectF& visible, std::optional<QRectF> lastFrame);

    enum class RepairKind { noMeasure, resize, noOp };
    struct Repair {
        RepairKind kind;
        QRectF target;
    };
    // Compares the panel's frame with its content's measured size. A resize rounds the
    // measurement up and keeps the edge that faces the tray where it is (the top edge
    // beside a tray on a side).
    static Repair repair(const QRectF& frame, std::optional<QSizeF> measured, Edge edge = Edge::top);

    // The remembered frame's text form, "{{x, y}, {w, h}}".
    static QString frameText(const QRectF& frame);
    // Absent for text that does not parse, for an empty rectangle and for one with absurd
    // numbers (beyond any screen, or a size no panel has).
    static std::optional<QRectF> parseFrameText(const QString& text);

private:
    // `start` of a span `length` long, kept `sideMargin` inside [low, high]. For a span
    // longer than the room the high end wins across the screen and the low end (the
    // panel's top) wins down it.
    static double clamped(double start, double length, double low, double high, bool lowWins);
    // A panel of `size` in the band of `edge`, starting at `along` along the edge.
    static QRectF inBand(QSizeF size, double along, const QRectF& area, Edge edge);
};
