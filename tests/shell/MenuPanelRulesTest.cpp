/*
 * Checks the pure decisions of MenuPanelRules, one result per row: whether a dismiss request is
 * recent enough to act on, whether the panel stays pinned open, whether it shows the break card or
 * the summary, and which banners it lists in which order. No window or state is built, so each
 * rule can be changed and checked on its own.
 */
#include "shell/MenuPanelRules.h"

#include <QTest>

using Banners = QList<MenuPanelRules::Banner>;
Q_DECLARE_METATYPE(AppPhase)
Q_DECLARE_METATYPE(BreakPosition)
Q_DECLARE_METATYPE(Banners)

class MenuPanelRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dismissRequestFreshness_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<bool>("fresh");

        // Ages below 500 ms are fresh and 500 ms or more are not. A negative age, meaning a
        // request dated after now, still counts as fresh.
        QTest::newRow("just made") << qint64(0) << true;
        QTest::newRow("0.499 s") << qint64(499) << true;
        QTest::newRow("exactly 0.5 s") << qint64(500) << false;
        QTest::newRow("two seconds") << qint64(2000) << false;
        QTest::newRow("in the future") << qint64(-300) << true;
    }

    void dismissRequestFreshness()
    {
        QFETCH(qint64, ageMs);
        QFETCH(bool, fresh);

        const QDateTime requested(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        // The first argument is "now", set later than the request by the row's age, so a negative
        // age puts "now" before the request.
        QCOMPARE(MenuPanelRules::isDismissRequestFresh(requested.addMSecs(ageMs), requested), fresh);
    }

    void aRequestThatWasNeverMadeIsNotFresh()
    {
        // A default QDateTime is invalid, and it means no request was ever made.
        QVERIFY(!MenuPanelRules::isDismissRequestFresh(QDateTime::currentDateTimeUtc(), QDateTime()));
    }

    void pinning_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<BreakPosition>("position");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<bool>("pinned");

        // The panel stays pinned only in the menuWindow position and outside preview: while
        // alerting, breaking or waiting, and while paused only when a summary is shown.
        const auto menu = BreakPosition::menuWindow;
        QTest::newRow("alert") << false << menu << AppPhase::alerting << false << true;
        QTest::newRow("break") << false << menu << AppPhase::breaking << false << true;
        QTest::newRow("return prompt") << false << menu << AppPhase::waiting << false << true;
        QTest::newRow("summary while paused") << false << menu << AppPhase::paused << true << true;
        QTest::newRow("working") << false << menu << AppPhase::working << false << false;
        QTest::newRow("paused") << false << menu << AppPhase::paused << false << false;
        QTest::newRow("preview") << true << menu << AppPhase::breaking << false << false;
        QTest::newRow("floating card")
            << false << BreakPosition::topRight << AppPhase::breaking << false << false;
        QTest::newRow("curtain with a summary")
            << false << BreakPosition::fullscreen << AppPhase::paused << true << false;
    }

    void pinning()
    {
        QFETCH(bool, preview);
        QFETCH(BreakPosition, position);
        QFETCH(AppPhase, phase);
        QFETCH(bool, summary);
        QFETCH(bool, pinned);

        QCOMPARE(MenuPanelRules::shouldKeepPinned(preview, position, phase, summary), pinned);
    }

    void breakCard_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<bool>("goalStop");
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<BreakPosition>("position");
        QTest::addColumn<bool>("card");

        // The alert card shows in both positions tried here. Breaks and return prompts show it
        // only in the menuWindow position. Quiet hours or a goal stop turn the card off even where
        // it would show.
        QTest::newRow("alert in the panel")
            << false << false << AppPhase::alerting << BreakPosition::menuWindow << true;
        QTest::newRow("alert shown full-screen is answerable here too")
            << false << false << AppPhase::alerting << BreakPosition::fullscreen << true;
        QTest::newRow("break in the panel")
            << false << false << AppPhase::breaking << BreakPosition::menuWindow << true;
        QTest::newRow("break on a floating card")
            << false << false << AppPhase::breaking << BreakPosition::center << false;
        QTest::newRow("return prompt in the panel")
            << false << false << AppPhase::waiting << BreakPosition::menuWindow << true;
        QTest::newRow("return prompt elsewhere")
            << false << false << AppPhase::waiting << BreakPosition::topLeft << false;
        QTest::newRow("working") << false << false << AppPhase::working << BreakPosition::menuWindow << false;
        QTest::newRow("quiet hours win")
            << true << false << AppPhase::alerting << BreakPosition::menuWindow << false;
        QTest::newRow("goal stop wins")
            << false << true << AppPhase::waiting << BreakPosition::menuWindow << false;
    }

    void breakCard()
    {
        QFETCH(bool, quiet);
        QFETCH(bool, goalStop);
        QFETCH(AppPhase, phase);
        QFETCH(BreakPosition, position);
        QFETCH(bool, card);

        QCOMPARE(MenuPanelRules::showsBreakCard(quiet, goalStop, phase, position), card);
    }

    void summaryOnlyInThePanelPosition()
    {
        // The summary needs both a summary and the menuWindow position.
        QVERIFY(MenuPanelRules::showsSummary(true, BreakPosition::menuWindow));
        QVERIFY(!MenuPanelRules::showsSummary(true, BreakPosition::topRight));
        QVERIFY(!MenuPanelRules::showsSummary(false, BreakPosition::menuWindow));
    }

    void banners_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("goal");
        QTest::addColumn<int>("skips");
        QTest::addColumn<bool>("held");
        QTest::addColumn<Banners>("expected");

        using B = MenuPanelRules::Banner;
        // Banners are goalReached once done reaches goal (0 of 0 counts), manySkips at 3 skips but
        // not 2, and quietHours when held. They are listed in that order.
        QTest::newRow("nothing to say") << 2 << 8 << 2 << false << Banners{};
        QTest::newRow("goal 0 is reached at once") << 0 << 0 << 0 << false << Banners{B::goalReached};
        QTest::newRow("three skips") << 1 << 8 << 3 << false << Banners{B::manySkips};
        QTest::newRow("all three in order")
            << 8 << 8 << 4 << true << Banners{B::goalReached, B::manySkips, B::quietHours};
    }

    void banners()
    {
        QFETCH(int, done);
        QFETCH(int, goal);
        QFETCH(int, skips);
        QFETCH(bool, held);
        QFETCH(Banners, expected);

        QCOMPARE(MenuPanelRules::banners(done, goal, skips, held), expected);
    }
};

QTEST_GUILESS_MAIN(MenuPanelRulesTest)
#include "MenuPanelRulesTest.moc"
