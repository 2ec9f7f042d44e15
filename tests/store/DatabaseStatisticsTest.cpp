/*
 * Checks the store's statistics against check-ins and sessions planted through the fixture while
 * its clock is fixed. The statistics covered are current and longest streaks, days since the goal
 * was last met, zero-filled day series of counts and work minutes, today's counters, and week and
 * month completion rates. The two helpers turn compact text and number lists into fixture rows and
 * expected DaySeries values. Each _data table feeds a slot that fetches its columns, builds a
 * fresh StoreFixture and compares Database results. One case also compares answers after raw SQL
 * writes with those of a Database opened afterwards.
 */
#include "StoreFixture.h"

// Counters, streaks, day series and rates read from check-ins and sessions. "Today" is
// Wednesday 2026-03-18 unless a case says otherwise.
class DatabaseStatisticsTest : public QObject {
    Q_OBJECT

private:
    // Days as "MM-DD records [session goals in row order]", separated by ';', in 2026.
    static void addDays(StoreFixture& store, const QString& days)
    {
        // SkipEmptyParts makes an empty string plant nothing and lets a trailing ';' pass; the
        // space left after each ';' is dropped by the next split, which also skips empty parts.
        for (const QString& day : days.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Part 0 is the date, part 1 the check-in count, and every further part one session's
            // goal, added in order so the last one written is the day's last session.
            const QStringList parts = day.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString date = QStringLiteral("2026-") + parts.at(0);
            // A count of 0 gives a day with sessions only, which the streak rows use to show such
            // a day is not a check-in day.
            store.addRecords(date, parts.at(1).toInt());
            for (qsizetype i = 2; i < parts.size(); ++i)
                store.addSession(date, parts.at(i).toInt());
        }
    }

