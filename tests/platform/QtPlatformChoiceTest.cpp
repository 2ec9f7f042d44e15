/*
 * Checks `QtPlatformChoice::decide`, which takes the user's QT_QPA_PLATFORM value and whether an X
 * server and Wayland are present. It returns the Qt platform to force and a warning. An empty
 * platform leaves Qt's own choice alone. "xcb" is forced only when the user chose nothing and an X
 * server answers. A warning naming QT_QPA_PLATFORM comes only when no X server answers and the
 * user chose nothing.
 */
#include "platform/linux/QtPlatformChoice.h"

#include <QTest>

class QtPlatformChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void xcbWheneverAnXServerAnswers_data()
    {
        QTest::addColumn<QByteArray>("userChoice");
        QTest::addColumn<bool>("xServer");
        QTest::addColumn<bool>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("warns");
        QTest::newRow("Wayland desktop with XWayland")
            << QByteArray() << true << true << QByteArray("xcb") << false;
        QTest::newRow("X11 desktop") << QByteArray() << true << false << QByteArray("xcb") << false;
        QTest::newRow("the user chose wayland")
            << QByteArray("wayland") << true << true << QByteArray() << false;
        QTest::newRow("the user chose offscreen")
            << QByteArray("offscreen") << false << false << QByteArray() << false;
        // A value of only spaces counts as no choice, so "xcb" is still forced.
        QTest::newRow("blank counts as unset")
            << QByteArray("  ") << true << true << QByteArray("xcb") << false;
        QTest::newRow("Wayland without XWayland") << QByteArray() << false << true << QByteArray() << true;
        QTest::newRow("no display at all") << QByteArray() << false << false << QByteArray() << true;
    }

    void xcbWheneverAnXServerAnswers()
    {
        QFETCH(QByteArray, userChoice);
        QFETCH(bool, xServer);
        QFETCH(bool, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, warns);
        const QtPlatformChoice::Decision decision = QtPlatformChoice::decide(userChoice, xServer, wayland);
        QCOMPARE(decision.platform, platform);
        QCOMPARE(!decision.warning.isEmpty(), warns);
        if (warns)
            QVERIFY(decision.warning.contains(QLatin1String("QT_QPA_PLATFORM")));
    }

    void anUnreachableDisplayIsNoXServer()
    {
        // With DISPLAY pointing at a display number that does not answer, and then with DISPLAY
        // unset, no X server counts as reachable; unsetting it afterwards also leaves the variable
        // clear for whatever runs next.
        qputenv("DISPLAY", ":9731");
        QVERIFY(!QtPlatformChoice::xServerReachable());
        qunsetenv("DISPLAY");
        QVERIFY(!QtPlatformChoice::xServerReachable());
    }
};

QTEST_GUILESS_MAIN(QtPlatformChoiceTest)
#include "QtPlatformChoiceTest.moc"
