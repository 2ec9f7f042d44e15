// Help, the welcome guide and the holiday sheet follow an appearance or language change
// while they are open: text keeps its contrast on the new background (measured on what
// the window draws), and titles and texts switch language.
#include "../engine/support/EngineWorld.h"
#include "../support/PictureContrast.h"
#include "calendar/sheet/HolidayCalendarView.h"
#include "guide/HelpView.h"
#include "guide/OnboardingView.h"
#include "model/L.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Contrast of a label as the window draws it.
PictureContrast measure(QWidget& window, const QLabel& label)
{
    // The whole window is grabbed and then cropped to the label's rectangle in window coordinates,
    // so the measurement includes whatever background the window paints behind the label.
    return PictureContrast::of(window.grab().toImage(),
                               QRect(label.mapTo(&window, QPoint(0, 0)), label.size()));
}

QLabel* shownLabel(QWidget& window, const QString& name)
{
    // Several labels can share a name, for example across guide pages; the first one that is
    // visible to the window and not clipped is used.
    for (QLabel* label : window.findChildren<QLabel*>(name))
        if (label->isVisibleTo(&window) && label->visibleRegion().boundingRect().size() == label->size())
            return label;
    return nullptr;
}

// Readable on the window's background: the primary text clearly, the secondary text
// (drawn at a lower opacity) still well apart from it.
bool readable(QWidget& window, const QString& primary, const QString& secondary, bool dark)
{
    QLabel* first = shownLabel(window, primary);
    QLabel* second = shownLabel(window, secondary);
    // A missing label counts as unreadable rather than failing the test outright, so QTRY_VERIFY
    // can keep waiting while the window rebuilds.
    if (!first || !second)
        return false;
    const PictureContrast strong = measure(window, *first);
    const PictureContrast soft = measure(window, *second);
    // The measured background must be below 0.1 in dark and above 0.6 in light, which proves the
    // window followed the palette and is not just keeping contrast on its old colours.
    const bool backgroundFollows = dark ? strong.background < 0.1 : strong.background > 0.6;
    // The thresholds differ on purpose: the primary text needs a ratio of at least 7, while the
    // softer secondary text only needs 3.
    return backgroundFollows && strong.ratio >= 7.0 && soft.ratio >= 3.0;
}

} // namespace

class GuideWindowsLookTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang and the application palette are global, so each row starts and ends in English on
    // the light palette.
    void init()
    {
        L::lang = AppLanguage::en;
        QApplication::setPalette(Palette(false).toolkit());
    }

    void cleanup()
    {
        L::lang = AppLanguage::en;
        QApplication::setPalette(Palette(false).toolkit());
    }

    // page means the guide step for onboarding; for the sheet, 1 stores one holiday so the month
    // grid shows, and 0 leaves the sheet empty.
    void followsAppearanceAndLanguageWhileOpen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("chineseTitle");
        QTest::addColumn<QString>("chineseText");
        QTest::newRow("help") << "help" << 0 << "helpTitle"
                              << "helpSubtitle"
                              << "帮助"
                              << "Restbeacon 使用指南";
        QTest::newRow("welcome guide") << "onboarding" << 0 << "pageTitle"
                                       << "pageSubtitle"
                                       << "欢迎"
                                       << "欢迎使用 Restbeacon";
        QTest::newRow("welcome guide, work rhythm") << "onboarding" << 2 << "pageTitle"
                                                    << "rhythmText"
                                                    << "欢迎"
                                                    << "工作节奏";
        QTest::newRow("holiday sheet") << "sheet" << 1 << "monthTitle"
                                       << "weekdayHeader"
                                       << "国家节假日安排"
                                       << "2026年3月";
        QTest::newRow("holiday sheet, nothing stored") << "sheet" << 0 << "sheetTitle"
                                                       << "emptyText"
                                                       << "国家节假日安排"
                                                       << "国家节假日安排";
    }
    void followsAppearanceAndLanguageWhileOpen()
    {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(QString, primary);
        QFETCH(QString, secondary);
        QFETCH(QString, chineseTitle);
        QFETCH(QString, chineseText);

        EngineWorld world;
        // Only the sheet row with page 1 stores a holiday, on the same day the sheet opens to, so
        // that month is drawn.
        if (window == QLatin1String("sheet") && page == 1)
            world.configure([](AppConfig& config) {
                config.holidayCalendar = {{QStringLiteral("2026-03-02"), false}};
            });
        AppState& state = world.launch();
        // The language is set again after launch so the window is built in English.
        L::lang = AppLanguage::en;
        std::unique_ptr<QWidget> view;
        if (window == QLatin1String("help")) {
            view = std::make_unique<HelpView>();
        } else if (window == QLatin1String("onboarding")) {
            auto guide = std::make_unique<OnboardingView>(state, world.db);
            // Each goNext() moves one step, so page 2 means two steps past the welcome.
            for (int i = 0; i < page; ++i)
                guide->goNext();
            view = std::move(guide);
        } else {
            view = std::make_unique<HolidayCalendarView>(state, QDate(2026, 3, 2));
        }
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The English title is kept so the test can check that it comes back after the switch to
        // Chinese.
        const QString englishTitle = view->windowTitle();
        QVERIFY(readable(*view, primary, secondary, false));

        QApplication::setPalette(Palette(true).toolkit());
        // Palette and language changes are applied through events, so QTRY_ retries while the
        // event loop runs until the window has redrawn.
        QTRY_VERIFY(readable(*view, primary, secondary, true));
        QApplication::setPalette(Palette(false).toolkit());
        QTRY_VERIFY(readable(*view, primary, secondary, false));

        L::lang = AppLanguage::zh;
        // Changing L::lang alone does nothing to an open window; the announcement is what makes it
        // rebuild its texts.
        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(view->windowTitle(), chineseTitle);
        // The label is looked up again because a language change can replace the labels.
        QTRY_VERIFY(shownLabel(*view, primary));
        QCOMPARE(shownLabel(*view, primary)->text(), chineseText);
        // And back, in the dark.
        QApplication::setPalette(Palette(true).toolkit());
        // Switching back to English while the palette stays dark checks that both changes hold
        // together.
        L::lang = AppLanguage::en;
        LookWatcher::announceLanguageChange();
        QTRY_COMPARE(view->windowTitle(), englishTitle);
        QTRY_VERIFY(readable(*view, primary, secondary, true));
    }
};

QTEST_MAIN(GuideWindowsLookTest)
#include "GuideWindowsLookTest.moc"
