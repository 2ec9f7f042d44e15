#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"

#include <QTest>
#include <QTimeZone>

#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What happens to a run: `release` lets another program's lock go, and lets the program
// look again.
using Script = std::function<void(EngineWorld& world, AppState& state, const std::function<void()>& release)>;
// The stored settings of a run.
using Settings = std::function<void(AppConfig& config)>;

// A session row's instants and measured break, as an ordinary run would write them too.
QStringList rowInstants(const EngineWorld& world)
{
    QStringList rows;
    for (const EngineWorld::SessionRow& session : world.sessions()) {
        rows.append(QStringList{session.date, session.workStart, session.workEnd.value_or(QString()),
                                session.breakStart.value_or(QString()), session.breakEnd.value_or(QString()),
                                QString::number(session.breakActualSeconds.value_or(-1))}
                        .join(QLatin1Char(' ')));
    }
    return rows;
}

// The countdown the last run saved, written by `earlier`: "phase remaining", none when empty.
std::function<void(Database& earlier)> lastRunsCountdown(const QString& saved)
{
    return [saved](Database& earlier) {
        const QStringList words = saved.split(QLatin1Char(' '));
        if (words.size() == 2)
            earlier.saveTimerState(words[0], std::nullopt, words[1].toLongLong());
    };
}

// The work parts of the session rows, as "start end", those of no length left out.
QStringList workParts(const EngineWorld& world)
{
    QStringList parts;
    for (const EngineWorld::SessionRow& session : world.sessions()) {
        if (session.workEnd.value_or(session.workStart) > session.workStart)
            parts.append(session.workStart + QLatin1Char(' ') + *session.workEnd);
    }
    return parts;
}

// Runs `script` twice from `start` on the stored `settings` and the countdown the last run
// `saved`: once started while another program held the store for reads too, which the
// script's `release` lets go, and once as an ordinary run; then hands both to `compare`.
// `release` then lets `lookedAgainAfter` pass: the program looks again within the longest
// retry interval.
void runHeldAndOrdinary(const QDateTime& start, const Settings& settings, const QString& saved,
                        const Script& script,
                        const std::function<void(EngineWorld& held, EngineWorld& ordinary)>& compare,
                        std::chrono::milliseconds lookedAgainAfter = Database::kLongestRetryInterval)
{
    std::optional<HeldLock> other;
    EngineWorld held(heldForReadsAfter(other, settings, lastRunsCountdown(saved), start.addSecs(-600)),
                     start);
    QVERIFY(other && other->held());
    AppState& heldState = held.launch();
    // The start waited out the lock once: the ordinary run starts when it went on.
    EngineWorld ordinary(held.clock.now());
    ordinary.configure(settings);
    ordinary.db.setOnboardingCompleted(true);
    lastRunsCountdown(saved)(ordinary.db);
    AppState& ordinaryState = ordinary.launch();

    script(held, heldState, [&] {
        other.reset();
        held.advance(lookedAgainAfter);
    });
    script(ordinary, ordinaryState, [&] { ordinary.advance(lookedAgainAfter); });
    compare(held, ordinary);
}

} // namespace

Q_DECLARE_METATYPE(AppPhase)
Q_DECLARE_METATYPE(Script)
Q_DECLARE_METATYPE(Settings)

