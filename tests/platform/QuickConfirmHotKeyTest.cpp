/*
 * Drives the shared `QuickConfirmHotKey` contract through `FakeQuickConfirmHotKey`, which records
 * grabs, releases, offers and withdrawals. It also lets a test script the desktop's answers
 * through `setGrabResult`, `setOfferResult`, `answerGrab` and `answerOffer`. `registerHotKey` sets
 * the action and the status. `prepare` and `withdraw` drive a separate readiness that reports
 * through `readinessChanged`. `press` queues the action for a later event-loop turn, and
 * `pressAndDeliver` presses and runs it. Both status and readiness are checked through their
 * signals' counts.
 */
#include "platform/fake/FakeQuickConfirmHotKey.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// The register/unregister contract every backend shares, driven through the recording fake.
class QuickConfirmHotKeyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registeringTwiceHoldsOneCombination()
    {
        FakeQuickConfirmHotKey hotKey;
        int first = 0;
        int second = 0;
        hotKey.registerHotKey(36, 0x100000, [&] { ++first; });
        hotKey.registerHotKey(40, 0x40000, [&] { ++second; });

        const QList<FakeQuickConfirmHotKey::Grab> grabs{{36, 0x100000}, {40, 0x40000}};
        QCOMPARE(hotKey.grabs(), grabs);
        // The second registration released the first grab before making its own, so two grabs and
        // one release are recorded.
        QCOMPARE(hotKey.releases(), 1);
        QVERIFY(hotKey.isHeld());
        QCOMPARE(hotKey.status(), HotKeyStatus::registered);

        // Only the latest action runs: the first combination's action was dropped with its grab.
        hotKey.pressAndDeliver();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);
    }

    void aPressRunsTheActionOnALaterTurn()
    {
        FakeQuickConfirmHotKey hotKey;
        int runs = 0;
        hotKey.registerHotKey(36, 0x100000, [&] { ++runs; });
        hotKey.press();
        QCOMPARE(runs, 0);
        // The press alone runs nothing; the action waits for the event loop.
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void aPressQueuedBeforeUnregisterRunsNothing()
    {
        FakeQuickConfirmHotKey hotKey;
        int runs = 0;
        hotKey.registerHotKey(36, 0x100000, [&] { ++runs; });
        hotKey.press();
        // Unregistering between the press and its delivery cancels the queued action.
        hotKey.unregister();
        QCoreApplication::processEvents();
        QCOMPARE(runs, 0);
        QVERIFY(!hotKey.hasAction());
        QVERIFY(!hotKey.isHeld());
        QCOMPARE(hotKey.status(), HotKeyStatus::idle);
    }

    void unregisterWhenIdleDoesNothing()
    {
        FakeQuickConfirmHotKey hotKey;
        QSignalSpy statuses(&hotKey, &QuickConfirmHotKey::statusChanged);
        // With nothing registered, neither call releases a grab or emits a status change.
        hotKey.unregister();
        hotKey.unregister();
        QCOMPARE(hotKey.releases(), 0);
        QCOMPARE(statuses.count(), 0);
    }

    void onlyTheFourModifierBitsReachTheBackend()
    {
        FakeQuickConfirmHotKey hotKey;
        // Caps Lock, numeric pad and Fn bits as a recorder on another system might store them.
        hotKey.registerHotKey(12, 0x1E0000 | 0x10000 | 0x200000 | 0x800000, [] {});
        // Of the stored bits, only 0x1E0000 (the command, option, control and shift bits) is
        // passed to the grab.
        QCOMPARE(hotKey.current().modifiers, quint64(0x1E0000));
    }

    void aRefusalIsReportedAndTheActionStaysUntilUnregistered()
    {
        FakeQuickConfirmHotKey hotKey;
        QSignalSpy statuses(&hotKey, &QuickConfirmHotKey::statusChanged);
        // The next grab is answered with a refusal.
        hotKey.setGrabResult(HotKeyStatus::refused);
        hotKey.registerHotKey(36, 0x100000, [] {});
        QCOMPARE(hotKey.status(), HotKeyStatus::refused);
        QCOMPARE(statuses.count(), 1);
        QCOMPARE(statuses.first().first().value<HotKeyStatus>(), HotKeyStatus::refused);
        // The action is kept after a refusal, until `unregister` drops it.
        QVERIFY(hotKey.hasAction());

        hotKey.unregister();
        QCOMPARE(hotKey.releases(), 1);
        QCOMPARE(hotKey.status(), HotKeyStatus::idle);
        // The refused grab is still released once, and going back to idle is a second status
        // change.
        QCOMPARE(statuses.count(), 2);
    }

    // A desktop may refuse the combination yet keep a key of its own for the shortcut in
    // force: the registration is held then, by that key, which only a registered status names.
    void aKeyTheDesktopKeepsInForceIsNamedWithTheRegistration()
    {
        FakeQuickConfirmHotKey hotKey;
        QSignalSpy statuses(&hotKey, &QuickConfirmHotKey::statusChanged);
        hotKey.setGrabResult(HotKeyStatus::pending);
        hotKey.setKeyKeptInstead(QStringLiteral("Meta+Return"));
        hotKey.registerHotKey(17, 0x40000 | 0x80000, [] {});
        // While the grab is pending, no kept key is named, even though one is set.
        QCOMPARE(hotKey.keptKeyInForce(), QString());
        hotKey.answerGrab(HotKeyStatus::registered);
        QCOMPARE(hotKey.keptKeyInForce(), QStringLiteral("Meta+Return"));

        // The desktop takes the combination itself later: the same status, told all the same.
        hotKey.setKeyKeptInstead(QString());
        hotKey.answerGrab(HotKeyStatus::registered);
        QCOMPARE(hotKey.keptKeyInForce(), QString());
        // Three signals: the pending status, then two registered statuses, so a repeated
        // registered status is still emitted.
        QCOMPARE(statuses.count(), 3); // pending, registered by the kept key, registered by its own

        hotKey.setKeyKeptInstead(QStringLiteral("Meta+Return"));
        hotKey.answerGrab(HotKeyStatus::refused);
        // A refusal clears the kept key, and after `unregister` it stays clear.
        QCOMPARE(hotKey.keptKeyInForce(), QString());
        hotKey.answerGrab(HotKeyStatus::registered);
        hotKey.unregister();
        QCOMPARE(hotKey.keptKeyInForce(), QString());
    }

    void preparingTellsTheDesktopOncePerCombination()
    {
        FakeQuickConfirmHotKey hotKey;
        QSignalSpy readiness(&hotKey, &QuickConfirmHotKey::readinessChanged);
        hotKey.setOfferResult(HotKeyStatus::pending);
        hotKey.prepare(36, 0x100000 | 0x10000);
        // The Caps Lock bit is masked off, so the second `prepare` asks for the same combination
        // and makes no second offer.
        hotKey.prepare(36, 0x100000);
        const QList<FakeQuickConfirmHotKey::Grab> offers{{36, 0x100000}};
        QCOMPARE(hotKey.offers(), offers);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::pending);
        hotKey.answerOffer(HotKeyStatus::registered);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
        // Two readiness changes: to pending, then to registered.
        QCOMPARE(readiness.count(), 2);

        // Another combination gives the first back; withdrawing gives everything back.
        hotKey.prepare(40, 0x40000);
        // Preparing another combination withdraws the first offer.
        QCOMPARE(hotKey.withdrawals(), 1);
        hotKey.withdraw();
        QCOMPARE(hotKey.withdrawals(), 2);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::idle);
        // An answer that arrives after `withdraw` leaves readiness at idle.
        hotKey.answerOffer(HotKeyStatus::refused);
        QCOMPARE(hotKey.readiness(), HotKeyStatus::idle);
    }

    void aRefusedRegistrationOfThePreparedCombinationIsItsReadinessToo()
    {
        FakeQuickConfirmHotKey hotKey;
        hotKey.prepare(36, 0x100000);
        // Without `setOfferResult`, the fake answers an offer at once with registered.
        QCOMPARE(hotKey.readiness(), HotKeyStatus::registered);
        hotKey.setGrabResult(HotKeyStatus::refused);
        hotKey.registerHotKey(36, 0x100000, [] {});
        // Registering the prepared combination carries the grab's refusal into readiness.
        QCOMPARE(hotKey.readiness(), HotKeyStatus::refused);

        // A registration of another combination drops the prepared one.
        hotKey.registerHotKey(40, 0x40000, [] {});
        QCOMPARE(hotKey.readiness(), HotKeyStatus::idle);
        hotKey.prepare(36, 0x100000);
        // Once dropped, the same combination is offered again, so two offers are recorded.
        QCOMPARE(hotKey.offers().size(), 2);
    }

    void anActionMayUnregisterTheHotKey()
    {
        FakeQuickConfirmHotKey hotKey;
        int runs = 0;
        hotKey.registerHotKey(36, 0x100000, [&] {
            ++runs;
            // Unregistering from inside the action must be allowed; the later press then finds no
            // action and no grab.
            hotKey.unregister();
        });
        hotKey.pressAndDeliver();
        QCOMPARE(runs, 1);
        QVERIFY(!hotKey.isHeld());
        hotKey.pressAndDeliver();
        QCOMPARE(runs, 1);
    }
};

QTEST_GUILESS_MAIN(QuickConfirmHotKeyTest)
#include "QuickConfirmHotKeyTest.moc"
