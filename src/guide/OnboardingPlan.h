#pragma once

#include <QSet>
#include <QString>
#include <QTime>

// What the setup guide asks for, with its defaults, and what follows from it: the
// working minutes of a day and the recommended daily goal.
struct OnboardingPlan {
    QTime workStart{9, 0};
    QTime workEnd{18, 0};
    QTime lunchStart{12, 0};
    QTime lunchEnd{13, 0};
    // 1 Sunday .. 7 Saturday.
    QSet<int> workDays{2, 3, 4, 5, 6};
    // Minutes of work before a break, seconds of a break.
    double workInterval = 60;
    double breakDuration = 120;

    // The working day less the lunch break, never below 0. Times are clock times of one
    // day: an end before its start gives a negative span (no work, or no lunch).
    int effectiveMinutes() const;
    // Breaks that fit into the working day, at least 1 (no upper bound).
    int recommendedGoal() const;
    // The recommendation kept in the daily goal's stored range, as shown and written.
    int goal() const;

    // "HH:mm".
    static QString timeText(const QTime& time);
};
