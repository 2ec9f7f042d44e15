/*
 * Tests the badge celebration from its timing model to its painted pixels. CelebrationTimeline
 * gives, for an ordinary or an epic badge, a list of steps, the actions that fall between two
 * instants and the value of every animated quantity at an instant. ConfettiSystem holds the
 * particles: launchCannon appends a burst and step advances them and reports whether any is still
 * live. CelebrationPanel shows a BadgeCelebrationView driven by a ManualClock, so each advance of
 * the clock moves the animation, the confetti and the dismiss calls deterministically. The later
 * tests paint single frames into images and check text fit, the purple shadow under the emoji and
 * the dark card.
 */
#include "../engine/support/EngineWorld.h"
#include "model/L.h"
#include "stats/BadgeCelebrationView.h"
#include "stats/CelebrationPanel.h"
#include "stats/CelebrationTimeline.h"
#include "stats/ConfettiSystem.h"
#include "stats/EmojiPixmaps.h"
#include "stats/SoftShadow.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using V = CelebrationTimeline::Value;
using Action = CelebrationTimeline::Action;

Q_DECLARE_METATYPE(CelebrationTimeline::Value)
Q_DECLARE_METATYPE(AppLanguage)

namespace {

// How much more purple than green a pixel is.
int purpleness(QRgb pixel)
{
    // Average of red and blue less green: positive for purple tones, negative for green ones.
    return (qRed(pixel) + qBlue(pixel)) / 2 - qGreen(pixel);
}

// Paints one frame at the given instant onto a transparent picture of the view's own 420 × 500
// size.
QImage frameAt(BadgeCelebrationView& view, double seconds)
{
    QImage image(QSize(420, 500), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view.paintFrame(painter, seconds);
    return image;
}

} // namespace

class CelebrationTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang is process-wide; reset it so a language set by one test does not reach the next.
    void cleanup() { L::lang = AppLanguage::en; }

    void epic_data()
    {
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("isTotal");
        QTest::addColumn<bool>("epic");
        QTest::newRow("3 days") << qint64(3) << false << false;
        QTest::newRow("7 days") << qint64(7) << false << false;
        // Streak badges of 30 days and more are epic, the 3 and 7 day ones are not.
        QTest::newRow("30 days") << qint64(30) << false << true;
        QTest::newRow("100 days") << qint64(100) << false << true;
        QTest::newRow("365 days") << qint64(365) << false << true;
        // A total badge is epic even at its smallest count.
        QTest::newRow("10 check-ins") << qint64(10) << true << true;
    }
    void epic()
    {
        QFETCH(qint64, days);
        QFETCH(bool, isTotal);
        QFETCH(bool, epic);
        QCOMPARE(BadgeCelebrationView::isEpic(Badge{days, QStringLiteral("⭐"), isTotal}), epic);
        const CelebrationTimeline timeline(epic);
        // The epic timeline carries two more steps than the ordinary one.
        QCOMPARE(timeline.steps().size(), epic ? 14 : 12);
        const QList<Action> expected =
            epic ? QList<Action>{Action::fireCannons, Action::fireCannonsAgain, Action::dismiss}
                 : QList<Action>{Action::fireCannons, Action::dismiss};
        // Over the whole 4 s: the cannons, for an epic badge a second volley, then the dismiss.
        QCOMPARE(timeline.actionsBetween(0, 4.0), expected);
        // Nothing fires in the first 0.2 s.
        QCOMPARE(timeline.actionsBetween(0, 0.2), QList<Action>{});
        // The first volley is not returned for a range starting at 0.25 and dismiss falls after
        // 3.99, so only the epic second volley remains.
        QCOMPARE(timeline.actionsBetween(0.25, 3.99),
                 epic ? QList<Action>{Action::fireCannonsAgain} : QList<Action>{});
    }

