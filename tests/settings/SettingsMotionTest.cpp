/*
 * Checks that each animated change on a settings page moves in visible steps on the test clock,
 * and that it settles on exactly the picture the same change gives with animations off. scenario()
 * describes a change by its stored settings, page, set-up and trigger. play() builds a fresh
 * MotionWorld for the change and grabs frames before it, half-way through and after it. The test
 * slot compares two plays of the same scenario. Animation switching and the clock override are
 * process-wide, so play() sets both itself every time.
 */
#include "PageWorld.h"
#include "settings/DataTransferController.h"
#include "settings/QuietHourRow.h"
#include "settings/ReminderTab.h"
#include "settings/ScheduleTab.h"
#include "settings/SystemTab.h"
#include "widgets/Motion.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// A page's world with the maintenance actions answered in advance.
struct MotionWorld : PageWorld {
    // PageWorld is built first as the base, so its state, database, dialogs and clock exist when
    // transfer is constructed from them.
    explicit MotionWorld(const std::function<void(AppConfig&)>& stored)
        : PageWorld(stored), transfer(state(), world.db, dialogs, world.clock)
    {
        // Points the page services at this controller, so the general page's reset and other
        // maintenance buttons run through it and its queued dialog answers.
        services.dataTransfer = &transfer;
    }

    DataTransferController transfer;
};

// One animated change of a page: how the page is built and brought to where the change
// starts, what starts it, and how long it takes.
struct Scenario {
    std::function<void(AppConfig&)> stored;
    std::function<QWidget*(SettingsServices&)> page;
    std::function<void(MotionWorld&, QWidget&)> setUp;
    std::function<void(MotionWorld&, QWidget&)> trigger;
    std::chrono::milliseconds duration;
};

// Looks up a named child on the page; a missing name stops the whole run through qFatal instead of
// leaving a null pointer to crash on later.
template <typename T> T* child(QWidget& page, const char* name)
{
    T* found = page.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no %s on the page", name);
    return found;
}

void nothing(MotionWorld&, QWidget&) {}

void resetData(MotionWorld& world, QWidget& page)
{
    // The reset asks through the scripted dialogs, so its one answer is queued before the click
    // raises the question.
    world.dialogs.alertAnswers = {Dialogs::AlertAnswer{0, false, {}}};
    child<QPushButton>(page, "resetDataButton")->click();
}

void syncNow(MotionWorld&, QWidget& page)
{
    child<QPushButton>(page, "syncNow")->click();
}

void holidaysArrive(MotionWorld& world, QWidget&)
{
    // Answers the newest pending request, at index requests() - 1, which is the one the sync
    // button has just sent.
    world.world.holidays.answer(
        world.world.holidays.requests() - 1,
        HolidaySyncSource::Result{{{"2026-10-01", false}}, {{"2026-10-01", "国庆节"}}});
}

void toggleFirstQuietRow(MotionWorld&, QWidget& page)
{
    // The cast holds only for the hours page, the only page these scenarios pair with this step;
    // clicking the badge of the first quiet row opens or closes it.
    static_cast<ScheduleTab&>(page).quietRows().constFirst()->badge()->click();
}

