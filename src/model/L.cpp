/*
 * Holds the process-wide language and builds each text the user sees by passing a Chinese and an
 * English variant to pick(), which chooses by the resolved language at call time. Numbers go
 * through QString::number, so they are never grouped. Badge names come from two fixed threshold
 * tables matched exactly. A few builders branch on isChinese() directly where the two languages
 * differ in sentence structure and not just in wording.
 */
#include "model/L.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <array>
#include <utility>

// Starts as system, so pick() follows whatever AppLanguages::resolved makes of that until another
// value is assigned.
AppLanguage L::lang = AppLanguage::system;

namespace {

QString num(qint64 value)
{
    return QString::number(value);
}

// One badge: the exact count that earns it and its two names as UTF-8 literals, converted with
// fromUtf8 when shown.
struct BadgeText {
    int threshold;
    const char* zh;
    const char* en;
};

// Streak badges, keyed by consecutive days; thresholds ascend.
constexpr std::array<BadgeText, 11> kStreakBadges{{
    {3, "迈出第一步", "First Steps"},
    {7, "初心者", "Beginner"},
    {14, "习惯养成", "Habit Formed"},
    {21, "三周达人", "3-Week Pro"},
    {30, "健康卫士", "Health Guardian"},
    {50, "半百之约", "Half Century"},
    {60, "钢铁意志", "Iron Will"},
    {90, "季度王者", "Quarter King"},
    {100, "传奇坚持", "Legendary"},
    {180, "半年之星", "Half-Year Star"},
    {365, "年度传说", "Annual Legend"},
}};

// Total badges, keyed by the number of check-ins.
constexpr std::array<BadgeText, 9> kTotalBadges{{
    {10, "初始积累", "First Ten"},
    {20, "渐入佳境", "Getting Started"},
    {50, "半百积累", "Fifty Mark"},
    {100, "百次里程", "Century"},
    {200, "双百突破", "Double Century"},
    {500, "五百征途", "Five Hundred"},
    {1000, "千次大师", "Thousand Master"},
    {2000, "两千巅峰", "Two Thousand Peak"},
    {5000, "五千传奇", "Five Thousand Legend"},
}};

// Exact match only: a count between thresholds, such as 8 streak days, gives the empty text rather
// than the nearest lower badge.
template <std::size_t N> QString badgeText(const std::array<BadgeText, N>& table, int threshold)
{
    const auto found = std::find_if(table.begin(), table.end(), [threshold](const BadgeText& badge) {
        return badge.threshold == threshold;
    });
    if (found == table.end())
        return {};
    return L::pick(QString::fromUtf8(found->zh), QString::fromUtf8(found->en));
}

} // namespace

// Under a minute shows seconds, whole minutes show minutes, and anything else shows both. In
// English 45 gives "45 s", 120 gives "2 min" and 150 gives "2min30s". Negative values take the
// first branch.
QString L::formatBreakDuration(int seconds)
{
    if (seconds <= 59)
        return pick(num(seconds) + " 秒", num(seconds) + " s");
    if (seconds % 60 == 0)
        return pick(num(seconds / 60) + " 分钟", num(seconds / 60) + " min");
    return pick(num(seconds / 60) + "分钟" + num(seconds % 60) + "秒",
                num(seconds / 60) + "min" + num(seconds % 60) + "s");
}

// Same split by the hour: in English 45 gives "45m", 120 gives "2h" and 135 gives "2h 15m".
QString L::formatWorkTime(qint64 minutes)
{
    if (minutes <= 59)
        return pick(num(minutes) + "分钟", num(minutes) + "m");
    if (minutes % 60 == 0)
        return pick(num(minutes / 60) + "小时", num(minutes / 60) + "h");
    return pick(num(minutes / 60) + "小时" + num(minutes % 60) + "分",
                num(minutes / 60) + "h " + num(minutes % 60) + "m");
}

// Compact form of formatWorkTime: no space between the parts, so 135 gives "2h15m", and Chinese
// uses single-character units.
QString L::formatWorkTimeShort(qint64 minutes)
{
    if (minutes <= 59)
        return pick(num(minutes) + "分", num(minutes) + "m");
    if (minutes % 60 == 0)
        return pick(num(minutes / 60) + "时", num(minutes / 60) + "h");
    return pick(num(minutes / 60) + "时" + num(minutes % 60) + "分",
                num(minutes / 60) + "h" + num(minutes % 60) + "m");
}