    // Values of the timeline at set instants.
    void instants_data()
    {
        QTest::addColumn<bool>("epic");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<CelebrationTimeline::Value>("value");
        QTest::addColumn<double>("expected");
        // The card grows from 0.6 to full size.
        QTest::newRow("card at start") << false << 0.0 << V::cardScale << 0.6;
        QTest::newRow("card settled") << false << 3.0 << V::cardScale << 1.0;
        // The icon stays turned by −30° until its delay has passed.
        QTest::newRow("icon before its delay") << false << 0.15 << V::iconRotation << -30.0;
        QTest::newRow("icon settled") << false << 3.0 << V::iconRotation << 0.0;
        QTest::newRow("glow burst") << false << 0.7 << V::glowScale << 1.2;
        // The epic glow overshoots further, to 1.4 against 1.2.
        QTest::newRow("epic glow burst") << true << 0.8 << V::glowScale << 1.4;
        // After the burst the glow shrinks to 0.9 and grows back to 1.2 by 3.8 s.
        QTest::newRow("glow breathes out") << false << 2.3 << V::glowScale << 0.9;
        QTest::newRow("glow breathes back") << false << 3.8 << V::glowScale << 1.2;
        QTest::newRow("glow dims") << false << 2.3 << V::glowOpacity << 0.4;
        QTest::newRow("epic glow dims") << true << 2.0 << V::glowOpacity << 0.6;
        QTest::newRow("ring before") << false << 0.3 << V::ring1Opacity << 0.0;
        QTest::newRow("ring gone") << false << 1.1 << V::ring1Opacity << 0.0;
        QTest::newRow("ring grown") << false << 0.8 << V::ring1Scale << 1.4;
        QTest::newRow("sparks half turn") << false << 2.3 << V::sparkRotation << 180.0;
        QTest::newRow("shimmer across") << false << 1.4 << V::shimmerOffset << 150.0;
        QTest::newRow("second shimmer idle") << false << 2.0 << V::shimmer2Offset << -150.0;
        // In the epic timeline the second shimmer is still parked at −150 at 1.2 s and has crossed
        // to 150 by 1.7 s; the ordinary one never moves it.
        QTest::newRow("second shimmer waits") << true << 1.2 << V::shimmer2Offset << -150.0;
        QTest::newRow("second shimmer across") << true << 1.7 << V::shimmer2Offset << 150.0;
        QTest::newRow("text hidden") << false << 0.5 << V::textOpacity << 0.0;
        QTest::newRow("text in place") << false << 3.0 << V::textOffset << 0.0;
    }
    void instants()
    {
        QFETCH(bool, epic);
        QFETCH(double, seconds);
        QFETCH(CelebrationTimeline::Value, value);
        QFETCH(double, expected);
        const double actual = CelebrationTimeline(epic).valuesAt(seconds)[value];
        // Tolerance of 0.01 for values interpolated between steps.
        QVERIFY2(qAbs(actual - expected) < 0.01, qPrintable(QString::number(actual)));
    }

    void cannons()
    {
        // A fixed seed keeps the random spreads of the bursts the same on every run.
        RandomSource random(3);
        ConfettiSystem ordinary;
        // Each ordinary cannon adds 30 particles; a true first argument puts them at x −160, false
        // at x 160.
        ordinary.launchCannon(true, false, random);
        ordinary.launchCannon(false, false, random);
        QCOMPARE(ordinary.particles().size(), 60);
        for (int i = 0; i < 60; ++i) {
            const ConfettiSystem::Particle& p = ordinary.particles().at(i);
            QCOMPARE(p.x, i < 30 ? -160.0 : 160.0);
            QCOMPARE(p.y, 190.0);
            // Upwards, at least 450 × sin 35° points a second.
            QVERIFY(p.vy <= -258.0);
            QVERIFY(p.size >= 5 && p.size <= 10);
            QVERIFY(p.shape >= 0 && p.shape <= 2);
            QVERIFY(p.color >= 0 && p.color < 8);
            QCOMPARE(p.opacity, 1.0);
        }
        ConfettiSystem epic;
        // Each epic cannon adds 45.
        epic.launchCannon(true, true, random);
        epic.launchCannon(false, true, random);
        QCOMPARE(epic.particles().size(), 90);
        // Stepping keeps the particles, and the next volley appends to them rather than replacing
        // them: 90 + 90.
        QVERIFY(epic.step());
        epic.launchCannon(true, true, random);
        epic.launchCannon(false, true, random);
        QCOMPARE(epic.particles().size(), 180);
    }

