/*
 * Exercises SingleInstanceService: a running copy publishes under a name derived from its build,
 * and a later start calls askToShowPanel to make that copy emit showPanelRequested. The later
 * start runs on its own thread and its own bus connection through askFromSecondStart, because
 * askToShowPanel blocks for up to its patience. Meanwhile the main thread keeps its event loop
 * turning with QTRY, so the running copy can answer. The tests cover a copy not yet published,
 * giving up, queuing for a name across copies and builds, a name held by another program, and a
 * bus that cannot be reached.
 */
#include "platform/linux/SingleInstanceService.h"
#include "model/BuildInfo.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <future>

using namespace std::chrono_literals;

namespace {
// The builds differ only in their bundle identifier, so they get separate service names.
const BuildInfo kRelease{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")};
const BuildInfo kDevelopment{QStringLiteral("app.restbeacon.Restbeacon.dev"), QStringLiteral("1.0")};

// A second start is another process: it asks on a connection of its own, and blocks while
// it waits, so it asks from a thread of its own here.
std::future<bool> askFromSecondStart(std::chrono::milliseconds patience)
{
    // std::launch::async forces a real thread, so the blocking ask runs beside the main event
    // loop.
    return std::async(std::launch::async, [patience] {
        const QString name = QStringLiteral("second-start");
        bool answered = false;
        {
            // The connection handle is scoped so it is gone before the named connection is
            // released.
            const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            answered = SingleInstanceService::askToShowPanel(
                bus, SingleInstanceService::serviceName(kRelease), patience);
        }
        QDBusConnection::disconnectFromBus(name);
        return answered;
    });
}

bool finished(const std::future<bool>& answer)
{
    // A zero timeout polls the future without blocking the event loop.
    return answer.wait_for(0s) == std::future_status::ready;
}
} // namespace

// Starting the program while it runs shows the running copy's panel.
class SingleInstanceServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aSecondStartShowsTheRunningCopysPanel()
    {
        SingleInstanceService running(QDBusConnection::sessionBus(),
                                      SingleInstanceService::serviceName(kRelease));
        QSignalSpy shown(&running, &SingleInstanceService::showPanelRequested);
        QVERIFY(running.publish());

        // The running copy answers only while the main thread runs events, so the test polls with
        // QTRY instead of blocking on get().
        std::future<bool> answer = askFromSecondStart(2s);
        QTRY_VERIFY(finished(answer));
        QVERIFY(answer.get());
        QCOMPARE(shown.count(), 1);
    }

    // The running copy holds the lock before it takes its name.
    void aCopyStillStartingIsWaitedFor()
    {
        SingleInstanceService running(QDBusConnection::sessionBus(),
                                      SingleInstanceService::serviceName(kRelease));
        QSignalSpy shown(&running, &SingleInstanceService::showPanelRequested);
        std::future<bool> answer = askFromSecondStart(10s);
        // 400 ms later the ask must still be pending; it keeps waiting for the unpublished copy
        // instead of failing at once.
        QTest::qWait(400);
        QVERIFY(!finished(answer));

        // Publishing inside the 10 s patience lets the pending ask get through.
        QVERIFY(running.publish());
        QTRY_VERIFY(finished(answer));
        QVERIFY(answer.get());
        QCOMPARE(shown.count(), 1);
    }

    void withoutARunningCopyTheAskGivesUpAfterItsPatience()
    {
        QElapsedTimer waited;
        waited.start();
        std::future<bool> answer = askFromSecondStart(300ms);
        QTRY_VERIFY(finished(answer));
        QVERIFY(!answer.get());
        // The ask returned only after waiting out its full 300 ms.
        QVERIFY(waited.elapsed() >= 300);
    }

    // One copy answers for each build; its name goes to the next in line once it has ended.
    void eachBuildOwnsItsOwnName()
    {
        const QString releaseName = SingleInstanceService::serviceName(kRelease);
        // serviceName of the release build is its bundle identifier unchanged.
        QCOMPARE(releaseName, kRelease.bundleIdentifier);
        QDBusConnection other =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
        QDBusConnection third =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("third"));
        const auto owner = [&] { return other.interface()->serviceOwner(releaseName).value(); };
        // later lives on the "other" connection and outlives first, so it can take the name once
        // first is destroyed.
        SingleInstanceService later(other, releaseName);
        {
            SingleInstanceService first(QDBusConnection::sessionBus(), releaseName);
            QVERIFY(first.publish());
            QTRY_COMPARE(owner(), QDBusConnection::sessionBus().baseService());
            // Publishing succeeds even while first holds the name; later only waits in line.
            QVERIFY(later.publish());
            SingleInstanceService development(third, SingleInstanceService::serviceName(kDevelopment));
            QVERIFY(development.publish());
            QTRY_COMPARE(
                other.interface()->serviceOwner(SingleInstanceService::serviceName(kDevelopment)).value(),
                third.baseService());
            // Queuing behind first does not move the name.
            QCOMPARE(owner(), QDBusConnection::sessionBus().baseService());
        }
        // Destroying first hands the release name to later's connection.
        QTRY_COMPARE(owner(), other.baseService());
        QDBusConnection::disconnectFromBus(QStringLiteral("third"));
    }

    // Another program held the name when this copy started: once it lets the name go, a
    // second start reaches this copy.
    void aNameHeldByAnotherProgramIsTakenWhenFree()
    {
        const QString name = SingleInstanceService::serviceName(kRelease);
        QDBusConnection stranger =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
        // The stranger holds the name before the copy starts, yet publish still reports success.
        QVERIFY(stranger.registerService(name));
        SingleInstanceService running(QDBusConnection::sessionBus(), name);
        QSignalSpy shown(&running, &SingleInstanceService::showPanelRequested);
        QVERIFY(running.publish());

        // Once the stranger lets go, the name passes to the running copy and a second start
        // reaches it.
        QVERIFY(stranger.unregisterService(name));
        std::future<bool> answer = askFromSecondStart(5s);
        QTRY_VERIFY(finished(answer));
        QVERIFY(answer.get());
        QCOMPARE(shown.count(), 1);
        QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
    }

    void withoutASessionBusNothingIsPublishedOrAnswered()
    {
        // A connection to a socket path that does not exist, so it never connects.
        const QDBusConnection none = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/restbeacon-test-bus"), QStringLiteral("none"));
        SingleInstanceService running(none, SingleInstanceService::serviceName(kRelease));
        QVERIFY(!running.publish());
        QVERIFY(
            !SingleInstanceService::askToShowPanel(none, SingleInstanceService::serviceName(kRelease), 1s));
    }
};

// Runs the tests under a QCoreApplication event loop, which the signal spies and QTRY polling
// need.
QTEST_GUILESS_MAIN(SingleInstanceServiceTest)
#include "SingleInstanceServiceTest.moc"
