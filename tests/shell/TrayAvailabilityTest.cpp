#include "shell/TrayAvailability.h"

#include "model/L.h"
#include "model/ManualClock.h"
#include "platform/fake/FakeDesktopNotifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The tray as the desktop has it, and what the program made of it, in virtual time.
struct TrayWorld {
    ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(9, 0), Qt::UTC)};
    FakeDesktopNotifier notifier;
    bool hostPresent = false;
    int questions = 0;
    TrayAvailability tray{clock, notifier, [this] {
                              ++questions;
                              return hostPresent;
                          }};
    QSignalSpy changes{&tray, &TrayAvailability::availabilityChanged};

    QList<bool> changed() const
    {
        QList<bool> values;
        for (const QList<QVariant>& change : changes)
            values.append(change.constFirst().toBool());
        return values;
    }
};
} // namespace

// No tray host is told once per run; one that comes later gets the icon.
class TrayAvailabilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { L::lang = AppLanguage::en; }

    void aTrayThereAtStartIsUsedAndNeverAskedForAgain()
    {
        TrayWorld world;
        world.hostPresent = true;
        world.tray.start();
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});

        world.clock.advance(1h);
        QCOMPARE(world.questions, 1);
        QCOMPARE(world.clock.pendingTimers(), 0);
        QVERIFY(world.notifier.notices().isEmpty());
    }

    void noTrayAfterAFewSecondsIsToldOnceAndNamesWhatToInstall()
    {
        TrayWorld world;
        world.tray.start();
        QVERIFY(!world.tray.isAvailable());
        world.clock.advance(TrayAvailability::kNoticeDelay - 1ms);
        QVERIFY(world.notifier.notices().isEmpty());

        world.clock.advance(1ms);
        QCOMPARE(world.notifier.notices().size(), 1);
        const FakeDesktopNotifier::Notice notice = world.notifier.notices().constFirst();
        QCOMPARE(notice.title, QStringLiteral("No tray for Restbeacon's icon"));
        QVERIFY(notice.body.contains(QStringLiteral("AppIndicator and KStatusNotifierItem Support")));
        QVERIFY(notice.body.contains(QStringLiteral("system tray")));
        QVERIFY(notice.body.contains(QStringLiteral("open Restbeacon again")));

        world.clock.advance(10min);
        QCOMPARE(world.notifier.notices().size(), 1);
        QVERIFY(world.changed().isEmpty());
    }

    void theNoticeSpeaksTheInterfaceLanguage()
    {
        L::lang = AppLanguage::zh;
        TrayWorld world;
        world.tray.start();
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.notifier.notices().size(), 1);
        QCOMPARE(world.notifier.notices().constFirst().title, QStringLiteral("看不到 Restbeacon 的托盘图标"));
        QVERIFY(world.notifier.notices().constFirst().body.contains(QStringLiteral("扩展")));
    }

    // Session start-up races: the panel or desktop extension starts after us.
    void aTrayThatComesWithinTheGraceGetsTheIconAndNoNotice()
    {
        TrayWorld world;
        world.tray.start();
        world.clock.advance(2s);
        world.hostPresent = true;
        world.clock.advance(TrayAvailability::kPollInterval);
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});
        QVERIFY(world.notifier.notices().isEmpty());

        // Asked no more while it is there.
        const int questions = world.questions;
        world.clock.advance(1h);
        QCOMPARE(world.questions, questions);
    }

    void aTrayThatComesAfterTheNoticeStillGetsTheIcon()
    {
        TrayWorld world;
        world.tray.start();
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.notifier.notices().size(), 1);
        world.clock.advance(1min);
        world.hostPresent = true;
        world.clock.advance(TrayAvailability::kPollInterval);
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});
    }

    // Told that it may have changed, it asks at once instead of at the next poll.
    void aTrayAnnouncedIsUsedAtOnce()
    {
        TrayWorld world;
        world.tray.start();
        world.hostPresent = true;
        world.tray.recheck();
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});
    }

    void aTrayThatGoesAwayIsToldOnceAndItsReturnGetsTheIconBack()
    {
        TrayWorld world;
        world.hostPresent = true;
        world.tray.start();

        world.hostPresent = false;
        world.tray.recheck();
        QCOMPARE(world.changed(), (QList<bool>{true, false}));
        // A tray restarting (the desktop shell reloading) is back before the notice is due.
        world.clock.advance(TrayAvailability::kNoticeDelay - 1s);
        world.hostPresent = true;
        world.tray.recheck();
        world.clock.advance(1min);
        QVERIFY(world.notifier.notices().isEmpty());

        world.hostPresent = false;
        world.tray.recheck();
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.notifier.notices().size(), 1);

        // Once per run: gone again later, it is not told again.
        world.hostPresent = true;
        world.clock.advance(TrayAvailability::kPollInterval);
        world.hostPresent = false;
        world.tray.recheck();
        world.clock.advance(1h);
        QCOMPARE(world.notifier.notices().size(), 1);
        QCOMPARE(world.changed(), (QList<bool>{true, false, true, false, true, false}));
    }

    void nothingIsAskedBeforeTheStart()
    {
        TrayWorld world;
        world.hostPresent = true;
        world.tray.recheck();
        QCOMPARE(world.questions, 0);
        QVERIFY(!world.tray.isAvailable());
    }
};

QTEST_GUILESS_MAIN(TrayAvailabilityTest)
#include "TrayAvailabilityTest.moc"
