/*
 * Tests DBusIdleTimeSource against fake idle monitors on a second session-bus connection named
 * "desktop". One fake is a Mutter-style monitor that answers in milliseconds and records each
 * caller; the other is a freedesktop screen saver that answers in seconds. Each test calls offer
 * to register the fakes it wants, and cleanup removes them and drops the connection, so every test
 * starts with neither service. The tests check which answer is used, that nothing is asked before
 * startWatching, that newer answers replace older ones, and that with no monitor the time stays
 * unknown and is logged once.
 */
#include "platform/linux/DBusIdleTimeSource.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>

class FakeMutterIdleMonitor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

public:
    quint64 idleMs = 0;
    // Each GetIdletime call appends its sender, so a test can count the calls made from one
    // connection.
    QStringList callers; // unique bus names, one per call

public Q_SLOTS:
    quint64 GetIdletime()
    {
        callers.append(message().service());
        return idleMs;
    }
};

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    uint idleSeconds = 0;

public Q_SLOTS:
    uint GetSessionIdleTime() { return idleSeconds; }
};

class DBusIdleTimeSourceTest : public QObject {
    Q_OBJECT

private:
    // Starts unconnected and is assigned in offer; cleanup disconnects it by the name "desktop".
    QDBusConnection m_desktop{QString()};
    FakeMutterIdleMonitor m_mutter;
    FakeScreenSaver m_screenSaver;

    void offer(bool mutter, bool screenSaver)
    {
        // The fakes get a connection of their own, separate from QDBusConnection::sessionBus, so
        // the source reaches them by service name through the bus, as it would the desktop's
        // monitors.
        m_desktop = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("desktop"));
        if (mutter) {
            QVERIFY(m_desktop.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &m_mutter,
                                             QDBusConnection::ExportAllSlots));
            QVERIFY(m_desktop.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
        }
        if (screenSaver) {
            QVERIFY(m_desktop.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_screenSaver,
                                             QDBusConnection::ExportAllSlots));
            QVERIFY(m_desktop.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        }
    }

private Q_SLOTS:
    void cleanup()
    {
        m_desktop.unregisterService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
        m_desktop.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        m_desktop.unregisterObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"));
        m_desktop.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    }

    void theDesktopsAnswerIsUsed_data()
    {
        QTest::addColumn<bool>("mutter");
        QTest::addColumn<bool>("screenSaver");
        QTest::addColumn<double>("expected");
        // GNOME answers in milliseconds (4.5 s), the freedesktop screen saver in seconds (7 s).
        QTest::newRow("GNOME") << true << false << 4.5;
        QTest::newRow("freedesktop screen saver") << false << true << 7.0;
        QTest::newRow("GNOME first when both run") << true << true << 4.5;
    }

    void theDesktopsAnswerIsUsed()
    {
        QFETCH(bool, mutter);
        QFETCH(bool, screenSaver);
        QFETCH(double, expected);
        // Both fakes are given values even when not offered, and the expected value shows which
        // one answered: 4500 ms reads as 4.5 s, 7 s stays 7.
        m_mutter.idleMs = 4500;
        m_screenSaver.idleSeconds = 7;
        offer(mutter, screenSaver);
        DBusIdleTimeSource source(QDBusConnection::sessionBus());
        source.startWatching();
        QVERIFY(!source.secondsSinceLastKeyPress()); // the answer has not come yet
        QTRY_VERIFY(source.secondsSinceLastKeyPress().has_value());
        const double key = *source.secondsSinceLastKeyPress();
        // Time passes after the answer, so any reading from expected up to, but not including,
        // expected + 1 passes; for the GNOME row that is 4.5 up to just below 5.5.
        QVERIFY2(key >= expected && key < expected + 1.0, qPrintable(QString::number(key)));
        const double mouse = source.secondsSinceLastMouseMove().value_or(-1);
        // The mouse reading must fall in the same range; -1 for no value fails the check.
        QVERIFY(mouse >= expected && mouse < expected + 1.0);
        QList<bool> available;
        // checkAvailable answers through a callback; QTRY_COMPARE waits for exactly one answer,
        // which must be true when a monitor is offered.
        source.checkAvailable([&available](bool answer) { available << answer; });
        QTRY_COMPARE(available, QList<bool>{true});
    }

    void newActivityShowsInTheNextAnswers()
    {
        // 600000 ms is ten minutes idle. Dropping it to 0 afterwards must show up within QTRY's
        // wait, so the source has to keep asking after its first answer.
        m_mutter.idleMs = 600'000;
        offer(true, false);
        DBusIdleTimeSource source(QDBusConnection::sessionBus());
        source.startWatching();
        QTRY_VERIFY(source.secondsSinceLastMouseMove().value_or(0) >= 600);
        m_mutter.idleMs = 0;
        QTRY_VERIFY(source.secondsSinceLastMouseMove().value_or(600) < 1.0);
    }

    void nothingIsAskedBeforeWatchingStarts()
    {
        offer(true, false);
        {
            QDBusConnection own =
                QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("own"));
            // The source gets its own connection so the probe below shares it, and every call from
            // that connection is counted under one name.
            DBusIdleTimeSource source(own);
            // Calls on one connection are answered in order: had the source asked, its
            // call would have been answered before this one.
            const QDBusPendingCall probe = own.asyncCall(QDBusMessage::createMethodCall(
                QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")));
            QTRY_VERIFY(probe.isFinished());
            // Exactly one call from this connection, the probe, shows that the source asked
            // nothing before startWatching; the second call can only come from the source.
            QCOMPARE(m_mutter.callers.count(own.baseService()), 1);
            source.startWatching();
            QTRY_COMPARE(m_mutter.callers.count(own.baseService()), 2);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("own"));
    }

    void withoutAnAnswerIdleTimeIsUnknownAndLoggedOnce()
    {
        // With neither fake registered, no idle monitor answers.
        offer(false, false);
        QStringList lines;
        DBusIdleTimeSource source(QDBusConnection::sessionBus(), [&](const QString& line) { lines << line; });
        QList<bool> available;
        source.checkAvailable([&available](bool answer) { available << answer; });
        QTRY_COMPARE(available, QList<bool>{false});
        source.startWatching();
        QTRY_COMPARE(lines.size(), 1);
        // Repeated reads over about 50 ms must stay unknown and add no log lines beyond the single
        // one checked below.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!source.secondsSinceLastMouseMove());
            QVERIFY(!source.secondsSinceLastKeyPress());
            QTest::qWait(10);
        }
        QCOMPARE(lines, QStringList{QStringLiteral("idle time unknown: no idle monitor answers")});
    }
};

QTEST_GUILESS_MAIN(DBusIdleTimeSourceTest)
#include "DBusIdleTimeSourceTest.moc"