    void oneStepByHand()
    {
        ConfettiSystem confetti;
        ConfettiSystem::Particle p;
        p.x = 10;
        p.y = 20;
        p.vx = 60;
        p.vy = -120;
        p.rotation = 5;
        p.rotationSpeed = 60;
        p.gravity = 240;
        p.drag = 0.02;
        p.drift = 6;
        confetti.append(p);
        // One step of 1 / 60 s: velocities lose 2 % to drag, then gain drift and gravity scaled by
        // the step.
        QVERIFY(confetti.step(1.0 / 60));
        const ConfettiSystem::Particle& after = confetti.particles().first();
        QCOMPARE(after.ticks, 1);
        // vx = 60 × 0.98 + 6 / 60, vy = −120 × 0.98 + 240 / 60.
        QCOMPARE(after.vx, 58.9);
        QCOMPARE(after.vy, -113.6);
        // Position moves by the new velocity, not the old one.
        QCOMPARE(after.x, 10 + 58.9 / 60);
        QCOMPARE(after.y, 20 - 113.6 / 60);
        // Rotation: 5 + 60 / 60.
        QCOMPARE(after.rotation, 6.0);
        QCOMPARE(after.opacity, 1.0);
    }

    void fadingAndFloor()
    {
        ConfettiSystem confetti;
        ConfettiSystem::Particle p;
        // A particle already 120 ticks old fades from its next step on.
        p.ticks = 120;
        confetti.append(p);
        QVERIFY(confetti.step());
        // The 121st step starts the fade: 1.5 a second, 0.025 a step.
        QCOMPARE(confetti.particles().first().opacity, 0.975);
        // 38 more steps bring opacity to 0.975 − 38 × 0.025 = 0.025; the 40th then reaches zero.
        for (int i = 0; i < 38; ++i)
            QVERIFY(confetti.step());
        QCOMPARE(confetti.step(), false);
        QVERIFY(confetti.particles().first().opacity <= 0.01);
        // step reports that nothing is live but leaves the finished particle in the list.
        QCOMPARE(confetti.particles().size(), 1);

        // Reaching y 250 ends a particle even at full opacity.
        ConfettiSystem falling;
        ConfettiSystem::Particle low;
        low.y = 249;
        // One step of 120 points a second takes y from 249 past 250.
        low.vy = 120;
        falling.append(low);
        QCOMPARE(falling.step(), false);
        QCOMPARE(falling.particles().first().opacity, 1.0);

        // An empty list stops the loop at once.
        ConfettiSystem empty;
        QCOMPARE(empty.step(), false);
    }

