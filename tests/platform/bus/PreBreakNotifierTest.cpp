/*
 * Exercises DBusPreBreakNotifier against a fake notification server that runs on its own
 * session-bus connection named "server". Each test starts the server, builds a notifier on the
 * shared session bus and calls send or the permission methods. It then waits with QTRY for the
 * asynchronous replies to show up in the server's received list or in the notifier's noticeId. The
 * server hands out ids from 41 upward and keeps a set of ids it treats as on screen, so the tests
 * can check replacing and closing. cleanup tears the server down and resets the language after
 * every test, so no state carries over.
 */
#include "model/L.h"
#include "platform/linux/DBusPreBreakNotifier.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QSet>
#include <QTest>

namespace {
// Name and object path the fake server takes; the notifier is expected to reach the server through
// these.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

// A notification server as a desktop runs it: it keeps the notices on screen and replaces
// one when asked with its id.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One recorded Notify call, keeping only the arguments the tests compare.
    struct Notice {
        QString appName;
        QString appIcon;
        uint replacesId = 0;
        QString summary;
        QString body;
        QVariantMap hints;
    };

    // Every accepted Notify call in arrival order; refused calls are not appended.
    QList<Notice> received;
    // Ids the server treats as shown; a test removes one to stand for the user closing it.
    QSet<uint> onScreen;
    // When set, Notify answers with an AccessDenied error instead of posting.
    bool refuse = false;

public Q_SLOTS:
    // The unnamed actions and timeout arguments are ignored. A replacesId is reused only while it
    // is still in onScreen, otherwise a new id is issued: the first call gets 41, a second call
    // with replacesId 41 gets 41 back and onScreen stays at one, but after 41 is removed the same
    // call would get 42.
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int)
    {
        if (refuse) {
            // Once an error reply is sent, the returned 0 is not delivered to the caller.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notices are off"));
            return 0;
        }
        received.append({appName, appIcon, replacesId, summary, body, hints});
        if (replacesId != 0 && onScreen.contains(replacesId))
            return replacesId;
        const uint id = m_nextId++;
        onScreen.insert(id);
        return id;
    }

    // The reference parameters are exported as extra out-arguments after the returned name.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    // Starts at 41, so the first notice of each test has id 41, the value the replacement tests
    // compare against.
    uint m_nextId = 41;
};

class PreBreakNotifierTest : public QObject {
    Q_OBJECT

private:
    // Unconnected placeholder until startServer replaces it; a separate connection makes the
    // server a bus peer distinct from the notifier.
    QDBusConnection m_serverBus{QString()};
    FakeNotificationServer* m_server = nullptr;

    void startServer()
    {
        m_serverBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("server"));
        m_server = new FakeNotificationServer;
        // ExportAllSlots publishes Notify and GetServerInformation as D-Bus methods; the object is
        // registered before the name is claimed, so a caller that finds the name also finds the
        // object.
        QVERIFY(m_serverBus.registerObject(kPath, m_server, QDBusConnection::ExportAllSlots));
        QVERIFY(m_serverBus.registerService(kService));
    }

