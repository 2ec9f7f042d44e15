/*
 * Tests the building blocks of break cards: the pill, primary and skip-count buttons, the
 * countdown ring, named symbols, and the floating card window. Each test constructs one widget
 * directly with a light or dark Palette and drives it with setters or synthetic events. It then
 * checks the widget's accessors, or reads pixels from grab() to confirm what is actually painted.
 * The ring pixel tests sample along the middle of the stroke through ringColorAt and classify the
 * colour with isOrange. Animation and palette globals changed by a test are restored with scope
 * guards.
 */
#include "breakui/CountdownRing.h"
#include "breakui/FloatingCardWindow.h"
#include "breakui/PrimaryActionButton.h"
#include "breakui/SecondaryPillButton.h"
#include "breakui/SkipCountButton.h"
#include "breakui/SnoozePillButton.h"
#include "model/BreakActivity.h"
#include "widgets/Motion.h"
#include "widgets/Symbol.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using ButtonFactory = std::function<CardButton*()>;
// Registering the factory type lets each data row carry a function that builds a fresh button
// inside the test body, rather than a widget created ahead of time.
Q_DECLARE_METATYPE(ButtonFactory)

namespace {
// The ring's colour at `degrees` clockwise from 12 o'clock, on the middle of its stroke.
QColor ringColorAt(CountdownRing& ring, double degrees)
{
    // The radius is half of width minus line width, which is the centre line of the stroke. For
    // example, a 100 px ring with a 10 px line gives 45. The compact line width is used, so this
    // helper only suits compact rings.
    const QImage image = ring.grab().toImage();
    const double radius = (ring.width() - CountdownRing::Metrics::compact().lineWidth) / 2.0;
    const double radians = qDegreesToRadians(degrees);
    const QPointF centre(ring.width() / 2.0, ring.height() / 2.0);
    // Screen y grows downward, hence the negated cosine. At 90° the offset is (radius, 0), the 3
    // o'clock point, so angles run clockwise from 12.
    const QPoint at = (centre + QPointF(radius * std::sin(radians), -radius * std::cos(radians))).toPoint();
    return image.pixelColor(at);
}

bool isOrange(const QColor& color)
{
    // A loose band (high red, middling green, low blue) lets the anti-aliased middle of the stroke
    // pass, while background and track colours do not.
    return color.red() > 200 && color.green() > 110 && color.green() < 190 && color.blue() < 90;
}
} // namespace

class CardPiecesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buttonsShowTheHandAndTakeNoFocus_data()
    {
        QTest::addColumn<ButtonFactory>("make");
        // The palette is captured by value because the lambdas run later, in the test body, after
        // this function has returned.
        const Palette light(false);
        QTest::newRow("primary") << ButtonFactory([] {
            return new PrimaryActionButton(QStringLiteral("OK"), Qt::red,
                                           PrimaryActionButton::Metrics::compact());
        });
        QTest::newRow("snooze pill") << ButtonFactory(
            [light] { return new SnoozePillButton(5, true, light); });
        QTest::newRow("secondary pill") << ButtonFactory([light] {
            return new SecondaryPillButton(QStringLiteral("☕️"), QStringLiteral("I already rested"),
                                           false, light);
        });
        QTest::newRow("skip count") << ButtonFactory([light] { return new SkipCountButton(true, light); });
    }

    void buttonsShowTheHandAndTakeNoFocus()
    {
        QFETCH(ButtonFactory, make);
        QWidget window;
        // The layout reparents the button into the window, so the stack-allocated window deletes
        // it at the end of the test.
        auto* button = make();
        (new QVBoxLayout(&window))->addWidget(button);
        QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Activating the window must not hand focus to the button, because its focus policy is
        // NoFocus.
        QVERIFY(window.focusWidget() != button);

        // A key the user was typing as the card appeared presses nothing, wherever it lands.
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // Keys are sent both to the window and straight to the button, so neither route may
        // trigger a click.
        for (QWidget* target : {static_cast<QWidget*>(&window), static_cast<QWidget*>(button)}) {
            QTest::keyClick(target, Qt::Key_Space);
            QTest::keyClick(target, Qt::Key_Return);
        }
        QCOMPARE(clicked.count(), 0);
        // A mouse click must still work, which proves the zero count above is not a dead button.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void pillsBrightenWhileHovered_data()
    {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("labelAway");
        QTest::addColumn<QColor>("labelOver");
        QTest::addColumn<double>("capsuleAwayAlpha");
        QTest::addColumn<double>("capsuleOverAlpha");

        const Palette light(false);
        const Palette dark(true);
        // The curtain pill uses white at fixed opacities. Compact pills derive from the palette's
        // card text, with the capsule alpha scaled from that text's alpha: a fully opaque text
        // gives 0.10 away and 0.16 while hovered.
        QTest::newRow("curtain") << true << false << Palette::withOpacity(Qt::white, 0.72)
                                 << Palette::withOpacity(Qt::white, 0.95) << 0.14 << 0.22;
        QTest::newRow("compact, light")
            << false << false << Palette::withOpacity(light.cardText(), 0.68)
            << Palette::withOpacity(light.cardText(), 0.9) << light.cardText().alphaF() * 0.10
            << light.cardText().alphaF() * 0.16;
        QTest::newRow("compact, dark") << false << true << Palette::withOpacity(dark.cardText(), 0.68)
                                       << Palette::withOpacity(dark.cardText(), 0.9)
                                       << dark.cardText().alphaF() * 0.10 << dark.cardText().alphaF() * 0.16;
    }

    void pillsBrightenWhileHovered()
    {
        QFETCH(bool, fullscreen);
        QFETCH(bool, dark);
        QFETCH(QColor, labelAway);
        QFETCH(QColor, labelOver);
        QFETCH(double, capsuleAwayAlpha);
        QFETCH(double, capsuleOverAlpha);

        SnoozePillButton pill(10, fullscreen, Palette(dark));
        pill.show();
        // Labels are compared exactly. Capsule alpha gets a 0.005 tolerance because 8-bit alpha
        // moves in steps of 1/255, about 0.0039.
        QCOMPARE(pill.labelColor().rgba(), labelAway.rgba());
        QVERIFY(qAbs(pill.capsuleColor().alphaF() - capsuleAwayAlpha) < 0.005);

        // The enter event is sent directly instead of moving the cursor. isHovering flips at once,
        // while hoverAmount animates up, hence QTRY.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&pill, &enter);
        QVERIFY(pill.isHovering());
        QTRY_COMPARE(pill.hoverAmount(), 1.0);
        QCOMPARE(pill.labelColor().rgba(), labelOver.rgba());
        QVERIFY(qAbs(pill.capsuleColor().alphaF() - capsuleOverAlpha) < 0.005);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&pill, &leave);
        QTRY_COMPARE(pill.hoverAmount(), 0.0);
        QCOMPARE(pill.labelColor().rgba(), labelAway.rgba());
    }

    // The desktop turned animations off: the hover shows at once.
    void hoverIsInstantWithoutAnimations()
    {
        // With desktop animations off, hoverAmount must reach 1 and 0 inside sendEvent, so plain
        // QCOMPARE is used with no waiting.
        Motion::setDesktopAnimationsEnabled(false);
        const auto restore = qScopeGuard([] { Motion::setDesktopAnimationsEnabled(true); });
        SnoozePillButton pill(10, false, Palette(false));
        pill.show();
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&pill, &enter);
        QCOMPARE(pill.hoverAmount(), 1.0);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&pill, &leave);
        QCOMPARE(pill.hoverAmount(), 0.0);
    }

    void ringArcRunsClockwiseFromTwelve_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<bool>("orange");

        // 30 s left of 120 s: a quarter, from 12 o'clock to 3 o'clock.
        QTest::newRow("quarter: half past one is drawn") << 0.25 << 45.0 << true;
        // A progress of 0.25 covers 0° to 90°, so 135° and 315° lie outside the arc. At 0.75 the
        // arc ends at 270°, so 225° is inside and 315° is not.
        QTest::newRow("quarter: half past four is not") << 0.25 << 135.0 << false;
        QTest::newRow("quarter: half past ten is not") << 0.25 << 315.0 << false;
        QTest::newRow("three quarters: half past seven is drawn") << 0.75 << 225.0 << true;
        QTest::newRow("three quarters: half past ten is not") << 0.75 << 315.0 << false;
        QTest::newRow("full: half past ten is drawn") << 1.0 << 315.0 << true;
        QTest::newRow("empty: nothing is drawn") << 0.0 << 45.0 << false;
    }

    void ringArcRunsClockwiseFromTwelve()
    {
        QFETCH(double, progress);
        QFETCH(double, degrees);
        QFETCH(bool, orange);

        CountdownRing ring(false, Palette(false));
        // The texts are set so the ring paints its labels as usual; the sample points lie on the
        // stroke, away from the text.
        ring.setTexts(QStringLiteral("00:30"), QStringLiteral("On Break"));
        ring.setProgress(progress);
        const QColor color = ringColorAt(ring, degrees);
        // On failure the message prints the sampled colour as hex ARGB.
        QVERIFY2(isOrange(color) == orange, qPrintable(color.name(QColor::HexArgb)));
    }

    // A second of a break repaints only where the arc's end moved: every pixel that differs
    // between the two pictures lies in that small region.
    void ringRepaintsOnlyWhereTheArcEndMoved_data()
    {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        // The steps are 1/300 (one second of five minutes), 0.05 (one second of twenty), a move
        // across the arc's start at 12 o'clock, and the arc disappearing entirely.
        QTest::newRow("curtain, one second of five minutes") << true << 0.5 << 0.5 - 1.0 / 300;
        QTest::newRow("card, one second of twenty") << false << 0.3 << 0.25;
        QTest::newRow("curtain, across twelve o'clock") << true << 1.0 << 0.98;
        QTest::newRow("card, the last second") << false << 0.02 << 0.0;
    }

    void ringRepaintsOnlyWhereTheArcEndMoved()
    {
        QFETCH(bool, fullscreen);
        QFETCH(double, from);
        QFETCH(double, to);

        const CountdownRing::Metrics metrics =
            fullscreen ? CountdownRing::Metrics::fullscreen() : CountdownRing::Metrics::compact();
        CountdownRing ring(fullscreen, Palette(true));
        ring.setProgress(from);
        const QImage before = ring.grab().toImage();
        ring.setProgress(to);
        const QImage after = ring.grab().toImage();
        // changedRegion works from the two progress values and the ring metrics alone. Its
        // bounding box must be under an eighth of the ring's area: for a 240 px side that is below
        // 7200 px².
        const QRegion changed = CountdownRing::changedRegion(from, to, metrics.side, metrics.lineWidth);
        QVERIFY(changed.boundingRect().width() * changed.boundingRect().height() * 8 <
                metrics.side * metrics.side);
        // The difference is the largest absolute change across the four channels.
        const auto difference = [](QRgb a, QRgb b) {
            return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        };
        int changedInside = 0;
        for (int y = 0; y < before.height(); ++y) {
            for (int x = 0; x < before.width(); ++x) {
                const int delta = difference(before.pixel(x, y), after.pixel(x, y));
                // Pixels outside the region must be identical in both pictures; those inside are
                // only counted.
                if (changed.contains(QPoint(x, y)))
                    changedInside += delta > 0;
                else
                    QVERIFY2(delta == 0, qPrintable(QStringLiteral("%1,%2 by %3").arg(x).arg(y).arg(delta)));
            }
        }
        // At least one changed pixel inside the region shows the step actually repainted
        // something.
        QVERIFY(changedInside > 0);
    }

    // Values above 1 clamp to 1, values below 0 clamp to 0, and NaN also becomes 0. The fullscreen
    // ring is a fixed 240×240 square.
    void ringClampsProgress()
    {
        CountdownRing ring(true, Palette(true));
        ring.setProgress(1.7);
        QCOMPARE(ring.progress(), 1.0);
        ring.setProgress(-0.2);
        QCOMPARE(ring.progress(), 0.0);
        ring.setProgress(std::nan(""));
        QCOMPARE(ring.progress(), 0.0);
        QCOMPARE(ring.size(), QSize(240, 240));
    }

    void everyNamedSymbolIsDrawnInItsColour_data()
    {
        QTest::addColumn<QString>("name");
        // The rows are four fixed symbol names plus every break activity's icon, each row named
        // after its symbol.
        for (const char* name :
             {"bell.badge.fill", "checkmark.circle.fill", "exclamationmark.triangle.fill", "sunset.fill"})
            QTest::newRow(name) << QString::fromLatin1(name);
        for (const BreakActivity& activity : breakActivities())
            QTest::newRow(qPrintable(activity.icon)) << activity.icon;
    }

    void everyNamedSymbolIsDrawnInItsColour()
    {
        QFETCH(QString, name);
        QVERIFY(Symbol::exists(name));
        // The symbol is drawn in pure green. Partly transparent edge pixels are skipped, and every
        // fully opaque pixel must be exactly that colour.
        const QImage image = Symbol::pixmap(name, 40, QColor(0, 200, 0)).toImage();
        QCOMPARE(image.size(), QSize(40, 40));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++inked;
                    QCOMPARE(pixel.rgb(), qRgb(0, 200, 0));
                }
            }
        }
        // More than 60 opaque pixels rules out a symbol that draws almost nothing.
        QVERIFY2(inked > 60, qPrintable(QString::number(inked)));
    }

    void unknownSymbolsGiveNothing()
    {
        QVERIFY(!Symbol::exists(QStringLiteral("no.such.symbol")));
        QVERIFY(Symbol::pixmap(QStringLiteral("no.such.symbol"), 20, Qt::red).isNull());
    }

    void primaryTitleNeverRunsUnderTheShortcut_data()
    {
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("below");
        // below says whether the shortcut must wrap onto its own line under the title at that
        // width.
        QTest::newRow("short title, short shortcut: one line") << false << 240 << "Got it"
                                                               << "F1" << false;
        QTest::newRow("compact alert: shortcut under the title") << false << 192 << "OK, I'll take a break"
                                                                 << "Super+Return" << true;
        QTest::newRow("curtain alert") << true << 280 << "OK, I'll take a break"
                                       << "Super+Return" << true;
        QTest::newRow("curtain, Chinese") << true << 280 << "好的，我去休息"
                                          << "Ctrl+Alt+K" << true;
        QTest::newRow("every modifier") << false << 192 << "I'm back"
                                        << "Ctrl+Alt+Shift+Super+Return" << true;
        QTest::newRow("no shortcut") << false << 192 << "OK, I'll take a break" << QString() << false;
    }

    void primaryTitleNeverRunsUnderTheShortcut()
    {
        QFETCH(bool, fullscreen);
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(QString, shortcut);
        QFETCH(bool, below);

        PrimaryActionButton button(title, Qt::red,
                                   fullscreen ? PrimaryActionButton::Metrics::fullscreen()
                                              : PrimaryActionButton::Metrics::compact());
        button.setShortcutText(shortcut);
        // The button is sized to its heightForWidth at the row's width, so the title and shortcut
        // rectangles are laid out for that exact width.
        button.resize(width, button.heightForWidth(width));
        QCOMPARE(button.isShortcutBelowTitle(), below);
        // The title is shown whole, never elided.
        QCOMPARE(button.shownTitle(), title);
        const QRectF titleBox = button.titleRect();
        QCOMPARE(titleBox.center().x(), width / 2.0);
        QVERIFY(QRectF(button.rect()).contains(titleBox));
        // With no shortcut there is nothing else to place, so the checks stop after the title.
        if (shortcut.isEmpty())
            return;
        const QRectF shortcutBox = button.shortcutRect();
        QVERIFY(QRectF(button.rect()).contains(shortcutBox));
        // On overlap the message prints both rectangles as x,y widthxheight.
        QVERIFY2(!titleBox.intersects(shortcutBox), qPrintable(QStringLiteral("%1,%2 %3x%4 / %5,%6 %7x%8")
                                                                   .arg(titleBox.x())
                                                                   .arg(titleBox.y())
                                                                   .arg(titleBox.width())
                                                                   .arg(titleBox.height())
                                                                   .arg(shortcutBox.x())
                                                                   .arg(shortcutBox.y())
                                                                   .arg(shortcutBox.width())
                                                                   .arg(shortcutBox.height())));
        // A line of its own makes the button taller than the title alone needs.
        PrimaryActionButton bare(title, Qt::red,
                                 fullscreen ? PrimaryActionButton::Metrics::fullscreen()
                                            : PrimaryActionButton::Metrics::compact());
        // The bare button has no shortcut, so the shortcut button must be taller exactly when the
        // shortcut wraps below.
        QCOMPARE(button.heightForWidth(width) > bare.heightForWidth(width), below);
    }

    void floatingCardDrawsItsShadowOnlyWhenBlended_data()
    {
        QTest::addColumn<bool>("translucent");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }

    void floatingCardDrawsItsShadowOnlyWhenBlended()
    {
        QFETCH(bool, translucent);

        auto* content = new QWidget;
        content->setFixedSize(240, 300);
        FloatingCardWindow window(content, Palette(false), true, translucent);
        window.adjustSize();
        QCOMPARE(window.testAttribute(Qt::WA_TranslucentBackground), translucent);
        // Shadow margins exist only when the window is translucent, and the window grows by
        // exactly those margins around the 240×300 content.
        QCOMPARE(window.shadowMargins().isNull(), !translucent);
        QCOMPARE(window.size(), QSize(240, 300).grownBy(window.shadowMargins()));

        // Outside the card only the soft shadow (or nothing) is drawn; the card is solid.
        const QImage image = window.grab().toImage();
        // The card's centre is the window rect shrunk by the shadow margins.
        const QPoint cardCentre = window.rect().marginsRemoved(window.shadowMargins()).center();
        const int cardAlpha = image.pixelColor(cardCentre).alpha();
        // Translucent: the card's own 0.94 over its shadow, still not fully opaque.
        QVERIFY2(translucent ? (cardAlpha >= 240 && cardAlpha < 255) : cardAlpha == 255,
                 qPrintable(QString::number(cardAlpha)));
        if (translucent) {
            // The corner pixel lies in the shadow margin and must be fully clear. Three pixels
            // below the card's bottom edge, the soft shadow must show some alpha.
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
            const int belowCard = window.height() - window.shadowMargins().bottom() + 3;
            QVERIFY(image.pixelColor(window.width() / 2, belowCard).alpha() > 0);
        }
    }

    void floatingCardMovesWithItsBackground()
    {
        auto* content = new QWidget;
        content->setFixedSize(240, 300);
        FloatingCardWindow window(content, Palette(true), true);
        window.move(400, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint start = window.pos();
        const QPoint grip = window.rect().center();

        // A press, move and release on the card's background drags the whole window by the same
        // offset.
        QTest::mousePress(&window, Qt::LeftButton, {}, grip);
        QTest::mouseMove(&window, grip + QPoint(30, 20));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, grip + QPoint(30, 20));
        QCOMPARE(window.pos(), start + QPoint(30, 20));
    }

    // The curtain button has a fixed width of 280 as both its hint and its maximum, while the
    // compact button expands to fill its row.
    void primaryButtonWidthFollowsItsForm()
    {
        PrimaryActionButton curtain(QStringLiteral("OK, I'll take a break"), Qt::red,
                                    PrimaryActionButton::Metrics::fullscreen());
        QCOMPARE(curtain.sizeHint().width(), 280);
        QCOMPARE(curtain.maximumWidth(), 280);
        PrimaryActionButton compact(QStringLiteral("I'm back"), Qt::green,
                                    PrimaryActionButton::Metrics::compact());
        QCOMPARE(compact.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }
};

// Unlike the overlay tests, these run under the plain QTest main, with no fake screens installed.
QTEST_MAIN(CardPiecesTest)
#include "CardPiecesTest.moc"
