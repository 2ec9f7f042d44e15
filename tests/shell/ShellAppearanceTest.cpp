#include "shell/ShellAppearance.h"

#include "platform/fake/FakeDesktopLook.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using Scheme = DesktopLook::ColorScheme;
Q_DECLARE_METATYPE(AppAppearance)
Q_DECLARE_METATYPE(DesktopLook::ColorScheme)

// The look the application takes: our own light or dark palette when chosen, and under
// "System" the one the desktop asks for, or the desktop's own palette when it asks for none.
class ShellAppearanceTest final : public QObject {
    Q_OBJECT

private:
    QPalette m_desktop;

    static QColor window() { return QApplication::palette().color(QPalette::Window); }

private Q_SLOTS:
    void initTestCase() { m_desktop = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(QPalette()); }

    void takesTheChosenOrTheDesktopsLook_data()
    {
        QTest::addColumn<AppAppearance>("appearance");
        QTest::addColumn<Scheme>("scheme");
        // Dark, light, or the desktop's own palette.
        QTest::addColumn<QString>("expected");
        QTest::newRow("system, desktop dark") << AppAppearance::system << Scheme::dark << "dark";
        QTest::newRow("system, desktop light") << AppAppearance::system << Scheme::light << "light";
        QTest::newRow("system, no preference") << AppAppearance::system << Scheme::noPreference << "desktop";
        QTest::newRow("light over a dark desktop") << AppAppearance::light << Scheme::dark << "light";
        QTest::newRow("dark over a light desktop") << AppAppearance::dark << Scheme::light << "dark";
    }

    void takesTheChosenOrTheDesktopsLook()
    {
        QFETCH(AppAppearance, appearance);
        QFETCH(Scheme, scheme);
        QFETCH(QString, expected);
        FakeDesktopLook desktop;
        desktop.setColorScheme(scheme);
        ShellAppearance shell(&desktop);
        shell.applyAppearance(appearance);
        const QColor wanted =
            expected == QLatin1String("desktop")
                ? m_desktop.color(QPalette::Window)
                : Palette(expected == QLatin1String("dark")).toolkit().color(QPalette::Window);
        QCOMPARE(window(), wanted);
    }

    // The desktop switching while "System" is chosen turns every window at once; with a
    // look of our own chosen, the desktop's switch changes nothing.
    void followsTheDesktopLiveOnlyUnderSystem()
    {
        FakeDesktopLook desktop;
        ShellAppearance shell(&desktop);
        shell.applyAppearance(AppAppearance::system);
        QWidget page;
        int refreshes = 0;
        LookWatcher::follow(&page, [&refreshes] { ++refreshes; });

        desktop.setColorScheme(Scheme::dark);
        QCOMPARE(window(), Palette(true).toolkit().color(QPalette::Window));
        QTRY_COMPARE(refreshes, 1);
        desktop.setColorScheme(Scheme::noPreference);
        QCOMPARE(window(), m_desktop.color(QPalette::Window));

        shell.applyAppearance(AppAppearance::light);
        desktop.setColorScheme(Scheme::dark);
        QCOMPARE(window(), Palette(false).toolkit().color(QPalette::Window));
    }
};

QTEST_MAIN(ShellAppearanceTest)
#include "ShellAppearanceTest.moc"
