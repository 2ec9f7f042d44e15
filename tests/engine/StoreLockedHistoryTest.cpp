#include "support/EngineWorld.h"
#include "support/StoreHeldForReads.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(AppPhase)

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
};

QTEST_GUILESS_MAIN(StoreLockedHistoryTest)
#include "StoreLockedHistoryTest.moc"
