#include "shell/RestbeaconApp.h"

#include "../support/TempHome.h"
#include "engine/AppState.h"
#include "shell/WindowRouter.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <map>
#include <memory>

namespace {
double luminance(QRgb pixel)
{
    return (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255.0;
}

// What a window shows, reduced to two figures: the luminance of its commonest colour
// (the page) and the share of pixels that stand clearly apart from it (text and symbols).
struct Look {
    double background = 0;
    double contrastingShare = 0;
};

Look lookOf(QWidget* window)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb commonest = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            commonest = colour;
        }
    }
    Look look;
    look.background = luminance(commonest);
    int contrasting = 0;
    for (const auto& [colour, count] : counts) {
        if (std::abs(luminance(colour) - look.background) > 0.45)
            contrasting += count;
    }
    look.contrastingShare = static_cast<double>(contrasting) / (image.width() * image.height());
    return look;
}
} // namespace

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
        m_app = std::make_unique<RestbeaconApp>(
            BuildInfo{QStringLiteral("app.restbeacon.Restbeacon"), QStringLiteral("1.0")});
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
        const Look light = lookOf(window);
        QVERIFY2(light.background > 0.6, qPrintable(QString::number(light.background)));
        const QString englishTitle = window->windowTitle();

        settle(AppAppearance::dark, AppLanguage::en);
        QTRY_VERIFY(lookOf(window).background < 0.35);
        const Look dark = lookOf(window);
        // The text came along: about as much of the page stands apart from it as before.
        QVERIFY2(
            dark.contrastingShare > light.contrastingShare * 0.5,
            qPrintable(
                QStringLiteral("%1 light, %2 dark").arg(light.contrastingShare).arg(dark.contrastingShare)));

        settle(AppAppearance::dark, AppLanguage::zh);
        if (!englishTitle.isEmpty())
            QTRY_VERIFY(window->windowTitle() != englishTitle);
        m_app->router().close(identifier);
    }
};

QTEST_MAIN(WindowLookTest)
#include "WindowLookTest.moc"
