/*
 * Pins down the pure rules behind the stats strip: the tint and opacity of a day tile from its
 * count and the daily goal, the short day label cut from a date key, the colour of the skip
 * counter, and the next badge to aim for with the days left to it. Each rule is a static function
 * of StatsStripRules called with plain values, so no widgets, clock or store are needed, and the
 * runner starts without a GUI.
 */
#include "shell/StatsStripRules.h"

#include <QTest>

using NextBadge = std::optional<StatsStripRules::NextBadge>;
// Registered so that Tint and the optional day count can be data columns.
Q_DECLARE_METATYPE(Tint)
Q_DECLARE_METATYPE(std::optional<qint64>)

class StatsStripRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pixelColor_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("goal");
        QTest::addColumn<Tint>("expected");

        // Zero gives gray at 0.15. Below half the goal gives green at 0.3 (3 of 8 is 0.375), half
        // or more gives 0.55 (4 of 8), and reaching or passing the goal gives full green.
        QTest::newRow("goal 8, none") << 0 << 8 << Tint{NamedColor::gray, 0.15};
        QTest::newRow("goal 8, 3") << 3 << 8 << Tint{NamedColor::green, 0.3};
        QTest::newRow("goal 8, 4") << 4 << 8 << Tint{NamedColor::green, 0.55};
        QTest::newRow("goal 8, 8") << 8 << 8 << Tint{NamedColor::green, 1.0};
        QTest::newRow("goal 8, 12") << 12 << 8 << Tint{NamedColor::green, 1.0};
        // A goal of 0 counts as reached by any positive count, while 0 of 0 is still gray.
        QTest::newRow("goal 0, 1") << 1 << 0 << Tint{NamedColor::green, 1.0};
        QTest::newRow("goal 1, 1") << 1 << 1 << Tint{NamedColor::green, 1.0};
        QTest::newRow("goal 0, none") << 0 << 0 << Tint{NamedColor::gray, 0.15};
        // A negative count is not treated as zero: -2 gives green at 0.3.
        QTest::newRow("negative count") << -2 << 8 << Tint{NamedColor::green, 0.3};
    }

    void pixelColor()
    {
        QFETCH(int, count);
        QFETCH(int, goal);
        QFETCH(Tint, expected);

        QCOMPARE(StatsStripRules::pixelColor(count, goal), expected);
    }

    void shortDay_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The key is split on dashes with empty pieces dropped, so "2025--03-09" still gives three
        // pieces. The third piece is read as a number, which turns "05" into "5" and "+7" into
        // "7".
        QTest::newRow("leading zero dropped") << QStringLiteral("2025-03-05") << QStringLiteral("5");
        QTest::newRow("two digits") << QStringLiteral("2025-03-15") << QStringLiteral("15");
        QTest::newRow("signed day") << QStringLiteral("2025-03-+7") << QStringLiteral("7");
        QTest::newRow("empty pieces dropped") << QStringLiteral("2025--03-09") << QStringLiteral("9");
        // A key that isn't exactly three pieces, or whose last piece isn't a number, gives an
        // empty string.
        QTest::newRow("no dashes") << QStringLiteral("20250305") << QString();
        QTest::newRow("day not a number") << QStringLiteral("2025-03-xx") << QString();
        QTest::newRow("four pieces") << QStringLiteral("2025-03-05-01") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void shortDay()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);

        QCOMPARE(StatsStripRules::shortDay(key), expected);
    }

    void skipColour()
    {
        // One or two skips give red at 0.6; three give full red.
        QCOMPARE(StatsStripRules::skipColor(1), (Tint{NamedColor::red, 0.6}));
        QCOMPARE(StatsStripRules::skipColor(2), (Tint{NamedColor::red, 0.6}));
        QCOMPARE(StatsStripRules::skipColor(3), (Tint{NamedColor::red, 1.0}));
    }

    void nextBadge_data()
    {
        QTest::addColumn<int>("maxStreak");
        QTest::addColumn<int>("currentStreak");
        QTest::addColumn<qint64>("badgeDays");
        QTest::addColumn<std::optional<qint64>>("remaining");

        // The badge is picked from the best streak and the days are counted from the current one.
        // A best of 10 picks the 14-day badge and a current streak of 2 leaves 12 days.
        QTest::newRow("fresh start") << 0 << 0 << qint64(3) << std::optional<qint64>(3);
        QTest::newRow("chosen by the best, counted from the current")
            << 10 << 2 << qint64(14) << std::optional<qint64>(12);
        // A badge reached exactly counts as earned: a best of 3 moves on to the 7-day badge, 7 - 3
        // = 4 days away.
        QTest::newRow("exactly at a badge") << 3 << 3 << qint64(7) << std::optional<qint64>(4);
        QTest::newRow("one short of the top") << 364 << 364 << qint64(365) << std::optional<qint64>(1);
        // Once the best streak reaches the top badge, the 365-day badge is still returned, but
        // with no days left to count.
        QTest::newRow("every badge earned") << 400 << 5 << qint64(365) << std::optional<qint64>();
        QTest::newRow("exactly the top") << 365 << 365 << qint64(365) << std::optional<qint64>();
    }

    void nextBadge()
    {
        QFETCH(int, maxStreak);
        QFETCH(int, currentStreak);
        QFETCH(qint64, badgeDays);
        QFETCH(std::optional<qint64>, remaining);

        const NextBadge next = StatsStripRules::nextBadge(allBadges(), maxStreak, currentStreak);
        QVERIFY(next.has_value());
        QCOMPARE(next->badge.days, badgeDays);
        QCOMPARE(next->remainingDays, remaining);
    }

    // Only an empty badge table gives no next badge at all.
    void nextBadgeOfAnEmptyTable() { QVERIFY(!StatsStripRules::nextBadge({}, 10, 10).has_value()); }
};

QTEST_GUILESS_MAIN(StatsStripRulesTest)
#include "StatsStripRulesTest.moc"