private Q_SLOTS:
    void cleanup()
    {
        // m_server stays null when a test never started the server, as in the "no server" row, and
        // then there is nothing to tear down.
        if (m_server) {
            m_serverBus.unregisterService(kService);
            m_serverBus.unregisterObject(kPath);
            QDBusConnection::disconnectFromBus(QStringLiteral("server"));
            delete m_server;
            m_server = nullptr;
        }
        // Tests set L::lang, and the notice texts depend on it.
        L::lang = AppLanguage::system;
    }

    // The title depends on language, seconds and isLong, while the body depends only on the
    // language: 90 s in Chinese is written as minutes plus seconds, and 120 s for a long break in
    // English becomes "2 min".
    void aNoticeReachesTheServerWithItsTexts_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("isLong");
        QTest::addColumn<bool>("sound");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        const QString en = QStringLiteral("💾 Save your work and get ready to stretch 🧘");
        const QString zh =
            QStringLiteral("💾 记得保存手头的工作，准备起身活动一下～ 🧘");
        QTest::newRow("English, normal, with sound")
            << AppLanguage::en << qint64(30) << false << true << QStringLiteral("⏳ Break in 30 s") << en;
        QTest::newRow("English, long, silent") << AppLanguage::en << qint64(120) << true << false
                                               << QStringLiteral("☕️ Long break in 2 min") << en;
        QTest::newRow("Chinese, normal, minutes and seconds")
            << AppLanguage::zh << qint64(90) << false << true << QStringLiteral("⏳ 1分钟30秒后进入休息")
            << zh;
        QTest::newRow("Chinese, long, silent") << AppLanguage::zh << qint64(300) << true << false
                                               << QStringLiteral("☕️ 5 分钟后进入长休息") << zh;
    }

    void aNoticeReachesTheServerWithItsTexts()
    {
        QFETCH(AppLanguage, language);
        QFETCH(qint64, seconds);
        QFETCH(bool, isLong);
        QFETCH(bool, sound);
        QFETCH(QString, title);
        QFETCH(QString, body);
        startServer();
        L::lang = language;
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus());

        notifier.send(seconds, isLong, sound);

        // send returns before the call reaches the server, so the check retries while the event
        // loop runs.
        QTRY_COMPARE(m_server->received.size(), 1);
        const FakeNotificationServer::Notice& notice = m_server->received.first();
        QCOMPARE(notice.appName, QStringLiteral("Restbeacon"));
        // A first notice replaces nothing.
        QCOMPARE(notice.replacesId, 0u);
        QCOMPARE(notice.summary, title);
        QCOMPARE(notice.body, body);
        // The sound flag decides both whether a sound-name hint is present and the suppress-sound
        // value.
        QCOMPARE(notice.hints.contains(QStringLiteral("sound-name")), sound);
        QCOMPARE(notice.hints.value(QStringLiteral("suppress-sound")).toBool(), !sound);
    }

    void aNoticeCarriesTheProgramsIconAndDesktopEntry_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("appIcon");
        QTest::addColumn<QString>("imagePath");
        // A null source leaves setIconSource uncalled: the icon name is then "restbeacon" and no
        // image-path hint is sent, which reads back as an empty string.
        QTest::newRow("no source: the installed icon") << QString() << "restbeacon" << QString();
        QTest::newRow("the theme's icon") << "restbeacon"
                                          << "restbeacon" << QString();
        // A file URL from the icon source is sent both as the app icon and as the image-path hint.
        QTest::newRow("a written icon file") << "file:///tmp/cache/restbeacon/notice-icon.png"
                                             << "file:///tmp/cache/restbeacon/notice-icon.png"
                                             << "file:///tmp/cache/restbeacon/notice-icon.png";
    }

    void aNoticeCarriesTheProgramsIconAndDesktopEntry()
    {
        QFETCH(QString, source);
        QFETCH(QString, appIcon);
        QFETCH(QString, imagePath);
        startServer();
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus());
        if (!source.isNull())
            notifier.setIconSource([source] { return source; });

        notifier.send(60, false, true);

        QTRY_COMPARE(m_server->received.size(), 1);
        const FakeNotificationServer::Notice& notice = m_server->received.first();
        QCOMPARE(notice.appIcon, appIcon);
        QCOMPARE(notice.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("restbeacon"));
        QCOMPARE(notice.hints.value(QStringLiteral("image-path")).toString(), imagePath);
    }

    void eachNoticeReplacesThePreviousOne()
    {
        startServer();
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus());
        notifier.send(60, false, true);
        // Waiting for the reply lets the notifier learn id 41, so the second send can ask to
        // replace it.
        QTRY_COMPARE(notifier.noticeId(), 41u);
        notifier.send(30, false, true);
        QTRY_COMPARE(m_server->received.size(), 2);
        QCOMPARE(m_server->received.at(1).replacesId, 41u);
        QTRY_COMPARE(notifier.noticeId(), 41u);
        // Still one shown notice, since the server reused 41 instead of issuing 42.
        QCOMPARE(m_server->onScreen.size(), 1);
    }

    void noticesSentInARowStillLeaveOne()
    {
        startServer();
        L::lang = AppLanguage::en;
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus());
        // The second and third are sent before the server has answered the first.
        notifier.send(300, false, true);
        notifier.send(120, false, true);
        notifier.send(15, false, true);
        // Three sends produce only two calls: the second carries the latest text and replaces 41,
        // so the 120 s notice never reaches the server.
        QTRY_COMPARE(m_server->received.size(), 2);
        QCOMPARE(m_server->received.at(1).replacesId, 41u);
        QCOMPARE(m_server->received.at(1).summary, QStringLiteral("⏳ Break in 15 s"));
        QCOMPARE(m_server->onScreen.size(), 1);
    }

    void aClosedNoticeIsNotReplacedButPostedAnew()
    {
        startServer();
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus());
        notifier.send(60, false, true);
        QTRY_COMPARE(notifier.noticeId(), 41u);

        // Dropping 41 from onScreen first means the server would not reuse it anyway; the signal
        // then tells the notifier, which clears its id to 0.
        m_server->onScreen.remove(41);
        QDBusMessage closed =
            QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
        // Arguments are the closed id and a reason code.
        closed << 41u << 2u;
        QVERIFY(m_serverBus.send(closed));
        QTRY_COMPARE(notifier.noticeId(), 0u);

        notifier.send(30, false, true);
        QTRY_COMPARE(m_server->received.size(), 2);
        // After the close, the new notice asks to replace nothing.
        QCOMPARE(m_server->received.at(1).replacesId, 0u);
    }

    void permissionFollowsTheServer_data()
    {
        QTest::addColumn<bool>("serverRuns");
        QTest::newRow("a server answers") << true;
        QTest::newRow("no server") << false;
    }

    void permissionFollowsTheServer()
    {
        QFETCH(bool, serverRuns);
        if (serverRuns)
            startServer();
        // Without a server the notifier still gets built, and cleanup skips the teardown.
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus());
        std::optional<bool> granted;
        std::optional<bool> denied;
        notifier.requestAuthorization([&](bool answer) { granted = answer; });
        notifier.checkDenied([&](bool answer) { denied = answer; });
        QVERIFY(!granted && !denied); // answers come later, never inside the call
        QTRY_VERIFY(granted && denied);
        // A running server means granted true and denied false; with no server both answers flip.
        QCOMPARE(*granted, serverRuns);
        QCOMPARE(*denied, !serverRuns);
    }

    void aRefusedNoticeIsTraced()
    {
        startServer();
        m_server->refuse = true;
        QStringList lines;
        // The second constructor argument receives trace lines.
        DBusPreBreakNotifier notifier(QDBusConnection::sessionBus(),
                                      [&](const QString& line) { lines << line; });
        notifier.send(60, false, true);
        QTRY_COMPARE(lines, QStringList{QStringLiteral("preBreakNotice add failed: notices are off")});
        // A refused call leaves no id behind.
        QCOMPARE(notifier.noticeId(), 0u);
    }
};

// Runs the tests under a QCoreApplication event loop, which the QTRY macros and D-Bus replies
// need.
QTEST_GUILESS_MAIN(PreBreakNotifierTest)
#include "PreBreakNotifierTest.moc"
