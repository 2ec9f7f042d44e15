#include "../support/PictureContrast.h"
#include "shell/RestbeaconApp.h"

#include "../support/TempHome.h"
#include "engine/AppState.h"
#include "platform/fake/FakePlatform.h"
#include "shell/MenuPanelWindow.h"
#include "shell/PanelButton.h"
#include "shell/WindowRouter.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

// Every window the program opens by name follows a switch of appearance and of language
// while it is open: the page turns dark with its text still readable, and the title
// changes language.
class WindowLookTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<RestbeaconApp> m_app;

    void settle(AppAppearance appearance, AppLanguage language)
    {
        AppConfig config = m_app->state().config();
        config.appearance = appearance;
        config.language = language;
        m_app->state().setConfig(config);
        // Settings take effect once the auto-save has run.
        QTest::qWait(AppState::kAutoSaveDebounce.count() + 200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<TempHome>();
        // The desktop's own services stay out: no notice reaches the user's desktop, and
        // its look does not decide the windows'.
        m_app = std::make_unique<RestbeaconApp>(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")},
            FakePlatform::create());
        m_app->start();
    }

    void cleanupTestCase()
    {
        m_app.reset();
        m_home.reset();
    }

    void openWindowsFollowAppearanceAndLanguage_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::newRow("welcome guide") << "onboarding";
        QTest::newRow("help") << "helpguide";
        QTest::newRow("settings") << "preferences";
        QTest::newRow("achievements") << "stats";
    }

    void openWindowsFollowAppearanceAndLanguage()
    {
        QFETCH(QString, identifier);
        settle(AppAppearance::light, AppLanguage::en);
        QVERIFY(m_app->router().open(identifier));
        QPointer<QWidget> window = m_app->router().window(identifier);
        QVERIFY(window);
        QTest::qWait(100);
        const PictureContrast light = PictureContrast::of(window->grab().toImage());
        QVERIFY2(light.background > 0.6, qPrintable(QString::number(light.background)));
        const QString englishTitle = window->windowTitle();

        settle(AppAppearance::dark, AppLanguage::en);
        // The page turns dark at once and its content is rebuilt just after: wait for both.
        // The text came along: about as much of the page stands apart from it as before.
        PictureContrast dark;
        QTRY_VERIFY2((dark = PictureContrast::of(window->grab().toImage()),
                      dark.background < 0.35 && dark.readableShare > light.readableShare * 0.5),
                     qPrintable(QStringLiteral("background %1; %2 light, %3 dark")
                                    .arg(dark.background)
                                    .arg(light.readableShare)
                                    .arg(dark.readableShare)));

        settle(AppAppearance::dark, AppLanguage::zh);
        if (!englishTitle.isEmpty())
            QTRY_VERIFY(window->windowTitle() != englishTitle);
        m_app->router().close(identifier);
    }

    // The panel as an ordinary window (a desktop without a tray) follows too, and stays
    // where it is.
    void thePanelWindowFollowsAppearanceAndLanguage()
    {
        settle(AppAppearance::light, AppLanguage::en);
        MenuPanelWindow& panel = m_app->panelWindow();
        panel.showAsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QPoint placed = panel.pos();
        const auto pause = [&panel] {
            return panel.findChild<PanelButton*>(QStringLiteral("pauseButton"))->text();
        };
        QCOMPARE(pause(), QStringLiteral("Pause"));

        settle(AppAppearance::dark, AppLanguage::zh);
        QTRY_COMPARE(pause(), QStringLiteral("暂停"));
        QTRY_VERIFY(PictureContrast::of(panel.grab().toImage()).background < 0.35);
        QCOMPARE(panel.pos(), placed);
        panel.close();
    }
};

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
