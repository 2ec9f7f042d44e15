// Statistics over ten years of history: what one refresh of the application's counters
// costs, and each query on its own.

#include "BenchFigures.h"
#include "TenYearDatabase.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchFigures::print;

// Median of repeated runs, in milliseconds. `before` runs untimed ahead of each run.
double medianMs(const std::function<void()>& work, const std::function<void()>& before = {}, int runs = 41)
{
    return BenchFigures::medianMs(work, before, runs, true);
}

// Keeps results alive so the optimiser cannot drop the work.
volatile qint64 g_sink = 0;

} // namespace

int main()
{
    QElapsedTimer build;
    build.start();
    TenYearDatabase history;
    print("stats.build_10y", static_cast<int>(build.elapsed()), "ms");
    print("stats.records_10y", history.recordCount(), "rows");
    print("stats.sessions_10y", history.sessionCount(), "rows");

    Database& db = history.database();
    const int goal = 8;
    // The store keeps the per-day check-in table between reads until the next write; a
    // check-in ahead of a run makes it read afresh, as in the application.
    const auto checkIn = [&] { db.addRecord(); };
    print("stats.load_config", medianMs([&] { g_sink = db.loadConfig().value().workMinutes; }), "ms");
    print("stats.today_count", medianMs([&] { g_sink = db.todayCount(); }), "ms");
    print("stats.streak_days", medianMs([&] { g_sink = db.streakDays(goal); }, checkIn), "ms");
    print("stats.max_streak_days", medianMs([&] { g_sink = db.maxStreakDays(goal); }, checkIn), "ms");
    print("stats.streak_days_unchanged", medianMs([&] { g_sink = db.streakDays(goal); }), "ms");
    // The first streak query of a process counts every day of the history.
    std::unique_ptr<Database> opened;
    print("stats.streak_days_first_read",
          medianMs([&] { g_sink = opened->streakDays(goal); },
                   [&] {
                       opened.reset();
                       opened = std::make_unique<Database>(history.dataDirectory(), history.clock());
                   }),
          "ms");
    print("stats.days_since_last_goal", medianMs([&] { g_sink = db.daysSinceLastGoal(goal); }), "ms");
    print("stats.recent_7_days_counts", medianMs([&] { g_sink = db.recent7DaysCounts().size(); }), "ms");
    print("stats.last_30_days_counts", medianMs([&] { g_sink = db.last30DaysCounts().size(); }), "ms");
    print("stats.total_record_count", medianMs([&] { g_sink = db.totalRecordCount(); }), "ms");
    print("stats.today_work_minutes", medianMs([&] { g_sink = db.todayWorkMinutes(); }), "ms");
    print("stats.range_work_minutes_7", medianMs([&] { g_sink = db.rangeWorkMinutes(7).size(); }), "ms");
    print("stats.range_work_minutes_30", medianMs([&] { g_sink = db.rangeWorkMinutes(30).size(); }), "ms");
    print("stats.today_skip_count", medianMs([&] { g_sink = db.todaySkipCount(); }), "ms");
    print("stats.week_completion_rate", medianMs([&] { g_sink = db.weekCompletionRate(goal).metDays; }),
          "ms");
    print("stats.month_completion_rate", medianMs([&] { g_sink = db.monthCompletionRate(goal).metDays; }),
          "ms");
    print("stats.best_day_count", medianMs([&] { g_sink = db.bestDayCount().count; }), "ms");
    print("stats.first_record_date", medianMs([&] { g_sink = db.firstRecordDate().has_value(); }), "ms");
    print("stats.distinct_record_day_count", medianMs([&] { g_sink = db.distinctRecordDayCount(); }), "ms");

    // What the application state reads on start-up, after every check-in and at a day
    // change, in its order; each run follows a new check-in.
    print("stats.refresh_10y",
          medianMs(
              [&] {
                  qint64 sum = db.todayCount();
                  sum += db.streakDays(goal);
                  sum += db.maxStreakDays(goal);
                  sum += db.recent7DaysCounts().size();
                  sum += db.totalRecordCount();
                  sum += db.todayWorkMinutes();
                  sum += db.rangeWorkMinutes(7).size();
                  sum += db.todaySkipCount();
                  g_sink = sum;
              },
              checkIn),
          "ms");
    return 0;
}
