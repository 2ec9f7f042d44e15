#pragma once

#include "store/DayValue.h"
#include "widgets/NamedColor.h"

#include <QString>

#include <optional>

// The statistics charts' rules as plain functions: scales, bar heights, fills, the
// selection of a work-time bar and the day labels. The views only paint what these say.
class StatsChartRules final {
public:
    StatsChartRules() = delete;

    // How a count label of the 7-day chart is drawn.
    enum class CountLabel { blank, secondary, green };

    // Header of the work-time chart: the selected day's time and date, or the total.
    struct WorkHeader {
        bool showsSelection = false;
        QString first;  // "Total" / the selected day's time
        QString second; // the sum's time / the selected day's bracketed date
    };

    // --- Last 7 days ---
    static constexpr double kWeekBarsHeight = 140;
    static constexpr double kWeekBarMaxWidth = 50;
    static double weekScale(const DaySeries& days, qint64 goal);
    static double weekBarHeight(qint64 count, double scale);
    static Tint weekBarTint(qint64 count, qint64 goal);
    static CountLabel weekCountLabel(qint64 count, qint64 goal);
    static qint64 seriesSum(const DaySeries& days);

    // --- Check-in heat map ---
    static double heatRatio(qint64 count, qint64 goal);
    static Tint heatTint(double ratio);
    // The legend's five swatches, low to high.
    static constexpr double kLegendRatios[5] = {0, 0.25, 0.5, 0.75, 1};

    // --- Work-time chart ---
    static double workScale(const DaySeries& minutes);
    static double workBarHeight(qint64 minutes, double scale, double availableHeight);
    static Tint workBarTint(qint64 minutes, bool selected);
    // Tapping a column: the same one again clears the selection, another moves it.
    static std::optional<int> selectAfterTap(std::optional<int> selected, int index);
    static WorkHeader workHeader(const DaySeries& minutes, std::optional<int> selected);

    // --- Day labels of a day key "yyyy-MM-dd" ---
    // L::dayLabel of the day, else the text itself.
    static QString shortDay(const QString& dayKey);
    // The day without leading zero, else empty.
    static QString heatDay(const QString& dayKey);
    // "month/day", else the text itself.
    static QString shortDate(const QString& dayKey);
    // " (3/5)" / "（3月5日）", else the text itself.
    static QString longDate(const QString& dayKey);
    // Heat-map help text: "3/5: 4".
    static QString heatHelp(const DayValue& day);
    // Work-time help text: the time directly followed by the bracketed date.
    static QString workHelp(const DayValue& day);
};
