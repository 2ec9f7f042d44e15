#pragma once

#include "store/Database.h"
#include "widgets/NamedColor.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppState;

// The figures of the statistics tab, computed afresh from the state's counters and the
// store each time the tab is shown or its inputs change; nothing is kept between.
struct StatsSummary {
    // One of the eight summary cards.
    struct Card {
        QString value;
        QString label;
        QString symbol;
        NamedColor color = NamedColor::gray;
        std::optional<double> progress; // only the "Today" card has a ring
    };

    // One row of the overview column.
    struct Row {
        QString symbol;
        QString label;
        QString value;
        NamedColor color = NamedColor::gray;
    };

    qint64 goal = 0;
    qint64 todayDone = 0;
    qint64 currentStreak = 0;
    qint64 maxStreak = 0;
    qint64 totalCount = 0;
    qint64 todayWorkMinutes = 0;
    qint64 todaySkipCount = 0;
    Database::CompletionRate week;
    Database::CompletionRate month;
    int activeDays = 0;
    Database::BestDay bestDay;
    double dailyAverage = 0;
    int daysInUse = 0;
    QString encourageText;

    // Reads the state and runs the store's queries; "today" is the store's clock.
    static StatsSummary compute(const AppState& state, const Database& db);
    // Whole calendar days from the first record's day to `now`, plus 1 and at least 1;
    // 0 without a first record or when its date does not read.
    static int daysInUseFrom(const std::optional<QString>& firstRecordDate, const QDateTime& now);

    // Today's check-ins over the goal (at least 1); the ring draws at most a full circle.
    double todayProgress() const;
    QList<Card> cards() const;
    QList<Row> overviewRows() const;
};