    void panelWindow()
    {
        // The view reads all its timing from this clock, so nothing moves until the test advances
        // it.
        ManualClock clock(EngineWorld::defaultStart());
        RandomSource random(5);
        CelebrationPanel panel(clock, random);
        QWidget other;
        other.show();
        other.activateWindow();
        // Another window holds focus so the test can prove the celebration does not take it.
        QVERIFY(QTest::qWaitForWindowActive(&other));

        int dismissals = 0;
        // The callback counts every request to close, from a click or from the timeline.
        panel.present(Badge{7, QStringLiteral("🌱"), false}, [&dismissals] { ++dismissals; });
        BadgeCelebrationView* view = panel.view();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QCOMPARE(view->size(), QSize(420, 500));
        QVERIFY(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(view->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(view->testAttribute(Qt::WA_ShowWithoutActivating));
        // Showing without activating left the other window active.
        QCOMPARE(QApplication::activeWindow(), &other);

        // Confetti at 0.25 s: one ordinary burst of 60.
        clock.advance(240ms);
        QCOMPARE(view->confetti().particles().size(), 0);
        clock.advance(20ms);
        QCOMPARE(view->confetti().particles().size(), 60);
        QVERIFY(view->physicsRunning());

        // A click anywhere, even outside the card, asks to close at once...
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(dismissals, 1);
        // ... and the end of the timeline asks again at 4 s.
        clock.advance(3700ms);
        QCOMPARE(dismissals, 1);
        clock.advance(100ms);
        QCOMPARE(dismissals, 2);

        // After the view is gone, advancing the clock must not call back again.
        panel.close();
        QTRY_VERIFY(!panel.view());
        clock.advance(5s);
        QCOMPARE(dismissals, 2);
    }

    void newerCelebrationOutlivesTheOlder()
    {
        EngineWorld world;
        CelebrationPanel panel(world.clock, world.random);
        // AppState sends celebrations to this panel through the world's presenter.
        world.celebrationPresenter = &panel;
        AppState& state = world.launch();

        state.showBadgeCelebration(Badge{3, QStringLiteral("👣"), false});
        world.advance(100ms);
        QVERIFY(panel.view());
        QCOMPARE(panel.view()->badge().days, 3);
        QPointer<BadgeCelebrationView> older = panel.view();

        world.advance(2s);
        state.showBadgeCelebration(Badge{10, QStringLiteral("📌"), true});
        // Showing a newer badge destroys the older view; the QPointer turns null.
        QTRY_VERIFY(!older);
        world.advance(100ms);
        QVERIFY(panel.view());
        QCOMPARE(panel.view()->badge().days, 10);

        // The older one would have ended now: the newer stays.
        world.advance(2500ms);
        QVERIFY(panel.view() && panel.view()->isVisible());
        // The state still reports a badge under celebration while the newer view is up.
        QVERIFY(state.celebrateBadge().has_value());
        // The newer ends at its own 4 s.
        world.advance(1500ms);
        QTRY_VERIFY(!panel.view());
        QVERIFY(!state.celebrateBadge().has_value());
    }

    void namesFitTheCard_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::newRow("en") << AppLanguage::en;
        QTest::newRow("zh") << AppLanguage::zh;
    }
    void namesFitTheCard()
    {
        QFETCH(AppLanguage, language);
        L::lang = language;
        // Every streak and total badge, in each language: name and description must each fit
        // kTextWidth on a single line, shrinking the font no lower than 11 px.
        for (const Badge& badge : allBadges() + allTotalBadges()) {
            for (const FittedText& text :
                 {BadgeCelebrationView::fittedName(badge), BadgeCelebrationView::fittedDescription(badge)}) {
                const QString shown = text.lines().join(QLatin1Char(' '));
                QVERIFY2(text.widestLine() <= BadgeCelebrationView::kTextWidth, qPrintable(shown));
                // Still a headline, on the one line the card has room for.
                QCOMPARE(text.lines().size(), 1);
                QVERIFY2(text.font().pixelSize() >= 11, qPrintable(shown));
            }
            const QString name =
                badge.isTotal ? L::totalBadgeName(int(badge.days)) : L::badgeName(int(badge.days));
            // The name is never cut short: the one line shown equals the full name from L.
            QCOMPARE(BadgeCelebrationView::fittedName(badge).lines(), QStringList{name});
        }
        // Short names keep their full size.
        QCOMPARE(BadgeCelebrationView::fittedName(allBadges().first()).font().pixelSize(), 26);
    }

    void emojiCastsAPurpleShadow()
    {
        const Badge badge{7, QStringLiteral("🌱"), false};
        // The shadow itself: the glyph's shape in purple, at most 0.4 opaque, blurred past its
        // edges and faded out before the picture's own.
        const QColor purple = Palette::withOpacity(Palette(true).color(NamedColor::purple), 0.4);
        const QImage glyph = EmojiPixmaps::pixmap(badge.icon, 80, 1).toImage();
        const QImage shadow = EmojiPixmaps::shadow(badge.icon, 80, 1, purple, 15).toImage();
        const int margin = SoftShadow::margin(15, 1);
        // The shadow picture is larger than the glyph by the blur margin on every side.
        QCOMPARE(shadow.size(), glyph.size() + QSize(2 * margin, 2 * margin));
        int strongest = 0;
        for (int y = 0; y < shadow.height(); ++y) {
            for (int x = 0; x < shadow.width(); ++x)
                strongest = std::max(strongest, qAlpha(shadow.pixel(x, y)));
        }
        // Strong enough to see, never above the capped opacity.
        QVERIFY(strongest > 60 && strongest <= 103);
        const QColor middle = shadow.pixelColor(shadow.width() / 2, shadow.height() / 2);
        QVERIFY(middle.alpha() > 40);
        QVERIFY(middle.red() > middle.green() && middle.blue() > middle.green());
        // The corner and the top edge are fully transparent, so the blur fades out inside the
        // picture.
        QCOMPARE(qAlpha(shadow.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shadow.pixel(shadow.width() / 2, 1)), 0);

        // In the scene, just before the glow, the ring and the sparks begin, with the emoji
        // already coming in: only the card and the emoji's own shadow are drawn around it.
        ManualClock clock(EngineWorld::defaultStart());
        RandomSource random(5);
        BadgeCelebrationView view(badge, clock, random, [] {});
        // Chosen so the glow, ring and sparks are still at zero while the icon is already more
        // than 0.2 opaque.
        const double at = 0.295;
        const CelebrationTimeline::Values values = view.timeline().valuesAt(at);
        QCOMPARE(values[V::glowOpacity], 0.0);
        QCOMPARE(values[V::ring1Opacity], 0.0);
        QCOMPARE(values[V::sparkOpacity], 0.0);
        QVERIFY(values[V::iconOpacity] > 0.2);
        const QImage frame = frameAt(view, at);

        // Where the glyph itself lies at that instant.
        const QRectF card = BadgeCelebrationView::cardRect();
        // The glyph's centre in the view: card centre across, 24 + 90 below the card's top; the
        // painter below repeats the icon's rotation and scale there to find where the glyph's
        // pixels lie.
        const QPointF centre(card.center().x(), card.top() + 24 + 90);
        QImage placed(frame.size(), QImage::Format_ARGB32_Premultiplied);
        placed.fill(Qt::transparent);
        {
            QPainter painter(&placed);
            painter.translate(centre);
            painter.rotate(values[V::iconRotation]);
            painter.scale(values[V::iconScale], values[V::iconScale]);
            painter.drawImage(QPointF(-glyph.width() / 2.0, -glyph.height() / 2.0), glyph);
        }
        // Mean purpleness of the card at a distance from the glyph's edge.
        const auto around = [&](int from, int to) {
            double sum = 0;
            int counted = 0;
            for (int y = int(centre.y()) - 70; y <= int(centre.y()) + 70; y += 2) {
                for (int x = int(centre.x()) - 70; x <= int(centre.x()) + 70; x += 2) {
                    if (qAlpha(placed.pixel(x, y)) > 0)
                        continue;
                    // 1000 stands for no glyph pixel within reach, which the range check then
                    // rejects.
                    int nearest = 1000;
                    for (int dy = -to; dy <= to; ++dy) {
                        for (int dx = -to; dx <= to; ++dx) {
                            if (placed.rect().contains(x + dx, y + dy) &&
                                qAlpha(placed.pixel(x + dx, y + dy)) > 40)
                                nearest = std::min(nearest, int(std::hypot(dx, dy)));
                        }
                    }
                    if (nearest >= from && nearest <= to) {
                        sum += purpleness(frame.pixel(x, y));
                        ++counted;
                    }
                }
            }
            return counted > 50 ? sum / counted : -1000.0;
        };
        const double near = around(3, 8);
        const double far = around(20, 30);
        // Just past the glyph's edge the card must be more purple than further out, which only the
        // emoji's shadow can cause at this instant.
        QVERIFY2(near - far > 2, qPrintable(QStringLiteral("%1 near, %2 far").arg(near).arg(far)));
    }

    void frame()
    {
        ManualClock clock(EngineWorld::defaultStart());
        RandomSource random(5);
        BadgeCelebrationView view(Badge{30, QStringLiteral("🛡️"), false}, clock, random, [] {});
        clock.advance(1s);
        // Twice the view's size at device ratio 2, so each logical point spans two pixels and the
        // pixel coordinates below are doubled.
        QImage image(QSize(420, 500) * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.paintFrame(painter, view.elapsed());
        painter.end();
        // Outside the card and the confetti the scene stays clear; the card is dark.
        QCOMPARE(qAlpha(image.pixel(4, 4)), 0);
        // Logical point (210, 400), inside the card: opaque and dark.
        const QColor card = image.pixelColor(2 * 210, 2 * 400);
        QCOMPARE(card.alpha(), 255);
        QVERIFY(card.lightness() < 80);
    }
};

QTEST_MAIN(CelebrationTest)
#include "CelebrationTest.moc"
