/*
 * Checks BadgeWallModel::build, which turns the longest streak, the current streak and the total
 * check-ins into a wall of 20 badges: a streak table of 11 and a total table of 9, plus one next
 * goal. nextGoal walks from nothing earned to everything earned and checks which goal wins, its
 * label and its progress fraction. cells checks the per-badge rings for one mixed case, and
 * chinese checks the texts with L::lang switched. L::lang is process-wide, so cleanup puts it back
 * to English after every test function.
 */
#include "stats/BadgeWallModel.h"
#include "model/L.h"

#include <QTest>

class BadgeWallModelTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so the Chinese test cannot leak its language into later ones.
    void cleanup() { L::lang = AppLanguage::en; }

    void nextGoal_data()
    {
        QTest::addColumn<qint64>("maxStreak");
        QTest::addColumn<qint64>("currentStreak");
        QTest::addColumn<qint64>("totalCount");
        QTest::addColumn<qint64>("nextDays"); // 0: no card
        QTest::addColumn<bool>("nextIsTotal");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<int>("earned");
        // Nothing earned: the nearest goal is the 3-day streak badge, with fraction 0.
        QTest::newRow("nothing yet") << qint64(0) << qint64(0) << qint64(0) << qint64(3) << false
                                     << "3 more days to unlock a new badge" << 0.0 << 0;
        // Streak 5 needs 2 more for 7; total 17 needs 3 more for 20, so the streak wins. The 2
        // earned badges are streak 3 and total 10.
        QTest::newRow("streak nearer") << qint64(5) << qint64(5) << qint64(17) << qint64(7) << false
                                       << "2 more days to unlock a new badge" << 5.0 / 7 << 2;
        // Total 18 also needs 2; on a tie the streak goal is chosen.
        QTest::newRow("equal: streak wins") << qint64(5) << qint64(5) << qint64(18) << qint64(7) << false
                                            << "2 more days to unlock a new badge" << 5.0 / 7 << 2;
        // Total 19 needs only 1, so the total badge wins: fraction 19 / 20 = 0.95, and the label
        // counts check-ins rather than days.
        QTest::newRow("total nearer") << qint64(5) << qint64(5) << qint64(19) << qint64(20) << true
                                      << "1 more check-ins to unlock a new badge" << 0.95 << 2;
        // An earlier, longer streak: the next streak goal is a badge already earned.
        QTest::newRow("earned next goal") << qint64(40) << qint64(2) << qint64(0) << qint64(3) << false
                                          << "1 more days to unlock a new badge" << 2.0 / 3 << 5;
        // maxStreak 400 earns all 11 streak badges and total 120 earns 4 total ones, so the only
        // goal left is total 200: 80 more, fraction 120 / 200.
        QTest::newRow("streak done") << qint64(400) << qint64(365) << qint64(120) << qint64(200) << true
                                     << "80 more check-ins to unlock a new badge" << 0.6 << 11 + 4;
        // 365 earns the last streak badge and 5000 every total one, so there is no next goal and
        // all 20 are earned.
        QTest::newRow("everything") << qint64(365) << qint64(365) << qint64(5000) << qint64(0) << false << ""
                                    << 0.0 << 20;
    }
    void nextGoal()
    {
        QFETCH(qint64, maxStreak);
        QFETCH(qint64, currentStreak);
        QFETCH(qint64, totalCount);
        QFETCH(qint64, nextDays);
        QFETCH(int, earned);
        const BadgeWallModel model = BadgeWallModel::build(maxStreak, currentStreak, totalCount);
        QCOMPARE(model.earnedCount, earned);
        // The header shows earned over all 20 badges.
        QCOMPARE(model.headerCount(), QStringLiteral("%1 / 20").arg(earned));
        // A goal exists exactly when the row gives nonzero nextDays.
        QCOMPARE(model.next.has_value(), nextDays != 0);
        if (!model.next)
            return;
        QCOMPARE(model.next->badge.days, nextDays);
        QTEST(model.next->badge.isTotal, "nextIsTotal");
        QTEST(model.next->label, "label");
        QFETCH(double, fraction);
        // Compared with a tolerance because fractions such as 5 / 7 are not exact doubles.
        QVERIFY(qAbs(model.next->fraction - fraction) < 1e-9);
    }

    void cells()
    {
        // maxStreak 40, current 2: badges 3 to 30 earned and full, the rest show 2 / days.
        const BadgeWallModel model = BadgeWallModel::build(40, 2, 55);
        QCOMPARE(model.streak.cells.size(), 11);
        QCOMPARE(model.total.cells.size(), 9);
        // Streak 40 earns the 3, 7, 14, 21 and 30 day badges.
        QCOMPARE(model.streak.countText, QStringLiteral("5/11"));
        // Total 55 earns the 10, 20 and 50 check-in badges.
        QCOMPARE(model.total.countText, QStringLiteral("3/9"));
        // Index 4 is the fifth streak badge, the 30-day one.
        const BadgeWallModel::Cell& thirty = model.streak.cells.at(4);
        QVERIFY(thirty.earned);
        QCOMPARE(thirty.progress, 1.0);
        QCOMPARE(thirty.name, QStringLiteral("Health Guardian"));
        const BadgeWallModel::Cell& fifty = model.streak.cells.at(5);
        QVERIFY(!fifty.earned);
        // A locked streak ring fills with the current streak (2), not the longest one (40).
        QCOMPARE(fifty.progress, 2.0 / 50);
        // The two tables decide 50 each by their own rule.
        QVERIFY(model.total.cells.at(2).earned);
        QCOMPARE(model.total.cells.at(2).description, QStringLiteral("50 total check-ins"));
        // Index 3 is the 100 check-in badge: 55 / 100.
        QCOMPARE(model.total.cells.at(3).progress, 0.55);
        // A locked ring is never full.
        for (const BadgeWallModel::Cell& cell : model.streak.cells + model.total.cells)
            QVERIFY(cell.earned || cell.progress < 1.0);
    }

    void chinese()
    {
        L::lang = AppLanguage::zh;
        // Total 8 needs 2 more for 10, against 3 more days for the first streak badge, so the
        // total label is chosen.
        const BadgeWallModel model = BadgeWallModel::build(0, 0, 8);
        QCOMPARE(model.headerTitle(), QStringLiteral("已获得徽章"));
        QCOMPARE(model.streak.title, QStringLiteral("连续徽章"));
        QCOMPARE(model.total.title, QStringLiteral("累计徽章"));
        // Total remaining 2 against streak remaining 3.
        QCOMPARE(model.next->label, QStringLiteral("再打卡 2 次解锁新徽章"));
    }
};

QTEST_GUILESS_MAIN(BadgeWallModelTest)
#include "BadgeWallModelTest.moc"
