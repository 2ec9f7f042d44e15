/*
 * Checks that the break overlay manager builds the right windows, on the right screens, for each
 * break position, phase and display target. The two fake screens from screensConfig are installed
 * by FakeScreens::run in main. Each test builds an OverlayWorld, which is an engine world launched
 * into an AppState that the manager is attached to. It then sets a position and phase on that
 * state and calls show, showAlert or hide. Finally it inspects the manager's windows, their
 * geometry, flags and focus, the probe log, and the signals the manager emits. Config edits and
 * phase changes always come before the show call, so the windows are built for them.
 */
#include "breakui/BreakOverlayManager.h"
#include "../engine/support/EngineWorld.h"
#include "../support/FakeScreens.h"
#include "breakui/BreakCardView.h"
#include "breakui/CardPlacement.h"
#include "breakui/CurtainWindow.h"
#include "breakui/FloatingCardWindow.h"
#include "breakui/ScreenIdentity.h"
#include "widgets/WindowPlatform.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

// Registering these enums is what lets them serve as QTest data columns and QFETCH types.
Q_DECLARE_METATYPE(BreakPosition)
Q_DECLARE_METATYPE(AppPhase)

namespace {
// Two screens side by side: 1600×900 and, to its right, 1280×1024.
constexpr auto screensConfig = R"({"screens": [
    {"name": "Left", "x": 0, "y": 0, "width": 1600, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "Right", "x": 1600, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})";

// Member order matters: world is declared before manager, so it is built first and its probe and
// sessionEvents already exist when the manager constructor takes them.
struct OverlayWorld {
    explicit OverlayWorld(BreakDisplayTarget target = BreakDisplayTarget::allScreens,
                          std::optional<QString> uuid = std::nullopt)
        : world(EngineWorld::defaultStart(), EngineWorld::developmentBuild()),
          manager(world.probe, &world.sessionEvents)
    {
        // The display target and UUID are written before launch, so the state the manager attaches
        // to already carries them.
        world.configure([&](AppConfig& config) {
            config.breakDisplayTarget = target;
            config.breakDisplaySpecificUUID = uuid;
        });
        state = &world.launch();
        // Attaching after launch gives the manager a live state to read position, phase and config
        // from. Without it the manager builds no windows, as withoutStateNothingIsBuilt shows.
        manager.attach(*state);
    }

    // This edits through state, so it is only valid after the constructor has set the pointer.
    void setPosition(BreakPosition position)
    {
        state->editConfig([position](AppConfig& config) { config.breakPosition = position; });
    }

    EngineWorld world;
    BreakOverlayManager manager;
    AppState* state = nullptr;
};

// Index 0 is the Left screen and 1 the Right, in the JSON order, which initTestCase verifies. at()
// asserts on an out-of-range index.
QScreen* screenAt(int index)
{
    return QGuiApplication::screens().at(index);
}
} // namespace

class BreakOverlayManagerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every later test relies on window i lying on screen i, so a wrong fake setup stops the run
    // here.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(screenAt(1)->geometry(), QRect(1600, 0, 1280, 1024));
    }

    // The pointer starts on the Left screen before each test, so activeScreen tests land on screen
    // 0 unless they move the pointer themselves.
    void init() { QCursor::setPos(100, 100); }

    // windowKind is the object name each window must carry. An empty name means no windows at all,
    // and pinRequests counts menuPanelPinRequested emissions.
    void surfacesFollowThePosition_data()
    {
        QTest::addColumn<BreakPosition>("position");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<QString>("windowKind");
        QTest::addColumn<int>("pinRequests");

        QTest::newRow("curtain for the alert")
            << BreakPosition::fullscreen << AppPhase::alerting << "curtainWindow" << 0;
        QTest::newRow("curtain for the break")
            << BreakPosition::fullscreen << AppPhase::breaking << "curtainWindow" << 0;
        QTest::newRow("top right card")
            << BreakPosition::topRight << AppPhase::alerting << "floatingCardWindow" << 0;
        QTest::newRow("top left card")
            << BreakPosition::topLeft << AppPhase::breaking << "floatingCardWindow" << 0;
        QTest::newRow("centre card") << BreakPosition::center << AppPhase::alerting << "floatingCardWindow"
                                     << 0;
        // The tray position builds no overlay windows; instead it asks once for the menu panel to
        // be pinned.
        QTest::newRow("tray panel") << BreakPosition::menuWindow << AppPhase::alerting << QString() << 1;
    }

    void surfacesFollowThePosition()
    {
        QFETCH(BreakPosition, position);
        QFETCH(AppPhase, phase);
        QFETCH(QString, windowKind);
        QFETCH(int, pinRequests);

        // The default target is allScreens, so any windowed position yields one window per screen,
        // which is why two are expected.
        OverlayWorld world;
        world.setPosition(position);
        world.state->setPhase(phase);
        // The spy is created just before showing, so it counts only what this show or showAlert
        // emits.
        QSignalSpy pins(&world.manager, &BreakOverlayManager::menuPanelPinRequested);
        // Alerting rows go through showAlert and breaking rows through show, matching the call the
        // app makes in each phase.
        if (phase == AppPhase::alerting)
            world.manager.showAlert();
        else
            world.manager.show(120);

        QCOMPARE(world.manager.currentPosition(), std::optional(position));
        QCOMPARE(pins.count(), pinRequests);
        const QList<QWidget*> windows = world.manager.windows();
        QCOMPARE(windows.size(), windowKind.isEmpty() ? 0 : 2);
        for (int i = 0; i < windows.size(); ++i) {
            QCOMPARE(windows[i]->objectName(), windowKind);
            QVERIFY(windows[i]->isVisible());
            QVERIFY(windows[i]->windowFlags() & Qt::WindowStaysOnTopHint);
            QVERIFY(windows[i]->findChild<BreakCardView*>());
            // Window i is checked against screen i, so the manager must list its windows in screen
            // order.
            const QRect screen = screenAt(i)->geometry();
            // For cards, cardGeometry is checked rather than the widget geometry, since the window
            // can be larger by its shadow margins. The origin comes from the available area, but
            // containment is checked against the full screen.
            if (auto* card = qobject_cast<FloatingCardWindow*>(windows[i])) {
                const QRect placed = card->cardGeometry();
                QCOMPARE(placed.topLeft(),
                         CardPlacement::origin(position, screenAt(i)->availableGeometry(), placed.size()));
                QVERIFY(screen.contains(placed));
                QCOMPARE(placed.width(), 240);
            } else {
                // A curtain must cover its screen's full geometry exactly, not just the available
                // area.
                QCOMPARE(windows[i]->geometry(), screen);
            }
        }
        // The probe line is only expected for alerts shown as windows. The tray case logs
        // position=menu_window, as checked in withoutStateNothingIsBuilt.
        if (position != BreakPosition::menuWindow && phase == AppPhase::alerting)
            QVERIFY(
                world.world.probeLog().contains("showAlert position=" + BreakPositions::rawValue(position)));
    }

    // A Wayland compositor places windows where it likes: there each curtain asks for full
    // screen on its own screen, which the test platform, like the compositor, fills.
    void curtainsCoverTheirOwnScreens_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("X11: placed over the screen") << "xcb" << false;
        QTest::newRow("Wayland: full screen") << "wayland" << true;
        QTest::newRow("Wayland over EGL: full screen") << "wayland-egl" << true;
    }

    void curtainsCoverTheirOwnScreens()
    {
        QFETCH(QString, platform);
        QFETCH(bool, fullScreen);
        // The override is a local, so the chosen platform name stays in force for the whole test
        // body.
        const WindowPlatform::Override drawnThrough(platform);

        OverlayWorld world;
        world.setPosition(BreakPosition::fullscreen);
        world.state->setPhase(AppPhase::breaking);
        world.manager.show(120);
        const QList<QWidget*> windows = world.manager.windows();
        QCOMPARE(windows.size(), 2);
        for (int i = 0; i < windows.size(); ++i) {
            const QWindow* native = windows[i]->windowHandle();
            QVERIFY(native);
            QCOMPARE(native->screen(), screenAt(i));
            // Only the Wayland rows set the full-screen window state. X11 gets the same
            // screen-sized geometry without it, and both variants bypass the window manager.
            QCOMPARE(native->windowStates().testFlag(Qt::WindowFullScreen), fullScreen);
            QCOMPARE(windows[i]->geometry(), screenAt(i)->geometry());
            QVERIFY(windows[i]->windowFlags().testFlag(Qt::BypassWindowManagerHint));
        }
    }

    // Only the alert leaves keyboard focus where it was; the break and the return prompt take it.
    void alertCardLeavesTheKeyboardAlone_data()
    {
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("alert") << AppPhase::alerting << false;
        QTest::newRow("break") << AppPhase::breaking << true;
        QTest::newRow("return prompt") << AppPhase::waiting << true;
    }

    void alertCardLeavesTheKeyboardAlone()
    {
        QFETCH(AppPhase, phase);
        QFETCH(bool, takesFocus);

        // activeScreen with the pointer parked at (100,100) gives a single card on the Left
        // screen, so windows().value(0) is that card.
        OverlayWorld world(BreakDisplayTarget::activeScreen);
        world.setPosition(BreakPosition::topRight);
        world.state->setPhase(phase);
        world.manager.show(120);
        auto* card = qobject_cast<FloatingCardWindow*>(world.manager.windows().value(0));
        QVERIFY(card);
        QCOMPARE(card->takesFocus(), takesFocus);
        // The widget attribute must be the exact inverse of takesFocus, so an alert card shows
        // without activating.
        QCOMPARE(card->testAttribute(Qt::WA_ShowWithoutActivating), !takesFocus);
    }

    // Under "System" a card on screen follows a desktop theme switch, its background too.
    void aShownCardFollowsTheDesktopTheme()
    {
        // The scope guard resets the application palette even when a QVERIFY returns early, so
        // later tests do not inherit the dark palette.
        QApplication::setPalette(Palette(false).toolkit());
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        OverlayWorld world(BreakDisplayTarget::activeScreen);
        world.setPosition(BreakPosition::topRight);
        world.state->setPhase(AppPhase::breaking);
        world.manager.show(60);
        auto* card = qobject_cast<FloatingCardWindow*>(world.manager.windows().value(0));
        QVERIFY(card);
        QVERIFY(!card->cardPalette().isDark());

        QApplication::setPalette(Palette(true).toolkit());
        // QTRY is needed because the palette change reaches the card through the event loop rather
        // than synchronously.
        QTRY_VERIFY(card->cardPalette().isDark());
    }

    // hide is not deduplicated: each call emits menuPanelDismissRequested and logs hide(), while
    // the window list simply stays empty.
    void hideClosesEverythingAndIsHarmlessTwice()
    {
        OverlayWorld world;
        world.setPosition(BreakPosition::fullscreen);
        world.state->setPhase(AppPhase::breaking);
        world.manager.show(60);
        QCOMPARE(world.manager.windows().size(), 2);
        QSignalSpy dismissals(&world.manager, &BreakOverlayManager::menuPanelDismissRequested);

        world.manager.hide();
        world.manager.hide();
        QVERIFY(world.manager.windows().isEmpty());
        QCOMPARE(world.manager.currentPosition(), std::nullopt);
        QCOMPARE(dismissals.count(), 2);
        // The first dismissal carries false as its only argument.
        QCOMPARE(dismissals.at(0).at(0).toBool(), false);
        QCOMPARE(world.world.probeLog().count("hide()"), 2);
    }

    // The QPointer tracks the card view through hide, so the test can see when it is actually
    // deleted.
    void closedCardsStopFollowingTheState()
    {
        OverlayWorld world;
        world.setPosition(BreakPosition::center);
        world.state->setPhase(AppPhase::breaking);
        world.manager.show(60);
        const QPointer<BreakCardView> card = world.manager.windows().at(0)->findChild<BreakCardView*>();
        QVERIFY(card);
        world.manager.hide();
        // Until the closed window is deleted its card stays as it was.
        world.state->setPhase(AppPhase::waiting);
        QVERIFY(card);
        QCOMPARE(card->form(), BreakCardView::Form::breaking);
        // Deletion happens later in the event loop, so QTRY waits for the pointer to clear.
        QTRY_VERIFY(!card);
    }

    // A manager built with no state and no session events still answers calls. show records
    // topRight as the current position but builds nothing, while showAlert and showOffWorkSummary
    // each fall back to pinning the menu panel.
    void withoutStateNothingIsBuilt()
    {
        EngineWorld engine(EngineWorld::defaultStart(), EngineWorld::developmentBuild());
        BreakOverlayManager manager(engine.probe);
        QSignalSpy pins(&manager, &BreakOverlayManager::menuPanelPinRequested);
        manager.show(120);
        QCOMPARE(manager.currentPosition(), std::optional(BreakPosition::topRight));
        QVERIFY(manager.windows().isEmpty());
        manager.showAlert();
        QCOMPARE(pins.count(), 1);
        QVERIFY(engine.probeLog().contains("showAlert position=menu_window"));
        manager.showOffWorkSummary();
        QCOMPARE(pins.count(), 2);
    }

    // The screens column lists, in window order, the indices of the screens the cards must lie on.
    // An empty trace means the probe log is not checked.
    void screenChoiceOnRealScreens_data()
    {
        QTest::addColumn<BreakDisplayTarget>("target");
        QTest::addColumn<std::optional<QString>>("uuid");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QList<int>>("screens");
        QTest::addColumn<QString>("trace");

        // The Right screen's stable UUID is computed here, so the specific row names a display
        // that really exists.
        const QString right = ScreenIdentity::stableUUID(screenAt(1));
        QTest::newRow("active: under the pointer")
            << BreakDisplayTarget::activeScreen << std::optional<QString>() << QPoint(2000, 500)
            << QList<int>{1} << QString();
        // The Left screen spans x 0 to 1599, so x = 1600 is the first column of the Right screen.
        QTest::newRow("active: on the shared edge")
            << BreakDisplayTarget::activeScreen << std::optional<QString>() << QPoint(1600, 10)
            << QList<int>{1} << QString();
        QTest::newRow("specific: chosen display") << BreakDisplayTarget::specific << std::optional(right)
                                                  << QPoint(10, 10) << QList<int>{1} << QString();
        // An unknown UUID falls back to the active screen, which is the Left one because the
        // pointer is at (10,10).
        QTest::newRow("specific: unplugged display")
            << BreakDisplayTarget::specific << std::optional(QStringLiteral("0000-GONE")) << QPoint(10, 10)
            << QList<int>{0}
            << "targetScreens .specific: configured display not connected → activeScreen fallback";
        // With no UUID stored, the first screen is chosen even though the pointer sits on the
        // Right screen at x = 2000.
        QTest::newRow("specific: never chosen")
            << BreakDisplayTarget::specific << std::optional<QString>() << QPoint(2000, 10) << QList<int>{0}
            << "specificScreen: uuid=nil (pre-#31 config) → screens.first";
    }

    void screenChoiceOnRealScreens()
    {
        QFETCH(BreakDisplayTarget, target);
        QFETCH(std::optional<QString>, uuid);
        QFETCH(QPoint, pointer);
        QFETCH(QList<int>, screens);
        QFETCH(QString, trace);

        OverlayWorld world(target, uuid);
        // The pointer is moved after the world is built but before show. The QCOMPARE confirms the
        // fake platform honoured the move.
        QCursor::setPos(pointer);
        QCOMPARE(QCursor::pos(), pointer);
        world.setPosition(BreakPosition::center);
        world.state->setPhase(AppPhase::breaking);
        world.manager.show(120);
        const QList<QWidget*> windows = world.manager.windows();
        QCOMPARE(windows.size(), screens.size());
        for (int i = 0; i < screens.size(); ++i) {
            // The static_cast relies on the center position producing FloatingCardWindow cards, as
            // surfacesFollowThePosition checks.
            const QRect card = static_cast<FloatingCardWindow*>(windows[i])->cardGeometry();
            QVERIFY(screenAt(screens[i])->geometry().contains(card));
        }
        if (!trace.isEmpty())
            QVERIFY(world.world.probeLog().contains(trace));
    }

    // After a wake the manager rebuilds the windows for the surface currently shown, using the
    // config as it stands at that moment.
    void wakeRebuildsTheWindowsOfTheCurrentSurface()
    {
        OverlayWorld world(BreakDisplayTarget::activeScreen);
        world.setPosition(BreakPosition::topLeft);
        world.state->setPhase(AppPhase::alerting);
        world.manager.showAlert();
        const QPointer<QWidget> before = world.manager.windows().value(0);
        QVERIFY(before);

        // The target changed while the alert was up; the rebuild uses the new choice.
        world.state->editConfig(
            [](AppConfig& config) { config.breakDisplayTarget = BreakDisplayTarget::allScreens; });
        // The spy is created after the config edit, so it counts only the rebuild that follows the
        // wake.
        QSignalSpy shown(&world.manager, &BreakOverlayManager::windowsShown);
        world.world.sessionEvents.wake();
        // The rebuild after a wake is asynchronous, so the test waits for windowsShown.
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(world.manager.windows().size(), 2);
        QVERIFY(!world.manager.windows().contains(before.data()));
        // The old window is deleted later, through the event loop rather than at once.
        QTRY_VERIFY(!before);
        QCOMPARE(world.manager.currentPosition(), std::optional(BreakPosition::topLeft));
        // Still the alert: the rebuilt card does not take the keyboard either.
        QVERIFY(!static_cast<FloatingCardWindow*>(world.manager.windows().at(0))->takesFocus());
    }

    void screenChangesRebuildOnceWithoutTouchingTheBreak_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("available area changed") << "available";
        QTest::newRow("resolution changed") << "geometry";
        QTest::newRow("screen added") << "added";
        QTest::newRow("screen removed") << "removed";
    }

    void screenChangesRebuildOnceWithoutTouchingTheBreak()
    {
        QFETCH(QString, change);

        // These steps run the clock to the end of the work interval, confirm the break, then run
        // ten seconds into it. The countdown is therefore live and already partly spent before the
        // windows are shown.
        OverlayWorld world;
        world.setPosition(BreakPosition::fullscreen);
        world.world.advance(std::chrono::seconds(world.state->remainingSeconds()));
        world.state->confirmBreak();
        world.world.advance(std::chrono::seconds(10));
        world.manager.show(world.state->currentBreakTotalSeconds());
        const qint64 remaining = world.state->remainingSeconds();
        const QList<QWidget*> before = world.manager.windows();
        QCOMPARE(before.size(), 2);
        QSignalSpy shown(&world.manager, &BreakOverlayManager::windowsShown);

        // The desktop reports changes in bursts; one rebuild follows.
        for (int repeat = 0; repeat < 2; ++repeat) {
            QScreen* screen = screenAt(1);
            if (change == "available")
                Q_EMIT screen->availableGeometryChanged(screen->availableGeometry());
            else if (change == "geometry")
                Q_EMIT screen->geometryChanged(screen->geometry());
            else if (change == "added")
                Q_EMIT qApp->screenAdded(screen);
            else
                Q_EMIT qApp->screenRemoved(screen);
        }
        // After the first rebuild, one more event pass would let a second queued rebuild run, so a
        // count still at 1 proves the burst was coalesced.
        QTRY_COMPARE(shown.count(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(shown.count(), 1);
        QCOMPARE(world.manager.windows().size(), 2);
        for (QWidget* window : before)
            QVERIFY(!world.manager.windows().contains(window));
        // A rebuild only replaces windows: the remaining time, the running countdown and the phase
        // must be exactly as they were before.
        QCOMPARE(world.state->remainingSeconds(), remaining);
        QVERIFY(world.state->breakCountdown().isRunning());
        QCOMPARE(world.state->phase(), AppPhase::breaking);
    }

    // Once hide has run there is no current surface, so a wake must not bring windows back.
    void wakeWithNothingShownBuildsNothing()
    {
        OverlayWorld world;
        world.setPosition(BreakPosition::center);
        world.manager.showAlert();
        world.manager.hide();
        QSignalSpy shown(&world.manager, &BreakOverlayManager::windowsShown);
        world.world.sessionEvents.wake();
        // Two event passes give any rebuild queued by the wake a chance to run before the spy is
        // checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(shown.count(), 0);
        QVERIFY(world.manager.windows().isEmpty());
    }

    void cardKeepsItsTopEdgeWhenTheBreakEnds_data()
    {
        QTest::addColumn<BreakPosition>("position");
        QTest::newRow("top right") << BreakPosition::topRight;
        QTest::newRow("centre") << BreakPosition::center;
    }

    // When a break turns into the waiting prompt, the card changes height in place. Its top-left
    // corner must stay put so the card does not jump.
    void cardKeepsItsTopEdgeWhenTheBreakEnds()
    {
        QFETCH(BreakPosition, position);

        OverlayWorld world(BreakDisplayTarget::activeScreen);
        world.setPosition(position);
        world.state->setPhase(AppPhase::breaking);
        world.manager.show(120);
        auto* card = static_cast<FloatingCardWindow*>(world.manager.windows().value(0));
        const QRect breakCard = card->cardGeometry();

        world.state->setPhase(AppPhase::waiting);
        // The height change arrives through the event loop, so the test waits until the card's
        // height differs from the break card's.
        QTRY_VERIFY(card->cardGeometry().height() != breakCard.height());
        QCOMPARE(card->cardGeometry().top(), breakCard.top());
        QCOMPARE(card->cardGeometry().left(), breakCard.left());
        // The waiting form is recognised by its body's object name.
        QVERIFY(card->findChild<QWidget*>("floatingWaitingBody"));
    }
};

int main(int argc, char** argv)
{
    return FakeScreens::run<BreakOverlayManagerTest>(screensConfig, argc, argv);
}

#include "BreakOverlayManagerTest.moc"
