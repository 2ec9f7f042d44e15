/*
 * Checks WallClock against real time. Timers from scheduleAt run once their instant has passed, an
 * instant already past still runs, a cancelled timer never does, and monotonicMs moves forward.
 */
#include "model/WallClock.h"

#include <QTest>

using namespace std::chrono_literals;

class WallClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wallTimersFireAtTheirInstant()
    {
        WallClock clock;
        bool soon = false;
        bool past = false;
        bool cancelled = false;
        const QDateTime start = clock.now();
        clock.scheduleAt(start.addMSecs(150), [&] {
            soon = true;
            QVERIFY(clock.now() >= start.addMSecs(150));
        });
        clock.scheduleAt(start.addSecs(-60), [&] { past = true; });
        clock.cancel(clock.scheduleAt(start.addMSecs(50), [&] { cancelled = true; }));
        // QTRY_VERIFY keeps the event loop running until the condition holds or its timeout
        // passes, which is what lets the timers fire.
        QTRY_VERIFY(past);
        QTRY_VERIFY(soon);
        QVERIFY(!cancelled);
    }

    void steadyClockMovesForward()
    {
        WallClock clock;
        const qint64 before = clock.monotonicMs();
        QTRY_VERIFY(clock.monotonicMs() >= before + 20);
    }
};

QTEST_GUILESS_MAIN(WallClockTest)
#include "WallClockTest.moc"
