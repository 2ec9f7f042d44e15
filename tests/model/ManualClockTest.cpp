/*
 * Tests a clock whose time moves only when a test calls advance, jump or sleep. It checks that
 * timers fire in time order at their own instants, that callbacks can schedule and cancel while
 * timers are firing, and that wall-clock timers follow jumps of wall time while interval timers do
 * not. Each test reads clock.now() from inside the callbacks to record when they ran.
 */
#include "model/ManualClock.h"

#include <QTest>

#include <vector>

using namespace std::chrono_literals;

class ManualClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firesTimersInOrderAtTheirOwnInstants()
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        ManualClock clock(start);
        std::vector<std::pair<QString, qint64>> fired;
        clock.scheduleOnce(2500ms,
                           [&] { fired.emplace_back(QStringLiteral("once"), start.msecsTo(clock.now())); });
        const auto tick = clock.scheduleRepeating(
            1s, [&] { fired.emplace_back(QStringLiteral("tick"), start.msecsTo(clock.now())); });

        // One 3s advance fires four callbacks in order of their due times: ticks at 1000 and 2000,
        // the single timer at 2500, then the tick at 3000.
        clock.advance(3s);
        clock.cancel(tick);
        // After the cancel, a further 10s fires nothing, so now ends 13s past start with no timer
        // pending.
        clock.advance(10s);

        const std::vector<std::pair<QString, qint64>> expected{{QStringLiteral("tick"), 1000},
                                                               {QStringLiteral("tick"), 2000},
                                                               {QStringLiteral("once"), 2500},
                                                               {QStringLiteral("tick"), 3000}};
        QCOMPARE(fired, expected);
        QCOMPARE(clock.now(), start.addSecs(13));
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void callbacksMayScheduleAndCancel()
    {
        ManualClock clock(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
        int chained = 0;
        std::function<void()> again = [&] {
            if (++chained < 3)
                clock.scheduleOnce(100ms, again);
        };
        // again reschedules itself from inside its own run, firing at 100, 200 and 300ms until the
        // count reaches 3.
        clock.scheduleOnce(100ms, again);
        // victim is read only when the 50ms callback runs, so assigning it after that lambda is
        // made is enough; at 50ms it cancels the timer due at 60ms.
        Clock::TimerId victim = 0;
        clock.scheduleOnce(50ms, [&] { clock.cancel(victim); });
        bool victimRan = false;
        victim = clock.scheduleOnce(60ms, [&] { victimRan = true; });

        clock.advance(1s);

        QCOMPARE(chained, 3);
        QVERIFY(!victimRan);
    }

    void aCallbackThatSleepsPastTheTargetNeverTurnsTimeBack()
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
        ManualClock clock(start);
        // A store write waiting on another program's lock sleeps inside a timer.
        clock.scheduleOnce(100ms, [&] { clock.sleep(3s); });

        // The 3s sleep at 100ms overtakes the 1s target, so the advance ends at 3100ms instead of
        // moving back to 1000. Monotonic time counts from the clock's creation and agrees.
        clock.advance(1s);

        QCOMPARE(clock.now(), start.addMSecs(3100));
        QCOMPARE(clock.monotonicMs(), 3100);
        clock.advance(1s);
        QCOMPARE(clock.now(), start.addMSecs(4100));
    }

    void jumpMovesWallTimeWithoutFiring()
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        ManualClock clock(start);
        int ticks = 0;
        clock.scheduleRepeating(1s, [&] { ++ticks; });

        // The jump moves wall time by two hours, but the repeating timer stays due one second
        // after start on its own time, so only the next advance fires it.
        clock.jump(std::chrono::hours(2));
        QCOMPARE(ticks, 0);
        QCOMPARE(clock.now(), start.addSecs(7200));
        clock.advance(1s);
        QCOMPARE(ticks, 1);
    }

    void wallTimersKeepToTheWallClock()
    {
        const QDateTime start(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        ManualClock clock(start);
        QList<qint64> fired;
        const auto at = [&](qint64 second) {
            clock.scheduleAt(start.addSecs(second),
                             [&clock, &fired, start] { fired.append(start.msecsTo(clock.now()) / 1000); });
        };
        at(10);
        at(3600);
        // An instant already past fires during the next advance and reads as second 0; the one at
        // 3600 stays pending.
        at(-5);
        clock.advance(std::chrono::seconds(20));
        QCOMPARE(fired, (QList<qint64>{0, 10}));
        // Set forward past the instant: it fires at the next advance, not an hour later.
        clock.jump(std::chrono::hours(1));
        QCOMPARE(fired.size(), 2);
        // After the jump, wall time is 3620s, so the 3600 timer is overdue and fires within this
        // 1ms advance.
        clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(fired.size(), 3);
        // Set back: the instant lies further ahead again.
        at(3700);
        // Jumping back takes wall time from about 3620s to 3020s, leaving the 3700 timer 680s
        // away. 100s is not enough, but the next 600s passes it, and it fires at exactly 3700.
        clock.jump(-std::chrono::minutes(10));
        clock.advance(std::chrono::seconds(100));
        QCOMPARE(fired.size(), 3);
        clock.advance(std::chrono::seconds(600));
        QCOMPARE(fired.last(), 3700);
    }
};

QTEST_GUILESS_MAIN(ManualClockTest)
#include "ManualClockTest.moc"
