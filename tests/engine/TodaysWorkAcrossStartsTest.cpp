#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"

#include <QTest>
#include <QTimeZone>

#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Monday 2 March 2026, a work day (the tests run in UTC).
QDateTime monday(const QTime& time)
{
    return QDateTime(QDate(2026, 3, 2), time, QTimeZone::utc());
}

using Settings = std::function<void(AppConfig& config)>;
// What the last run left in the store.
using EarlierRun = std::function<void(Database& store)>;
// What happens to a run. `release` lets another program's lock go and lets the program look
// again (in a run without a lock, the same time passes); `look` notes today's work minutes.
using Script = std::function<void(EngineWorld& world, const std::function<void()>& release,
                                  const std::function<void()>& look)>;

// The last run's session from `begun` to `ended`, on the defaults' lengths.
EarlierRun sessionOfTheLastRun(const QTime& begun, const QTime& ended)
{
    return [=](Database& store) {
        const std::optional<qint64> id = store.startSession(60, 120, 8, monday(begun));
        store.endWorkBy(id.value(), monday(ended));
    };
}

EarlierRun andThen(const EarlierRun& first, const EarlierRun& second)
{
    return [=](Database& store) {
        first(store);
        second(store);
    };
}

EarlierRun savedCountdown(const QString& phase, qint64 remaining)
{
    return [=](Database& store) { store.saveTimerState(phase, std::nullopt, remaining); };
}

// Works on until `at`, looks, does `then` and looks again.
Script lookAround(const QTime& at, const std::function<void(EngineWorld&)>& then)
{
    return [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
        world.advanceTo(monday(at));
        look();
        then(world);
        look();
    };
}

int weekWorkToday(const AppState& state)
{
    for (const DayValue& day : state.weekWorkData()) {
        if (day.date == QStringLiteral("2026-03-02"))
            return day.value;
    }
    return -1;
}

// Today's work minutes at each look, then Monday's as the store holds them after a quit.
struct Figures {
    QList<qint64> looks;
    qint64 stored = 0;
};

Figures runScript(EngineWorld& world, const Script& script, const std::function<void()>& release)
{
    Figures figures;
    script(world, release, [&] {
        // What is shown is what a refresh finds (a wake refreshes the statistics): the
        // once-a-minute refresh falls where the worked minute turns.
        const qint64 shown = world.state().todayWorkMinutes();
        world.sessionEvents.wake();
        const qint64 minutes = world.state().todayWorkMinutes();
        QCOMPARE(shown, minutes);
        // The panel, Achievements and the share card read the same two figures, and the
        // end-of-day summary says what they say.
        QCOMPARE(weekWorkToday(world.state()), minutes);
        if (const std::optional<OffWorkSummaryData>& summary = world.state().offWorkSummary())
            QCOMPARE(summary->workMinutes, minutes);
        figures.looks.append(minutes);
    });
    // What the store holds once the program has gone.
    if (world.running())
        world.quit();
    figures.stored = world.db.workMinutesForDate(QStringLiteral("2026-03-02"));
    return figures;
}

} // namespace

Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(EarlierRun)
Q_DECLARE_METATYPE(Script)

