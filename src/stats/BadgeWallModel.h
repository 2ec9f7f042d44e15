#pragma once

#include "model/Badge.h"

#include <QList>
#include <QString>

#include <optional>

// What the badge wall shows for the state's counters: which badges are earned, each
// cell's ring, the header count and the next goal. Recomputed whenever a counter changes.
struct BadgeWallModel {
    static constexpr int kBadgeTotal = 20;

    struct Cell {
        Badge badge;
        bool earned = false;
        double progress = 0; // 1 when earned
        QString name;
        QString description;
    };

    struct Section {
        QString title;
        QString symbol;
        QList<Cell> cells;
        int earnedCount = 0;
        QString countText; // "3/11"
    };

    struct NextGoal {
        Badge badge;
        qint64 current = 0;
        double fraction = 0; // current over the threshold, at most 1
        QString label;
    };

    int earnedCount = 0;
    Section streak;
    Section total;
    std::optional<NextGoal> next;

    static BadgeWallModel build(qint64 maxStreak, qint64 currentStreak, qint64 totalCount);

    QString headerTitle() const;
    QString headerCount() const; // "5 / 20"
    double headerFraction() const;
    static QString nextGoalHeading();
};
