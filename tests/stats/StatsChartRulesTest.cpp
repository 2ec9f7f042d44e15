/*
 * Checks the pure rules behind the statistics charts: week bar scale, height, tint and count label
 * against a daily goal, heat map ratio buckets, work-time bar scale, height, tint and header, tap
 * selection, the labels made from a day key in English and Chinese, and the help texts. Each case
 * feeds literal numbers, or a day series built by `series`, and compares the returned values.
 * `dayLabels` sets `L::lang`, and `cleanup` puts English back after every test function so no
 * later case reads Chinese.
 */
#include "stats/StatsChartRules.h"
#include "model/L.h"

#include <QTest>

// NamedColor and Tint need to be registered as metatypes before they can serve as QTest data
// columns and be read back with QFETCH.
Q_DECLARE_METATYPE(NamedColor)
Q_DECLARE_METATYPE(Tint)

namespace {
// Gives each value a key in March 2025, numbered from 1 and padded to two digits in list order:
// index 0 gets "2025-03-01" and the 30th value gets "2025-03-30".
DaySeries series(const QList<int>& values)
{
    DaySeries days;
    for (int i = 0; i < values.size(); ++i)
        days.append({QStringLiteral("2025-03-%1").arg(i + 1, 2, 10, QLatin1Char('0')), values.at(i)});
    return days;
}
} // namespace

class StatsChartRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L::lang = AppLanguage::en; }

    // Goal 8, counts 0, 3, 8, 12, 0, 0, 5: the scale is 12.
    void weekBars_data()
    {
        // The label is stored as an int because CountLabel is not registered as a metatype; the
        // row casts it to int and weekBars casts the result back the same way.
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("height");
        QTest::addColumn<NamedColor>("color");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("label");
        using Label = StatsChartRules::CountLabel;
        // Heights are a share of the scale of 12: 3/12 gives 25, 8/12 gives 66.667 and 5/12 gives
        // 41.667. Zero still gets a stub of 4. The tint is grey for zero, faint green below the
        // goal of 8 and full green at or above it. The label follows the same three cases.
        QTest::newRow("zero") << 0 << 4.0 << NamedColor::gray << 0.12 << int(Label::blank);
        QTest::newRow("three") << 3 << 25.0 << NamedColor::green << 0.35 << int(Label::secondary);
        QTest::newRow("eight") << 8 << 66.667 << NamedColor::green << 1.0 << int(Label::green);
        QTest::newRow("twelve") << 12 << 100.0 << NamedColor::green << 1.0 << int(Label::green);
        QTest::newRow("five") << 5 << 41.667 << NamedColor::green << 0.35 << int(Label::secondary);
    }
    void weekBars()
    {
        QFETCH(int, count);
        QFETCH(double, height);
        QFETCH(NamedColor, color);
        QFETCH(double, opacity);
        QFETCH(int, label);
        const DaySeries week = series({0, 3, 8, 12, 0, 0, 5});
        const double scale = StatsChartRules::weekScale(week, 8);
        QCOMPARE(scale, 12.0);
        // The comparison allows 0.01 because the expected heights are rounded to three decimals.
        QVERIFY(qAbs(StatsChartRules::weekBarHeight(count, scale) - height) < 0.01);
        QCOMPARE(StatsChartRules::weekBarTint(count, 8), (Tint{color, opacity}));
        QCOMPARE(int(StatsChartRules::weekCountLabel(count, 8)), label);
        // The sum is 0+3+8+12+0+0+5 = 28.
        QCOMPARE(StatsChartRules::seriesSum(week), 28);
    }

    void weekScaleFollowsTheGoal()
    {
        // Goal 10 and at most 2 check-ins: the goal is the scale, and 1 gets the minimum bar.
        const DaySeries small = series({1, 2, 0, 0, 0, 0, 0});
        QCOMPARE(StatsChartRules::weekScale(small, 10), 10.0);
        // A plain share would give 1/10 of 100 = 10, but the expected height is the minimum of 14.
        QCOMPARE(StatsChartRules::weekBarHeight(1, 10), 14.0);
        // Goal 0: nothing is below the goal.
        QCOMPARE(StatsChartRules::weekBarTint(1, 0), (Tint{NamedColor::green, 1.0}));
        QCOMPARE(StatsChartRules::weekCountLabel(1, 0), StatsChartRules::CountLabel::green);
        // An empty week with goal 0 still gives a scale of 1.0, not 0.
        QCOMPARE(StatsChartRules::weekScale({}, 0), 1.0);
    }

    void heatBuckets_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("goal");
        QTest::addColumn<Tint>("tint");
        // Ratios are count/goal. 0 is grey at 0.1. 1/8 = 0.125 is faint at 0.3. Both 4/8 = 0.5 and
        // 7/8 = 0.875 fall in the 0.55 bucket. Only 8/8 reaches full green. With goal 0, any
        // check-in counts as full.
        QTest::newRow("0 of 8") << 0 << qint64(8) << Tint{NamedColor::gray, 0.1};
        QTest::newRow("1 of 8") << 1 << qint64(8) << Tint{NamedColor::green, 0.3};
        QTest::newRow("4 of 8") << 4 << qint64(8) << Tint{NamedColor::green, 0.55};
        QTest::newRow("7 of 8") << 7 << qint64(8) << Tint{NamedColor::green, 0.55};
        QTest::newRow("8 of 8") << 8 << qint64(8) << Tint{NamedColor::green, 1.0};
        QTest::newRow("1 of 0") << 1 << qint64(0) << Tint{NamedColor::green, 1.0};
    }
    void heatBuckets()
    {
        QFETCH(int, count);
        QFETCH(qint64, goal);
        QFETCH(Tint, tint);
        // The two rules are chained, so each row checks the ratio and the bucket it lands in
        // together.
        QCOMPARE(StatsChartRules::heatTint(StatsChartRules::heatRatio(count, goal)), tint);
    }

    void workBars()
    {
        const DaySeries zero = series(QList<int>(30, 0));
        QCOMPARE(StatsChartRules::workScale(zero), 1.0);
        // A zero-minute bar still gets 3 of 100. Half the scale (240 of 480) gives 45, not 50. A
        // single minute gets 6.
        QCOMPARE(StatsChartRules::workBarHeight(0, 1, 100), 3.0);
        // The second argument is whether the bar is selected: the grey deepens from 0.12 to 0.2
        // when it is.
        QCOMPARE(StatsChartRules::workBarTint(0, false), (Tint{NamedColor::gray, 0.12}));
        QCOMPARE(StatsChartRules::workBarTint(0, true), (Tint{NamedColor::gray, 0.2}));
        QCOMPARE(StatsChartRules::workBarTint(30, true), (Tint{NamedColor::blue, 0.9}));
        QCOMPARE(StatsChartRules::workBarHeight(240, 480, 100), 45.0);
        QCOMPARE(StatsChartRules::workBarHeight(1, 480, 100), 6.0);
        // With no selection, the header's second part is the total, which is "0m" for thirty empty
        // days.
        QCOMPARE(StatsChartRules::workHeader(zero, std::nullopt).second, QStringLiteral("0m"));
    }

    void selection()
    {
        // Tap, tap again, tap elsewhere.
        std::optional<int> selected = StatsChartRules::selectAfterTap(std::nullopt, 4);
        // Tapping the selected bar again clears it, and tapping another bar moves the selection to
        // that bar.
        QCOMPARE(selected, std::optional<int>(4));
        QCOMPARE(StatsChartRules::selectAfterTap(selected, 4), std::nullopt);
        QCOMPARE(StatsChartRules::selectAfterTap(selected, 7), std::optional<int>(7));

        DaySeries minutes = series(QList<int>(30, 0));
        minutes[4].value = 90;
        minutes[5].value = 30;
        const StatsChartRules::WorkHeader chosen = StatsChartRules::workHeader(minutes, 4);
        QVERIFY(chosen.showsSelection);
        // Index 4 has the key "2025-03-05", so 90 minutes reads "1h 30m" and the date part reads "
        // (3/5)".
        QCOMPARE(chosen.first, QStringLiteral("1h 30m"));
        QCOMPARE(chosen.second, QStringLiteral(" (3/5)"));
        // A zero-minute day, or a position outside the list, shows the total.
        for (std::optional<int> position :
             {std::optional<int>(0), std::optional<int>(30), std::optional<int>(-1)}) {
            // Position 0 has zero minutes, 30 is one past the 30-day list and -1 is before it.
            // Each falls back to the total of 90+30 = 120 minutes, "2h".
            const StatsChartRules::WorkHeader total = StatsChartRules::workHeader(minutes, position);
            QVERIFY(!total.showsSelection);
            QCOMPARE(total.first, QStringLiteral("Total"));
            QCOMPARE(total.second, QStringLiteral("2h"));
        }
    }

    void dayLabels_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("shortDay");
        QTest::addColumn<QString>("heatDay");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("longDate");
        // In English, longDate starts with a space and uses ASCII parentheses. In Chinese it uses
        // full-width parentheses and month/day characters, and shortDay adds 日.
        QTest::newRow("en") << "2025-03-05" << false << "5"
                            << "5"
                            << "3/5"
                            << " (3/5)";
        QTest::newRow("zh") << "2025-03-05" << true << "5日"
                            << "5"
                            << "3/5"
                            << "（3月5日）";
        QTest::newRow("31 Dec") << "2025-12-31" << false << "31"
                                << "31"
                                << "12/31"
                                << " (12/31)";
        // A key without three parts, or whose day is not a number, comes back unchanged from
        // shortDay, shortDate and longDate, while heatDay gives an empty string.
        QTest::newRow("two parts") << "2025-03" << false << "2025-03"
                                   << ""
                                   << "2025-03"
                                   << "2025-03";
        QTest::newRow("day not a number") << "2025-03-xx" << false << "2025-03-xx"
                                          << ""
                                          << "2025-03-xx"
                                          << "2025-03-xx";
    }
    void dayLabels()
    {
        QFETCH(QString, key);
        QFETCH(bool, chinese);
        L::lang = chinese ? AppLanguage::zh : AppLanguage::en;
        // QTEST compares the value with the current row's data column of the given name.
        QTEST(StatsChartRules::shortDay(key), "shortDay");
        QTEST(StatsChartRules::heatDay(key), "heatDay");
        QTEST(StatsChartRules::shortDate(key), "shortDate");
        QTEST(StatsChartRules::longDate(key), "longDate");
    }

    void helpTexts()
    {
        QCOMPARE(StatsChartRules::heatHelp({QStringLiteral("2025-03-05"), 4}), QStringLiteral("3/5: 4"));
        // The work help puts the minutes first, then the same bracketed date that longDate gives.
        QCOMPARE(StatsChartRules::workHelp({QStringLiteral("2025-03-05"), 45}), QStringLiteral("45m (3/5)"));
    }
};

// These rules need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(StatsChartRulesTest)
#include "StatsChartRulesTest.moc"
