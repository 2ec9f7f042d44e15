// The work calendar and the guides: classifying ten years of days, building and painting
// one month of the holiday sheet, and opening the setup guide and the user guide.
// Without a display it uses the offscreen platform.

#include "BenchFigures.h"
#include "calendar/WorkDayCalendar.h"
#include "calendar/sheet/HolidayCalendarView.h"
#include "engine/support/EngineWorld.h"
#include "guide/HelpView.h"
#include "guide/OnboardingView.h"
#include "model/AppConfig.h"

#include <QApplication>
#include <QTimeZone>

namespace {

constexpr int kRuns = 21;
// Ten years of days, 2020 through 2029: 10 × 365 plus the leap days of 2020, 2024 and 2028 gives
// 3653.
constexpr int kDays = 3653;

// A schedule of about thirty listed days a year, like the official one.
AppConfig tenYearSchedule(bool syncOn)
{
    AppConfig config;
    config.holidaySyncEnabled = syncOn;
    // Thirty dates a year, twelve days apart from 1 January (offsets 0 to 348, so the last falls
    // in mid-December); days 0, 5, …, 25 get true and the rest false, so both values are looked
    // up, and each date also gets a name under the same key.
    for (int year = 2020; year < 2030; ++year) {
        for (int day = 0; day < 30; ++day) {
            const QDate date = QDate(year, 1, 1).addDays(day * 12);
            config.holidayCalendar.insert(WorkDayCalendar::dateKey(date), day % 5 == 0);
            config.holidayCalendarNames.insert(WorkDayCalendar::dateKey(date), QStringLiteral("节日"));
        }
    }
    return config;
}

double classifyTenYears(bool syncOn)
{
    const AppConfig config = tenYearSchedule(syncOn);
    // Every probed instant is 04:00 UTC on its day, because addDays keeps the time of day.
    const QDateTime first(QDate(2020, 1, 1), QTime(4, 0), QTimeZone::utc());
    int workDays = 0;
    const double ms = BenchFigures::medianMs(
        [&] {
            for (int day = 0; day < kDays; ++day)
                workDays +=
                    HolidayDayKinds::isWorkDay(WorkDayCalendar::holidayDayKind(config, first.addDays(day)));
        },
        {}, kRuns, true);
    // workDays sums over all runs; if no day was ever classified as a work day, -1 is returned
    // instead of a time.
    return workDays > 0 ? ms : -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Both sync settings are timed and only the slower figure is printed.
    BenchFigures::print("calendar.classify_10y", std::max(classifyTenYears(true), classifyTenYears(false)),
                        "ms");

    EngineWorld world;
    // The sheet and the guides see the same ten-year schedule with sync on; configure has to come
    // before launch.
    world.configure([](AppConfig& config) { config = tenYearSchedule(true); });
    AppState& state = world.launch();

    BenchFigures::print("calendar.sheet_month",
                        BenchFigures::medianMs(
                            [&] {
                                // Each run builds a fresh October 2026 sheet, inside the
                                // schedule's years, and grab() renders it, so the figure covers
                                // construction plus one paint.
                                HolidayCalendarView sheet(state, QDate(2026, 10, 1));
                                sheet.grab();
                            },
                            {}, kRuns, true),
                        "ms");
    BenchFigures::print("guide.onboarding_open",
                        BenchFigures::medianMs(
                            [&] {
                                OnboardingView guide(state, world.db);
                                guide.grab();
                            },
                            {}, kRuns, true),
                        "ms");
    BenchFigures::print("guide.help_open",
                        BenchFigures::medianMs(
                            [] {
                                HelpView help;
                                help.grab();
                            },
                            {}, kRuns, true),
                        "ms");
    return 0;
}