QString L::formattedTime(int remainingSeconds)
{
    // A countdown never shows below zero; a negative remainder would print as "00:-1".
    const int seconds = std::max(remainingSeconds, 0);
    // %02d pads but does not cut, so 3725 seconds gives "62:05".
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

QString L::phaseLabel(AppPhase phase, bool snoozeActive)
{
    switch (phase) {
    case AppPhase::alerting:
        return pick("该休息了！", "Time to rest!");
    case AppPhase::breaking:
        return pick("休息中", "On Break");
    case AppPhase::waiting:
        return pick("等待确认...", "Waiting...");
    case AppPhase::paused:
        return pick("已暂停", "Paused");
    case AppPhase::working:
        break;
    }
    // Only working reaches here. A snooze changes its label, while the other phases ignore
    // snoozeActive.
    return snoozeActive ? pick("已延后提醒", "Snoozed") : pick("工作中", "Working");
}

QString L::preBreakNoticeTitle(const QString& timeText, bool isLong)
{
    // Long breaks get their own symbol and wording. The time text goes before the phrase in
    // Chinese and after it in English.
    if (isLong)
        return pick("\u2615\uFE0F " + timeText + "后进入长休息", "\u2615\uFE0F Long break in " + timeText);
    return pick("\u23F3 " + timeText + "后进入休息", "\u23F3 Break in " + timeText);
}

QString L::alertSnoozeMinutes(int minutes)
{
    return pick(num(minutes) + " 分钟", num(minutes) + " min");
}

QString L::alertSoundRepeatTimes(int times)
{
    return pick(num(times) + " 次", num(times) + "\u00D7");
}

QString L::skipButton(int clicks, int needed)
{
    return pick("跳过 (" + num(clicks) + "/" + num(needed) + ")",
                "Skip (" + num(clicks) + "/" + num(needed) + ")");
}

// The work time reads as in formatWorkTime, so 135 minutes appears as "2h 15m".
QString L::offWorkSummaryStats(qint64 workMinutes, int breaks)
{
    return pick("今天专注工作 " + formatWorkTime(workMinutes) + "，完成 " + num(breaks) + " 次休息",
                "Focused for " + formatWorkTime(workMinutes) + " today \u00B7 " + num(breaks) + " breaks");
}

// Checked from the largest gap down: 5 gives the long-gap text, 2 or 3 the short-gap text, 1
// yesterday's and 0 today's. Any negative, such as -1 for never met, falls through to the
// no-record text.
QString L::encourageText(int daysSinceLastGoal)
{
    if (daysSinceLastGoal > 3)
        return encourageGapLong(daysSinceLastGoal);
    if (daysSinceLastGoal >= 2)
        return encourageGapShort(daysSinceLastGoal);
    if (daysSinceLastGoal == 1)
        return pick("昨天达标了，今天也加油！", "You met the goal yesterday, keep going!");
    if (daysSinceLastGoal == 0)
        return pick("今日已达标，继续保持！", "Goal met today, keep it up!");
    return pick("还没有达标记录，今天开始吧！", "No records yet. Start today!");
}

QString L::encourageGapShort(int days)
{
    return pick("已经 " + num(days) + " 天没达标了，重新开始！",
                "It's been " + num(days) + " days. Time to restart!");
}

QString L::encourageGapLong(int days)
{
    return pick("距上次达标已 " + num(days) + " 天，今天是新的开始！",
                num(days) + " days since last goal. Today is a fresh start!");
}

QString L::badgeName(int streakDays)
{
    return badgeText(kStreakBadges, streakDays);
}

QString L::totalBadgeName(int checkIns)
{
    return badgeText(kTotalBadges, checkIns);
}

QString L::badgeDesc(int days)
{
    return pick("连续达标 " + num(days) + " 天", num(days) + " consecutive days");
}

QString L::totalBadgeDesc(int checkIns)
{
    return pick("累计打卡 " + num(checkIns) + " 次", num(checkIns) + " total check-ins");
}

L::BadgeNextParts L::badgeNext(const QString& icon, const QString& name, int days)
{
    // Chinese surrounds the name with a prefix and a unit suffix. English leaves the prefix empty
    // and puts the count after " in ", so both fill the same five parts.
    if (isChinese())
        return {"距 ", icon + name, " 还差 ", num(days), " 天"};
    return {QString(), icon + name, " in ", num(days), " days"};
}

QString L::daysToUnlock(int days)
{
    return pick("再坚持 " + num(days) + " 天解锁新徽章", num(days) + " more days to unlock a new badge");
}

QString L::totalTimes(int count)
{
    return pick("共 " + num(count) + " 次", num(count) + " total");
}

QString L::dayLabel(int dayOfMonth)
{
    return pick(num(dayOfMonth) + "日", num(dayOfMonth));
}

QString L::weekdayName(int weekday)
{
    static constexpr std::array<std::pair<const char*, const char*>, 7> names{{
        {"日", "Sun"},
        {"一", "Mon"},
        {"二", "Tue"},
        {"三", "Wed"},
        {"四", "Thu"},
        {"五", "Fri"},
        {"六", "Sat"},
    }};
    // Refused before indexing, since names has exactly seven entries.
    if (weekday < 1 || weekday > 7)
        return {};
    // Weekday 1 maps to index 0 (Sunday) and 7 to index 6 (Saturday).
    const auto& [zh, en] = names[static_cast<std::size_t>(weekday - 1)];
    return pick(QString::fromUtf8(zh), QString::fromUtf8(en));
}

QString L::holidayMonthTitle(int year, int month)
{
    // Chinese builds the year and month text directly. English formats the first day of the month
    // with a fixed US English locale, so month names do not follow the system locale.
    if (isChinese())
        return num(year) + "年" + num(month) + "月";
    const QDate first(year, month, 1);
    // A year and month that cannot make a date, such as month 13, fall back to plain "month/year"
    // numbers.
    if (!first.isValid())
        return num(month) + "/" + num(year);
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(first, QStringLiteral("MMMM yyyy"));
}

QString L::importSummary(int records, int sessions, int skipped, int rejected)
{
    // The skipped and rejected sentences are added only when their counts are above zero. English
    // joins its sentences with a space, while Chinese needs none.
    if (isChinese()) {
        QString text = "新增 " + num(records) + " 条打卡、" + num(sessions) + " 条工作记录。";
        if (skipped > 0)
            text += "重复的 " + num(skipped) + " 条已跳过。";
        if (rejected > 0)
            text += "另有 " + num(rejected) + " 条日期异常，没有导入。";
        return text;
    }
    QString text = "Added " + num(records) + " check-ins and " + num(sessions) + " work sessions.";
    if (skipped > 0)
        text += " Skipped " + num(skipped) + " duplicates.";
    if (rejected > 0)
        text += " " + num(rejected) + " rows had an unusable date and were left out.";
    return text;
}

QString L::importBackupHint(const QString& path)
{
    return pick("导入前的数据已备份到 " + path, "Data before import was backed up to " + path);
}

QString L::importUnsupportedVersion(int version)
{
    return pick("这份文件来自更新的版本（v" + num(version) + "），升级 Restbeacon 后再导入。",
                "This file was created by a newer version (v" + num(version) +
                    "). Update Restbeacon to import it.");
}

QString L::eyeCareLongBreakHint(int everyMinutes, const QString& duration)
{
    return pick("\u2248 每 " + num(everyMinutes) + " 分钟休息 " + duration,
                "\u2248 Rest " + duration + " about every " + num(everyMinutes) + " min");
}

QString L::displayTargetDisconnected(const QString& displayName)
{
    return pick("已断开（" + displayName + "）", "Disconnected (" + displayName + ")");
}

QString L::onboardingGoalRecommendation(int perDay)
{
    return pick("推荐每日 " + num(perDay) + " 次", "Recommended: " + num(perDay) + " times/day");
}

QString L::updateAvailable(const QString& version)
{
    return pick("v" + version + " 可用，点击更新", "v" + version + " available, click to update");
}

QString L::updateVersionInfo(const QString& newVersion, const QString& currentVersion)
{
    return pick("v" + newVersion + " 已发布（当前 v" + currentVersion + "）",
                "v" + newVersion + " is available (current v" + currentVersion + ")");
}

QString L::noUpdateMsg(const QString& currentVersion)
{
    return pick("当前版本 v" + currentVersion + " 已是最新。",
                "Current version v" + currentVersion + " is already up to date.");
}

QString L::networkError(const QString& detail)
{
    return pick("网络错误: " + detail, "Network error: " + detail);
}

QString L::updateCheckTimedOut()
{
    return pick("检查更新超时，请检查连接后重试",
                "The update check timed out. Check your connection and try again.");
}

QString L::downloadFailed(const QString& detail)
{
    return pick("下载失败: " + detail, "Download failed: " + detail);
}