    // values[i] belongs to firstDate plus i days, so series("2026-03-12", {2, 0}) gives 03-12 with
    // 2 and 03-13 with 0; QDate::addDays crosses month ends, which the 30-day series needs.
    static DaySeries series(const QString& firstDate, const QList<int>& values)
    {
        DaySeries result;
        const QDate first = QDate::fromString(firstDate, Qt::ISODate);
        for (qsizetype i = 0; i < values.size(); ++i)
            result.append(DayValue{first.addDays(i).toString(Qt::ISODate), values.at(i)});
        return result;
    }

private Q_SLOTS:
    // Each row gives the planted days, the caller's goal, today's goal (empty when none is given),
    // and the expected current and longest runs. By these rows, a day is met when its check-ins
    // reach its last session's goal, or the caller's goal if it has no session. Days without
    // check-ins neither count nor break a run, and a short today does not end the run yet.
    void streaks_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("goal");
        QTest::addColumn<std::optional<int>>("todayGoal");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("longest");
        QTest::newRow("no check-ins") << QString() << 8 << std::optional<int>() << 0 << 0;
        // With goal 8, 03-14 and 03-15 meet it for a run of 2, and 03-16 with 3 breaks it. 03-17
        // starts a new run of 1, which today, with no check-ins yet, leaves standing.
        QTest::newRow("a short day ends the run")
            << "03-14 8; 03-15 9; 03-16 3; 03-17 8" << 8 << std::optional<int>() << 1 << 2;
        QTest::newRow("today still short")
            << "03-16 8; 03-17 8; 03-18 2" << 8 << std::optional<int>() << 2 << 2;
        QTest::newRow("today met") << "03-16 8; 03-17 8; 03-18 8" << 8 << std::optional<int>() << 3 << 3;
        QTest::newRow("days without check-ins are no gap")
            << "03-10 8; 03-14 8; 03-17 8" << 8 << std::optional<int>() << 3 << 3;
        // 03-15's last session asks 4 and its 5 check-ins reach it. 03-16's last session asks 10
        // and 8 fall short, though its first asked 8. 03-17's 5 meet 4, so both runs are 1.
        QTest::newRow("the day's last session sets its goal")
            << "03-15 5 8 4; 03-16 8 8 10; 03-17 5 4" << 8 << std::optional<int>() << 1 << 1;
        QTest::newRow("a day without sessions takes the caller's goal")
            << "03-16 3 9; 03-17 3" << 3 << std::optional<int>() << 1 << 1;
        QTest::newRow("longest run in the past")
            << "03-01 2; 03-02 2; 03-03 2; 03-04 1; 03-17 2" << 2 << std::optional<int>() << 1 << 3;
        // 03-17 has a session but no check-ins, so it is passed over like an empty day and 03-16
        // alone forms the run.
        QTest::newRow("sessions alone are not check-in days")
            << "03-16 4; 03-17 0 1" << 4 << std::optional<int>() << 1 << 1;
        // Today counted at the goal in force, every other day at its own.
        QTest::newRow("a lowered goal meets today")
            << "03-16 2 2; 03-17 2 2; 03-18 1 2" << 2 << std::optional(1) << 3 << 3;
        QTest::newRow("a raised goal leaves today short")
            << "03-16 2 2; 03-17 2 2; 03-18 2 2" << 2 << std::optional(3) << 2 << 2;
        // With today's goal 1, today's single check-in meets it despite its session's 4. 03-17 has
        // no session and falls back to the caller's 3, not today's 1, so its 2 are short and only
        // today is in the run. 03-15 alone also makes a run of 1.
        QTest::newRow("other days keep their own goals")
            << "03-15 5 5; 03-16 2 3; 03-17 2; 03-18 1 4" << 3 << std::optional(1) << 1 << 1;
    }

    void streaks()
    {
        QFETCH(QString, days);
        QFETCH(int, goal);
        QFETCH(std::optional<int>, todayGoal);
        QFETCH(int, current);
        QFETCH(int, longest);
        // Each row gets a new fixture, so no days carry over between rows.
        StoreFixture store;
        addDays(store, days);
        QCOMPARE(store.db->streakDays(goal, todayGoal), current);
        QCOMPARE(store.db->maxStreakDays(goal, todayGoal), longest);
    }

    // Writes made through the Database itself, not through the fixture, must show in the very next
    // streak query.
    void streaksFollowEveryWrite()
    {
        StoreFixture store;
        addDays(store, QStringLiteral("03-16 8; 03-17 8"));
        // Seven check-ins today against goal 8 leave today short, so the run stays at the two past
        // days; the eighth, below, completes it.
        for (int i = 0; i < 7; ++i)
            store.db->addRecord();
        QCOMPARE(store.db->streakDays(8), 2);
        QCOMPARE(store.db->maxStreakDays(8), 2);

        store.db->addRecord();
        QCOMPARE(store.db->streakDays(8), 3);
        QCOMPARE(store.db->maxStreakDays(8), 3);

        // A later session with a higher goal takes today out of the run again.
        QVERIFY(store.db->startSession(60, 120, 9));
        QCOMPARE(store.db->streakDays(8), 2);

        // Deleting every check-in empties both runs; the outcome also confirms the delete was
        // written.
        QCOMPARE(store.db->deleteAllRecords(), Database::ChangeOutcome::written);
        QCOMPARE(store.db->streakDays(8), 0);
        QCOMPARE(store.db->maxStreakDays(8), 0);
    }

    // Each row is one SQL script run straight on the connection, bypassing the Database's own
    // methods. %1 is a date and %2 a session's goal. repeated(n) runs the same insert n times, so
    // one row can add several check-ins to a day.
    void streaksMatchAFreshReadAfterEveryChange_data()
    {
        QTest::addColumn<QString>("change");
        const QString checkIn =
            QStringLiteral("INSERT INTO records (timestamp, date) VALUES ('%1T16:00:00Z', '%1');");
        const QString session =
            QStringLiteral("INSERT INTO sessions (date, work_start, work_minutes, break_minutes, "
                           "daily_goal) VALUES ('%1', '%1T08:00:00Z', 60, 2, %2);");
        QTest::newRow("check-ins today") << checkIn.arg(QStringLiteral("2026-03-18")).repeated(5);
        QTest::newRow("a later session lowers today's goal")
            << session.arg(QStringLiteral("2026-03-18")).arg(3);
        QTest::newRow("past check-ins added") << checkIn.arg(QStringLiteral("2026-03-10")).repeated(8);
        QTest::newRow("a past day gets a new last session")
            << session.arg(QStringLiteral("2026-03-17")).arg(8);
        // The session goes in before its check-ins, so 03-12 turns from no day into a day of 2
        // check-ins against a goal of 2.
        QTest::newRow("a session first, its check-ins later")
            << session.arg(QStringLiteral("2026-03-12")).arg(2) +
                   checkIn.arg(QStringLiteral("2026-03-12")).repeated(2);
        // Removes the check-in with the lowest id and adds one on 03-16, so the total stays the
        // same while the days' counts shift.
        QTest::newRow("one check-in replaced by another")
            << QStringLiteral("DELETE FROM records WHERE id = (SELECT MIN(id) FROM records);") +
                   checkIn.arg(QStringLiteral("2026-03-16"));
        QTest::newRow("a session replaced by another")
            << QStringLiteral("DELETE FROM sessions WHERE date = '2026-03-16';") +
                   session.arg(QStringLiteral("2026-03-11")).arg(1);
        QTest::newRow("everything deleted and rebuilt")
            << QStringLiteral("DELETE FROM records; DELETE FROM sessions;") +
                   checkIn.arg(QStringLiteral("2026-03-18")).repeated(3);
        // Touches only a setting; the streak calls pass their goal explicitly, and both instances
        // must still agree.
        QTest::newRow("settings only")
            << QStringLiteral("UPDATE config SET value = '9' WHERE key = 'daily_goal';");
    }

    void streaksMatchAFreshReadAfterEveryChange()
    {
        QFETCH(QString, change);
        StoreFixture store;
        // With goal 8, 03-14 to 03-16 meet their goals (03-16 against its session's 4), and 03-17
        // falls short of its 9 and breaks the run. Today's 3 are below its 8, which gives current
        // 0 and longest 3.
        addDays(store, QStringLiteral("03-14 8 8; 03-15 8 8; 03-16 5 4; 03-17 8 9; 03-18 3 8"));
        QCOMPARE(store.db->streakDays(8), 0);
        QCOMPARE(store.db->maxStreakDays(8), 3);

        // The exec writes behind the Database's back; the check is that the first instance answers
        // as a Database opened afterwards on the same directory and clock does.
        QCOMPARE(store.db->connection().exec(change.toUtf8().constData()), SQLITE_OK);
        const Database fresh(store.dataDirectory(), store.clock);
        for (const int goal : {8, 3}) {
            QCOMPARE(store.db->streakDays(goal), fresh.streakDays(goal));
            QCOMPARE(store.db->maxStreakDays(goal), fresh.maxStreakDays(goal));
        }
    }

    // Each row gives the days, the goal, and the expected number of days back to the last day
    // whose check-ins reached that goal, or -1 when none did.
    void daysSinceLastGoal_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<int>("goal");
        QTest::addColumn<int>("expected");
        QTest::newRow("none") << QString() << 8 << -1;
        QTest::newRow("never enough") << "03-17 7" << 8 << -1;
        QTest::newRow("today") << "03-17 8; 03-18 8" << 8 << 0;
        QTest::newRow("day before yesterday") << "03-16 9; 03-17 2; 03-18 1" << 8 << 2;
        // The goal was met on 02-28; February 2026 has 28 days, so 03-18 is 18 days later.
        QTest::newRow("across a month") << "02-28 8" << 8 << 18;
        // Imported check-ins may be dated tomorrow: less than a whole day from now.
        QTest::newRow("tomorrow") << "03-17 8; 03-19 8" << 8 << 0;
        // A met day three days ahead gives -2, which stays apart from the -1 meaning no met day.
        QTest::newRow("three days ahead") << "03-17 8; 03-21 8" << 8 << -2;
        // Unlike the streaks, a session's own goal does not count here.
        QTest::newRow("caller's goal only") << "03-10 8; 03-17 5 4" << 8 << 8;
    }

    void daysSinceLastGoal()
    {
        QFETCH(QString, days);
        QFETCH(int, goal);
        QFETCH(int, expected);
        StoreFixture store;
        addDays(store, days);
        QCOMPARE(store.db->daysSinceLastGoal(goal), expected);
    }

    // '2026-3-17' is not a zero-padded ISO date, so that day is passed over even though it meets
    // the goal, and the answer comes from 03-11, 7 days back.
    void daysSinceLastGoalSkipsUnreadableKeys()
    {
        StoreFixture store;
        store.addRecords(QStringLiteral("2026-3-17"), 8);
        store.addRecords(QStringLiteral("2026-03-11"), 8);
        QCOMPARE(store.db->daysSinceLastGoal(8), 7);
    }

    void recordSeriesHaveEveryDay()
    {
        StoreFixture store;
        // 03-19 is after today, so it lands in no series that ends today.
        addDays(store, QStringLiteral("03-11 5; 03-12 2; 03-15 1; 03-18 3; 03-19 4"));

        // The week runs 03-12 to 03-18 with every day present and 0 for days without check-ins;
        // 03-11's 5 falls just outside.
        QCOMPARE(store.db->recent7DaysCounts(), series(QStringLiteral("2026-03-12"), {2, 0, 0, 1, 0, 0, 3}));

        // Thirty days ending today start on 02-17. Entry 22 is 03-11, and the eight days from it
        // to today carry 5, 2, 0, 0, 1, 0, 0, 3.
        const DaySeries month = store.db->last30DaysCounts();
        QCOMPARE(month.size(), 30);
        QCOMPARE(month.first(), (DayValue{QStringLiteral("2026-02-17"), 0}));
        QCOMPARE(month.mid(22), series(QStringLiteral("2026-03-11"), {5, 2, 0, 0, 1, 0, 0, 3}));

        // Any day can end the week: 03-15 gives 03-09 through 03-15, which leaves out 03-18's 3.
        const QDateTime pastNoon(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
        QCOMPARE(store.db->recent7DaysCountsEndingOn(pastNoon),
                 series(QStringLiteral("2026-03-09"), {0, 0, 5, 2, 0, 0, 1}));
    }

    // An empty store returns zeros, a default BestDay and no first date. Its series still list
    // every day with 0, and a range of zero or fewer days gives an empty series.
    void emptyStoreGivesNeutralResults()
    {
        StoreFixture store;
        QCOMPARE(store.db->todayCount(), 0);
        QCOMPARE(store.db->todaySkipCount(), 0);
        QCOMPARE(store.db->todayWorkMinutes(), 0);
        QCOMPARE(store.db->bestDayCount(), Database::BestDay());
        QCOMPARE(store.db->firstRecordDate(), std::nullopt);
        QCOMPARE(store.db->recent7DaysCounts(), series(QStringLiteral("2026-03-12"), QList<int>(7, 0)));
        QCOMPARE(store.db->last30DaysCounts(), series(QStringLiteral("2026-02-17"), QList<int>(30, 0)));
        QCOMPARE(store.db->rangeWorkMinutes(7), series(QStringLiteral("2026-03-12"), QList<int>(7, 0)));
        QCOMPARE(store.db->rangeWorkMinutes(0), DaySeries());
        QCOMPARE(store.db->rangeWorkMinutes(-3), DaySeries());
    }

    void todaysCountersAndSummaries()
    {
        StoreFixture store;
        addDays(store, QStringLiteral("03-02 1; 03-09 6; 03-17 2; 03-18 3"));
        // These trailing arguments are start, end, configured minutes and a final 1 or 0. Only
        // today's session with 1 counts toward todaySkipCount, so yesterday's 1 is left out.
        store.addSession(QStringLiteral("2026-03-18"), 8, QString(), std::nullopt, 60, 1);
        store.addSession(QStringLiteral("2026-03-18"), 8, QString(), std::nullopt, 60, 0);
        store.addSession(QStringLiteral("2026-03-17"), 8, QString(), std::nullopt, 60, 1);
        QCOMPARE(store.db->todayCount(), 3);
        QCOMPARE(store.db->todaySkipCount(), 1);
        // 03-09, with 6 check-ins, is the best day, and the first record date is the earliest
        // check-in, 03-02.
        QCOMPARE(store.db->bestDayCount(), (Database::BestDay{QStringLiteral("2026-03-09"), 6}));
        QCOMPARE(store.db->firstRecordDate(), std::optional<QString>(QStringLiteral("2026-03-02")));
    }

    // Each row gives one session's start and end texts, its configured length in minutes, and the
    // minutes it should add. A session adds the whole minutes of end minus start, capped at the
    // configured length. It adds 0 for under a minute, an end before the start, an unreadable text
    // or no end.
    void workMinutesOfOneSession_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<std::optional<QString>>("end");
        QTest::addColumn<int>("configured");
        QTest::addColumn<int>("minutes");
        const auto end = [](const char* text) { return std::optional<QString>(QString::fromLatin1(text)); };
        // 08:00:00 to 08:45:30 is 45.5 minutes, which counts as 45.
        QTest::newRow("whole minutes") << "2026-03-18T08:00:00Z" << end("2026-03-18T08:45:30Z") << 60 << 45;
        // 25 minutes run against 20 configured count as 20.
        QTest::newRow("capped at the configured length")
            << "2026-03-18T08:00:00Z" << end("2026-03-18T08:25:00Z") << 20 << 20;
        QTest::newRow("under a minute") << "2026-03-18T08:00:00Z" << end("2026-03-18T08:00:59Z") << 60 << 0;
        QTest::newRow("end before start") << "2026-03-18T08:00:00Z" << end("2026-03-18T07:00:00Z") << 60 << 0;
        QTest::newRow("unreadable end") << "2026-03-18T08:00:00Z" << end("later") << 60 << 0;
        QTest::newRow("unreadable start") << "soon" << end("2026-03-18T08:30:00Z") << 60 << 0;
        QTest::newRow("still open") << "2026-03-18T08:00:00Z" << std::optional<QString>() << 60 << 0;
    }

    void workMinutesOfOneSession()
    {
        QFETCH(QString, start);
        QFETCH(std::optional<QString>, end);
        QFETCH(int, configured);
        QFETCH(int, minutes);
        StoreFixture store;
        store.addSession(QStringLiteral("2026-03-18"), 8, start, end, configured);
        // A plain 10-minute session beside it shows the row adds to, or stays out of, the sum.
        store.addSession(QStringLiteral("2026-03-18"), 8, QStringLiteral("2026-03-18T10:00:00Z"),
                         QStringLiteral("2026-03-18T10:10:00Z"));
        // All three readings of the day must give the same sum.
        QCOMPARE(store.db->workMinutesForDate(QStringLiteral("2026-03-18")), minutes + 10);
        QCOMPARE(store.db->todayWorkMinutes(), minutes + 10);
        QCOMPARE(store.db->rangeWorkMinutes(7).last(),
                 (DayValue{QStringLiteral("2026-03-18"), minutes + 10}));
    }

    void workMinuteSeries()
    {
        StoreFixture store;
        // The sessions give 60 minutes on 03-11, 30 plus 45 on 03-13 and 50 on 03-17. A 7-day
        // range starts on 03-12 and misses 03-11's 60; an 8-day range takes it in.
        store.addSession(QStringLiteral("2026-03-11"), 8, QStringLiteral("2026-03-11T09:00:00Z"),
                         QStringLiteral("2026-03-11T10:00:00Z"));
        store.addSession(QStringLiteral("2026-03-13"), 8, QStringLiteral("2026-03-13T09:00:00Z"),
                         QStringLiteral("2026-03-13T09:30:00Z"));
        store.addSession(QStringLiteral("2026-03-13"), 8, QStringLiteral("2026-03-13T11:00:00Z"),
                         QStringLiteral("2026-03-13T11:45:00Z"));
        store.addSession(QStringLiteral("2026-03-17"), 8, QStringLiteral("2026-03-17T09:00:00Z"),
                         QStringLiteral("2026-03-17T09:50:00Z"));
        QCOMPARE(store.db->rangeWorkMinutes(7),
                 series(QStringLiteral("2026-03-12"), {0, 75, 0, 0, 0, 50, 0}));
        QCOMPARE(store.db->rangeWorkMinutes(8),
                 series(QStringLiteral("2026-03-11"), {60, 0, 75, 0, 0, 0, 50, 0}));
        QCOMPARE(store.db->workMinutesForDate(QStringLiteral("2026-03-13")), 75);
    }

    // Each row sets today and the expected week and month rates for goal 8, as met days over days
    // so far. By these rows, the week runs from Monday to today and the month from the 1st to
    // today.
    void completionRates_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Database::CompletionRate>("week");
        QTest::addColumn<Database::CompletionRate>("month");
        // Monday 03-16 is the week's first day and is met, giving 1 of 1. By then 03-01 and 03-16
        // are met, giving 2 of 16 days.
        QTest::newRow("Monday") << QDate(2026, 3, 16) << Database::CompletionRate{1, 1}
                                << Database::CompletionRate{2, 16};
        QTest::newRow("Sunday") << QDate(2026, 3, 22) << Database::CompletionRate{2, 7}
                                << Database::CompletionRate{3, 22};
        // On Tuesday 03-31 the week is 03-30 and 03-31, both met. The month adds 03-01, 03-16 and
        // 03-22, for 5 of 31.
        QTest::newRow("the 31st") << QDate(2026, 3, 31) << Database::CompletionRate{2, 2}
                                  << Database::CompletionRate{5, 31};
        // The week of Sunday 03-01 reaches back to Monday 02-23 and counts 02-26 and 03-01, giving
        // 2 of 7, while the month has only its 1st.
        QTest::newRow("the 1st, a Sunday")
            << QDate(2026, 3, 1) << Database::CompletionRate{2, 7} << Database::CompletionRate{1, 1};
    }

    void completionRates()
    {
        QFETCH(QDate, today);
        QFETCH(Database::CompletionRate, week);
        QFETCH(Database::CompletionRate, month);
        StoreFixture store(QDateTime(today, QTime(18, 0), Qt::UTC));
        const QString days =
            QStringLiteral("02-26 8; 03-01 8; 03-02 5; 03-16 8; 03-17 3; 03-22 9; 03-30 8; 03-31 10");
        // The list is split on '; ' so each piece is one whole day for addDays. Days after the
        // row's today are not planted, so the rates see only days up to it.
        for (const QString& day : days.split(QStringLiteral("; "))) {
            if (QDate::fromString(QStringLiteral("2026-") + day.left(5), Qt::ISODate) <= today)
                addDays(store, day);
        }
        QCOMPARE(store.db->weekCompletionRate(8), week);
        QCOMPARE(store.db->monthCompletionRate(8), month);
    }
};

// Generates a main() that runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(DatabaseStatisticsTest)
#include "DatabaseStatisticsTest.moc"
