#include "platform/linux/LinuxDesktopPointer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

Q_DECLARE_METATYPE(DesktopPointer::TrayCorner)

namespace {
const QString kItemPath = QString::fromLatin1(LinuxDesktopPointer::kTrayItemPath);
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Stands in for Qt D-Bus's installer: counts the installations, installs nothing.
int installations = 0;
void countingInstaller(LinuxDesktopPointer::SpyHook)
{
    ++installations;
}
} // namespace

// The tray icon's object as Qt's tray serves it: its Activate(x, y) keeps only the click,
// so it reads, while it handles the call, what the desktop pointer learnt of the place.
class TrayItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")

public:
    explicit TrayItem(LinuxDesktopPointer& pointer) : m_pointer(pointer) {}

    QList<std::optional<QPoint>> seen;

public Q_SLOTS:
    void Activate(int, int) { seen << m_pointer.takeTrayActivation(); }

private:
    LinuxDesktopPointer& m_pointer;
};

class LinuxDesktopPointerTest : public QObject {
    Q_OBJECT

private:
    static void activate(const QDBusConnection& tray, int x, int y, const QString& path = kItemPath)
    {
        QDBusConnection host =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
        QDBusMessage call = QDBusMessage::createMethodCall(tray.baseService(), path, kItemInterface,
                                                           QStringLiteral("Activate"));
        call << x << y;
        // Not waited for: the item answers on this same thread.
        host.send(call);
    }

private Q_SLOTS:
    void cleanup()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("host"));
        QDBusConnection::disconnectFromBus(QStringLiteral("tray"));
    }

    // The place each Activate carries is there when Qt hands the call to the tray icon,
    // and it is taken only once. A call to another object, which never reaches the icon,
    // leaves no place for the next click to take.
    void theTrayHostsPlaceReachesTheClick()
    {
        QDBusConnection tray =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray"));
        QVERIFY(tray.isConnected());
        LinuxDesktopPointer pointer(true, QStringLiteral("KDE"));
        QVERIFY(pointer.hearsTrayActivations());
        TrayItem item(pointer);
        QVERIFY(tray.registerObject(kItemPath, &item, QDBusConnection::ExportAllSlots));

        activate(tray, 40, 40, QStringLiteral("/org/ayatana/NotificationItem/other"));
        activate(tray, 1300, 880);
        activate(tray, 0, 0); // a host that knows no place
        activate(tray, 2700, 12);
        QTRY_COMPARE(item.seen.size(), 3);
        QCOMPARE(item.seen,
                 (QList<std::optional<QPoint>>{QPoint(1300, 880), std::nullopt, QPoint(2700, 12)}));
        QCOMPARE(pointer.takeTrayActivation(), std::nullopt);
        tray.unregisterObject(kItemPath);
    }

    // Without Qt D-Bus's spy hook nothing is heard of the tray host's places: every click
    // names none, and the panel opens in the tray's corner. On X11, where the pointer is
    // known, the hook is never installed; on Wayland once, however many pointers there are.
    void theSpyHookIsInstalledOnlyWhereItIsNeeded()
    {
        QDBusConnection tray =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray"));
        LinuxDesktopPointer withoutHook(true, QStringLiteral("KDE"), nullptr);
        QVERIFY(!withoutHook.hearsTrayActivations());
        TrayItem item(withoutHook);
        QVERIFY(tray.registerObject(kItemPath, &item, QDBusConnection::ExportAllSlots));
        activate(tray, 1300, 880);
        QTRY_COMPARE(item.seen.size(), 1);
        QCOMPARE(item.seen.first(), std::nullopt);
        tray.unregisterObject(kItemPath);

        installations = 0;
        LinuxDesktopPointer x11(false, QStringLiteral("XFCE"), &countingInstaller);
        QVERIFY(!x11.hearsTrayActivations());
        QCOMPARE(installations, 0);
        LinuxDesktopPointer first(true, QStringLiteral("GNOME"), &countingInstaller);
        LinuxDesktopPointer second(true, QStringLiteral("GNOME"), &countingInstaller);
        QVERIFY(first.hearsTrayActivations());
        QCOMPARE(installations, 1);
    }

    void thePointerIsKnownOnlyOnX11()
    {
        QCOMPARE(LinuxDesktopPointer(true, QStringLiteral("GNOME")).position(), std::nullopt);
        QVERIFY(LinuxDesktopPointer(false, QStringLiteral("XFCE")).position().has_value());
    }

    void theDesktopDecidesTheTrayCornerAndTheClick_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<DesktopPointer::TrayCorner>("corner");
        QTest::addColumn<bool>("clickOpensMenu");
        QTest::newRow("GNOME") << QStringLiteral("GNOME") << DesktopPointer::TrayCorner::topRight << true;
        QTest::newRow("Ubuntu") << QStringLiteral("ubuntu:GNOME") << DesktopPointer::TrayCorner::topRight
                                << true;
        QTest::newRow("KDE Plasma") << QStringLiteral("KDE") << DesktopPointer::TrayCorner::bottomRight
                                    << false;
        QTest::newRow("XFCE") << QStringLiteral("XFCE") << DesktopPointer::TrayCorner::bottomRight << false;
        QTest::newRow("unset") << QString() << DesktopPointer::TrayCorner::bottomRight << false;
    }

    void theDesktopDecidesTheTrayCornerAndTheClick()
    {
        QFETCH(QString, desktop);
        QFETCH(DesktopPointer::TrayCorner, corner);
        QFETCH(bool, clickOpensMenu);
        QCOMPARE(LinuxDesktopPointer::trayCornerFor(desktop), corner);
        QCOMPARE(LinuxDesktopPointer::clickOpensMenuOn(desktop), clickOpensMenu);
    }
};

QTEST_GUILESS_MAIN(LinuxDesktopPointerTest)
#include "LinuxDesktopPointerTest.moc"
