#pragma once

#include "model/AppLanguage.h"
#include "model/AppPhase.h"

#include <QString>

// Every text the user sees, in Chinese and English, built at the moment of use from
// the process-wide language. Numbers are plain decimal, never grouped ("1000", "-5").
class L final {
public:
    L() = delete;

    static AppLanguage lang;

    static bool isChinese() { return AppLanguages::resolved(lang) == AppLanguage::zh; }
    // The Chinese text when the resolved language is Chinese, else the English one.
    static QString pick(const QString& zh, const QString& en) { return isChinese() ? zh : en; }

    // Durations.
    static QString formatBreakDuration(int seconds);
    static QString formatWorkTime(qint64 minutes);
    static QString formatWorkTimeShort(qint64 minutes);
    // A countdown as "mm:ss"; minutes are not capped at two digits.
    static QString formattedTime(int remainingSeconds);

    // Break cycle.
    static QString phaseLabel(AppPhase phase, bool snoozeActive);
    static QString preBreakNoticeTitle(const QString& timeText, bool isLong);
    static QString alertSnoozeMinutes(int minutes);
    static QString alertSoundRepeatTimes(int times);
    static QString skipButton(int clicks, int needed);
    static QString offWorkSummaryStats(qint64 workMinutes, int breaks);
    // Chosen by the days since the daily goal was last met (-1: never met).
    static QString encourageText(int daysSinceLastGoal);
    static QString encourageGapShort(int days);
    static QString encourageGapLong(int days);

    // Badges and statistics.
    static QString badgeName(int streakDays);
    static QString totalBadgeName(int checkIns);
    static QString badgeDesc(int days);
    static QString totalBadgeDesc(int checkIns);
    // The menu styles each part of "next badge" on its own.
    struct BadgeNextParts {
        QString prefix;
        QString name;
        QString mid;
        QString count;
        QString suffix;
        bool operator==(const BadgeNextParts&) const = default;
    };
    static BadgeNextParts badgeNext(const QString& icon, const QString& name, int days);
    static QString daysToUnlock(int days);
    static QString totalTimes(int count);
    static QString dayLabel(int dayOfMonth);
    // 1 Sunday … 7 Saturday; any other number gives the empty text.
    static QString weekdayName(int weekday);
    static QString holidayMonthTitle(int year, int month);

    // Import and export.
    static QString importSummary(int records, int sessions, int skipped, int rejected);
    static QString importBackupHint(const QString& path);
    static QString importUnsupportedVersion(int version);

    // Settings and setup guide.
    static QString eyeCareLongBreakHint(int everyMinutes, const QString& duration);
    static QString displayTargetDisconnected(const QString& displayName);
    static QString onboardingGoalRecommendation(int perDay);

    // Updates.
    static QString updateAvailable(const QString& version);
    static QString updateVersionInfo(const QString& newVersion, const QString& currentVersion);
    static QString noUpdateMsg(const QString& currentVersion);
    static QString networkError(const QString& detail);
    // A check whose sources did not answer in time.
    static QString updateCheckTimedOut();
    static QString downloadFailed(const QString& detail);
};
