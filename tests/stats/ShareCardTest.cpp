/*
 * Tests the share card from its data to its painted picture. ShareCardData picks the earned and
 * next streak badges from the longest streak and gathers a day's figures either from the store for
 * a given date or from the live state. ShareCardModel turns that data into display texts, week
 * cell fills and the figure rows; ShareCardPainter renders the card at device ratio 2, checked
 * here by sampling pixels. The card helper fixes every field except the day's progress and the two
 * streaks, so each test varies only those.
 */
#include "../engine/support/EngineWorld.h"
#include "model/L.h"
#include "stats/ShareCardData.h"
#include "stats/ShareCardModel.h"
#include "stats/ShareCardPainter.h"
#include "widgets/Palette.h"

#include <QImage>
#include <QTest>

namespace {

// Fixed total 321 and 95 work minutes; the week runs 2025-03-01 to 07 with counts 0 to 5 and the
// given done count on the last day.
ShareCardData card(qint64 done, qint64 goal, qint64 currentStreak, qint64 maxStreak)
{
    ShareCardData data;
    data.todayDone = done;
    data.dailyGoal = goal;
    data.currentStreak = currentStreak;
    data.maxStreak = maxStreak;
    data.totalCount = 321;
    data.todayWorkMinutes = 95;
    for (int day = 1; day <= 7; ++day)
        data.weekData.append({QStringLiteral("2025-03-0%1").arg(day), day == 7 ? int(done) : day - 1});
    data.earnedBadge = ShareCardData::earnedStreakBadge(maxStreak);
    data.nextBadge = ShareCardData::nextStreakBadge(maxStreak);
    data.dateString = QStringLiteral("2025-03-07");
    return data;
}

// Rows of the image that hold anything brighter than the card's dark background.
int brightRows(const QImage& image, int fromY, int toY)
{
    int rows = 0;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) > 110) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class ShareCardTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { L::lang = AppLanguage::en; }

    void badgeChoice_data()
    {
        QTest::addColumn<qint64>("maxStreak");
        QTest::addColumn<qint64>("earned"); // 0: none
        QTest::addColumn<qint64>("next");   // 0: none
        QTest::newRow("0") << qint64(0) << qint64(0) << qint64(3);
        QTest::newRow("3") << qint64(3) << qint64(3) << qint64(7);
        // The earned badge is the largest streak badge not above maxStreak and the next the
        // smallest above it: 29 gives 21 and 30.
        QTest::newRow("29") << qint64(29) << qint64(21) << qint64(30);
        // From 365 on there is no next badge, and the earned one stays the 365-day badge.
        QTest::newRow("365") << qint64(365) << qint64(365) << qint64(0);
        QTest::newRow("1000") << qint64(1000) << qint64(365) << qint64(0);
    }
    void badgeChoice()
    {
        QFETCH(qint64, maxStreak);
        QFETCH(qint64, earned);
        QFETCH(qint64, next);
        const std::optional<Badge> earnedBadge = ShareCardData::earnedStreakBadge(maxStreak);
        const std::optional<Badge> nextBadge = ShareCardData::nextStreakBadge(maxStreak);
        QCOMPARE(earnedBadge ? earnedBadge->days : 0, earned);
        QCOMPARE(nextBadge ? nextBadge->days : 0, next);
    }

    void pastDayFromTheStore()
    {
        EngineWorld world;
        world.configure([](AppConfig& config) { config.language = AppLanguage::en; });
        world.insertRecords(QStringLiteral("2026-02-27"), 5);
        world.insertRecords(QStringLiteral("2026-02-25"), 2);
        world.insertRecords(QStringLiteral("2026-03-02"), 3);
        AppState& state = world.launch();
        // Goal 6 is passed in, not read from the store.
        const ShareCardData past = ShareCardData::forDate(QStringLiteral("2026-02-27"), 6, state, world.db);
        QCOMPARE(past.todayDone, 5);
        QCOMPARE(past.dailyGoal, 6);
        QCOMPARE(past.dateString, QStringLiteral("2026-02-27"));
        QCOMPARE(past.weekData.size(), 7);
        // The week ends on the asked date, so index 4 is two days earlier.
        QCOMPARE(past.weekData.last(), (DayValue{QStringLiteral("2026-02-27"), 5}));
        QCOMPARE(past.weekData.at(4), (DayValue{QStringLiteral("2026-02-25"), 2}));
        // The live total, not the day's.
        QCOMPARE(past.totalCount, 10);

        // A key that is no date: counts by text (none), week ending today, key kept.
        const ShareCardData odd = ShareCardData::forDate(QStringLiteral("2026-02-xx"), 6, state, world.db);
        QCOMPARE(odd.todayDone, 0);
        QCOMPARE(odd.todayWorkMinutes, 0);
        QCOMPARE(odd.weekData.last(), (DayValue{QStringLiteral("2026-03-02"), 3}));
        QCOMPARE(odd.dateString, QStringLiteral("2026-02-xx"));

        // Built from the live state, the week is the state's own week data.
        const ShareCardData today = ShareCardData::fromState(state, QStringLiteral("2026-03-02"));
        QCOMPARE(today.todayDone, 3);
        QCOMPARE(today.weekData, state.weekData());
    }

    void displayDate_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("plain") << "2025-03-07"
                               << "Mar 7, 2025"
                               << "2025年3月7日";
        QTest::newRow("new year's eve") << "2025-12-31"
                                        << "Dec 31, 2025"
                                        << "2025年12月31日";
        QTest::newRow("no zeros") << "2025-1-5"
                                  << "Jan 5, 2025"
                                  << "2025年1月5日";
        // An unparsable month leaves the English month name empty and shows 0 in Chinese.
        QTest::newRow("month not a number") << "2025-xx-05"
                                            << " 5, 2025"
                                            << "2025年0月5日";
        // Month 13 also gets no English name, while the Chinese text keeps the number as given.
        QTest::newRow("month 13") << "2025-13-05"
                                  << " 5, 2025"
                                  << "2025年13月5日";
        // A key without exactly three pieces comes back unchanged in either language.
        QTest::newRow("two pieces") << "2025-03"
                                    << "2025-03"
                                    << "2025-03";
        QTest::newRow("four pieces") << "2025-03-07-1"
                                     << "2025-03-07-1"
                                     << "2025-03-07-1";
    }
    void displayDate()
    {
        QFETCH(QString, key);
        L::lang = AppLanguage::en;
        QTEST(ShareCardModel::formatDisplayDate(key), "english");
        L::lang = AppLanguage::zh;
        QTEST(ShareCardModel::formatDisplayDate(key), "chinese");
    }

    void weekCellsAndDays()
    {
        // The day piece loses its leading zero; a key with no third piece or a non-number day
        // gives an empty text.
        QCOMPARE(ShareCardModel::shortDay(QStringLiteral("2025-03-07")), QStringLiteral("7"));
        QCOMPARE(ShareCardModel::shortDay(QStringLiteral("2025-03-10")), QStringLiteral("10"));
        QCOMPARE(ShareCardModel::shortDay(QStringLiteral("2025-03")), QString());
        QCOMPARE(ShareCardModel::shortDay(QStringLiteral("2025-03-xx")), QString());
        using F = ShareCardModel::CellFill;
        // Against a goal of 8: 0 clear, 1 to 3 faint, 4 to 7 half, 8 and over full.
        const QList<std::pair<int, F>> cells{{0, F::clear}, {1, F::faint}, {3, F::faint}, {4, F::half},
                                             {7, F::half},  {8, F::full},  {12, F::full}};
        for (const auto& [count, fill] : cells)
            QCOMPARE(ShareCardModel::barFill(count, 8), fill);
        // With a goal of 0, any check-in fills the cell.
        QCOMPARE(ShareCardModel::barFill(1, 0), F::full);
    }

    void figures_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("earned");
        QTest::newRow("en") << false
                            << QStringList{"Work Time Today", "Check-ins Today", "Total Check-ins",
                                           "🌿 Habit Formed in"}
                            << QStringList{"1h 35m", "7 / 8", "321 times", "12 days"} << "Keep going..."
                            << "Earned: Beginner";
        QTest::newRow("zh") << true
                            << QStringList{"今日工作时长", "今日完成打卡", "累计打卡", "距离 🌿习惯养成"}
                            << QStringList{"1小时35分", "7 / 8 次", "321 次", "还差 12 天"} << "继续加油中..."
                            << "已获得：初心者";
    }
    void figures()
    {
        QFETCH(bool, chinese);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);
        L::lang = chinese ? AppLanguage::zh : AppLanguage::en;
        // currentStreak 2, maxStreak 10: next is the 14-day badge, 12 days from the current streak.
        const ShareCardModel model = ShareCardModel::build(card(7, 8, 2, 10));
        // Four rows while a next badge exists.
        QCOMPARE(model.rows.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(model.rows.at(i).label(), labels.at(i));
            QCOMPARE(model.rows.at(i).value, values.at(i));
        }
        QCOMPARE(model.rows.at(3).emoji, QStringLiteral("🌿"));
        // The check-ins row is warm orange while the goal is not reached.
        QCOMPARE(model.rows.at(1).color, Palette::fixed(FixedColor::cardWarmOrange));
        QTEST(model.statusText, "status");
        QCOMPARE(model.statusEmoji, QStringLiteral("💪"));
        QTEST(model.earnedText, "earned");
        QVERIFY(!model.goalReached);
        // 7 done of 8.
        QCOMPARE(model.progress, 7.0 / 8);
    }

    void goalEdges()
    {
        // Goal 0: no arc, goal reached, a green 0 / 0.
        const ShareCardModel zero = ShareCardModel::build(card(0, 0, 0, 0));
        // With goal 0 there is no arc, yet the goal counts as reached and the row turns green.
        QCOMPARE(zero.progress, 0.0);
        QVERIFY(zero.goalReached);
        QCOMPARE(zero.statusText, QStringLiteral("Daily Goal Achieved!"));
        QCOMPARE(zero.rows.at(1).value, QStringLiteral("0 / 0"));
        QCOMPARE(zero.rows.at(1).color, Palette::fixed(FixedColor::cardAccentGreen));
        // maxStreak 0 has earned no badge, so there is no earned text.
        QVERIFY(zero.earnedText.isEmpty());
        // Over the goal: a full ring.
        QCOMPARE(ShareCardModel::build(card(10, 8, 0, 0)).progress, 1.0);
        // The longest streak: no next-badge row.
        const ShareCardModel legend = ShareCardModel::build(card(8, 8, 400, 400));
        // maxStreak 400 has no next badge, so its row is dropped.
        QCOMPARE(legend.rows.size(), 3);
        QCOMPARE(legend.earnedEmoji, QStringLiteral("🐉"));
    }

    void picture_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("en") << false;
        QTest::newRow("zh") << true;
    }
    void picture()
    {
        QFETCH(bool, chinese);
        L::lang = chinese ? AppLanguage::zh : AppLanguage::en;
        const QImage image = ShareCardPainter::render(card(4, 8, 2, 10));
        // 750 × 1160 pixels at ratio 2 is a 375 × 580 point card; pixel coordinates below are
        // twice the card points.
        QCOMPARE(image.size(), QSize(750, 1160));
        QCOMPARE(image.devicePixelRatio(), 2.0);

        // The ring's arc starts at the top centre (card point 187.5, 54): pale green.
        const QColor ringStart = image.pixelColor(2 * 190, 2 * 54);
        QVERIFY2(ringStart.green() > ringStart.red() + 20, qPrintable(ringStart.name()));
        // 4 of 8 is the right half: the left of the ring is still the dark track.
        const QColor ringLeft = image.pixelColor(2 * (187.5 - 65), 2 * 119);
        QVERIFY2(ringLeft.green() < 70, qPrintable(ringLeft.name()));
        const QColor ringRight = image.pixelColor(2 * (187.5 + 65), 2 * 119);
        QVERIFY2(ringRight.green() > 120, qPrintable(ringRight.name()));
        // The last week cell (4 of 8) is the half green; the first (0) stays dark.
        const int cellY = 2 * 446;
        const QColor lastCell = image.pixelColor(2 * 295, cellY);
        const QColor firstCell = image.pixelColor(2 * 55, cellY);
        QVERIFY2(lastCell.green() > firstCell.green() + 30, qPrintable(lastCell.name() + firstCell.name()));
        // Text bands: the status line and the figures have bright text in either language.
        QVERIFY(brightRows(image, 2 * 190, 2 * 220) > 10);
        QVERIFY(brightRows(image, 2 * 240, 2 * 400) > 40);
    }
};

QTEST_MAIN(ShareCardTest)
#include "ShareCardTest.moc"
