/*
 * Drives a real MenuPanelWindow on an EngineWorld that runs in virtual time and checks what the
 * user sees and what the panel does. The tests cover buttons that change the app phase, views
 * rebuilt for each phase, pinning and dismiss requests, placement beside the tray or as an
 * ordinary window, size repairs, and the probe trace that development builds write. PanelWorld
 * configures and launches the world, then wraps its state in the panel together with a router and
 * a quit counter. Tests move the clock with world.advance and read the trace with probeLog.
 */
#include "../engine/support/EngineWorld.h"
#include "model/L.h"
#include "shell/MenuPanelRoot.h"
#include "shell/MenuPanelWindow.h"
#include "shell/MenuView.h"
#include "shell/PanelButton.h"
#include "shell/WindowPolicy.h"
#include "shell/WindowRouter.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;
// Registered so BreakPosition can be a QTest data column.
Q_DECLARE_METATYPE(BreakPosition)

namespace {
// The panel on a fresh world: a real state in virtual time, the panel window around it.
struct PanelWorld {
    // Development builds write the trace that some tests read.
    explicit PanelWorld(const std::function<void(AppConfig&)>& configure = {},
                        const BuildInfo& build = EngineWorld::releaseBuild(),
                        MenuPanelWindow::Form form = MenuPanelWindow::Form::trayPanel)
        : world(EngineWorld::defaultStart(), build)
    {
        // The function is optional; when present, it changes the config before the world launches.
        if (configure)
            world.configure(configure);
        world.launch();
        MenuView::Services services;
        services.router = &router;
        // The break card factory builds a plain QLabel under the given parent; the tests look for
        // a QLabel when the card is shown.
        services.breakCard = [](QWidget* parent) { return new QLabel(QStringLiteral("card"), parent); };
        // Quitting only counts calls, so a test can check that exactly one quit happened.
        services.quit = [this] { ++quits; };
        panel = std::make_unique<MenuPanelWindow>(world.state(), world.clock, world.userDefaults, world.probe,
                                                  services, form);
    }

    AppState& state() { return world.state(); }
    // Fetched through the root on every call, because the view is replaced when the phase changes
    // and an older pointer would point at a deleted view.
    MenuView* view() { return panel->root()->view(); }
    // Returns null when the current view has no button of that name, which the test of windows
    // that do not exist relies on.
    PanelButton* button(const QString& name) { return view()->findChild<PanelButton*>(name); }

    EngineWorld world;
    WindowRouter router;
    int quits = 0;
    // Declared last, so it is destroyed first, before the router and world it refers to.
    std::unique_ptr<MenuPanelWindow> panel;
};

void click(PanelButton* button)
{
    QVERIFY(button);
    // Buttons in a panel that was never shown report not visible, so a button that is merely not
    // hidden is accepted too.
    QVERIFY(button->isVisible() || !button->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
}
} // namespace

class MenuPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and resets the global language, because some tests switch to Chinese.
    void init() { L::lang = AppLanguage::en; }

    void pauseResumeAndReset()
    {
        PanelWorld world;
        // After ten minutes of work, pausing and resuming keeps 50 minutes; reset brings back the
        // full 60.
        world.world.advance(10min);
        QCOMPARE(world.state().phase(), AppPhase::working);
        QCOMPARE(world.button(QStringLiteral("pauseButton"))->text(), QStringLiteral("Pause"));

        click(world.button(QStringLiteral("pauseButton")));
        QCOMPARE(world.state().phase(), AppPhase::paused);
        QCOMPARE(world.button(QStringLiteral("pauseButton"))->text(), QStringLiteral("Resume"));
        QCOMPARE(world.button(QStringLiteral("pauseButton"))->symbol(), QStringLiteral("play.fill"));

        click(world.button(QStringLiteral("pauseButton")));
        QCOMPARE(world.state().phase(), AppPhase::working);
        QCOMPARE(world.state().remainingSeconds(), 50 * 60);

        click(world.button(QStringLiteral("resetButton")));
        QCOMPARE(world.state().phase(), AppPhase::working);
        QCOMPARE(world.state().remainingSeconds(), 60 * 60);
    }

