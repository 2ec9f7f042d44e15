// The setup guide on a real store and state with virtual time: finishing with and
// without the choices, closing without finishing, the summary in both languages, the
// pages sliding, the rhythm values' digits and the welcome icon.
#include "guide/OnboardingView.h"
#include "../engine/support/EngineWorld.h"
#include "guide/EvenDigitLabel.h"
#include "guide/SlidingPages.h"
#include "model/L.h"
#include "model/ManualClock.h"
#include "settings/SettingsView.h"
#include "widgets/Motion.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {

// Monday 2 March 2026, 10:00 (UTC): inside the guide's default working hours.
const QDateTime kMorning(QDate(2026, 3, 2), QTime(10, 0), QTimeZone::utc());

// Returns the text of the label with this object name, or an empty string when no such label
// exists, so a renamed label shows up as a failed comparison instead of a null dereference.
QString text(OnboardingView& view, const char* name)
{
    const QLabel* label = view.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// Looks the button up through QAbstractButton, so it finds both push buttons and the Back tool
// button; when the name is missing, QVERIFY2 records the failure and returns before any click.
void clickNamed(OnboardingView& view, const char* name)
{
    QAbstractButton* button = view.findChild<QAbstractButton*>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Presses Next until step() reaches kPages - 1, waiting after each click for the step to rise by
// exactly one; a wait that times out returns from the helper, so the loop cannot spin on a page
// that never advances.
void toLastPage(OnboardingView& view)
{
    while (view.step() < OnboardingView::kPages - 1) {
        const int before = view.step();
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), before + 1);
    }
}

} // namespace

class OnboardingViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void getStartedWritesTheChoicesAndRestarts()
    {
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        L::lang = AppLanguage::en;
        // Ten virtual minutes let the started app raise showOnboarding by itself before the guide
        // is built.
        world.advance(std::chrono::minutes(10));
        QVERIFY(state.showOnboarding());
        OnboardingView view(state, world.db);
        view.show();
        // The window opens at its fixed design size.
        QCOMPARE(view.size(), QSize(OnboardingView::kWidth, OnboardingView::kHeight));

        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 1);
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 2);
        // 45 minutes of work: 480 / (45 + 2) = 10 breaks.
        view.findChild<QSlider*>(QStringLiteral("workSlider"))->setValue(45 / 5);
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 3);
        QCOMPARE(text(view, "summaryGoal"), QStringLiteral("10 times"));
        clickNamed(view, "getStartedButton");

        QTRY_VERIFY(!view.isVisible());
        QVERIFY(world.db.onboardingCompleted() == true);
        QVERIFY(!state.showOnboarding());
        // Get Started begins a work phase at once with the new length: 45 × 60 = 2700 seconds
        // remaining.
        QCOMPARE(state.phase(), AppPhase::working);
        QCOMPARE(state.remainingSeconds(), 45 * 60);
        // A config edit normally raises the restart prompt a moment later, as the skip test shows;
        // here three virtual seconds pass without one after finishing the guide.
        world.advance(std::chrono::seconds(3));
        QVERIFY(!state.showRestartPrompt());

        const AppConfig stored = world.db.loadConfig().value();
        QCOMPARE(stored.workMinutes, 45);
        QCOMPARE(stored.breakSeconds, 120);
        QCOMPARE(stored.dailyGoal, 10);
        // Apart from the work length, every stored value is a default the guide left untouched:
        // weekdays 2 to 6, one 12:00 to 13:00 quiet period with weekdays unset, and work hours
        // switched on from 09:00 to 18:00.
        QCOMPARE(stored.workDays, (QSet<int>{2, 3, 4, 5, 6}));
        QCOMPARE(stored.quietHours.size(), 1);
        QCOMPARE(stored.quietHours.first().start, QStringLiteral("12:00"));
        QCOMPARE(stored.quietHours.first().end, QStringLiteral("13:00"));
        QCOMPARE(stored.quietHours.first().weekdays, std::nullopt);
        QVERIFY(stored.workHoursEnabled);
        QCOMPARE(stored.workStartTime, QStringLiteral("09:00"));
        QCOMPARE(stored.workEndTime, QStringLiteral("18:00"));
    }

    void choicesOnTheFirstPagesAreWrittenUnchecked()
    {
        EngineWorld world(kMorning);
        // The preset evening period is there only to show that the guide's lunch choice replaces
        // it.
        world.configure([](AppConfig& config) {
            QuietHourPeriod evening;
            evening.start = QStringLiteral("20:00");
            evening.end = QStringLiteral("22:00");
            config.quietHours = {evening};
        });
        AppState& state = world.launch();
        OnboardingView view(state, world.db);
        view.show();
        // An end time before the default 09:00 start is taken as given.
        view.findChild<QTimeEdit*>(QStringLiteral("workEnd"))->setTime(QTime(8, 30));
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 1);
        view.findChild<QTimeEdit*>(QStringLiteral("lunchStart"))->setTime(QTime(13, 0));
        view.findChild<QTimeEdit*>(QStringLiteral("lunchEnd"))->setTime(QTime(12, 0));
        // Each click toggles one day: the default days 2 to 6 switch off and 7 switches on, which
        // leaves {7}.
        for (const int weekday : {2, 3, 4, 5, 6, 7}) {
            auto* button = view.findChild<QPushButton*>(QStringLiteral("weekday-%1").arg(weekday));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QVERIFY(view.plan().workDays.contains(7));
        QCOMPARE(view.plan().workDays.size(), 1);
        toLastPage(view);
        clickNamed(view, "getStartedButton");
        // One virtual second lets the write reach the store before it is read back.
        world.advance(std::chrono::seconds(1));

        const AppConfig stored = world.db.loadConfig().value();
        // With the working window ending before it starts, the goal written is 1.
        QCOMPARE(stored.dailyGoal, 1);
        QCOMPARE(stored.workDays, (QSet<int>{7}));
        QCOMPARE(stored.workEndTime, QStringLiteral("08:30"));
        // The lunch period replaces every earlier one, reversed as chosen.
        QCOMPARE(stored.quietHours.size(), 1);
        QCOMPARE(stored.quietHours.first().start, QStringLiteral("13:00"));
        QCOMPARE(stored.quietHours.first().end, QStringLiteral("12:00"));
    }

    void skipWritesNothingAndLaterChangesStillPrompt()
    {
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        // A snapshot of the running config, used to prove that skipping changes nothing.
        const AppConfig before = state.config();
        OnboardingView view(state, world.db);
        view.show();
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 1);
        // Skip on page 1 closes the window and still marks the guide as done.
        clickNamed(view, "skipButton");
        QTRY_VERIFY(!view.isVisible());
        QVERIFY(world.db.onboardingCompleted() == true);
        world.advance(std::chrono::seconds(1));
        QCOMPARE(state.config(), before);
        // Unlike Get Started, skipping leaves the restart prompt armed, so the edit below raises
        // it two seconds later.
        QVERIFY(!state.suppressNextRestartPrompt());

        state.editConfig([](AppConfig& config) { config.workMinutes = 30; });
        world.advance(std::chrono::seconds(2));
        QVERIFY(state.showRestartPrompt());
    }

    void closingWithoutFinishingOpensTheGuideAgain()
    {
        EngineWorld world(kMorning);
        {
            AppState& state = world.launch();
            world.advance(std::chrono::seconds(1));
            QVERIFY(state.showOnboarding());
            OnboardingView view(state, world.db);
            view.show();
            clickNamed(view, "nextButton");
            QTRY_COMPARE(view.step(), 1);
            // Closing the window is neither finishing nor skipping: the guide stays pending and
            // completion stays false.
            view.close();
            QVERIFY(state.showOnboarding());
        }
        QVERIFY(world.db.onboardingCompleted() == false);
        world.quit();
        // A fresh launch on the same store shows the guide again only after kOnboardingDelay of
        // virtual time.
        AppState& again = world.launch();
        QVERIFY(!again.showOnboarding());
        world.advance(AppState::kOnboardingDelay);
        QVERIFY(again.showOnboarding());
    }

    void summaryInBothLanguages_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("values");
        // Default values traced: 09:00 to 18:00 is 540 minutes, and taking away the 60-minute
        // lunch leaves 480 effective minutes; 480 / (60 + 2) ≈ 7.7, which is shown as 7 times.
        QTest::newRow("English") << int(AppLanguage::en)
                                 << QStringList{"480 min",
                                                "60 min",
                                                "2 min",
                                                "7 times",
                                                "Recommended: 7 times/day",
                                                "You can change the lengths and the goal anytime in "
                                                "Settings → Timing,\nand the work hours in Settings → Hours",
                                                "Get Started",
                                                "Back"};
        QTest::newRow("Chinese")
            << int(AppLanguage::zh)
            << QStringList{"480 分钟",
                           "60 分钟",
                           "2 分钟",
                           "7 次",
                           "推荐每日 7 次",
                           "时长和每日目标随时可在「设置 → 计时」中修改，\n工作时间在「设置 → 作息」中修改",
                           "开始使用",
                           "上一步"};
    }
    void summaryInBothLanguages()
    {
        QFETCH(int, language);
        QFETCH(QStringList, values);
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        // L::lang is process-wide, so it is set before the view builds its texts and put back to
        // English at the end.
        L::lang = static_cast<AppLanguage>(language);
        OnboardingView view(state, world.db);
        view.show();
        toLastPage(view);
        const QStringList shown{text(view, "summaryEffective"),
                                text(view, "summaryWork"),
                                text(view, "summaryBreak"),
                                text(view, "summaryGoal"),
                                text(view, "recommendation"),
                                text(view, "settingsNote"),
                                view.findChild<QPushButton*>(QStringLiteral("getStartedButton"))->text(),
                                view.findChild<QToolButton*>(QStringLiteral("backButton"))->text()};
        QCOMPARE(shown, values);
        // The pages are named as the settings window names them, and the whole note shows.
        for (const SettingsView::Tab page : {SettingsView::Tab::rhythm, SettingsView::Tab::schedule})
            QVERIFY(text(view, "settingsNote").contains(QStringLiteral("→ ") + SettingsView::title(page)));
        const auto* note = view.findChild<QLabel*>(QStringLiteral("settingsNote"));
        QTRY_VERIFY(note->isVisible());
        // The note's text, laid out with wrapping inside the label's own rectangle, must fit
        // within that rectangle, so no part of it is clipped.
        const QRect needed = note->fontMetrics().boundingRect(
            note->contentsRect(), Qt::TextWordWrap | Qt::AlignCenter, note->text());
        QVERIFY(note->contentsRect().contains(needed));
        // Each of its two lines fits whole: the label wraps nothing further.
        for (const QString& line : note->text().split(QLatin1Char('\n')))
            QVERIFY(note->fontMetrics().horizontalAdvance(line) <= note->contentsRect().width());
        // Restores English for the tests that follow.
        L::lang = AppLanguage::en;
    }

    void theShownGoalIsTheWrittenOne()
    {
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        L::lang = AppLanguage::en;
        OnboardingView view(state, world.db);
        view.show();
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 1);
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 2);
        view.findChild<QSlider*>(QStringLiteral("workSlider"))
            ->setValue(view.findChild<QSlider*>(QStringLiteral("workSlider"))->minimum());
        view.findChild<QSlider*>(QStringLiteral("breakSlider"))
            ->setValue(view.findChild<QSlider*>(QStringLiteral("breakSlider"))->minimum());
        // On the minimum sliders the plan recommends 48, yet the summary reads 20 and 20 is
        // stored: what the page shows is what gets written, not the raw recommendation.
        QCOMPARE(view.plan().recommendedGoal(), 48);
        clickNamed(view, "nextButton");
        QTRY_COMPARE(view.step(), 3);
        QCOMPARE(text(view, "summaryGoal"), QStringLiteral("20 times"));
        clickNamed(view, "getStartedButton");
        world.advance(std::chrono::seconds(1));
        QCOMPARE(world.db.loadConfig().value().dailyGoal, 20);
    }

    void backAndNextSlideThePages()
    {
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        L::lang = AppLanguage::en;
        // Motion reads the manual clock instead of wall time, so each clock.advance steps the
        // slide by a known amount; the scope guard turns desktop animations back on even when a
        // check returns early.
        ManualClock clock(kMorning);
        const Motion::ClockOverride useClock(clock);
        const auto restore = qScopeGuard([] { Motion::setDesktopAnimationsEnabled(true); });

        // The same steps with animations off: each page at once.
        Motion::setDesktopAnimationsEnabled(false);
        QImage nextAtOnce;
        QImage backAtOnce;
        {
            OnboardingView view(state, world.db);
            view.show();
            QVERIFY(QTest::qWaitForWindowActive(&view));
            clickNamed(view, "nextButton");
            // With animations off, the click moves the pages straight to position 1 and leaves no
            // timer pending.
            QCOMPARE(view.findChild<SlidingPages*>()->position(), 1.0);
            QCOMPARE(clock.pendingTimers(), 0);
            // These instant frames are the reference the animated run must end on.
            nextAtOnce = view.grab().toImage();
            clickNamed(view, "backButton");
            QCOMPARE(view.findChild<SlidingPages*>()->position(), 0.0);
            backAtOnce = view.grab().toImage();
        }
        Motion::setDesktopAnimationsEnabled(true);

        OnboardingView view(state, world.db);
        view.show();
        QVERIFY(QTest::qWaitForWindowActive(&view));
        const QImage first = view.grab().toImage();
        const QWidget* lunchStart = view.findChild<QWidget*>(QStringLiteral("lunchStart"));
        // Tracks where the lunch page sits during the slide, as lunchStart's x in view
        // coordinates.
        const auto lunchX = [&view, lunchStart] { return lunchStart->mapTo(&view, QPoint(0, 0)).x(); };

        clickNamed(view, "nextButton");
        // 125 ms into the slide, the frame already differs from the first page.
        clock.advance(125ms);
        const QImage midway = view.grab().toImage();
        QVERIFY(midway != first);
        // The content moves: the lunch page is on its way in from the right.
        const int arriving = lunchX();
        clock.advance(150ms);
        // After another 150 ms (275 ms in all) the lunch page has moved more than 50 px to the
        // left and the slide is over: the frame equals the instant one and no timer remains.
        QVERIFY(arriving > lunchX() + 50);
        const QImage arrived = view.grab().toImage();
        const int settled = lunchX();
        QVERIFY(midway != arrived);
        QCOMPARE(arrived, nextAtOnce);
        QCOMPARE(clock.pendingTimers(), 0);

        // Back runs the slide in reverse: at 125 ms the frame matches neither end, and the lunch
        // page sits more than 50 px right of where it settled.
        clickNamed(view, "backButton");
        clock.advance(125ms);
        const QImage leaving = view.grab().toImage();
        QVERIFY(leaving != arrived);
        QVERIFY(leaving != backAtOnce);
        QVERIFY(lunchX() > settled + 50);
        clock.advance(150ms);
        QCOMPARE(view.grab().toImage(), backAtOnce);
    }

    void rhythmValuesKeepTheReadingFontWithEvenDigits()
    {
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        L::lang = AppLanguage::zh;
        OnboardingView view(state, world.db);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // goNext is called directly; the wait until position 2.0 means the third page has fully
        // slid in.
        view.goNext();
        view.goNext();
        QTRY_COMPARE(view.findChild<SlidingPages*>()->position(), 2.0);
        auto* value = view.findChild<EvenDigitLabel*>(QStringLiteral("workValue"));
        QVERIFY(value);
        QCOMPARE(value->text(), QStringLiteral("60 分钟"));
        QCOMPARE(value->font().family(), QApplication::font().family());
        // The value label keeps the application's font family at 12 px bold instead of switching
        // to a separate face.
        QCOMPARE(value->font().pixelSize(), 12);
        QCOMPARE(value->font().weight(), QFont::Bold);

        // The blank between number and unit is the font's own, not a monospaced cell.
        const QImage drawn = view.grab(QRect(value->mapTo(&view, QPoint(0, 0)), value->size())).toImage();
        // The top-left pixel is taken as the background colour.
        const QRgb background = drawn.pixel(0, 0);
        int widestGap = 0;
        int gap = 0;
        bool inked = false;
        // Scans the pixel columns, counting blank ones since the last inked column; a gap is
        // recorded only when ink follows it, so blank margins at either edge never count. For
        // example, ink at x = 3 and next at x = 7 records a gap of 3.
        for (int x = 0; x < drawn.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < drawn.height() && !ink; ++y)
                ink = drawn.pixel(x, y) != background;
            if (ink) {
                if (inked)
                    widestGap = std::max(widestGap, gap);
                inked = true;
                gap = 0;
            } else {
                ++gap;
            }
        }
        QFont reading = QApplication::font();
        reading.setPixelSize(12);
        reading.setWeight(QFont::Bold);
        // The widest inner gap must exist and be no wider than the reading font's space advance,
        // allowing 2 px of slack.
        QVERIFY2(widestGap > 0 && widestGap <= QFontMetrics(reading).horizontalAdvance(QLatin1Char(' ')) + 2,
                 qPrintable(QString::number(widestGap)));

        // Every number of two digits takes the same width.
        auto* slider = view.findChild<QSlider*>(QStringLiteral("workSlider"));
        const double width = value->textWidth();
        // Slider values 2, 3, 9, 17 and 18 give 10, 15, 45, 85 and 90 minutes, and each must lay
        // out at the width measured for 60.
        for (const int minutes : {10, 15, 45, 85, 90}) {
            slider->setValue(minutes / 5);
            QCOMPARE(value->text(), QStringLiteral("%1 分钟").arg(minutes));
            QCOMPARE(value->textWidth(), width);
        }
        L::lang = AppLanguage::en;
    }

    void welcomeIconIsRoundedWithAShadow()
    {
        EngineWorld world(kMorning);
        AppState& state = world.launch();
        // A flat green 112 px window icon makes the icon's pixels easy to tell apart from the
        // page.
        QPixmap green(112, 112);
        green.fill(QColor(0, 200, 0));
        QApplication::setWindowIcon(QIcon(green));
        OnboardingView view(state, world.db);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QWidget* icon = view.findChild<QWidget*>(QStringLiteral("appIcon"));
        QVERIFY(icon);
        // The icon is drawn at 56 × 56, half the source size.
        QCOMPARE(icon->size(), QSize(56, 56));
        const QRect area(icon->mapTo(&view, QPoint(0, 0)), icon->size());
        const QImage drawn = view.grab().toImage();
        const auto isGreen = [](QRgb pixel) { return qGreen(pixel) > 150 && qRed(pixel) < 80; };
        QVERIFY(isGreen(drawn.pixel(area.center())));
        // The midpoint of the top edge, 28 px in and 1 px down, is still green, so only the
        // corners are cut.
        QVERIFY(isGreen(drawn.pixel(area.left() + 28, area.top() + 1)));
        // The corners are cut round.
        QVERIFY(!isGreen(drawn.pixel(area.topLeft())));
        QVERIFY(!isGreen(drawn.pixel(area.bottomRight())));
        // A soft shadow falls below, darker than the page beside it.
        const QRgb beside = drawn.pixel(area.left() - 20, area.bottom() + 3);
        const QRgb below = drawn.pixel(area.center().x(), area.bottom() + 3);
        QVERIFY2(qGray(below) + 3 <= qGray(beside),
                 qPrintable(QStringLiteral("%1 %2").arg(qGray(below)).arg(qGray(beside))));
        // The window icon is application-wide, so it is cleared for the tests that follow.
        QApplication::setWindowIcon(QIcon());
    }
};

QTEST_MAIN(OnboardingViewTest)
#include "OnboardingViewTest.moc"