// "Worked today" counts each minute once across starts: a period an earlier session already
// holds part of counts only the rest, and a period the program began before it could read
// the countdown the last run saved counts none once that countdown takes its place. What the
// panel says of the open work part is what the store holds once it closes.
class TodaysWorkAcrossStartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each scenario runs beside its control: the same period without the restart, or the
    // same start on the same file without another program's lock.
    void eachMinuteCountsOnce_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("held");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<EarlierRun>("earlier");
        QTest::addColumn<Script>("scenario");
        QTest::addColumn<Script>("control");
        QTest::addColumn<QList<qint64>>("looks");
        QTest::addColumn<qint64>("stored");
        const Settings defaults = [](AppConfig&) {};
        const EarlierRun nothing = [](Database&) {};
        // At the alert, after it waited, and once the break began.
        const auto alertThenBreak = [](EngineWorld& world, const std::function<void()>& look) {
            world.advanceTo(monday(QTime(10, 0, 30)));
            QCOMPARE(world.state().phase(), AppPhase::alerting);
            look();
            world.advance(30min);
            look();
            world.state().confirmBreak();
            look();
        };
        // Resumed from a pause, then at the alert `untilTheAlert` later, and once the break began.
        const auto resumedToTheBreak = [](EngineWorld& world, const std::function<void()>& look,
                                          std::chrono::milliseconds untilTheAlert) {
            world.state().togglePause();
            QCOMPARE(world.state().phase(), AppPhase::working);
            look();
            world.advance(untilTheAlert);
            QCOMPARE(world.state().phase(), AppPhase::alerting);
            look();
            world.state().confirmBreak();
            look();
        };

        // The control of a restart: the same period, run through.
        const Script uninterrupted = [=](EngineWorld& world, const std::function<void()>&,
                                         const std::function<void()>& look) {
            world.advance(40min);
            look();
            alertThenBreak(world, look);
        };
        // The first row's 40 minutes count once: at the restart, through the alert and the break.
        QTest::newRow("a restart in the middle of a period")
            << monday(QTime(9, 0)) << false << defaults << nothing
            << Script(
                   [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       world.advance(40min);
                       world.quit();
                       world.launch();
                       look();
                       alertThenBreak(world, look);
                   })
            << uninterrupted << QList<qint64>{40, 60, 60, 60} << qint64(60);
        QTest::newRow("two restarts in one period")
            << monday(QTime(9, 0)) << false << defaults << nothing
            << Script(
                   [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       world.advance(20min);
                       world.quit();
                       world.launch();
                       world.advance(20min);
                       world.quit();
                       world.launch();
                       look();
                       alertThenBreak(world, look);
                   })
            << uninterrupted << QList<qint64>{40, 60, 60, 60} << qint64(60);

        const Script releaseAt0945 = [=](EngineWorld& world, const std::function<void()>& release,
                                         const std::function<void()>& look) {
            world.advanceTo(monday(QTime(9, 45)));
            release();
            look();
            alertThenBreak(world, look);
        };
        QTest::newRow("the rest of a period read late")
            << monday(QTime(9, 40)) << true << defaults
            << andThen(sessionOfTheLastRun(QTime(9, 0), QTime(9, 40)),
                       savedCountdown(QStringLiteral("working"), 1200))
            << releaseAt0945 << releaseAt0945 << QList<qint64>{45, 60, 60, 60} << qint64(60);

        // The last run's row holds the whole period: its alert, read late, and the break add none.
        const Script alertReadLate = [](EngineWorld& world, const std::function<void()>& release,
                                        const std::function<void()>& look) {
            world.advanceTo(monday(QTime(10, 5)));
            release();
            QCOMPARE(world.state().phase(), AppPhase::alerting);
            look();
            world.state().confirmBreak();
            look();
        };
        const EarlierRun quitAtItsAlert = andThen(sessionOfTheLastRun(QTime(9, 0), QTime(10, 0)),
                                                  savedCountdown(QStringLiteral("alerting"), 0));
        QTest::newRow("the last run's alert read late")
            << monday(QTime(10, 0)) << true << defaults << quitAtItsAlert << alertReadLate << alertReadLate
            << QList<qint64>{60, 60} << qint64(60);
        // The break begins at the release, in a session of its own.
        const Script breakReadLate = [](EngineWorld& world, const std::function<void()>& release,
                                        const std::function<void()>& look) {
            world.advanceTo(monday(QTime(10, 5)));
            release();
            QVERIFY(world.state().phase() == AppPhase::breaking ||
                    world.state().phase() == AppPhase::waiting);
            look();
        };
        QTest::newRow("the last run's alert read late, the break beginning at once")
            << monday(QTime(10, 0)) << true
            << Settings([](AppConfig& config) { config.breakConfirm = false; }) << quitAtItsAlert
            << breakReadLate << breakReadLate << QList<qint64>{60} << qint64(60);

        // The defaults' hour ran out under the lock: the row holds the stored 25, at the alert as
        // once the break began.
        const Script defaultsRanOut = [](EngineWorld& world, const std::function<void()>& release,
                                         const std::function<void()>& look) {
            world.advance(65min);
            release();
            QCOMPARE(world.state().phase(), AppPhase::alerting);
            look();
            world.state().confirmBreak();
            look();
        };
        QTest::newRow("the defaults' period read late, the stored length shorter")
            << monday(QTime(10, 0)) << true << Settings([](AppConfig& config) { config.workMinutes = 25; })
            << nothing << defaultsRanOut << defaultsRanOut << QList<qint64>{25, 25} << qint64(25);

        // A snooze of the defaults' hour, paused when the stored length is read: the snooze
        // runs past the period whatever its length, and its rest stands.
        const Script snoozePausedAtTheRelease = [=](EngineWorld& world, const std::function<void()>& release,
                                                    const std::function<void()>& look) {
            world.advance(65min);
            QCOMPARE(world.state().phase(), AppPhase::alerting);
            world.state().snoozeBreakFromAlert(10);
            world.advance(4min);
            world.state().togglePause();
            release();
            look();
            QVERIFY(world.state().snoozeActive());
            QCOMPARE(world.state().remainingSeconds(), qint64(360));
            resumedToTheBreak(world, look, 6min + 30s);
        };
        QTest::newRow("a snooze paused at the release, the stored length shorter")
            << monday(QTime(10, 0)) << true << Settings([](AppConfig& config) { config.workMinutes = 25; })
            << nothing << snoozePausedAtTheRelease << snoozePausedAtTheRelease
            << QList<qint64>{25, 25, 25, 25} << qint64(25);

        // The defaults' hour ran out before the work hours began, and the user snoozed its
        // alert: the snooze stands, and its session counts from where the work hours began, on
        // through the alert the snooze runs out in, until the break. The control's quiet check
        // began a fresh period there: both count from there.
        const auto snoozedUnderTheLock = [](const QTime& snoozedAt, int minutes,
                                            const QList<QTime>& looksAt) {
            return Script([=](EngineWorld& world, const std::function<void()>& release,
                              const std::function<void()>& look) {
                world.advanceTo(monday(snoozedAt));
                QCOMPARE(world.state().phase(), AppPhase::alerting);
                world.state().snoozeBreakFromAlert(minutes);
                world.advanceTo(monday(QTime(9, 5)));
                release();
                QVERIFY(world.state().snoozeActive());
                for (const QTime& at : looksAt) {
                    world.advanceTo(monday(at));
                    look();
                }
                QCOMPARE(world.state().phase(), AppPhase::alerting);
                world.state().confirmBreak();
                look();
            });
        };
        const auto freshWhereTheWorkHoursBegan = [](const QList<QTime>& looksAt) {
            return Script([=](EngineWorld& world, const std::function<void()>& release,
                              const std::function<void()>& look) {
                world.advanceTo(monday(QTime(9, 5)));
                release();
                for (const QTime& at : looksAt) {
                    world.advanceTo(monday(at));
                    look();
                }
                world.state().manualBreak();
                look();
            });
        };
        const Settings workHours = [](AppConfig& config) { config.workHoursEnabled = true; };
        const QList<QTime> intoItsAlert{QTime(9, 10, 30), QTime(9, 21, 30)};
        QTest::newRow("a snooze standing at the release")
            << monday(QTime(7, 50)) << true << workHours << nothing
            << snoozedUnderTheLock(QTime(8, 51), 30, intoItsAlert)
            << freshWhereTheWorkHoursBegan(intoItsAlert) << QList<qint64>{10, 21, 21} << qint64(21);
        const QList<QTime> afterItRanOut{QTime(9, 8, 30), QTime(9, 11, 30)};
        QTest::newRow("a snooze running out after the release")
            << monday(QTime(7, 50)) << true << Settings([](AppConfig& config) {
                   config.workMinutes = 25;
                   config.workHoursEnabled = true;
               })
            << nothing << snoozedUnderTheLock(QTime(8, 58), 10, afterItRanOut)
            << freshWhereTheWorkHoursBegan(afterItRanOut) << QList<qint64>{8, 11, 11} << qint64(11);
        // Paused in the stored quiet time, the snooze was none: the period runs afresh from
        // where that time ended, as in the control, and as no snooze.
        QTest::newRow("a snooze paused in the stored quiet time")
            << monday(QTime(7, 50)) << true << workHours << nothing
            << Script([=](EngineWorld& world, const std::function<void()>& release,
                          const std::function<void()>& look) {
                   world.advanceTo(monday(QTime(8, 51)));
                   QCOMPARE(world.state().phase(), AppPhase::alerting);
                   world.state().snoozeBreakFromAlert(30);
                   world.advanceTo(monday(QTime(8, 55)));
                   world.state().togglePause();
                   world.advanceTo(monday(QTime(9, 5)));
                   release();
                   QCOMPARE(world.state().phase(), AppPhase::working);
                   QVERIFY(!world.state().snoozeActive());
                   for (const QTime& at : intoItsAlert) {
                       world.advanceTo(monday(at));
                       look();
                   }
                   world.state().manualBreak();
                   look();
               })
            << freshWhereTheWorkHoursBegan(intoItsAlert) << QList<qint64>{10, 21, 21} << qint64(21);

        // The period begun before the saved countdown could be read was never the user's: its
        // session holds none of the 15 minutes until the release.
        const Script readAt1015 = [](EngineWorld& world, const std::function<void()>& release,
                                     const std::function<void()>& look) {
            world.advanceTo(monday(QTime(10, 15)));
            release();
            look();
            world.quit();
        };
        QTest::newRow("a saved pause taken up late")
            << monday(QTime(10, 0)) << true << defaults << savedCountdown(QStringLiteral("paused"), 600)
            << readAt1015 << readAt1015 << QList<qint64>{0} << qint64(0);
        // A pause is no work: what the panel says just before a row closes is what the store
        // holds for it after, however the row closes.
        const Settings work25 = [](AppConfig& config) { config.workMinutes = 25; };
        const auto pauseAndResume = [](EngineWorld& world, const QTime& pauseAt, const QTime& resumeAt) {
            world.advanceTo(monday(pauseAt));
            world.state().togglePause();
            QCOMPARE(world.state().phase(), AppPhase::paused);
            world.advanceTo(monday(resumeAt));
            world.state().togglePause();
            QCOMPARE(world.state().phase(), AppPhase::working);
        };
        const auto restart = [](EngineWorld& world) {
            world.quit();
            world.launch();
        };
        // 6:20 worked before the pause and 6:59 after it, Break Now with 11:41 left.
        QTest::newRow("a pause, then Break Now")
            << monday(QTime(10, 0, 5)) << false << work25 << nothing
            << Script(
                   [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       pauseAndResume(world, QTime(10, 6, 25), QTime(10, 14, 41));
                       world.advanceTo(monday(QTime(10, 21, 40)));
                       QCOMPARE(world.state().remainingSeconds(), qint64(701));
                       look();
                       world.state().manualBreak();
                       look();
                   })
            << lookAround(QTime(10, 13, 24), [](EngineWorld& world) { world.state().manualBreak(); })
            << QList<qint64>{13, 13} << qint64(13);
        const auto fifteenWorked = [=](const std::function<void(EngineWorld&)>& end, bool paused) {
            if (!paused)
                return lookAround(QTime(9, 15), end);
            return Script([=](EngineWorld& world, const std::function<void()>& release,
                              const std::function<void()>& look) {
                pauseAndResume(world, QTime(9, 10), QTime(9, 20));
                lookAround(QTime(9, 25), end)(world, release, look);
            });
        };
        const auto resetCycle = [](EngineWorld& world) { world.state().reset(); };
        QTest::newRow("a pause, then a reset")
            << monday(QTime(9, 0)) << false << work25 << nothing << fifteenWorked(resetCycle, true)
            << fifteenWorked(resetCycle, false) << QList<qint64>{15, 15} << qint64(15);
        QTest::newRow("a pause, then a quit")
            << monday(QTime(9, 0)) << false << work25 << nothing << fifteenWorked(restart, true)
            << fifteenWorked(restart, false) << QList<qint64>{15, 15} << qint64(15);
        QTest::newRow("a pause just after the start, then a quit hours later")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << Script(
                   [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       world.advanceTo(monday(QTime(9, 0, 29)));
                       world.state().togglePause();
                       world.advanceTo(monday(QTime(12, 0)));
                       look();
                       restart(world);
                       look();
                   })
            << Script(
                   [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       world.advanceTo(monday(QTime(9, 0, 29)));
                       look();
                       restart(world);
                       look();
                   })
            << QList<qint64>{0, 0} << qint64(0);
        // The control works the same half hour without a pause: its first period ends at once
        // in a break, and the user is back at half past.
        QTest::newRow("the work hours ending after a pause")
            << monday(QTime(17, 0)) << false << Settings([](AppConfig& config) {
                   config.workHoursEnabled = true;
                   config.offWorkSummaryEnabled = true;
               })
            << nothing
            << Script(
                   [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       pauseAndResume(world, QTime(17, 10), QTime(17, 40));
                       world.advanceTo(monday(QTime(17, 59, 59)));
                       look();
                       world.advanceTo(monday(QTime(18, 0)));
                       QVERIFY(world.state().offWorkSummary().has_value());
                       look();
                   })
            << Script(
                   [](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                       world.state().manualBreak();
                       world.advanceTo(monday(QTime(17, 30)));
                       world.state().confirmReturn();
                       world.advanceTo(monday(QTime(17, 59, 59)));
                       look();
                       world.advanceTo(monday(QTime(18, 0)));
                       QVERIFY(world.state().offWorkSummary().has_value());
                       look();
                   })
            << QList<qint64>{29, 30} << qint64(30);

        // A pause left over midnight: the day's row closes at the day change without it. The
        // control stops work with a break instead.
        const auto stoppedAt2320 = [](const std::function<void(AppState&)>& stop) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    world.advanceTo(monday(QTime(23, 20)));
                    stop(world.state());
                    world.advanceTo(monday(QTime(23, 50)));
                    look();
                    world.advanceTo(monday(QTime(0, 1)).addDays(1));
                    QCOMPARE(world.state().phase(), AppPhase::working);
                });
        };
        QTest::newRow("a pause left over midnight")
            << monday(QTime(23, 0)) << false << defaults << nothing
            << stoppedAt2320([](AppState& state) { state.togglePause(); })
            << stoppedAt2320([](AppState& state) { state.manualBreak(); }) << QList<qint64>{20} << qint64(20);
        // Pauses at parts of a second: the countdown, which the panel follows, counts whole
        // seconds at each; the store holds what the panel said, to the minute.
        QTest::newRow("pauses at parts of a second, then a reset")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << Script([=](EngineWorld& world, const std::function<void()>& release,
                          const std::function<void()>& look) {
                   world.advanceTo(monday(QTime(9, 0, 59, 500)));
                   world.state().togglePause();
                   world.advanceTo(monday(QTime(9, 1, 40)));
                   world.state().togglePause();
                   world.advanceTo(monday(QTime(9, 1, 40, 700)));
                   world.state().togglePause();
                   lookAround(QTime(9, 2), resetCycle)(world, release, look);
               })
            << lookAround(QTime(9, 0, 59), resetCycle) << QList<qint64>{0, 0} << qint64(0);

        // A restart in or after a pause, and restarts at seconds that are not whole minutes:
        // the period's rows together hold what one row run through would.
        const auto inPeriod = [=](const std::function<void(EngineWorld&)>& before,
                                  const std::function<void(EngineWorld&)>& at0920, const QTime& alertAt) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    before(world);
                    world.advanceTo(monday(QTime(9, 20)));
                    at0920(world);
                    look();
                    world.advanceTo(monday(alertAt));
                    QCOMPARE(world.state().phase(), AppPhase::alerting);
                    look();
                    world.state().confirmBreak();
                    look();
                });
        };
        const auto noRestart = [](EngineWorld&) {};
        const auto pausedAt0910 = [](EngineWorld& world) {
            world.advanceTo(monday(QTime(9, 10)));
            world.state().togglePause();
        };
        const auto resumeAfter = [](const std::function<void(EngineWorld&)>& first) {
            return [=](EngineWorld& world) {
                first(world);
                world.state().togglePause();
                QCOMPARE(world.state().phase(), AppPhase::working);
            };
        };
        QTest::newRow("a restart in a pause, then a resume")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << inPeriod(pausedAt0910, resumeAfter(restart), QTime(9, 35))
            << inPeriod(pausedAt0910, resumeAfter(noRestart), QTime(9, 35)) << QList<qint64>{10, 25, 25}
            << qint64(25);
        const auto thenReset = [](const std::function<void(EngineWorld&)>& first) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    world.advanceTo(monday(QTime(9, 10)));
                    world.state().togglePause();
                    world.advanceTo(monday(QTime(9, 20)));
                    first(world);
                    look();
                    world.state().reset();
                    look();
                });
        };
        QTest::newRow("a restart in a pause, then a reset")
            << monday(QTime(9, 0)) << false << work25 << nothing << thenReset(restart) << thenReset(noRestart)
            << QList<qint64>{10, 10} << qint64(10);
        const auto resumedPause = [=](EngineWorld& world) {
            pauseAndResume(world, QTime(9, 5), QTime(9, 15));
        };
        QTest::newRow("a restart after a resumed pause")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << inPeriod(resumedPause, restart, QTime(9, 35))
            << inPeriod(resumedPause, noRestart, QTime(9, 35)) << QList<qint64>{10, 25, 25} << qint64(25);
        const auto restartsAt = [=](const QList<QTime>& instants) {
            return [=](EngineWorld& world) {
                for (const QTime& instant : instants) {
                    world.advanceTo(monday(instant));
                    restart(world);
                }
            };
        };
        QTest::newRow("a restart at a second that is no whole minute")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << inPeriod(restartsAt({QTime(9, 10, 30)}), noRestart, QTime(9, 25))
            << inPeriod(noRestart, noRestart, QTime(9, 25)) << QList<qint64>{20, 25, 25} << qint64(25);
        QTest::newRow("two restarts at such seconds")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << inPeriod(restartsAt({QTime(9, 7, 20), QTime(9, 15, 50)}), noRestart, QTime(9, 25))
            << inPeriod(noRestart, noRestart, QTime(9, 25)) << QList<qint64>{20, 25, 25} << qint64(25);
        // While paused, what the earlier row holds is left out too.
        const auto restartThenPause = [=](const std::function<void(EngineWorld&)>& at0910) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    world.advanceTo(monday(QTime(9, 10)));
                    at0910(world);
                    world.advanceTo(monday(QTime(9, 15)));
                    world.state().togglePause();
                    look();
                    world.advanceTo(monday(QTime(9, 20)));
                    world.state().togglePause();
                    world.advanceTo(monday(QTime(9, 30)));
                    QCOMPARE(world.state().phase(), AppPhase::alerting);
                    look();
                    world.state().confirmBreak();
                    look();
                });
        };
        QTest::newRow("a restart mid-period, then a pause")
            << monday(QTime(9, 0)) << false << work25 << nothing << restartThenPause(restart)
            << restartThenPause(noRestart) << QList<qint64>{15, 25, 25} << qint64(25);

        // A snooze runs past the period, which its alert already counted whole: a pause in it
        // takes nothing off, and its rest is no new work, however the paused snooze ends.
        const auto snoozePausedAt0930 =
            [=](bool paused, const std::function<void(EngineWorld&)>& restartOrNot, bool resumedToItsBreak) {
                return Script(
                    [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                        world.advanceTo(monday(QTime(9, 26)));
                        QCOMPARE(world.state().phase(), AppPhase::alerting);
                        world.state().snoozeBreakFromAlert(10);
                        world.advanceTo(monday(QTime(9, 30)));
                        if (paused)
                            world.state().togglePause();
                        look();
                        restartOrNot(world);
                        if (!resumedToItsBreak) {
                            world.state().reset();
                            look();
                            return;
                        }
                        QVERIFY(world.state().snoozeActive());
                        look();
                        world.advanceTo(monday(QTime(9, 35)));
                        resumedToTheBreak(world, look, 6min + 30s);
                    });
            };
        QTest::newRow("a pause in a snooze, then a reset")
            << monday(QTime(9, 0)) << false << work25 << nothing << snoozePausedAt0930(true, noRestart, false)
            << snoozePausedAt0930(false, noRestart, false) << QList<qint64>{25, 25} << qint64(25);
        QTest::newRow("a pause in a snooze, a restart, the resume and the break")
            << monday(QTime(9, 0)) << false << work25 << nothing << snoozePausedAt0930(true, restart, true)
            << snoozePausedAt0930(true, noRestart, true) << QList<qint64>{25, 25, 25, 25, 25} << qint64(25);

        // The panel's minute turns when the worked minute does, read as it stands (every look
        // compares it with a fresh refresh): after a pause or a restart as without one.
        const auto breakNowAfter = [=](const std::function<void(EngineWorld&)>& before, const QTime& lookAt) {
            return Script([=](EngineWorld& world, const std::function<void()>& release,
                              const std::function<void()>& look) {
                before(world);
                lookAround(lookAt, [](EngineWorld& world) { world.state().manualBreak(); })(world, release,
                                                                                            look);
            });
        };
        const auto pausedFor = [=](const QTime& resumeAt) {
            return [=](EngineWorld& world) { pauseAndResume(world, QTime(9, 5, 50), resumeAt); };
        };
        // The 11th minute is worked at 09:11 without a pause, at 09:11:30 after the 30-s one and
        // at 09:18:30 after the 7.5-min one: each is read 45 s later. After the restart it is
        // worked at 09:11 too, read 20 s later, where the old refresh lagged 31 s.
        QTest::newRow("a 30-s pause, then Break Now")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << breakNowAfter(pausedFor(QTime(9, 6, 20)), QTime(9, 12, 15))
            << breakNowAfter(noRestart, QTime(9, 11, 45)) << QList<qint64>{11, 11} << qint64(11);
        QTest::newRow("a 7.5-min pause, then Break Now")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << breakNowAfter(pausedFor(QTime(9, 13, 20)), QTime(9, 19, 15))
            << breakNowAfter(noRestart, QTime(9, 11, 45)) << QList<qint64>{11, 11} << qint64(11);
        QTest::newRow("a restart at half a minute, then Break Now")
            << monday(QTime(9, 0)) << false << work25 << nothing
            << breakNowAfter(restartsAt({QTime(9, 10, 30)}), QTime(9, 11, 20))
            << breakNowAfter(noRestart, QTime(9, 11, 20)) << QList<qint64>{11, 11} << qint64(11);

        // The work length set shorter in a pause the program was restarted in: the period
        // goes on at the length it began with, in the resumed row as in the one before.
        const auto lengthSetInAPause = [=](const std::function<void(EngineWorld&)>& restartOrNot) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    world.advanceTo(monday(QTime(9, 40)));
                    world.state().togglePause();
                    restartOrNot(world);
                    world.state().editConfig([](AppConfig& config) { config.workMinutes = 30; });
                    world.advance(5s);
                    QVERIFY(world.state().showRestartPrompt());
                    world.advanceTo(monday(QTime(9, 45)));
                    resumedToTheBreak(world, look, 20min + 30s);
                });
        };
        QTest::newRow("the work length set in a pause a restart kept")
            << monday(QTime(9, 0)) << false << defaults << nothing << lengthSetInAPause(restart)
            << lengthSetInAPause(noRestart) << QList<qint64>{40, 60, 60} << qint64(60);

        // The clock set back an hour in a pause, and the pause ended before the periodic check
        // saw the change: the resume follows it, as the check would have.
        const auto resumedAfterTheClock = [=](std::chrono::milliseconds moved) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    world.advanceTo(monday(QTime(9, 10)));
                    world.state().togglePause();
                    world.advanceTo(monday(QTime(9, 15)));
                    world.clock.jump(moved);
                    world.advance(5s);
                    resumedToTheBreak(world, look, 15min + 30s);
                });
        };
        QTest::newRow("the clock set back in a pause, resumed at once")
            << monday(QTime(9, 0)) << false << work25 << nothing << resumedAfterTheClock(-1h)
            << resumedAfterTheClock(0ms) << QList<qint64>{10, 25, 25} << qint64(25);

        // The row a resume opens after a restart holds only the rest of its period, however
        // long the alert then waits.
        const auto alertLeftWaiting = [=](const std::function<void(EngineWorld&)>& restartOrNot) {
            return Script(
                [=](EngineWorld& world, const std::function<void()>&, const std::function<void()>& look) {
                    pausedAt0910(world);
                    world.advanceTo(monday(QTime(9, 20)));
                    resumeAfter(restartOrNot)(world);
                    world.advanceTo(monday(QTime(9, 35, 30)));
                    QCOMPARE(world.state().phase(), AppPhase::alerting);
                    look();
                    world.advance(10min);
                    look();
                });
        };
        QTest::newRow("a restart in a pause, the resume, the alert left waiting")
            << monday(QTime(9, 0)) << false << work25 << nothing << alertLeftWaiting(restart)
            << alertLeftWaiting(noRestart) << QList<qint64>{25, 25} << qint64(25);

        QTest::newRow("a saved stop at the day's goal taken up late")
            << monday(QTime(10, 0)) << true << Settings([](AppConfig& config) {
                   config.autoPauseOnGoal = true;
                   config.dailyGoal = 1;
               })
            << andThen(
                   [](Database& store) {
                       EngineWorld::insertRecords(store, QStringLiteral("2026-03-02"), 1);
                   },
                   savedCountdown(QStringLiteral("goal_stop"), 0))
            << readAt1015 << readAt1015 << QList<qint64>{0} << qint64(0);
    }

    void eachMinuteCountsOnce()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, held);
        QFETCH(Settings, settings);
        QFETCH(EarlierRun, earlier);
        QFETCH(Script, scenario);
        QFETCH(Script, control);
        QFETCH(QList<qint64>, looks);
        QFETCH(qint64, stored);

        std::optional<HeldLock> other;
        std::optional<EngineWorld> scenarioWorld;
        if (held) {
            scenarioWorld.emplace(heldForReadsAfter(other, settings, earlier, start.addSecs(-600)), start);
            QVERIFY(other && other->held());
        } else {
            scenarioWorld.emplace(start);
            scenarioWorld->configure(settings);
            earlier(scenarioWorld->db);
            scenarioWorld->db.setOnboardingCompleted(true);
        }
        scenarioWorld->launch();
        // A held start waits out the lock once: the control starts when it went on.
        EngineWorld controlWorld(scenarioWorld->clock.now());
        controlWorld.configure(settings);
        earlier(controlWorld.db);
        controlWorld.db.setOnboardingCompleted(true);
        controlWorld.launch();

        const Figures figures = runScript(*scenarioWorld, scenario, [&] {
            other.reset();
            scenarioWorld->advance(Database::kLongestRetryInterval);
        });
        const Figures controlFigures =
            runScript(controlWorld, control, [&] { controlWorld.advance(Database::kLongestRetryInterval); });
        QCOMPARE(figures.looks, looks);
        QCOMPARE(figures.stored, stored);
        QCOMPARE(controlFigures.looks, looks);
        QCOMPARE(controlFigures.stored, stored);
    }

    // A day is met against the goal in force when it ended: lowered in the day's last period,
    // it holds the next morning too, whether the program was quit in the evening or ran on.
    void aGoalLoweredInTheDaysLastPeriodHoldsOvernight_data()
    {
        QTest::addColumn<bool>("quitInTheEvening");
        QTest::newRow("quit in the evening") << true;
        QTest::newRow("running through the night") << false;
    }

    void aGoalLoweredInTheDaysLastPeriodHoldsOvernight()
    {
        QFETCH(bool, quitInTheEvening);
        EngineWorld world(monday(QTime(9, 0)));
        world.configure([](AppConfig& config) {
            config.workMinutes = 25;
            config.dailyGoal = 2;
        });
        world.db.setOnboardingCompleted(true);
        world.launch();
        world.advance(25min);
        world.state().confirmBreak();
        world.advance(2min);
        QCOMPARE(world.state().phase(), AppPhase::waiting);
        world.state().confirmReturn();
        world.advance(10min);
        // Counted since the second period began: one check-in of two.
        world.sessionEvents.wake();
        QCOMPARE(world.state().currentStreak(), 0);
        world.state().editConfig([](AppConfig& config) { config.dailyGoal = 1; });
        world.advanceTo(monday(QTime(17, 0)));
        QCOMPARE(world.state().currentStreak(), 1);
        if (quitInTheEvening)
            world.quit();
        world.advanceTo(monday(QTime(8, 0)).addDays(1));
        if (quitInTheEvening)
            world.launch();
        world.sessionEvents.wake();
        QCOMPARE(world.state().currentStreak(), 1);
        QCOMPARE(world.state().maxStreak(), 1);
    }
};

QTEST_GUILESS_MAIN(TodaysWorkAcrossStartsTest)
#include "TodaysWorkAcrossStartsTest.moc"