    void ringButtonsFollowThePhase()
    {
        // With breaks on a floating card, the panel keeps its ring and break button instead of
        // showing the card.
        PanelWorld world([](AppConfig& config) { config.breakPosition = BreakPosition::topRight; });
        auto* time = world.view()->findChild<QLabel*>(QStringLiteral("timeText"));
        QVERIFY(time);
        QCOMPARE(time->text(), QStringLiteral("60:00"));
        QVERIFY(!world.button(QStringLiteral("breakButton"))->isHidden());
        QVERIFY(world.button(QStringLiteral("returnButton"))->isHidden());

        click(world.button(QStringLiteral("breakButton")));
        QCOMPARE(world.state().phase(), AppPhase::breaking);
        // A break on a floating card: the panel keeps its ring, now counting the break.
        QVERIFY(!world.view()->showsBreakCard());
        auto* label = world.view()->findChild<QLabel*>(QStringLiteral("phaseLabel"));
        QVERIFY(label && !label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("On Break"));

        // Two seconds past the break's full length reaches waiting; returning then counts one
        // finished break for today.
        world.world.advance(std::chrono::seconds(world.state().currentBreakTotalSeconds() + 2));
        QCOMPARE(world.state().phase(), AppPhase::waiting);
        PanelButton* back = world.button(QStringLiteral("returnButton"));
        QVERIFY(!back->isHidden());
        click(back);
        QCOMPARE(world.state().phase(), AppPhase::working);
        QCOMPARE(world.state().todayDone(), 1);
    }

    void continueButtonFollowsTheHold_data()
    {
        QTest::addColumn<bool>("goalStop");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("quietAfter");

        QTest::newRow("daily goal stop restarts work") << true << false << false;
        QTest::newRow("quiet hours start overtime") << false << true << false;
        // The goal flag read at the click decides: work restarts, quiet hours stay as
        // they were, and overtime is not started.
        QTest::newRow("goal stop inside quiet hours") << true << true << true;
    }

    void continueButtonFollowsTheHold()
    {
        QFETCH(bool, goalStop);
        QFETCH(bool, quiet);
        QFETCH(bool, quietAfter);

        PanelWorld world;
        world.panel->showFromTray(QPoint(400, 5));
        // The state is paused before the goal and quiet flags are set, so the paused view offers
        // the continue button with those flags.
        world.state().togglePause();
        world.state().setGoalAutoStopped(goalStop);
        world.state().setIsInQuietHours(quiet);
        // The open panel shows the new content once the event loop has run.
        QTRY_VERIFY(world.button(QStringLiteral("continueButton")) &&
                    world.button(QStringLiteral("continueButton"))->isVisible());
        PanelButton* resume = world.button(QStringLiteral("continueButton"));
        QVERIFY(world.view()->findChild<QLabel*>(QStringLiteral("timeText"))->isHidden());
        QVERIFY(world.view()->findChild<QWidget*>(QStringLiteral("quietBanner")));

        click(resume);
        QCOMPARE(world.state().phase(), AppPhase::working);
        // The click clears the goal stop and restarts work with a full 60 minutes.
        QVERIFY(!world.state().goalAutoStopped());
        QCOMPARE(world.state().isInQuietHours(), quietAfter);
        QCOMPARE(world.state().remainingSeconds(), 60 * 60);
    }

    void pauseButtonRestartsAfterAGoalStop()
    {
        PanelWorld world;
        world.state().togglePause();
        world.state().setGoalAutoStopped(true);
        // Remaining time at zero shows that the restart puts 60 minutes back instead of resuming
        // from nothing.
        world.state().setRemainingSeconds(0);
        PanelButton* pause = world.button(QStringLiteral("pauseButton"));
        QCOMPARE(pause->text(), QStringLiteral("Resume"));

        click(pause);
        QCOMPARE(world.state().phase(), AppPhase::working);
        QVERIFY(!world.state().goalAutoStopped());
        QCOMPARE(world.state().remainingSeconds(), 60 * 60);
    }

