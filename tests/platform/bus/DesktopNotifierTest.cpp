/*
 * Tests DBusDesktopNotifier against a fake notification server registered on its own session-bus
 * connection. The server stores the arguments of each Notify call. The test then checks the app
 * name, summary, markup-escaped body, the desktop-entry and image-path hints, the icon and the
 * replaces id. A second test sends with no server and expects one traced line beginning "notice
 * failed: ".
 */
#include "platform/linux/DBusDesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QTest>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

// The parts of a notification server a notice reaches.
class NoticeServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
    };
    // Notify appends each notice in arrival order; the list's size after the append is the id it
    // returns, so ids run 1, 2, and so on.
    QList<Notice> received;

public Q_SLOTS:
    // The action list and the timeout arrive unnamed and are not stored.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int)
    {
        received.append({appName, replacesId, icon, summary, body, hints});
        return uint(received.size());
    }
};

class DesktopNotifierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachNoticeIsANewOneWithItsTextShownAsWritten()
    {
        QDBusConnection serverBus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        NoticeServer server;
        QVERIFY(serverBus.registerObject(kPath, &server, QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(kService));

        // Sends on the session-bus connection, reaching the fake only through its registered
        // service name.
        DBusDesktopNotifier notifier(QDBusConnection::sessionBus());
        // Run from its build folder, the program has no theme icon: it sends its own picture.
        const QString picture = QStringLiteral("file:///tmp/restbeacon/notice-icon.png");
        // Asked for each notice's icon; its result must appear both as the icon argument and as
        // the image-path hint.
        notifier.setIconSource([&picture] { return picture; });
        notifier.notice(QStringLiteral("The data file was damaged"),
                        QStringLiteral("Kept at /home/a&b/<x>.db"));
        notifier.notice(QStringLiteral("Can't save your history"), QStringLiteral("Disk full"));

        QTRY_COMPARE(server.received.size(), 2);
        const NoticeServer::Notice& first = server.received.first();
        QCOMPARE(first.appName, QStringLiteral("Restbeacon"));
        QCOMPARE(first.summary, QStringLiteral("The data file was damaged"));
        // Servers read bodies as markup: the path's "&" and "<" must not be taken for it.
        QCOMPARE(first.body, QStringLiteral("Kept at /home/a&amp;b/&lt;x&gt;.db"));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("restbeacon"));
        QCOMPARE(first.icon, picture);
        QCOMPARE(first.hints.value(QStringLiteral("image-path")).toString(), picture);
        // Both notices carry replacesId 0, which asks the server for a new notice rather than an
        // update to the first.
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(server.received.last().replacesId, 0u);

        // Unregisters the service and object and drops the named connection, so the next test
        // finds no server.
        serverBus.unregisterService(kService);
        serverBus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }

    void aNoticeNoServerTakesIsTraced()
    {
        QStringList lines;
        DBusDesktopNotifier notifier(QDBusConnection::sessionBus(),
                                     [&lines](const QString& line) { lines << line; });
        // No server is registered here, so the call fails and the failure reaches the trace
        // callback exactly once.
        notifier.notice(QStringLiteral("title"), QStringLiteral("body"));
        QTRY_COMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("notice failed: ")), qPrintable(lines.first()));
    }
};

QTEST_GUILESS_MAIN(DesktopNotifierTest)
#include "DesktopNotifierTest.moc"