// Started while another program holds the store for reads too: a screen lock and time the
// stored settings call off, met while they were unread, are answered once they are read.
class StoreLockedHistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A lock and unlock while the settings are unread: once they are read, the user's switch
    // decides as it would have at the unlock. With it on, the period counts from the unlock,
    // its session too, unless the user has since moved the cycle on: that stands.
    void aScreenLockWhileUnreadIsAnsweredOnceTheSwitchIsRead_data()
    {
        QTest::addColumn<QString>("since"); // what the user did after the unlock
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("nothing") << QString() << AppPhase::working << true;
        QTest::newRow("paused") << QStringLiteral("pause") << AppPhase::paused << false;
        QTest::newRow("paused and went on")
            << QStringLiteral("pause and resume") << AppPhase::working << false;
        QTest::newRow("took a break") << QStringLiteral("break") << AppPhase::breaking << false;
        QTest::newRow("the lock outlasted the period, its alert showing")
            << QStringLiteral("long lock") << AppPhase::working << true;
    }

    void aScreenLockWhileUnreadIsAnsweredOnceTheSwitchIsRead()
    {
        QFETCH(QString, since);
        QFETCH(AppPhase, phase);
        QFETCH(bool, restarted);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig& config) { config.workMinutes = 45; }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advance(10min);
        world.sessionEvents.lock();
        world.advance(since == QLatin1String("long lock") ? 70min : 20min);
        world.sessionEvents.unlock();
        const qint64 unlocked = world.second();
        world.advance(5min);
        if (since.startsWith(QLatin1String("pause")))
            state.togglePause();
        if (since == QLatin1String("pause and resume"))
            state.togglePause();
        else if (since == QLatin1String("break"))
            state.manualBreak();
        world.advance(1min);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(state.phase(), phase);
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), restarted ? 2 : 1);
        if (!restarted)
            return;
        QCOMPARE(state.remainingSeconds(), 45 * 60 - (world.second() - unlocked));
        QCOMPARE(sessions[0].workEnd, Database::instantText(world.at(unlocked)));
        QCOMPARE(sessions[1].workStart, Database::instantText(world.at(unlocked)));
        QCOMPARE(sessions[1].workMinutes, qint64(45));
        QCOMPARE(world.overlay.surface(), RecordingOverlay::Surface::none);
    }

    // The user's switch is off: an unlock while unread restarts nothing, then or later.
    void aScreenLockWhileUnreadRestartsNothing()
    {
        std::optional<HeldLock> other;
        EngineWorld world(
            heldForReadsAfter(other, [](AppConfig& config) { config.resetOnScreenLock = false; }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advance(5min);
        world.sessionEvents.lock();
        world.advance(1min);
        world.sessionEvents.unlock();
        QCOMPARE(state.remainingSeconds(), 3600 - 6 * 60);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(world.sessions().size(), 1);
    }

    // Time the stored settings call off (a day off, after the work hours, quiet hours) that
    // passed under the lock counts no work once they are read, as had they been read at the
    // start: the session begun on the defaults ends where the quiet check would have ended it.
    void timeTheStoredSettingsCallOffCountsNoWork_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("workHours");
        QTest::addColumn<bool>("quietPeriod");
        QTest::addColumn<qint64>("workMinutes");
        // Saturday 7 March 2026, the work days Monday to Friday.
        QTest::newRow("a day off") << QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc()) << false
                                   << false << qint64(0);
        QTest::newRow("after the work hours")
            << QDateTime(QDate(2026, 3, 2), QTime(19, 0), QTimeZone::utc()) << true << false << qint64(0);
        QTest::newRow("the work hours end meanwhile")
            << QDateTime(QDate(2026, 3, 2), QTime(17, 50), QTimeZone::utc()) << true << false << qint64(10);
        QTest::newRow("in quiet hours")
            << QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc()) << false << true << qint64(0);
    }

    void timeTheStoredSettingsCallOffCountsNoWork()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, workHours);
        QFETCH(bool, quietPeriod);
        QFETCH(qint64, workMinutes);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other,
                              [&](AppConfig& config) {
                                  config.workHoursEnabled = workHours;
                                  if (quietPeriod) {
                                      QuietHourPeriod lunch;
                                      lunch.start = QStringLiteral("11:30");
                                      lunch.end = QStringLiteral("14:00");
                                      config.quietHours = {lunch};
                                  }
                              },
                              {}, start.addSecs(-600)),
                          start);
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        const qint64 started = world.second();
        world.advance(60min);
        QCOMPARE(state.phase(), AppPhase::alerting);
        world.advance(10min);
        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QVERIFY(state.isInQuietHours());
        QCOMPARE(state.phase(), AppPhase::paused);
        const QString day = start.date().toString(Qt::ISODate);
        QCOMPARE(world.db.workMinutesForDate(day), workMinutes);
        QCOMPARE(state.todayWorkMinutes(), workMinutes);
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.constFirst().workStart, Database::instantText(world.at(started)));
    }

    // Time the stored settings call off that began before the file freed: a session begun
    // in it while unread counts its work from where it ended, and only its own work is cut.
    void workInTimeTheStoredSettingsCallOffIsCutFromEachSession_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("workHours");           // 09:00 to 18:00, else every hour of a work day
        QTest::addColumn<qint64>("breakAfterMinutes"); // Break Now, the return when it is over
        QTest::addColumn<qint64>("snoozeMinutes");     // at the alert of the defaults' period
        QTest::addColumn<qint64>("minutesUntilFree");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<qint64>("remaining"); // of the work period running at the release
        QTest::addColumn<qint64>("startDayMinutes");
        QTest::addColumn<qint64>("nextDayMinutes");
        const QDate monday(2026, 3, 2);
        // The start waits out the lock once (3 s): the quiet check looks 3 s and 33 s past
        // each minute, and the work hours begin for it at 09:00:03.
        // The defaults' period ran out at 09:00, its alert showing: none of it stands, and the
        // period runs from where the work hours began, as the one begun at 08:50 does.
        QTest::newRow("before the work hours, freed after they began")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << true << qint64(0) << qint64(0)
            << qint64(70) << AppPhase::working << qint64(3600 - 627) << qint64(10) << qint64(0);
        // A session whose work ended before the work hours began counts none, its start never
        // moved past its end: 08:00-08:20 counts nothing, the one begun at 08:22 from 09:00.
        QTest::newRow("before the work hours, a break taken before they began")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << true << qint64(20) << qint64(0)
            << qint64(70) << AppPhase::working << qint64(3600 - 627) << qint64(10) << qint64(0);
        QTest::newRow("before the work hours, the period running at the release")
            << QDateTime(monday, QTime(8, 50), QTimeZone::utc()) << true << qint64(0) << qint64(0)
            << qint64(20) << AppPhase::working << qint64(3600 - 627) << qint64(10) << qint64(0);
        QTest::newRow("a Sunday evening, freed on Monday")
            << QDateTime(monday.addDays(-1), QTime(23, 0), QTimeZone::utc()) << false << qint64(0)
            << qint64(0) << qint64(70) << AppPhase::working << qint64(3600 - 627) << qint64(0) << qint64(10);
        // A session begun after a break is cut too, never to end before it began.
        QTest::newRow("a day off, a second session begun meanwhile")
            << QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc()) << false << qint64(20)
            << qint64(0) << qint64(40) << AppPhase::paused << qint64(0) << qint64(0) << qint64(0);
        // A snooze taken at the defaults' alert before the work hours is the user's answer to
        // it: it runs on past the release, to 09:05. Its session counts from 09:00.
        QTest::newRow("before the work hours, a snooze running at the release")
            << QDateTime(monday, QTime(7, 55), QTimeZone::utc()) << true << qint64(0) << qint64(10)
            << qint64(67) << AppPhase::working << qint64(153) << qint64(2) << qint64(0);
        // Work that ended before the work hours did keeps its end: 17:00-17:20 and 17:22-18:00.
        QTest::newRow("the work hours end meanwhile, after a break")
            << QDateTime(monday, QTime(17, 0), QTimeZone::utc()) << true << qint64(20) << qint64(0)
            << qint64(70) << AppPhase::paused << qint64(0) << qint64(58) << qint64(0);
        // Work past the end of the work hours is cut from a session that ended before the file
        // freed too: 17:30-18:00 of the one that ran to 18:10, none of the one begun at 18:12.
        QTest::newRow("the work hours end meanwhile, a break taken after they ended")
            << QDateTime(monday, QTime(17, 30), QTimeZone::utc()) << true << qint64(40) << qint64(0)
            << qint64(50) << AppPhase::paused << qint64(0) << qint64(30) << qint64(0);
    }

    void workInTimeTheStoredSettingsCallOffIsCutFromEachSession()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, workHours);
        QFETCH(qint64, breakAfterMinutes);
        QFETCH(qint64, snoozeMinutes);
        QFETCH(qint64, minutesUntilFree);
        QFETCH(AppPhase, phase);
        QFETCH(qint64, remaining);
        QFETCH(qint64, startDayMinutes);
        QFETCH(qint64, nextDayMinutes);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other, [workHours](AppConfig& config) { config.workHoursEnabled = workHours; },
                              {}, start.addSecs(-600)),
                          start);
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        if (breakAfterMinutes > 0) {
            world.advance(std::chrono::minutes(breakAfterMinutes));
            state.manualBreak();
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::waiting);
            state.confirmReturn();
        }
        if (snoozeMinutes > 0) {
            world.advance(std::chrono::seconds(state.remainingSeconds()));
            QCOMPARE(state.phase(), AppPhase::alerting);
            state.snoozeBreakFromAlert(static_cast<int>(snoozeMinutes));
        }
        world.advanceTo(start.addSecs(minutesUntilFree * 60));
        other.reset();
        world.advance(Database::kLongestRetryInterval);

        QCOMPARE(state.phase(), phase);
        QCOMPARE(state.snoozeActive(), snoozeMinutes > 0);
        if (phase == AppPhase::working)
            QCOMPARE(state.remainingSeconds(), remaining);
        world.quit();
        for (const EngineWorld::SessionRow& session : world.sessions())
            QVERIFY2(session.workEnd.value() >= session.workStart, qPrintable(session.workStart));
        QCOMPARE(world.db.workMinutesForDate(start.date().toString(Qt::ISODate)), startDayMinutes);
        QCOMPARE(world.db.workMinutesForDate(start.date().addDays(1).toString(Qt::ISODate)), nextDayMinutes);
    }

    // The file frees and the program quits before it has looked again: the quit reads the
    // stored settings, and the session it closes counts no time they call off.
    void aQuitJustAfterTheReleaseCountsWorkByTheStoredSettings_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("guideFinished");
        QTest::addColumn<qint64>("workMinutes");
        QTest::newRow("a day off") << QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc()) << true
                                   << qint64(0);
        QTest::newRow("the work hours end meanwhile")
            << QDateTime(QDate(2026, 3, 2), QTime(17, 50), QTimeZone::utc()) << true << qint64(10);
        // The guide is not opened as the program goes: the next start shows it.
        QTest::newRow("a day off, the guide never finished")
            << QDateTime(QDate(2026, 3, 7), QTime(10, 0), QTimeZone::utc()) << false << qint64(0);
    }

    void aQuitJustAfterTheReleaseCountsWorkByTheStoredSettings()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, guideFinished);
        QFETCH(qint64, workMinutes);
        std::optional<HeldLock> other;
        EngineWorld world(
            heldForReadsAfter(
                other, [](AppConfig& config) { config.workHoursEnabled = true; },
                [guideFinished](Database& earlier) { earlier.setOnboardingCompleted(guideFinished); },
                start.addSecs(-600)),
            start);
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        bool guideShown = false;
        QObject::connect(&state, &AppState::showOnboardingChanged,
                         [&] { guideShown |= state.showOnboarding(); });
        world.advance(20min);
        other.reset();
        world.advance(100ms);
        world.quit();

        QCOMPARE(world.db.workMinutesForDate(start.date().toString(Qt::ISODate)), workMinutes);
        QCOMPARE(world.db.pendingWriteCount(), 0);
        QVERIFY(!guideShown);
        QCOMPARE(world.db.onboardingCompleted(), std::optional<bool>(guideFinished));
    }

    // The file frees and the program quits before it has looked again. The quit records the
    // work, shows nothing and begins no break as it goes, and leaves the countdown the last run
    // saved for the next start to take up. One this run saved (the user paused meanwhile) is
    // saved as the stored settings make it: a period run out is a break due.
    void aQuitJustAfterTheReleaseLeavesTheSavedCountdown_data()
    {
        QTest::addColumn<QString>("saved");  // phase and remaining seconds, empty when none
        QTest::addColumn<QTime>("start");    // on a Monday
        QTest::addColumn<bool>("workHours"); // 09:00 to 18:00
        QTest::addColumn<qint64>("storedMinutes");
        QTest::addColumn<bool>("breakConfirm");
        QTest::addColumn<bool>("pausedMeanwhile");
        QTest::addColumn<bool>("lockedMeanwhile"); // for 15 minutes, unlocked while unread
        QTest::addColumn<QString>("onFile");
        QTest::addColumn<AppPhase>("nextStart");
        QTest::addColumn<qint64>("nextRemaining");
        const QTime ten(10, 0);
        QTest::newRow("an alert, confirmed by the user")
            << QStringLiteral("alerting 0") << ten << false << qint64(60) << true << false << false
            << QStringLiteral("alerting 0") << AppPhase::alerting << qint64(0);
        QTest::newRow("an alert, the break beginning at once")
            << QStringLiteral("alerting 0") << ten << false << qint64(60) << false << false << false
            << QStringLiteral("alerting 0") << AppPhase::breaking << qint64(120);
        QTest::newRow("a pause") << QStringLiteral("paused 600") << ten << false << qint64(60) << true
                                 << false << false << QStringLiteral("paused 600") << AppPhase::paused
                                 << qint64(600);
        // The period begun before the work hours is not begun afresh where they began.
        QTest::newRow("a pause, the start before the work hours")
            << QStringLiteral("paused 600") << QTime(8, 50) << true << qint64(60) << true << false << false
            << QStringLiteral("paused 600") << AppPhase::paused << qint64(600);
        // The period begun on the defaults' hour is not cut to the stored length.
        QTest::newRow("a pause, a stored period shorter than the defaults'")
            << QStringLiteral("paused 600") << ten << false << qint64(25) << true << false << false
            << QStringLiteral("paused 600") << AppPhase::paused << qint64(600);
        // The unlock, the user's switch on, restarts no period.
        QTest::newRow("a pause, an unlock met while unread")
            << QStringLiteral("paused 600") << ten << false << qint64(60) << true << false << true
            << QStringLiteral("paused 600") << AppPhase::paused << qint64(600);
        QTest::newRow("work that would have run out by the quit")
            << QStringLiteral("working 900") << ten << false << qint64(60) << true << false << false
            << QStringLiteral("working 900") << AppPhase::working << qint64(900);
        QTest::newRow("paused and resumed meanwhile, the stored period run out")
            << QString() << ten << false << qint64(15) << false << true << false
            << QStringLiteral("alerting 0") << AppPhase::breaking << qint64(120);
    }

    void aQuitJustAfterTheReleaseLeavesTheSavedCountdown()
    {
        QFETCH(QString, saved);
        QFETCH(QTime, start);
        QFETCH(bool, workHours);
        QFETCH(qint64, storedMinutes);
        QFETCH(bool, breakConfirm);
        QFETCH(bool, pausedMeanwhile);
        QFETCH(bool, lockedMeanwhile);
        QFETCH(QString, onFile);
        QFETCH(AppPhase, nextStart);
        QFETCH(qint64, nextRemaining);
        const QDateTime started(EngineWorld::defaultStart().date(), start, QTimeZone::utc());
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(
                              other,
                              [=](AppConfig& config) {
                                  config.workHoursEnabled = workHours;
                                  config.workMinutes = storedMinutes;
                                  config.breakConfirm = breakConfirm;
                              },
                              lastRunsCountdown(saved), started.addSecs(-600)),
                          started);
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        if (pausedMeanwhile) {
            world.advance(1min);
            state.togglePause();
            state.togglePause();
        }
        if (lockedMeanwhile) {
            world.sessionEvents.lock();
            world.advance(15min);
            world.sessionEvents.unlock();
        }
        world.advance(20min);
        other.reset();
        world.advance(100ms);
        world.quit();

        QCOMPARE(world.timeline.count(QStringLiteral("overlay showAlert")), 0);
        const QList<EngineWorld::SessionRow> sessions = world.sessions();
        QCOMPARE(sessions.size(), 1);
        QCOMPARE(sessions.constFirst().breakStart, std::nullopt);
        QVERIFY(world.db.workMinutesForDate(started.date().toString(Qt::ISODate)) > 0);
        const std::optional<Database::SavedTimerState> left = world.db.readTimerState();
        QVERIFY(left.has_value());
        QCOMPARE(left->phase + QLatin1Char(' ') + QString::number(left->pausedRemaining.value_or(0)), onFile);

        AppState& next = world.launch();
        QCOMPARE(next.phase(), nextStart);
        QCOMPARE(next.remainingSeconds(), nextRemaining);
    }

    // The file frees and the program quits before it has looked again, the countdown on file
    // this run's own (the user paused and resumed meanwhile): the quit saves its period, and
    // records its work, as the stored settings make them, as an ordinary run does.
    void aQuitJustAfterTheReleaseSavesThisRunsPeriodAsAnOrdinaryRun_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<Script>("script");
        const QDate monday(2026, 3, 2);
        const auto pausedAndResumed = [](EngineWorld& world, AppState& state) {
            world.advance(1min);
            state.togglePause();
            state.togglePause();
        };
        // The period restarts at the unlock: its session is split there.
        QTest::newRow("an unlock met while unread")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << Settings([](AppConfig&) {})
            << Script([=](EngineWorld& world, AppState& state, const std::function<void()>& release) {
                   pausedAndResumed(world, state);
                   world.advance(9min);
                   world.sessionEvents.lock();
                   world.advance(15min);
                   world.sessionEvents.unlock();
                   world.advance(10min);
                   release();
                   world.quit();
               });
        // The period runs afresh from where the work hours began.
        QTest::newRow("begun before the work hours")
            << QDateTime(monday, QTime(8, 50), QTimeZone::utc())
            << Settings([](AppConfig& config) { config.workHoursEnabled = true; })
            << Script([=](EngineWorld& world, AppState& state, const std::function<void()>& release) {
                   pausedAndResumed(world, state);
                   world.advanceTo(QDateTime(QDate(2026, 3, 2), QTime(9, 10), QTimeZone::utc()));
                   release();
                   world.quit();
               });
        // The stored period ran out: the break is due.
        QTest::newRow("a stored period shorter than the defaults'")
            << QDateTime(monday, QTime(10, 0), QTimeZone::utc())
            << Settings([](AppConfig& config) { config.workMinutes = 15; })
            << Script([=](EngineWorld& world, AppState& state, const std::function<void()>& release) {
                   pausedAndResumed(world, state);
                   world.advance(20min);
                   release();
                   world.quit();
               });
    }

    void aQuitJustAfterTheReleaseSavesThisRunsPeriodAsAnOrdinaryRun()
    {
        QFETCH(QDateTime, start);
        QFETCH(Settings, settings);
        QFETCH(Script, script);
        runHeldAndOrdinary(
            start, settings, QString(), script,
            [](EngineWorld& held, EngineWorld& ordinary) {
                QCOMPARE(held.timeline.count(QStringLiteral("overlay showAlert")), 0);
                QCOMPARE(workParts(held), workParts(ordinary));
                const std::optional<Database::SavedTimerState> heldSaved = held.db.readTimerState();
                const std::optional<Database::SavedTimerState> ordinarySaved = ordinary.db.readTimerState();
                QVERIFY(heldSaved && ordinarySaved);
                QCOMPARE(heldSaved->phase, ordinarySaved->phase);
                QCOMPARE(heldSaved->pausedRemaining, ordinarySaved->pausedRemaining);
            },
            100ms);
    }

    // An unlock met while unread is answered once the settings are read as an ordinary run
    // answered it at the unlock: the same countdown, and the same session rows.
    void anUnlockWhileUnreadLeavesWhatAnOrdinaryRunLeaves_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<bool>("workHours"); // 09:00 to 18:00
        QTest::addColumn<qint64>("workMinutes");
        QTest::addColumn<Script>("script");
        const QDate monday(2026, 3, 2);
        // The new period runs on the countdown's clock, which a clock set back does not move.
        QTest::newRow("the clock set back an hour after the unlock")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << false << qint64(25)
            << Script([](EngineWorld& world, AppState&, const std::function<void()>& release) {
                   world.advance(5min);
                   world.sessionEvents.lock();
                   world.advance(15min);
                   world.sessionEvents.unlock();
                   world.advance(10min);
                   world.clock.jump(-1h);
                   world.advance(5min);
                   release();
               });
        // The cycle was paused for the evening at the unlock: no session opens.
        QTest::newRow("unlocked after the work hours, freed in quiet time")
            << QDateTime(monday, QTime(17, 0), QTimeZone::utc()) << true << qint64(60)
            << Script([](EngineWorld& world, AppState&, const std::function<void()>& release) {
                   world.advance(50min);
                   world.sessionEvents.lock();
                   world.advance(15min);
                   world.sessionEvents.unlock();
                   world.advance(5min);
                   release();
               });
        // The period begun at the unlock ran into the end of the work hours: its work ends there.
        QTest::newRow("unlocked in the work hours, freed after they ended")
            << QDateTime(monday, QTime(17, 0), QTimeZone::utc()) << true << qint64(60)
            << Script([](EngineWorld& world, AppState&, const std::function<void()>& release) {
                   world.advance(20min);
                   world.sessionEvents.lock();
                   world.advance(20min);
                   world.sessionEvents.unlock();
                   world.advanceTo(QDateTime(QDate(2026, 3, 2), QTime(18, 5), QTimeZone::utc()));
                   release();
               });
        // The break ended at the unlock: no minute is both break and work.
        QTest::newRow("unlocked during a break, freed before the return")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << false << qint64(60)
            << Script([](EngineWorld& world, AppState& state, const std::function<void()>& release) {
                   world.advance(10min);
                   state.manualBreak();
                   world.advance(20s);
                   world.sessionEvents.lock();
                   world.advance(60s);
                   world.sessionEvents.unlock();
                   world.advance(100s);
                   release();
               });
        // A break that ended before the lock keeps its end: only one that ran past the unlock
        // was given up there.
        QTest::newRow("the break over before the lock, the return awaited at the unlock")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << false << qint64(60)
            << Script([](EngineWorld& world, AppState& state, const std::function<void()>& release) {
                   world.advance(10min);
                   state.manualBreak();
                   world.advance(std::chrono::seconds(state.remainingSeconds()));
                   QCOMPARE(state.phase(), AppPhase::waiting);
                   world.advance(20s);
                   world.sessionEvents.lock();
                   world.advance(60s);
                   world.sessionEvents.unlock();
                   world.advance(100s);
                   release();
               });
    }

    void anUnlockWhileUnreadLeavesWhatAnOrdinaryRunLeaves()
    {
        QFETCH(QDateTime, start);
        QFETCH(bool, workHours);
        QFETCH(qint64, workMinutes);
        QFETCH(Script, script);
        const Settings settings = [&](AppConfig& config) {
            config.workHoursEnabled = workHours;
            config.workMinutes = workMinutes;
        };
        runHeldAndOrdinary(start, settings, {}, script, [](EngineWorld& held, EngineWorld& ordinary) {
            QCOMPARE(held.state().phase(), ordinary.state().phase());
            QCOMPARE(held.state().isInQuietHours(), ordinary.state().isInQuietHours());
            // Held by quiet time, the countdown is not shown, and the period that follows
            // begins afresh.
            if (!held.state().isInQuietHours())
                QCOMPARE(held.state().remainingSeconds(), ordinary.state().remainingSeconds());
            held.quit();
            ordinary.quit();
            QCOMPARE(rowInstants(held), rowInstants(ordinary));
        });
    }

    // The period running at the release began in time the stored settings call off, over by
    // then: it runs as an ordinary run's does, afresh from where that time ended, whether it
    // ran, ran out or was paused in that time; a pause after it ended stands. A countdown
    // taken up late counts on the countdown's clock. The panel's minutes and the store agree
    // with the ordinary run's.
    void aPeriodReadLateRunsAsAnOrdinaryRunsIt_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("saved"); // by the last run: phase and remaining seconds
        QTest::addColumn<Script>("script");
        QTest::addColumn<AppPhase>("phase");
        const QDate monday(2026, 3, 2);
        const Settings workHours = [](AppConfig& config) { config.workHoursEnabled = true; };
        const Settings lunch = [](AppConfig& config) {
            config.workMinutes = 25;
            QuietHourPeriod period;
            period.start = QStringLiteral("12:00");
            period.end = QStringLiteral("13:00");
            config.quietHours = {period};
        };
        const auto releaseAt = [](const QDateTime& instant) {
            return Script([instant](EngineWorld& world, AppState&, const std::function<void()>& release) {
                world.advanceTo(instant);
                release();
            });
        };
        const auto pauseAt = [](const QDateTime& paused, const QDateTime& freed) {
            return Script(
                [paused, freed](EngineWorld& world, AppState& state, const std::function<void()>& release) {
                    world.advanceTo(paused);
                    state.togglePause();
                    world.advanceTo(freed);
                    release();
                });
        };
        // The period runs from where the work hours began, not from the start: it still runs at
        // the release.
        QTest::newRow("a five-minute period begun before the work hours")
            << QDateTime(monday, QTime(8, 57), QTimeZone::utc()) << Settings([workHours](AppConfig& config) {
                   workHours(config);
                   config.workMinutes = 5;
               })
            << QString() << releaseAt(QDateTime(monday, QTime(9, 3), QTimeZone::utc())) << AppPhase::working;
        QTest::newRow("a 25-minute period begun before the work hours")
            << QDateTime(monday, QTime(8, 40), QTimeZone::utc()) << Settings([workHours](AppConfig& config) {
                   workHours(config);
                   config.workMinutes = 25;
               })
            << QString() << releaseAt(QDateTime(monday, QTime(9, 10), QTimeZone::utc())) << AppPhase::working;
        // The defaults' hour ran out at 09:00, its alert showing under the lock.
        QTest::newRow("the defaults' period ran out before the work hours began")
            << QDateTime(monday, QTime(8, 0), QTimeZone::utc()) << workHours << QString()
            << releaseAt(QDateTime(monday, QTime(9, 10), QTimeZone::utc())) << AppPhase::working;
        // The work the last run saved that day went, as the start's period did, when the quiet
        // time paused it: the period runs afresh from where the work hours began.
        QTest::newRow("a 25-minute period begun before the work hours, work saved by the last run")
            << QDateTime(monday, QTime(8, 50), QTimeZone::utc()) << Settings([workHours](AppConfig& config) {
                   workHours(config);
                   config.workMinutes = 25;
               })
            << QStringLiteral("working 900") << releaseAt(QDateTime(monday, QTime(9, 10), QTimeZone::utc()))
            << AppPhase::working;
        // A pause in the quiet time was none: the period runs afresh where that time ended, at
        // the stored 25 minutes, and counts from there.
        QTest::newRow("paused in a lunch quiet hour")
            << QDateTime(monday, QTime(12, 10), QTimeZone::utc()) << lunch << QString()
            << pauseAt(QDateTime(monday, QTime(12, 36), QTimeZone::utc()),
                       QDateTime(monday, QTime(13, 5), QTimeZone::utc()))
            << AppPhase::working;
        QTest::newRow("paused after a lunch quiet hour")
            << QDateTime(monday, QTime(12, 10), QTimeZone::utc()) << lunch << QString()
            << pauseAt(QDateTime(monday, QTime(13, 2), QTimeZone::utc()),
                       QDateTime(monday, QTime(13, 5), QTimeZone::utc()))
            << AppPhase::paused;
        // The period counts on the countdown's clock: the hour the wall clock went back adds none.
        QTest::newRow("the clock set back an hour while unread")
            << QDateTime(monday, QTime(10, 0), QTimeZone::utc())
            << Settings([](AppConfig& config) { config.workMinutes = 25; }) << QString()
            << Script([](EngineWorld& world, AppState&, const std::function<void()>& release) {
                   world.advance(10min);
                   world.clock.jump(-1h);
                   world.advance(5min);
                   release();
               })
            << AppPhase::working;
    }

    void aPeriodReadLateRunsAsAnOrdinaryRunsIt()
    {
        QFETCH(QDateTime, start);
        QFETCH(Settings, settings);
        QFETCH(QString, saved);
        QFETCH(Script, script);
        QFETCH(AppPhase, phase);
        runHeldAndOrdinary(start, settings, saved, script, [phase](EngineWorld& held, EngineWorld& ordinary) {
            QCOMPARE(ordinary.state().phase(), phase);
            QCOMPARE(held.state().phase(), phase);
            QCOMPARE(held.state().remainingSeconds(), ordinary.state().remainingSeconds());
            QCOMPARE(held.state().todayWorkMinutes(), ordinary.state().todayWorkMinutes());
            QCOMPARE(held.overlay.surface(), RecordingOverlay::Surface::none);
            const QString today = held.clock.now().date().toString(Qt::ISODate);
            held.quit();
            ordinary.quit();
            QCOMPARE(held.db.workMinutesForDate(today), ordinary.db.workMinutesForDate(today));
        });
    }

    // What the user did after an unlock met while unread (a reset, a snooze at the alert the
    // lock outlasted) stands once the settings are read: the unlock restarts nothing.
    void whatTheUserDidAfterAnUnlockWhileUnreadStands_data()
    {
        QTest::addColumn<bool>("snooze");
        QTest::newRow("a reset") << false;
        QTest::newRow("a snooze") << true;
    }

    void whatTheUserDidAfterAnUnlockWhileUnreadStands()
    {
        QFETCH(bool, snooze);
        std::optional<HeldLock> other;
        EngineWorld world(heldForReadsAfter(other, [](AppConfig& config) { config.workMinutes = 45; }));
        QVERIFY(other && other->held());
        AppState& state = world.launch();
        world.advance(10min);
        world.sessionEvents.lock();
        world.advance(snooze ? 60min : 20min);
        world.sessionEvents.unlock();
        const qint64 unlocked = world.second();
        world.advance(5min);
        if (snooze) {
            QCOMPARE(state.phase(), AppPhase::alerting);
            state.snoozeBreakFromAlert(5);
        } else {
            state.reset();
        }
        const qint64 acted = world.second();
        world.advance(1min);

        other.reset();
        world.advance(Database::kLongestRetryInterval);
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.snoozeActive(), snooze);
        if (!snooze)
            QCOMPARE(state.remainingSeconds(), 45 * 60 - (world.second() - acted));
        for (const EngineWorld::SessionRow& session : world.sessions())
            QVERIFY(session.workStart != Database::instantText(world.at(unlocked)));
    }
};

QTEST_GUILESS_MAIN(StoreLockedHistoryTest)
#include "StoreLockedHistoryTest.moc"
