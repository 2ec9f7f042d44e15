#include "shell/TrayAvailability.h"

#include "model/L.h"
#include "model/ManualClock.h"
#include "platform/fake/FakeDesktopNotifier.h"
#include "platform/fake/FakeTrayHost.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// The tray as the desktop has it, and what the program made of it, in virtual time.
struct TrayWorld {
    ManualClock clock{QDateTime(QDate(2026, 3, 18), QTime(9, 0), Qt::UTC)};
    FakeDesktopNotifier notifier;
    FakeTrayHost host;
    TrayAvailability tray{clock, notifier, host};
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

    // Waiting for a tray costs nothing: no timer runs but the one for the notice.
    void aTrayThereAtStartIsUsedAndNothingWaits()
    {
        TrayWorld world;
        world.host.setKind(TrayHost::Kind::statusNotifier);
        world.tray.start();
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});
        QCOMPARE(world.clock.pendingTimers(), 0);

        world.clock.advance(1h);
        QVERIFY(world.notifier.notices().isEmpty());
    }

    void withoutATrayOnlyTheNoticeWaits()
    {
        TrayWorld world;
        world.tray.start();
        QCOMPARE(world.clock.pendingTimers(), 1);
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.clock.pendingTimers(), 0);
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
        // As Debian and Ubuntu list it.
        QVERIFY(notice.body.contains(QStringLiteral("Ubuntu AppIndicators")));
        QVERIFY(notice.body.contains(QStringLiteral("gnome-shell-extension-appindicator")));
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
        world.host.setKind(TrayHost::Kind::xembed);
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});
        world.clock.advance(1h);
        QVERIFY(world.notifier.notices().isEmpty());
    }

    void aTrayThatComesAfterTheNoticeStillGetsTheIcon()
    {
        TrayWorld world;
        world.tray.start();
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.notifier.notices().size(), 1);
        world.clock.advance(1min);
        world.host.setKind(TrayHost::Kind::statusNotifier);
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), QList<bool>{true});
    }

    void aTrayThatGoesAwayIsToldOnceAndItsReturnGetsTheIconBack()
    {
        TrayWorld world;
        world.host.setKind(TrayHost::Kind::xembed);
        world.tray.start();

        world.host.setKind(TrayHost::Kind::none);
        QCOMPARE(world.changed(), (QList<bool>{true, false}));
        // A tray restarting (the desktop shell reloading) is back before the notice is due.
        world.clock.advance(TrayAvailability::kNoticeDelay - 1s);
        world.host.setKind(TrayHost::Kind::xembed);
        world.clock.advance(1min);
        QVERIFY(world.notifier.notices().isEmpty());

        world.host.setKind(TrayHost::Kind::none);
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.notifier.notices().size(), 1);

        // Once per run: gone again later, it is not told again.
        world.host.setKind(TrayHost::Kind::xembed);
        world.host.setKind(TrayHost::Kind::none);
        world.clock.advance(1h);
        QCOMPARE(world.notifier.notices().size(), 1);
        QCOMPARE(world.changed(), (QList<bool>{true, false, true, false, true, false}));
    }

    // The icon is made for the first tray's kind, for the run: a tray of the other kind in
    // its place cannot show it. That is no tray: the notice says so (restart to see the
    // icon) and a second start opens the panel as a window. The first kind back shows it.
    void aTrayOfAnotherKindInPlaceOfTheFirstIsNoTray_data()
    {
        QTest::addColumn<TrayHost::Kind>("first");
        QTest::addColumn<TrayHost::Kind>("other");
        QTest::newRow("X tray, then a StatusNotifierItem host")
            << TrayHost::Kind::xembed << TrayHost::Kind::statusNotifier;
        QTest::newRow("StatusNotifierItem host, then an X tray")
            << TrayHost::Kind::statusNotifier << TrayHost::Kind::xembed;
    }

    void aTrayOfAnotherKindInPlaceOfTheFirstIsNoTray()
    {
        QFETCH(TrayHost::Kind, first);
        QFETCH(TrayHost::Kind, other);
        TrayWorld world;
        world.host.setKind(first);
        world.tray.start();
        QCOMPARE(world.tray.iconKind(), first);

        world.host.setKind(other);
        QVERIFY(!world.tray.isAvailable());
        QCOMPARE(world.tray.iconKind(), first);
        QCOMPARE(world.changed(), (QList<bool>{true, false}));
        world.clock.advance(TrayAvailability::kNoticeDelay);
        QCOMPARE(world.notifier.notices().size(), 1);
        const FakeDesktopNotifier::Notice notice = world.notifier.notices().constFirst();
        QCOMPARE(notice.title, QStringLiteral("No tray for Restbeacon's icon"));
        QVERIFY(notice.body.contains(QStringLiteral("another kind")));
        QVERIFY(notice.body.contains(QStringLiteral("start it again")));

        world.host.setKind(first);
        QVERIFY(world.tray.isAvailable());
        QCOMPARE(world.changed(), (QList<bool>{true, false, true}));
    }

    // With both kinds there, only the one the icon was made for counts.
    void withBothKindsOnlyTheIconsOwnCounts()
    {
        TrayWorld world;
        world.host.setKind(TrayHost::Kind::xembed);
        world.tray.start();
        world.host.setHosts(true, true);
        QVERIFY(world.tray.isAvailable());
        world.host.setHosts(true, false);
        QVERIFY(!world.tray.isAvailable());
        QCOMPARE(world.changed(), (QList<bool>{true, false}));

        // Qt picks a StatusNotifierItem where both are there at the start.
        TrayWorld both;
        both.host.setHosts(true, true);
        both.tray.start();
        QCOMPARE(both.tray.iconKind(), TrayHost::Kind::statusNotifier);
        both.host.setHosts(false, true);
        QVERIFY(!both.tray.isAvailable());
    }

    // No tray at the start: the first one that comes fixes the kind.
    void theFirstTrayThatComesFixesTheKind()
    {
        TrayWorld world;
        world.tray.start();
        QCOMPARE(world.tray.iconKind(), TrayHost::Kind::none);
        world.host.setKind(TrayHost::Kind::statusNotifier);
        QCOMPARE(world.tray.iconKind(), TrayHost::Kind::statusNotifier);
        world.host.setKind(TrayHost::Kind::xembed);
        QVERIFY(!world.tray.isAvailable());
        QCOMPARE(world.changed(), (QList<bool>{true, false}));
    }

    void nothingIsFollowedBeforeTheStart()
    {
        TrayWorld world;
        world.host.setKind(TrayHost::Kind::xembed);
        QVERIFY(!world.tray.isAvailable());
        QVERIFY(world.changed().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TrayAvailabilityTest)
#include "TrayAvailabilityTest.moc"