// Each result lists, in field order, the stored settings, the page factory, set-up, trigger and
// the length of the animation to step through. The length comes from the matching Motion spec, so
// half of it lands mid-animation.
Scenario scenario(const QString& name)
{
    const auto general = [](SettingsServices& services) { return new SystemTab(services); };
    const auto hours = [](SettingsServices& services) { return new ScheduleTab(services); };
    const auto reminders = [](SettingsServices& services) { return new ReminderTab(services); };
    const auto syncing = [](AppConfig& config) { config.holidaySyncEnabled = true; };
    const auto onePeriod = [](AppConfig& config) {
        QuietHourPeriod period;
        period.start = QStringLiteral("12:00");
        period.end = QStringLiteral("13:00");
        config.quietHours = {period};
    };
    const auto messages = [](AppConfig& config) {
        config.reminders = {QStringLiteral("Drink"), QStringLiteral("Walk"), QStringLiteral("Stretch")};
    };
    const Motion::Spec platform = Motion::platformDefault();

    if (name == QLatin1String("reset mark in"))
        return {{}, general, nothing, resetData, platform.duration};
    // For the fade-out, set-up shows the mark and waits 500 ms of its time, and the trigger waits
    // the rest of SystemTab::kMarkShown. The fade therefore starts just as the trigger ends, and
    // the before frame is the last moment the mark is fully shown.
    if (name == QLatin1String("reset mark out"))
        return {{},
                general,
                [](MotionWorld& world, QWidget& page) {
                    resetData(world, page);
                    world.world.advance(500ms);
                },
                [](MotionWorld& world, QWidget&) { world.world.advance(SystemTab::kMarkShown - 500ms); },
                platform.duration};
    if (name == QLatin1String("synced mark in"))
        return {syncing, hours, syncNow, holidaysArrive, Motion::markIn.duration};
    // The same split as the reset mark, with kSyncSuccessShown divided into 1000 ms in set-up and
    // the rest in the trigger.
    if (name == QLatin1String("synced mark out"))
        return {syncing, hours,
                [](MotionWorld& world, QWidget& page) {
                    syncNow(world, page);
                    holidaysArrive(world, page);
                    world.world.advance(1000ms);
                },
                [](MotionWorld& world, QWidget&) {
                    world.world.advance(ScheduleTab::kSyncSuccessShown - 1000ms);
                },
                Motion::markOut.duration};
    if (name == QLatin1String("quiet row opens"))
        return {onePeriod, hours, nothing, toggleFirstQuietRow, Motion::rowExpand.duration};
    // Set-up opens the row and waits 500 ms, so the trigger's second click closes a row that is
    // already open.
    if (name == QLatin1String("quiet row closes"))
        return {onePeriod, hours,
                [](MotionWorld& world, QWidget& page) {
                    toggleFirstQuietRow(world, page);
                    world.world.advance(500ms);
                },
                toggleFirstQuietRow, Motion::rowExpand.duration};
    if (name == QLatin1String("reminder added"))
        return {messages, reminders, nothing,
                [](MotionWorld&, QWidget& page) {
                    // The field is filled before the add button is clicked, so there is a message
                    // to add.
                    child<QLineEdit>(page, "newReminder")->setText(QStringLiteral("Look away"));
                    child<QToolButton>(page, "addReminder")->click();
                },
                platform.duration};
    if (name == QLatin1String("reminder removed"))
        return {messages, reminders, nothing,
                [](MotionWorld&, QWidget& page) { child<QToolButton>(page, "deleteMessage1")->click(); },
                platform.duration};
    // qFatal ends the run, so an unknown name never falls off the end of the function without a
    // value.
    qFatal("no such scenario");
}

// What the page shows now, once the layouts have taken the latest change. A change
// climbs the nested layouts one level per round of posted events.
QImage frame(QWidget& page)
{
    // Sixteen rounds bound how deeply the layouts may nest; a page nested deeper would be grabbed
    // before its layout settles.
    for (int round = 0; round < 16; ++round)
        QCoreApplication::sendPostedEvents();
    return page.grab().toImage();
}

// midway stays a null image when the play is not animated.
struct Frames {
    QImage before;
    QImage midway;
    QImage end;
};

// Plays the change with the animations on (stepping the clock to half-way and past the
// end) or off (looking right after the change).
Frames play(const Scenario& scenario, bool animated)
{
    MotionWorld world(scenario.stored);
    // Set before the page is built, so the page is made and changed with the chosen setting from
    // the start.
    Motion::setDesktopAnimationsEnabled(animated);
    // For the rest of play, animations take their time from the world's clock, so advance() moves
    // them instead of real time.
    const Motion::ClockOverride useClock(world.world.clock);
    std::unique_ptr<QWidget> page(scenario.page(world.services));
    page->resize(640, 1000);
    page->show();
    scenario.setUp(world, *page);
    Frames frames;
    frames.before = frame(*page);
    scenario.trigger(world, *page);
    if (animated) {
        // Half the duration lands mid-animation; the second advance brings the total to one and a
        // half durations, past the end.
        world.world.advance(scenario.duration / 2);
        frames.midway = frame(*page);
        world.world.advance(scenario.duration);
    }
    frames.end = frame(*page);
    // The page is destroyed here, while the world and the clock override it may still use both
    // exist.
    page.reset();
    return frames;
}
} // namespace

class SettingsMotionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each named scenario is its own data row, so one failing change does not hide the others.
    void changesMoveOnTheClockAndEndAsWithoutAnimation_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"reset mark in", "reset mark out", "synced mark in", "synced mark out",
                                 "quiet row opens", "quiet row closes", "reminder added", "reminder removed"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void changesMoveOnTheClockAndEndAsWithoutAnimation()
    {
        QFETCH(QString, name);
        // Both plays run the same scenario, each in a world of its own, so neither sees what the
        // other changed.
        const Scenario change = scenario(name);
        const Frames animated = play(change, true);
        const Frames instant = play(change, false);
        // If the change showed no difference at all, the half-way and end comparisons below would
        // prove nothing.
        QVERIFY(instant.end != instant.before);
        // Half-way the page is neither where it started nor where it ends.
        QVERIFY(animated.midway != animated.before);
        QVERIFY(animated.midway != animated.end);
        // The last frame is the page as it looks without animation, and without
        // animation that look comes at once.
        QVERIFY(animated.end == instant.end);
    }
};

QTEST_MAIN(SettingsMotionTest)
#include "SettingsMotionTest.moc"
