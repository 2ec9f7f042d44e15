/*
 * Checks the placement arithmetic of MenuPanelGeometry, which needs no window: placing the panel
 * beside a tray icon or a click, pulling a stray frame back into the band along its edge, resizing
 * to a measured content size, finding a place for a lost panel, and writing frames to text and
 * reading them back. Several tests call edgeFor, usableArea and anchoredFrame in that order and
 * then pass the result to bandCorrection, which must ask for no change, so placement and band
 * keeping have to agree. With a 240-point-wide panel, a centred x is the centre minus 120, and a
 * right clamp puts x at the area's right minus 248.
 */
#include "shell/MenuPanelGeometry.h"

#include <QTest>

using Geometry = MenuPanelGeometry;
using OptRect = std::optional<QRectF>;
using OptDouble = std::optional<double>;
// QTest::addColumn and QFETCH only work with types registered in the meta-type system, so each
// optional and enum type used as a column is declared here.
Q_DECLARE_METATYPE(OptRect)
Q_DECLARE_METATYPE(OptDouble)
Q_DECLARE_METATYPE(Geometry::Edge)
Q_DECLARE_METATYPE(Geometry::RepairKind)
using OptSize = std::optional<QSizeF>;
Q_DECLARE_METATYPE(OptSize)
using OptCorner = std::optional<DesktopPointer::TrayCorner>;
Q_DECLARE_METATYPE(OptCorner)