    void cardForAlertAnywhereAndBreakOnlyInThePanel_data()
    {
        QTest::addColumn<BreakPosition>("position");
        QTest::addColumn<bool>("cardDuringBreak");

        QTest::newRow("panel") << BreakPosition::menuWindow << true;
        QTest::newRow("curtain") << BreakPosition::fullscreen << false;
    }

    void cardForAlertAnywhereAndBreakOnlyInThePanel()
    {
        QFETCH(BreakPosition, position);
        QFETCH(bool, cardDuringBreak);

        PanelWorld world([position](AppConfig& config) { config.breakPosition = position; });
        MenuView* working = world.view();
        // One second past the 60-minute work period starts the alert.
        world.world.advance(60min + 1s);
        QCOMPARE(world.state().phase(), AppPhase::alerting);
        // Every phase gets a fresh view.
        QVERIFY(world.view() != working);
        QVERIFY(world.view()->findChild<QLabel*>(QStringLiteral("breakCard")));
        QVERIFY(!world.view()->findChild<QWidget*>(QStringLiteral("timerCircle")));

        world.state().confirmBreak();
        QCOMPARE(world.state().phase(), AppPhase::breaking);
        // In the panel position the card stays through the break; in the curtain position the ring
        // comes back.
        QCOMPARE(world.view()->findChild<QLabel*>(QStringLiteral("breakCard")) != nullptr, cardDuringBreak);
        QCOMPARE(world.view()->findChild<QWidget*>(QStringLiteral("timerCircle")) != nullptr,
                 !cardDuringBreak);
    }

    void dismissRequest_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("closes");

