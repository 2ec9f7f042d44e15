#pragma once

#include <QList>
#include <QString>

// An achievement badge. Its name and description are looked up by threshold in the
// text table, so the record carries none.
struct Badge {
    // Days of streak for a streak badge, check-ins for a cumulative badge.
    qint64 days = 0;
    QString icon{};
    bool isTotal = false;

    bool operator==(const Badge&) const = default;
};

// Streak badges, by ascending threshold.
const QList<Badge>& allBadges();
// Cumulative check-in badges, by ascending threshold.
const QList<Badge>& allTotalBadges();
