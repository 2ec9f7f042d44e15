// The setup guide's arithmetic: working minutes and the recommended goal.
#include "guide/OnboardingPlan.h"

#include <QTest>

class OnboardingPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goal_data()
    {
        QTest::addColumn<QTime>("workStart");
        QTest::addColumn<QTime>("workEnd");
        QTest::addColumn<QTime>("lunchStart");
        QTest::addColumn<QTime>("lunchEnd");
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("breakSeconds");
        QTest::addColumn<int>("effective");
        QTest::addColumn<int>("recommended");
        QTest::addColumn<int>("goal");
        const QTime nine(9, 0), six(18, 0), noon(12, 0), one(13, 0);
        // Work from 9:00 to 18:00 minus a 12:00 to 13:00 lunch gives 480 minutes; one cycle is 60
        // minutes plus a 2-minute break, and 480/62 rounds down to 7.
        QTest::newRow("defaults") << nine << six << noon << one << 60.0 << 120.0 << 480 << 7 << 7;
        QTest::newRow("25 + 5") << nine << six << noon << one << 25.0 << 300.0 << 480 << 16 << 16;
        QTest::newRow("90 + 15") << nine << six << noon << one << 90.0 << 900.0 << 480 << 4 << 4;
        // 50 s counts as 0 break minutes, so the cycle is 45 minutes and 480/45 rounds down to 10.
        QTest::newRow("a break under a minute adds nothing")
            << nine << six << noon << one << 45.0 << 50.0 << 480 << 10 << 10;
        // 90 s counts as one whole minute, so the cycle is 61 minutes and 480/61 rounds down to 7.
        QTest::newRow("90 s adds one minute") << nine << six << noon << one << 60.0 << 90.0 << 480 << 7 << 7;
        // Reversed work hours give 0 effective minutes, and the expected goal still does not go
        // below 1.
        QTest::newRow("work ends before it starts")
            << six << nine << noon << one << 60.0 << 120.0 << 0 << 1 << 1;
        // A reversed lunch subtracts nothing, so all 540 minutes count, and 540/62 rounds down to
        // 8.
        QTest::newRow("lunch ends before it starts")
            << nine << six << one << noon << 60.0 << 120.0 << 540 << 8 << 8;
        // A lunch outside working hours is still subtracted, so 540 − 60 = 480.
        QTest::newRow("lunch after work still counts")
            << nine << six << QTime(19, 0) << QTime(20, 0) << 60.0 << 120.0 << 480 << 7 << 7;
        // 600 minutes with 10-minute cycles and no whole break minute recommends 60, but the goal
        // written is capped at 20.
        QTest::newRow("60 recommended, 20 written")
            << QTime(8, 0) << QTime(18, 0) << noon << noon << 10.0 << 50.0 << 600 << 60 << 20;
        // A zero-length cycle is expected to yield 1 rather than a division by zero.
        QTest::newRow("no cycle") << nine << six << noon << one << 0.0 << 30.0 << 480 << 1 << 1;
    }
    void goal()
    {
        QFETCH(QTime, workStart);
        QFETCH(QTime, workEnd);
        QFETCH(QTime, lunchStart);
        QFETCH(QTime, lunchEnd);
        QFETCH(double, interval);
        QFETCH(double, breakSeconds);
        QFETCH(int, effective);
        QFETCH(int, recommended);
        QFETCH(int, goal);
        OnboardingPlan plan;
        plan.workStart = workStart;
        plan.workEnd = workEnd;
        plan.lunchStart = lunchStart;
        plan.lunchEnd = lunchEnd;
        plan.workInterval = interval;
        plan.breakDuration = breakSeconds;
        QCOMPARE(plan.effectiveMinutes(), effective);
        QCOMPARE(plan.recommendedGoal(), recommended);
        QCOMPARE(plan.goal(), goal);
    }

    void timeText()
    {
        // Hours and minutes are zero-padded to two digits each.
        QCOMPARE(OnboardingPlan::timeText(QTime(9, 5)), QStringLiteral("09:05"));
        QCOMPARE(OnboardingPlan::timeText(QTime(23, 59)), QStringLiteral("23:59"));
    }
};

QTEST_GUILESS_MAIN(OnboardingPlanTest)
#include "OnboardingPlanTest.moc"