        QTest::newRow("fresh") << qint64(0) << true;
        QTest::newRow("0.4 s old") << qint64(400) << true;
        QTest::newRow("0.5 s old") << qint64(500) << false;
        QTest::newRow("3 s old") << qint64(3000) << false;
    }

    void dismissRequest()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, closes);

        // A development build, so the probe log carries the dismissBridge lines checked below.
        PanelWorld world({}, EngineWorld::developmentBuild());
        world.panel->showFromTray(QPoint(700, 5));
        QVERIFY(world.panel->isVisible());

        // The timestamp is set first, and the counter is bumped after it. The bump makes the panel
        // look at the request and judge its age against the virtual clock.
        world.state().setMenuPanelDismissRequestedAt(world.world.clock.now().addMSecs(-ageMs));
        QVERIFY(world.panel->isVisible());
        world.state().setMenuPanelDismissRequest(world.state().menuPanelDismissRequest() + 1);
        QCOMPARE(world.panel->isHidden(), closes);
        const QString log = world.world.probeLog();
        QCOMPARE(log.contains(QStringLiteral("dismissBridge: dismiss() executed")), closes);
        QCOMPARE(log.contains(QStringLiteral("dismissBridge: EXPIRED request ignored")), !closes);
    }

    void pinnedPanelIsKeptOpenUntilDismissed_data()
    {
        QTest::addColumn<bool>("force");

        QTest::newRow("forced") << true;
        QTest::newRow("asked") << false;
    }

    void pinnedPanelIsKeptOpenUntilDismissed()
    {
        QFETCH(bool, force);

        PanelWorld world({}, EngineWorld::developmentBuild());
        world.world.advance(60min + 1s);
        QCOMPARE(world.state().phase(), AppPhase::alerting);
        QVERIFY(world.panel->shouldKeepPinned());
        world.panel->pinMenuPanel();
        QVERIFY(world.panel->isVisible());
        QVERIFY(world.panel->isWatchdogRunning());
        // The log shows that pinning found the panel hidden and brought it up.
        QVERIFY(world.world.probeLog().contains(
            QStringLiteral("pinMenuPanel: panel found visible=false onSpace=false frame={{")));

        // Hidden behind our back: the watchdog brings it back.
        QTRY_VERIFY(world.panel->windowHandle()->isExposed());
        world.panel->hide();
        // The watchdog has two seconds to show the panel again.
        QTRY_VERIFY_WITH_TIMEOUT(world.panel->isVisible(), 2000);
        QVERIFY(world.world.probeLog().contains(
            QStringLiteral("watchdog: re-front (visible=false onSpace=false server=false)")));
        QTRY_VERIFY(world.panel->windowHandle()->isExposed());
        world.panel->probeDumpPanelFrame(QStringLiteral("check"));
        QVERIFY(world.world.probeLog().contains(
            QStringLiteral("dump[check]: frame=%1 visible=true onSpace=true server=true")
                .arg(MenuPanelGeometry::frameText(world.panel->geometry()))));

        // Forced and asked dismissals both stop the watchdog at once, log one dismiss request, and
        // hide the panel.
        world.panel->dismissMenuPanel(force);
        QVERIFY(!world.panel->isWatchdogRunning());
        QTRY_VERIFY_WITH_TIMEOUT(world.panel->isHidden(), 2000);
        const QString log = world.world.probeLog();
        QVERIFY(log.contains(QStringLiteral("requestMenuPanelDismiss #1")));
        QVERIFY(log.contains(QStringLiteral("dismissBridge: dismiss() executed")));
    }

    void panelOpensUnderTheClickAndRemembersItsFrame()
    {
        PanelWorld world;
        world.panel->showFromTray(QPoint(400, 5));
        QCOMPARE(world.panel->width(), MenuView::kWidth);
        // Opened from the tray with a click at x 400, the panel is centred on it.
        QCOMPARE(world.panel->geometry().center().x(), 400);
        QTRY_VERIFY(world.panel->lastFrame().has_value());
        // The remembered frame is stored as QRectF, so it is compared as an integer rect with the
        // widget geometry.
        QCOMPARE(world.panel->lastFrame()->toRect(), world.panel->geometry());
    }

    // The tray embeds its icon a moment after the start: a panel held open before that
    // stands in a stopgap place and moves beside the icon as soon as the tray tells.
    void firstPlacementWaitsForTheTrayIcon()
    {
        PanelWorld world;
        QRect tray;
        // The lambda captures by reference, so assigning tray later changes what the panel reads.
        // Until then it returns a null QRect and the panel waits.
        world.panel->setTrayGeometrySource([&tray] { return tray; });
        world.panel->pinMenuPanel();
        QVERIFY(world.panel->isWaitingForTray());

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A 24-point icon centred horizontally whose bottom row is the screen's bottom row.
        tray = QRect(screen.center().x() - 12, screen.bottom() - 23, 24, 24);
        QTRY_VERIFY(!world.panel->isWaitingForTray());
        const QRect panel = world.panel->geometry();
        QCOMPARE(panel.center().x(), tray.center().x());
        // QRect::bottom() is the last row inside, so bottom() + 1 is the edge, which must sit
        // bandGap above the tray.
        QCOMPARE(panel.bottom() + 1, tray.top() - int(MenuPanelGeometry::bandGap));
        QVERIFY(!panel.intersects(tray));
        QCOMPARE(world.panel->trayRect(), QRectF(tray));
    }

    // Above a bottom tray the panel grows and shrinks upwards: its edge next to the tray
    // stays where it is when the break card replaces the ring.
    void aboveABottomTrayTheBottomEdgeStays()
    {
        PanelWorld world;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect tray(screen.center().x() - 12, screen.bottom() - 23, 24, 24);
        world.panel->setTrayGeometrySource([tray] { return tray; });
        // A null click point leaves the tray geometry source to place the panel.
        world.panel->showFromTray(QPoint());
        const QRect working = world.panel->geometry();
        QCOMPARE(working.bottom() + 1, tray.top() - int(MenuPanelGeometry::bandGap));

        world.world.advance(60min + 1s);
        QCOMPARE(world.state().phase(), AppPhase::alerting);
        QTRY_VERIFY(world.panel->height() != working.height());
        // The size change follows the new content through the event loop, hence polling; the
        // bottom edge must end where it was.
        QTRY_COMPARE(world.panel->geometry().bottom(), working.bottom());
        QCOMPARE(world.panel->geometry().center().x(), working.center().x());
    }

    void activatingAnotherWindowClosesOnlyAnUnpinnedPanel_data()
    {
        QTest::addColumn<bool>("alerting");
        QTest::addColumn<bool>("staysOpen");

        QTest::newRow("opened by the user while working") << false << false;
        QTest::newRow("held open for the alert") << true << true;
    }

    void activatingAnotherWindowClosesOnlyAnUnpinnedPanel()
    {
        QFETCH(bool, alerting);
        QFETCH(bool, staysOpen);

        PanelWorld world;
        if (alerting)
            world.world.advance(60min + 1s);
        world.panel->showFromTray(QPoint(400, 5));
        // The panel is made active first, so activating the other window is a real loss of
        // activation.
        QApplication::setActiveWindow(world.panel.get());
        QTRY_VERIFY(world.panel->isActiveWindow());

        QWidget other;
        other.setWindowTitle(QStringLiteral("Elsewhere"));
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(other.isActiveWindow());
        // A panel the user opened hides; one held open for the alert stays.
        QCOMPARE(world.panel->isVisible(), staysOpen);
    }

    // Without a tray icon the panel is an ordinary window: decorated, movable, kept open
    // when another window takes the focus, and no longer in the tray panel's place.
    void withoutATrayThePanelIsAnOrdinaryWindow()
    {
        PanelWorld world({}, EngineWorld::developmentBuild(), MenuPanelWindow::Form::window);
        world.panel->showAsWindow();
        QVERIFY(world.panel->isVisible());
        QVERIFY(world.panel->isShownAsWindow());
        QCOMPARE(world.panel->windowType(), Qt::Window);
        QVERIFY(!world.panel->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(!world.panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(WindowPolicy::isTitledWindow(WindowPolicy::traitsOf(*world.panel)));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred, give or take the frame the window system adds around it.
        QVERIFY(qAbs(world.panel->geometry().center().x() - available.center().x()) <= 4);
        QVERIFY(qAbs(world.panel->geometry().center().y() - available.center().y()) <= 4);

        QApplication::setActiveWindow(world.panel.get());
        QWidget other;
        other.setWindowTitle(QStringLiteral("Elsewhere"));
        other.show();
        QApplication::setActiveWindow(&other);
        QTRY_VERIFY(other.isActiveWindow());
        // A short wait gives any deactivation handling time to run before visibility is checked.
        QTest::qWait(100);
        QVERIFY(world.panel->isVisible());
        // Where the user put the window is not the tray panel's place to come back to.
        QVERIFY(!world.panel->lastFrame().has_value());
    }

    // The window is the user's: alerts, breaks held in the panel's place, dismissals and
    // switches of language or look leave it where it was put, open, with its ring and
    // controls, its texts in the new language.
    void theWindowIsLeftWhereTheUserPutIt()
    {
        PanelWorld world([](AppConfig& config) { config.breakPosition = BreakPosition::menuWindow; },
                         EngineWorld::developmentBuild(), MenuPanelWindow::Form::window);
        world.panel->showAsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(world.panel.get()));
        // The window is moved away from where showAsWindow put it, so any return to a computed
        // place would show.
        const QPoint placed = world.panel->pos() + QPoint(37, 23);
        world.panel->move(placed);
        QTRY_COMPARE(world.panel->pos(), placed);

        world.world.advance(60min + 1s);
        QCOMPARE(world.state().phase(), AppPhase::alerting);
        // Pinning in window form shows no break card even with the menuWindow position, and the
        // ring controls stay.
        world.panel->pinMenuPanel();
        QVERIFY(!world.view()->showsBreakCard());
        QVERIFY(world.button(QStringLiteral("pauseButton")));

        world.state().requestMenuPanelDismiss();
        // Neither a requested nor a direct dismissal closes the window.
        world.panel->dismissMenuPanel(false);
        QVERIFY(world.panel->isVisible());

        L::lang = AppLanguage::zh;
        // Announcing the change makes the open view update its texts through the event loop, hence
        // polling.
        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(world.button(QStringLiteral("pauseButton"))->text(), QStringLiteral("暂停"));
        QCOMPARE(world.button(QStringLiteral("quitButton"))->text(), QStringLiteral("退出 Restbeacon"));

        // The guard restores the default palette even when a failed check ends the test early.
        const auto restore = qScopeGuard([] { QApplication::setPalette(QPalette()); });
        const QPointer<MenuView> light = world.view();
        QApplication::setPalette(Palette(true).toolkit());
        // A new palette rebuilds the view. QPointer turns null if the old view is deleted, and the
        // check waits for a different one.
        QTRY_VERIFY(world.view() != light);
        // Several passes let queued moves and layouts run before the position is checked.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
        QCOMPARE(world.panel->pos(), placed);
        QVERIFY(world.panel->isVisible());
    }

    void textsFollowTheLanguageWhenTheyAreShownAgain()
    {
        PanelWorld world;
        QCOMPARE(world.button(QStringLiteral("pauseButton"))->text(), QStringLiteral("Pause"));
        L::lang = AppLanguage::zh;
        world.panel->showFromTray(QPoint(400, 5));
        // The language is read when the panel is shown again, without any announcement.
        QCOMPARE(world.button(QStringLiteral("pauseButton"))->text(), QStringLiteral("暂停"));
        QCOMPARE(world.button(QStringLiteral("quitButton"))->text(), QStringLiteral("退出 Restbeacon"));
    }

    void reopensAtTheRememberedFrameWhenTheTrayIsUnknown()
    {
        // Built without PanelWorld so the panel can be created three times on one world and one
        // stored frame.
        EngineWorld world(EngineWorld::defaultStart(), EngineWorld::developmentBuild());
        world.launch();
        world.userDefaults.setString(QString::fromLatin1(UserDefaults::kMenuPanelLastFrame),
                                     QStringLiteral("{{300, 40}, {240, 389}}"));
        WindowRouter router;
        MenuView::Services services;
        services.router = &router;
        // Launch after launch, the panel comes back where it was, never creeping.
        for (int launch = 0; launch < 3; ++launch) {
            MenuPanelWindow panel(world.state(), world.clock, world.userDefaults, world.probe, services);
            // The constructor already places the panel at the stored top-left, before it is shown.
            QCOMPARE(panel.geometry().topLeft(), QPoint(300, 40));
            panel.show();
            // The probe log spans all launches, so each launch adds exactly one onAppear repair.
            QTRY_VERIFY(world.probeLog().count(QStringLiteral("repairFrame(onAppear)")) == launch + 1);
            QCOMPARE(world.probeLog().count(QStringLiteral("repairHook: visible=true onSpace=true "
                                                           "frame={{300, 40}, {240, ")),
                     launch + 1);
            // The remembered frame keeps the same top-left on every launch, so nothing drifts.
            QCOMPARE(panel.lastFrame()->topLeft(), QPointF(300, 40));
        }
    }

    void contentSizeChangesAreReportedAndRepaired()
    {
        PanelWorld world({}, EngineWorld::developmentBuild());
        world.panel->showFromTray(QPoint(400, 5));
        QTRY_VERIFY(world.world.probeLog().contains(QStringLiteral("repairFrame(onAppear)")));
        const QSize working = world.panel->size();
        // Reports are counted before the phase change, so exactly one new report can be checked.
        const qsizetype reportsBefore =
            world.world.probeLog().count(QStringLiteral("noteMenuContentSize: reported="));

        // The break card replaces the ring: one report of the new size, then a repair.
        world.world.advance(60min + 1s);
        QCOMPARE(world.state().phase(), AppPhase::alerting);
        QTRY_VERIFY(world.panel->size() != working);
        QTRY_VERIFY(world.world.probeLog().contains(QStringLiteral("noteMenuContentSize: reported=%1x%2")
                                                        .arg(world.panel->width())
                                                        .arg(world.panel->height())));
        const QString log = world.world.probeLog();
        // The search for the sizeReport repair starts at the last size report; a non-negative
        // result means a repair was logged after that report.
        QVERIFY(log.indexOf(QStringLiteral("repairFrame(sizeReport)"),
                            log.lastIndexOf(QStringLiteral("noteMenuContentSize: reported="))) > 0);
        // Layout passes that leave the size alone report nothing.
        const qsizetype reports = log.count(QStringLiteral("noteMenuContentSize: reported="));
        QCOMPARE(reports, reportsBefore + 1);
        // An extra layout pass that leaves the size alone must not raise the report count.
        QCoreApplication::postEvent(world.panel.get(), new QEvent(QEvent::LayoutRequest));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(world.world.probeLog().count(QStringLiteral("noteMenuContentSize: reported=")), reports);
    }

    void corruptProbeMovesThePanelOutOfPlace_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("high: 33 above the visible top, same x") << QStringLiteral("high");
        QTest::newRow("low: beside the centre of the visible area") << QStringLiteral("low");
        QTest::newRow("any other text is low") << QStringLiteral("sideways");
    }

    void corruptProbeMovesThePanelOutOfPlace()
    {
        QFETCH(QString, mode);

        PanelWorld world({}, EngineWorld::developmentBuild());
        const QRectF before = world.panel->geometry();
        const QRectF visible = QGuiApplication::primaryScreen()->availableGeometry();
        // High keeps x and puts the top 33 above the visible top. Any other mode puts the left
        // side 200 left of the visible centre and centres the panel vertically.
        const QPointF expected =
            mode == QLatin1String("high")
                ? QPointF(before.x(), visible.top() - 33)
                : QPointF(visible.center().x() - 200, visible.center().y() - before.height() / 2);
        world.panel->probeCorruptPanelFrame(mode);
        QCOMPARE(world.panel->pos(), expected.toPoint());
        // Corruption only moves the panel; its size stays.
        QCOMPARE(world.panel->size(), before.size().toSize());
        QVERIFY(world.world.probeLog().contains(
            QStringLiteral("corrupt(%1): setFrame %2 -> %3")
                .arg(mode, MenuPanelGeometry::frameText(before),
                     MenuPanelGeometry::frameText(QRectF(expected, before.size())))));
    }

    void warmUpOnlyReportsThePanelThatAlwaysExists_data()
    {
        QTest::addColumn<BreakPosition>("position");
        QTest::addColumn<int>("lines");
        QTest::newRow("tray panel position") << BreakPosition::menuWindow << 1;
        QTest::newRow("floating card position: silent") << BreakPosition::topRight << 0;
    }

    void warmUpOnlyReportsThePanelThatAlwaysExists()
    {
        QFETCH(BreakPosition, position);
        QFETCH(int, lines);

        PanelWorld world([position](AppConfig& config) { config.breakPosition = position; },
                         EngineWorld::developmentBuild());
        const QString before = world.world.probeLog();
        world.panel->warmUpMenuPanelIfNeeded(0);
        // Only text logged after the snapshot is examined.
        const QString added = world.world.probeLog().mid(before.size());
        QCOMPARE(added.count(QStringLiteral("warmUp: panel already exists, nothing to do")), lines);
        // The newline count matching the line count shows that nothing else was logged.
        QCOMPARE(added.count(QLatin1Char('\n')), lines);
        // Warming up never shows the panel.
        QVERIFY(world.panel->isHidden());
    }

    void quitButtonInEveryForm_data()
    {
        QTest::addColumn<bool>("alerting");

        QTest::newRow("ring") << false;
        QTest::newRow("break card") << true;
    }

    void quitButtonInEveryForm()
    {
        QFETCH(bool, alerting);

        PanelWorld world;
        if (alerting)
            world.world.advance(60min + 1s);
        // The quit button is offered both beside the ring and on the break card.
        click(world.button(QStringLiteral("quitButton")));
        QCOMPARE(world.quits, 1);
    }

    void windowsThatDoNotExistAreNotOffered()
    {
        PanelWorld world;
        // No settings button exists until a preferences window is registered with the router.
        QVERIFY(!world.button(QStringLiteral("settingsButton")));
        world.router.registerWindow(QStringLiteral("preferences"), [] { return new QWidget; });
        // The pause changes the phase, so a fresh view is built after the registration, and that
        // view offers the button.
        world.state().togglePause();
        PanelButton* settings = world.button(QStringLiteral("settingsButton"));
        QVERIFY(settings);
        QSignalSpy opened(&world.router, &WindowRouter::windowOpened);
        click(settings);
        // One windowOpened signal names "preferences".
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().first().toString(), QStringLiteral("preferences"));
    }
};

// Widgets need a full QApplication, unlike the geometry and rules tests.
QTEST_MAIN(MenuPanelTest)
#include "MenuPanelTest.moc"