// Screens below are 900 points tall; a visible area starting at y 25 is a screen with a
// 25-point panel along its top.
class MenuPanelGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // On a visible area 1440 wide that starts at y 25, a top edge from 25 to 69 is in band. A top
    // 44.5 under the visible top, or 0.5 above it, is out of band and is moved to 29, which is 4
    // below the visible top. The left side accepts one point of overhang but not 1.5. A corrected
    // x is 8 at the left and 1192 (1440 − 240 − 8) at the right.
    void bandCorrection_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<Geometry::Edge>("edge");
        QTest::addColumn<OptDouble>("trayCentre");
        QTest::addColumn<OptRect>("lastFrame");
        QTest::addColumn<OptRect>("expected");

        const QRectF visible(0, 25, 1440, 875);
        const OptDouble noTray;
        const OptRect none;
        // The panel 300 points tall, 100 below the screen top, far right: moved into the
        // band and pulled in to the right margin.
        QTest::newRow("out of band, clamped right")
            << QRectF(1300, 100, 240, 300) << visible << Geometry::Edge::top << noTray << none
            << OptRect(QRectF(1192, 29, 240, 300));
        QTest::newRow("top edge 44 under the visible top is in band")
            << QRectF(600, 69, 240, 300) << visible << Geometry::Edge::top << noTray << none << none;
        QTest::newRow("top edge at the visible top is in band")
            << QRectF(600, 25, 240, 300) << visible << Geometry::Edge::top << noTray << none << none;
        QTest::newRow("44.5 under is out of band")
            << QRectF(600, 69.5, 240, 300) << visible << Geometry::Edge::top << noTray << none
            << OptRect(QRectF(600, 29, 240, 300));
        QTest::newRow("0.5 above is out of band")
            << QRectF(600, 24.5, 240, 300) << visible << Geometry::Edge::top << noTray << none
            << OptRect(QRectF(600, 29, 240, 300));
        QTest::newRow("one point past the left side is inside")
            << QRectF(-1, 30, 240, 300) << visible << Geometry::Edge::top << noTray << none << none;
        QTest::newRow("1.5 points past the left side is not")
            << QRectF(-1.5, 30, 240, 300) << visible << Geometry::Edge::top << noTray << none
            << OptRect(QRectF(8, 29, 240, 300));
        // The usable tray centre 1000 sets x to 880 (1000 − 120), and the frame's top moves from
        // 400 into the band.
        QTest::newRow("centred on the tray icon")
            << QRectF(100, 400, 240, 300) << visible << Geometry::Edge::top << OptDouble(1000)
            << OptRect(QRectF(200, 30, 240, 300)) << OptRect(QRectF(880, 29, 240, 300));
        // A tray centre of 0 lies on the left side, so the remembered frame's centre 320 is used
        // instead, which gives x 200.
        QTest::newRow("tray centre on the left side is unusable, remembered frame next")
            << QRectF(100, 400, 240, 300) << visible << Geometry::Edge::top << OptDouble(0)
            << OptRect(QRectF(200, 30, 240, 300)) << OptRect(QRectF(200, 29, 240, 300));
        // The tray centre 1440 and the remembered centre 0 both lie on a side, so only the top
        // moves and the frame keeps its own x of 100.
        QTest::newRow("both centres on the sides: own x")
            << QRectF(100, 400, 240, 300) << visible << Geometry::Edge::top << OptDouble(1440)
            << OptRect(QRectF(-120, 30, 240, 300)) << OptRect(QRectF(100, 29, 240, 300));
        // A 1500-wide frame cannot fit, and the right margin wins: 1440 − 8 − 1500 gives x −68,
        // past the left side.
        QTest::newRow("wider than the screen sticks to the right margin")
            << QRectF(0, 400, 1500, 300) << visible << Geometry::Edge::top << noTray << none
            << OptRect(QRectF(-68, 29, 1500, 300));
        // For the bottom edge, the band hangs from the visible bottom: 870 − 4 − 300 gives y 566,
        // and the tray centre 1100 gives x 980.
        QTest::newRow("bottom band: above a bottom tray")
            << QRectF(1000, 100, 240, 300) << QRectF(0, 0, 1440, 870) << Geometry::Edge::bottom
            << OptDouble(1100) << none << OptRect(QRectF(980, 566, 240, 300));
        // A bottom edge at 840, 30 above the visible bottom at 870, lies inside the bottom band,
        // so no correction is returned.
        QTest::newRow("bottom band holds") << QRectF(1000, 540, 240, 300) << QRectF(0, 0, 1440, 870)
                                           << Geometry::Edge::bottom << noTray << none << none;
    }

    void bandCorrection()
    {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, visible);
        QFETCH(Geometry::Edge, edge);
        QFETCH(OptDouble, trayCentre);
        QFETCH(OptRect, lastFrame);
        QFETCH(OptRect, expected);

        // An empty optional means the frame stays where it is; a value is the frame to move to.
        QCOMPARE(Geometry::bandCorrection(frame, visible, edge, trayCentre, lastFrame), expected);
    }

    // The panel opens beside the tray icon, in the band of the icon's edge, and never on it.
    void opensBesideTheTrayIcon_data()
    {
        QTest::addColumn<QRectF>("tray");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<Geometry::Edge>("edge");
        QTest::addColumn<QRectF>("expected");

        // Expected frames sit 4 points off the tray's edge and are centred on the icon along that
        // edge, clamped 8 from the area's sides. The top-right icon's centre 1428 would give x
        // 1308, which is clamped to 1192.
        const QRectF whole(0, 0, 1440, 900);
        QTest::newRow("top tray that reserves its strip")
            << QRectF(1300, 0, 24, 24) << QRectF(0, 24, 1440, 876) << Geometry::Edge::top
            << QRectF(1192, 28, 240, 400);
        QTest::newRow("top tray inside the visible area")
            << QRectF(700, 0, 24, 24) << whole << Geometry::Edge::top << QRectF(592, 28, 240, 400);
        QTest::newRow("icon in the top-right corner belongs to the top edge")
            << QRectF(1416, 0, 24, 24) << whole << Geometry::Edge::top << QRectF(1192, 28, 240, 400);
        // Below a bottom tray, the top is the visible bottom 876 minus 4 minus 400, which is 472.
        QTest::newRow("bottom tray that reserves its strip")
            << QRectF(700, 876, 24, 24) << QRectF(0, 0, 1440, 876) << Geometry::Edge::bottom
            << QRectF(592, 472, 240, 400);
        QTest::newRow("bottom tray inside the visible area")
            << QRectF(1400, 876, 24, 24) << whole << Geometry::Edge::bottom << QRectF(1192, 472, 240, 400);
        // A left tray: x 28 is the icon's right side 24 plus 4, and y 312 centres the 400-tall
        // panel on the icon's centre 512.
        QTest::newRow("left tray") << QRectF(0, 500, 24, 24) << whole << Geometry::Edge::left
                                   << QRectF(28, 312, 240, 400);
        // The right area ends at 1416, so x is 1416 − 4 − 240 = 1172. Centring on 862 would push
        // the bottom past 900, so the top is pulled up to 492, ending at 892.
        QTest::newRow("right tray near the bottom") << QRectF(1416, 850, 24, 24) << QRectF(0, 0, 1416, 900)
                                                    << Geometry::Edge::right << QRectF(1172, 492, 240, 400);
        // A 1×1 click point centres at x −116.5, which is clamped to the left margin 8. y 28 is 4
        // under the visible top at 24.
        QTest::newRow("a click point near the top-left corner")
            << QRectF(3, 2, 1, 1) << QRectF(0, 24, 1440, 876) << Geometry::Edge::top
            << QRectF(8, 28, 240, 400);
    }

    void opensBesideTheTrayIcon()
    {
        QFETCH(QRectF, tray);
        QFETCH(QRectF, visible);
        QFETCH(Geometry::Edge, edge);
        QFETCH(QRectF, expected);

        // edgeFor always sees the whole 1440 × 900 screen, while each row's visible area may be
        // smaller where a tray reserves its strip.
        const QRectF screen(0, 0, 1440, 900);
        QCOMPARE(Geometry::edgeFor(tray, screen), edge);
        // The same area goes to anchoredFrame and then to bandCorrection, so both judge against
        // one set of limits.
        const QRectF area = Geometry::usableArea(visible, tray, edge, QSizeF(240, 400));
        const QRectF frame = Geometry::anchoredFrame(QSizeF(240, 400), tray, area, edge);
        QCOMPARE(frame, expected);
        QVERIFY(!frame.intersects(tray));
        QVERIFY(visible.contains(frame));
        // Placed where the band keeper wants it: later repairs leave it alone.
        const QPointF centre = tray.center();
        // The tray centre is passed along the edge's axis: x for top and bottom, y for left and
        // right.
        QCOMPARE(Geometry::bandCorrection(
                     frame, area, edge, Geometry::isHorizontal(edge) ? centre.x() : centre.y(), std::nullopt),
                 OptRect());
    }

    // Where the panel opens from a tray click: at the place the tray host named with the
    // click (StatusNotifierItem Activate(x, y)); without one, never at a stale pointer but
    // at the corner where the desktop keeps its tray. GNOME's top bar is 32 points tall,
    // Plasma's bottom panel 44.
    void opensFromTheNamedPlaceOrTheDesktopsTrayCorner_data()
    {
        QTest::addColumn<QRectF>("trayGeometry");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QRectF>("lastKnown");
        QTest::addColumn<OptCorner>("corner");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<OptRect>("expected");

        const QRectF gnome(0, 32, 1440, 868);
        const QRectF plasma(0, 0, 1440, 856);
        const OptCorner top = DesktopPointer::TrayCorner::topRight;
        const OptCorner bottom = DesktopPointer::TrayCorner::bottomRight;
        // The click becomes a 1×1 anchor. x 1180.5 is its centre 1300.5 minus 120, and y 452 is
        // Plasma's visible bottom 856 minus 4 minus 400.
        QTest::newRow("Plasma names the icon's place") << QRectF() << QPoint(1300, 880) << QRectF() << bottom
                                                       << plasma << OptRect(QRectF(1180.5, 452, 240, 400));
        // GNOME's click at (1250, 12) gives x 1130.5, and y 36 is the visible top 32 plus 4.
        QTest::newRow("GNOME names the icon's place") << QRectF() << QPoint(1250, 12) << QRectF() << top
                                                      << gnome << OptRect(QRectF(1130.5, 36, 240, 400));
        // With no click and no earlier place, the tray corner decides; the top-right corner gives
        // the right clamp 1192.
        QTest::newRow("GNOME, no place named: top right")
            << QRectF() << QPoint() << QRectF() << top << gnome << OptRect(QRectF(1192, 36, 240, 400));
        QTest::newRow("Plasma, no place named: bottom right")
            << QRectF() << QPoint() << QRectF() << bottom << plasma << OptRect(QRectF(1192, 452, 240, 400));
        // The earlier known place is used where no click is named, so this row gives the same
        // frame as the first Plasma row.
        QTest::newRow("no place named, an earlier one known")
            << QRectF() << QPoint() << QRectF(1300, 880, 1, 1) << bottom << plasma
            << OptRect(QRectF(1180.5, 452, 240, 400));
        // The tray's own geometry wins over a click at the bottom, so the panel hangs under the
        // top icon at 700.
        QTest::newRow("the tray's own geometry first")
            << QRectF(700, 0, 24, 24) << QPoint(1300, 880) << QRectF() << bottom << QRectF(0, 24, 1440, 876)
            << OptRect(QRectF(592, 28, 240, 400));
        // With no tray geometry, click, earlier place or tray corner, trayAnchor returns nothing,
        // and the caller must cope with an unanchored panel.
        QTest::newRow("X11, nothing known: no anchor")
            << QRectF() << QPoint() << QRectF() << OptCorner() << gnome << OptRect();
    }

    void opensFromTheNamedPlaceOrTheDesktopsTrayCorner()
    {
        QFETCH(QRectF, trayGeometry);
        QFETCH(QPoint, click);
        QFETCH(QRectF, lastKnown);
        QFETCH(OptCorner, corner);
        QFETCH(QRectF, visible);
        QFETCH(OptRect, expected);

        const QRectF screen(0, 0, 1440, 900);
        const OptRect anchor = Geometry::trayAnchor(trayGeometry, click, lastKnown, corner, screen);
        // Presence is compared first, so the dereferences below run only when both sides hold a
        // frame.
        QCOMPARE(anchor.has_value(), expected.has_value());
        if (!anchor)
            return;
        // The panel finds the anchor's screen by its centre in whole points; a second screen
        // starts right of this one.
        QVERIFY(screen.toRect().contains(anchor->center().toPoint()));
        const Geometry::Edge edge = Geometry::edgeFor(*anchor, screen);
        // The edge is derived from the anchor itself, just as a real tray rectangle would be in
        // the test above.
        const QRectF frame = Geometry::anchoredFrame(
            QSizeF(240, 400), *anchor, Geometry::usableArea(visible, *anchor, edge, QSizeF(240, 400)), edge);
        QCOMPARE(frame, *expected);
        QVERIFY(visible.contains(frame));
    }

    // Short screens: a click's place near the middle leaves no room for the panel on
    // either side of it, and a panel taller than the screen's usable height. The panel
    // stays within the visible area, its top first; the band keeper then leaves it there.
    void staysOnShortScreens_data()
    {
        QTest::addColumn<QRectF>("screen");
        QTest::addColumn<QRectF>("visible");
        QTest::addColumn<QRectF>("anchor");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("expected");

        const QSizeF panel(240, 409);
        const QRectF wxga(0, 0, 1280, 800);
        const QRectF hd(0, 0, 1280, 720);
        const QRectF laptop(0, 0, 1366, 768);
        QTest::newRow("1280x800, just below the middle")
            << wxga << wxga << QRectF(640, 401, 1, 1) << panel << QRectF(520.5, 387, 240, 409);
        QTest::newRow("1280x800, just above the middle")
            << wxga << wxga << QRectF(640, 399, 1, 1) << panel << QRectF(520.5, 4, 240, 409);
        QTest::newRow("1280x720, just below the middle")
            << hd << hd << QRectF(640, 361, 1, 1) << panel << QRectF(520.5, 307, 240, 409);
        QTest::newRow("1280x720 under a 32-point top bar, just below the middle")
            << hd << QRectF(0, 32, 1280, 688) << QRectF(900, 380, 1, 1) << panel
            << QRectF(780.5, 307, 240, 409);
        QTest::newRow("1366x768, a little below the middle")
            << laptop << laptop << QRectF(700, 390, 1, 1) << panel << QRectF(580.5, 355, 240, 409);
        QTest::newRow("1366x768, room above the place")
            << laptop << laptop << QRectF(700, 600, 1, 1) << panel << QRectF(580.5, 187, 240, 409);
        // A 700-tall panel above a bottom tray that leaves only 676 points starts at the visible
        // top 0 and runs past the visible bottom. x 1032 is the right clamp 1280 − 8 − 240.
        QTest::newRow("taller than a bottom tray leaves: top at the visible top")
            << hd << QRectF(0, 0, 1280, 676) << QRectF(1200, 690, 24, 24) << QSizeF(240, 700)
            << QRectF(1032, 0, 240, 700);
        // The visible area ends at 1248 beside the right tray, so x is 1248 − 4 − 240 = 1004.
        QTest::newRow("taller than beside a right tray: top at the visible top")
            << hd << QRectF(0, 0, 1248, 720) << QRectF(1256, 360, 24, 24) << QSizeF(240, 730)
            << QRectF(1004, 8, 240, 730);
    }

    void staysOnShortScreens()
    {
        QFETCH(QRectF, screen);
        QFETCH(QRectF, visible);
        QFETCH(QRectF, anchor);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, expected);

        const Geometry::Edge edge = Geometry::edgeFor(anchor, screen);
        const QRectF area = Geometry::usableArea(visible, anchor, edge, size);
        const QRectF frame = Geometry::anchoredFrame(size, anchor, area, edge);
        QCOMPARE(frame, expected);
        // The top is checked in every row, but containment only where the panel fits, because a
        // taller panel has to overhang at the bottom.
        QVERIFY(frame.top() >= visible.top());
        if (size.height() <= visible.height())
            QVERIFY(visible.contains(frame));
        const QPointF centre = anchor.center();
        QCOMPARE(Geometry::bandCorrection(
                     frame, area, edge, Geometry::isHorizontal(edge) ? centre.x() : centre.y(), std::nullopt),
                 OptRect());
    }

    // A panel dragged onto a bottom tray's icon is moved back above it.
    void bandCorrectionClearsABottomTrayIcon()
    {
        const QRectF tray(1400, 876, 24, 24);
        // y 482 is the tray top 876 minus 4 minus 390, so usableArea cuts the area off at the
        // icon. x 1192 comes from clamping 1412 − 120 = 1292.
        const QRectF area =
            Geometry::usableArea(QRectF(0, 0, 1440, 900), tray, Geometry::Edge::bottom, QSizeF(240, 390));
        const auto corrected = Geometry::bandCorrection(
            QRectF(1150, 500, 240, 390), area, Geometry::Edge::bottom, tray.center().x(), std::nullopt);
        QVERIFY(corrected);
        QCOMPARE(*corrected, QRectF(1192, 482, 240, 390));
        QVERIFY(!corrected->intersects(tray));
    }

    // repair rounds measured sizes up to whole points and treats a difference of at most 2 points
    // in each dimension as noOp. It answers noMeasure, keeping the frame, when the measurement is
    // missing or 2000 tall.
    void repair_data()
    {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<OptSize>("measured");
        QTest::addColumn<Geometry::RepairKind>("kind");
        QTest::addColumn<QRectF>("target");

        // A 240 × 300 panel whose content grew to 240.2 × 401.5: rounded up, top edge kept.
        QTest::newRow("grown content") << QRectF(1000, 100, 240, 300) << OptSize(QSizeF(240.2, 401.5))
                                       << Geometry::RepairKind::resize << QRectF(1000, 100, 241, 402);
        // A second measurement of 240.2 × 401.5 differs from 241 × 402 by under a point, so one
        // repair settles.
        QTest::newRow("the repaired size measured again is a no-op")
            << QRectF(1000, 100, 241, 402) << OptSize(QSizeF(240.2, 401.5)) << Geometry::RepairKind::noOp
            << QRectF(1000, 100, 241, 402);
        QTest::newRow("exactly 2 points off is a no-op")
            << QRectF(0, 0, 240, 300) << OptSize(QSizeF(242, 298)) << Geometry::RepairKind::noOp
            << QRectF(0, 0, 240, 300);
        QTest::newRow("width alone off by more than 2")
            << QRectF(0, 0, 240, 300) << OptSize(QSizeF(243, 300)) << Geometry::RepairKind::resize
            << QRectF(0, 0, 243, 300);
        QTest::newRow("no measurement") << QRectF(0, 0, 240, 300) << OptSize()
                                        << Geometry::RepairKind::noMeasure << QRectF(0, 0, 240, 300);
        QTest::newRow("a height of 2000 is distrusted")
            << QRectF(0, 0, 240, 300) << OptSize(QSizeF(240, 2000)) << Geometry::RepairKind::noMeasure
            << QRectF(0, 0, 240, 300);
    }

    void repair()
    {
        QFETCH(QRectF, frame);
        QFETCH(OptSize, measured);
        QFETCH(Geometry::RepairKind, kind);
        QFETCH(QRectF, target);

        const auto result = Geometry::repair(frame, measured);
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.target, target);
    }

    void repairAboveABottomTrayKeepsTheBottomEdge()
    {
        // With the bottom edge given, growing from 300 to 400 raises the top by 100, so the bottom
        // stays at 800.
        const auto result =
            Geometry::repair(QRectF(1000, 500, 240, 300), QSizeF(240, 400), Geometry::Edge::bottom);
        QCOMPARE(result.kind, Geometry::RepairKind::resize);
        QCOMPARE(result.target, QRectF(1000, 400, 240, 400));
    }

    void rescue_data()
    {
        QTest::addColumn<OptRect>("lastFrame");
        QTest::addColumn<QPointF>("expected");

        // The remembered centre 700 gives x 580, and the top goes to 29, which is 4 under the
        // visible top 25.
        QTest::newRow("under the remembered centre")
            << OptRect(QRectF(580, 30, 240, 450)) << QPointF(580, 29);
        // Without a usable remembered frame, the panel goes to the right clamp 1192 and to y 33, 8
        // under the visible top.
        QTest::newRow("no remembered frame: top-right corner") << OptRect() << QPointF(1192, 33);
        // A remembered centre of 0 lies on the left side, so it is treated like no remembered
        // frame.
        QTest::newRow("remembered centre on the side")
            << OptRect(QRectF(-120, 30, 240, 450)) << QPointF(1192, 33);
    }

    void rescue()
    {
        QFETCH(OptRect, lastFrame);
        QFETCH(QPointF, expected);

        QCOMPARE(Geometry::rescueOrigin(QSizeF(240, 450), QRectF(0, 25, 1440, 875), lastFrame), expected);
    }

    void frameText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptRect>("expected");

        // The text form is {{x, y}, {width, height}}.
        QTest::newRow("written form")
            << QStringLiteral("{{1180, 420}, {240, 450}}") << OptRect(QRectF(1180, 420, 240, 450));
        QTest::newRow("fractions and negatives")
            << QStringLiteral("{{-10.5, 0}, {240.25, 1}}") << OptRect(QRectF(-10.5, 0, 240.25, 1));
        QTest::newRow("zero width") << QStringLiteral("{{1, 2}, {0, 450}}") << OptRect();
        QTest::newRow("zero height") << QStringLiteral("{{1, 2}, {240, 0}}") << OptRect();
        QTest::newRow("not a rectangle") << QStringLiteral("garbage") << OptRect();
        QTest::newRow("empty") << QString() << OptRect();
        QTest::newRow("three numbers") << QStringLiteral("{{1, 2}, {240}}") << OptRect();
        // Rejected frames include coordinates far beyond any screen, a right edge past the last
        // coordinate, zero or negative sizes, and a height of 2000. The last row accepts a height
        // of 1999 at x 5000.
        QTest::newRow("far beyond any screen") << QStringLiteral("{{9e12, 420}, {240, 450}}") << OptRect();
        QTest::newRow("negative far away") << QStringLiteral("{{-40000, 0}, {240, 450}}") << OptRect();
        QTest::newRow("right edge past the last coordinate")
            << QStringLiteral("{{32700, 0}, {240, 450}}") << OptRect();
        QTest::newRow("negative size") << QStringLiteral("{{100, 100}, {-240, 450}}") << OptRect();
        QTest::newRow("taller than any panel") << QStringLiteral("{{100, 100}, {240, 2000}}") << OptRect();
        QTest::newRow("infinite") << QStringLiteral("{{inf, 0}, {240, 450}}") << OptRect();
        QTest::newRow("a second screen far right is fine")
            << QStringLiteral("{{5000, 30}, {240, 1999}}") << OptRect(QRectF(5000, 30, 240, 1999));
    }

    void frameText()
    {
        QFETCH(QString, text);
        QFETCH(OptRect, expected);

        QCOMPARE(Geometry::parseFrameText(text), expected);
        // Each accepted frame must survive being written with frameText and parsed again
        // unchanged.
        if (expected)
            QCOMPARE(Geometry::parseFrameText(Geometry::frameText(*expected)), expected);
    }
};

// The rules under test need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(MenuPanelGeometryTest)
#include "MenuPanelGeometryTest.moc"
