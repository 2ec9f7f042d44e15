/*
 * Checks L's user-facing texts in Chinese and English by running each row through
 * compareInBothLanguages, which switches the global L::lang before each call. Rows store a
 * callable rather than a finished string, so the text is built after the switch; the TextFunction
 * metatype below makes that possible. The rules covered include how durations are split into
 * units, how phase labels react to snooze, the encouragement buckets, how import-summary sentences
 * are assembled, and the empty text returned for weekdays and badge thresholds that have no entry.
 * cleanup resets the language to system after each test.
 */
#include "model/L.h"

#include <QTest>

#include <functional>

using TextFunction = std::function<QString()>;
// Registers std::function<QString()> with the meta-type system so that QTest can store it in a
// data column and QFETCH can read it back.
Q_DECLARE_METATYPE(TextFunction)

namespace {

// Builds the text once per language, so a row proves both columns and that the
// language is read at every call.
void compareInBothLanguages(const TextFunction& text, const QString& zh, const QString& en)
{
    L::lang = AppLanguage::zh;
    QCOMPARE(text(), zh);
    L::lang = AppLanguage::en;
    QCOMPARE(text(), en);
}

} // namespace

class LTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // compareInBothLanguages leaves L::lang at English; resetting it here keeps that from leaking
    // into later tests.
    void cleanup() { L::lang = AppLanguage::system; }

    void durations_data()
    {
        QTest::addColumn<TextFunction>("text");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");

        // Each helper captures its number by value, so the callable can run twice, once per
        // language.
        const auto breakDuration = [](int n) {
            return TextFunction([n] { return L::formatBreakDuration(n); });
        };
        // Under a minute shows plain seconds, whole minutes show only minutes, and anything else
        // becomes a compact minutes-and-seconds form with no spaces, so 90 gives 1min30s.
        QTest::newRow("break 0") << breakDuration(0) << "0 秒"
                                 << "0 s";
        QTest::newRow("break 59") << breakDuration(59) << "59 秒"
                                  << "59 s";
        QTest::newRow("break 60") << breakDuration(60) << "1 分钟"
                                  << "1 min";
        QTest::newRow("break 61") << breakDuration(61) << "1分钟1秒"
                                  << "1min1s";
        QTest::newRow("break 90") << breakDuration(90) << "1分钟30秒"
                                  << "1min30s";
        QTest::newRow("break 900") << breakDuration(900) << "15 分钟"
                                   << "15 min";
        // No hour unit is used, so 3661 seconds is 61 minutes 1 second. Negative input is shown as
        // seconds unchanged.
        QTest::newRow("break 3661") << breakDuration(3661) << "61分钟1秒"
                                    << "61min1s";
        QTest::newRow("break -5") << breakDuration(-5) << "-5 秒"
                                  << "-5 s";

        const auto workTime = [](int m) { return TextFunction([m] { return L::formatWorkTime(m); }); };
        // Work time is given in minutes: below 60 it shows only minutes, whole hours show only
        // hours, and anything else shows hours then minutes, with a space in English, so 75 gives
        // 1h 15m.
        QTest::newRow("work 0") << workTime(0) << "0分钟"
                                << "0m";
        QTest::newRow("work 59") << workTime(59) << "59分钟"
                                 << "59m";
        QTest::newRow("work 60") << workTime(60) << "1小时"
                                 << "1h";
        QTest::newRow("work 61") << workTime(61) << "1小时1分"
                                 << "1h 1m";
        QTest::newRow("work 75") << workTime(75) << "1小时15分"
                                 << "1h 15m";
        // Hours never roll over into days, so 1500 minutes is 25h, and negative values stay in
        // minutes.
        QTest::newRow("work 1500") << workTime(1500) << "25小时"
                                   << "25h";
        QTest::newRow("work -30") << workTime(-30) << "-30分钟"
                                  << "-30m";

        const auto workShort = [](int m) { return TextFunction([m] { return L::formatWorkTimeShort(m); }); };
        // The short form drops the English space and uses shorter Chinese units, so 75 gives
        // 1h15m.
        QTest::newRow("short 0") << workShort(0) << "0分"
                                 << "0m";
        QTest::newRow("short 59") << workShort(59) << "59分"
                                  << "59m";
        QTest::newRow("short 60") << workShort(60) << "1时"
                                  << "1h";
        QTest::newRow("short 75") << workShort(75) << "1时15分"
                                  << "1h15m";
        QTest::newRow("short 121") << workShort(121) << "2时1分"
                                   << "2h1m";
    }
    void durations()
    {
        QFETCH(TextFunction, text);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        compareInBothLanguages(text, zh, en);
    }

    void formattedTimeIsTheSameInBothLanguages_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("expected");
        // Seconds become minutes:seconds, both padded to two digits and with no hour field, so
        // 6000 gives 100:00 and negatives give 00:00.
        QTest::newRow("zero") << 0 << "00:00";
        QTest::newRow("59 s") << 59 << "00:59";
        QTest::newRow("60 s") << 60 << "01:00";
        QTest::newRow("61 s") << 61 << "01:01";
        QTest::newRow("one hour") << 3600 << "60:00";
        QTest::newRow("three-digit minutes") << 6000 << "100:00";
        QTest::newRow("negative stays at zero") << -1 << "00:00";
        QTest::newRow("far negative stays at zero") << -125 << "00:00";
    }
    void formattedTimeIsTheSameInBothLanguages()
    {
        QFETCH(int, seconds);
        QFETCH(QString, expected);
        // The same expected string is passed for both languages, so any formatting that depends on
        // the language fails here.
        compareInBothLanguages([seconds] { return L::formattedTime(seconds); }, expected, expected);
    }

    void phaseLabels_data()
    {
        QTest::addColumn<AppPhase>("phase");
        QTest::addColumn<bool>("snoozeActive");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        // The snooze flag turns the label into Snoozed only in the working phase; alerting and
        // paused keep their own label.
        QTest::newRow("working") << AppPhase::working << false << "工作中"
                                 << "Working";
        QTest::newRow("working snoozed") << AppPhase::working << true << "已延后提醒"
                                         << "Snoozed";
        QTest::newRow("alerting") << AppPhase::alerting << false << "该休息了！"
                                  << "Time to rest!";
        QTest::newRow("alerting ignores snooze") << AppPhase::alerting << true << "该休息了！"
                                                 << "Time to rest!";
        QTest::newRow("breaking") << AppPhase::breaking << false << "休息中"
                                  << "On Break";
        QTest::newRow("waiting") << AppPhase::waiting << false << "等待确认..."
                                 << "Waiting...";
        QTest::newRow("paused snoozed") << AppPhase::paused << true << "已暂停"
                                        << "Paused";
    }
    void phaseLabels()
    {
        QFETCH(AppPhase, phase);
        QFETCH(bool, snoozeActive);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        // Capturing by copy keeps the phase and the flag valid when the callable runs later.
        compareInBothLanguages([=] { return L::phaseLabel(phase, snoozeActive); }, zh, en);
    }

    void encouragement_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        // Days since the goal was last met pick one of five texts: -1 means never, 0 means today,
        // 1 means yesterday, 2 and 3 give a short restart text, and 4 or more give a longer one.
        QTest::newRow("never met") << -1 << "还没有达标记录，今天开始吧！"
                                   << "No records yet. Start today!";
        QTest::newRow("met today") << 0 << "今日已达标，继续保持！"
                                   << "Goal met today, keep it up!";
        QTest::newRow("met yesterday") << 1 << "昨天达标了，今天也加油！"
                                       << "You met the goal yesterday, keep going!";
        QTest::newRow("2 days: short") << 2 << "已经 2 天没达标了，重新开始！"
                                       << "It's been 2 days. Time to restart!";
        QTest::newRow("3 days: short") << 3 << "已经 3 天没达标了，重新开始！"
                                       << "It's been 3 days. Time to restart!";
        QTest::newRow("4 days: long") << 4 << "距上次达标已 4 天，今天是新的开始！"
                                      << "4 days since last goal. Today is a fresh start!";
        // Numbers are inserted without thousands separators, as 1000 shows.
        QTest::newRow("1000 days, ungrouped") << 1000 << "距上次达标已 1000 天，今天是新的开始！"
                                              << "1000 days since last goal. Today is a fresh start!";
    }
    void encouragement()
    {
        QFETCH(int, days);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        compareInBothLanguages([days] { return L::encourageText(days); }, zh, en);
    }

    void parameterisedTexts_data()
    {
        QTest::addColumn<TextFunction>("text");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");

        // The second argument picks the long-break wording; the duration text is inserted exactly
        // as given.
        QTest::newRow("pre-break notice, long")
            << TextFunction([] { return L::preBreakNoticeTitle(QStringLiteral("5 min"), true); })
            << QString::fromUtf8("\xE2\x98\x95\xEF\xB8\x8F 5 min后进入长休息")
            << QString::fromUtf8("\xE2\x98\x95\xEF\xB8\x8F Long break in 5 min");
        QTest::newRow("pre-break notice, normal")
            << TextFunction([] { return L::preBreakNoticeTitle(QStringLiteral("30 s"), false); })
            << QString::fromUtf8("\xE2\x8F\xB3 30 s后进入休息")
            << QString::fromUtf8("\xE2\x8F\xB3 Break in 30 s");
        // Snooze minutes and sound repeat counts take a plain integer and add a unit.
        QTest::newRow("snooze minutes") << TextFunction([] { return L::alertSnoozeMinutes(5); }) << "5 分钟"
                                        << "5 min";
        QTest::newRow("sound repeats") << TextFunction([] { return L::alertSoundRepeatTimes(3); }) << "3 次"
                                       << QString::fromUtf8("3\xC3\x97");
        // skipButton shows its first argument over its second inside parentheses.
        QTest::newRow("skip button") << TextFunction([] { return L::skipButton(1, 3); }) << "跳过 (1/3)"
                                     << "Skip (1/3)";
        // offWorkSummaryStats reuses the long work-time form, so 75 minutes appears as 1h 15m.
        QTest::newRow("off-work summary") << TextFunction([] { return L::offWorkSummaryStats(75, 4); })
                                          << "今天专注工作 1小时15分，完成 4 次休息"
                                          << QString::fromUtf8("Focused for 1h 15m today \xC2\xB7 4 breaks");
        QTest::newRow("badge desc") << TextFunction([] { return L::badgeDesc(7); }) << "连续达标 7 天"
                                    << "7 consecutive days";
        // Badge and total counts such as 5000 and 12345 are inserted ungrouped as well.
        QTest::newRow("total badge desc, ungrouped")
            << TextFunction([] { return L::totalBadgeDesc(5000); }) << "累计打卡 5000 次"
            << "5000 total check-ins";
        QTest::newRow("days to unlock")
            << TextFunction([] { return L::daysToUnlock(2); }) << "再坚持 2 天解锁新徽章"
            << "2 more days to unlock a new badge";
        QTest::newRow("total times") << TextFunction([] { return L::totalTimes(12345); }) << "共 12345 次"
                                     << "12345 total";
        QTest::newRow("day label") << TextFunction([] { return L::dayLabel(17); }) << "17日"
                                   << "17";
        // Month titles put the year first in Chinese and spell out the month name in English.
        QTest::newRow("month title") << TextFunction([] { return L::holidayMonthTitle(2026, 1); })
                                     << "2026年1月"
                                     << "January 2026";
        QTest::newRow("month title, december")
            << TextFunction([] { return L::holidayMonthTitle(2025, 12); }) << "2025年12月"
            << "December 2025";
        // A month outside 1 to 12 has no English name, so English falls back to month/year while
        // Chinese uses the number as usual.
        QTest::newRow("month title, no such month")
            << TextFunction([] { return L::holidayMonthTitle(2026, 13); }) << "2026年13月"
            << "13/2026";
        // The first sentence is present even with zero counts; the skipped and unusable-date
        // sentences are appended, in that order, only when their counts are non-zero.
        QTest::newRow("import summary, first sentence only")
            << TextFunction([] { return L::importSummary(3, 2, 0, 0); }) << "新增 3 条打卡、2 条工作记录。"
            << "Added 3 check-ins and 2 work sessions.";
        QTest::newRow("import summary, skipped")
            << TextFunction([] { return L::importSummary(0, 0, 4, 0); })
            << "新增 0 条打卡、0 条工作记录。重复的 4 条已跳过。"
            << "Added 0 check-ins and 0 work sessions. Skipped 4 duplicates.";
        // The English text keeps the plural noun for a count of 1, so it reads "1 check-ins" and
        // "1 rows".
        QTest::newRow("import summary, all sentences")
            << TextFunction([] { return L::importSummary(1, 1, 2, 5); })
            << "新增 1 条打卡、1 条工作记录。重复的 2 条已跳过。另有 5 条日期异常，没有导入。"
            << "Added 1 check-ins and 1 work sessions. Skipped 2 duplicates. 5 rows had an unusable date and "
               "were "
               "left out.";
        QTest::newRow("import summary, rejected only")
            << TextFunction([] { return L::importSummary(1, 0, 0, 1); })
            << "新增 1 条打卡、0 条工作记录。另有 1 条日期异常，没有导入。"
            << "Added 1 check-ins and 0 work sessions. 1 rows had an unusable date and were left out.";
        QTest::newRow("backup hint") << TextFunction([] {
            return L::importBackupHint(QStringLiteral("/home/u/b.db"));
        }) << "导入前的数据已备份到 /home/u/b.db"
                                     << "Data before import was backed up to /home/u/b.db";
        // The version number gets a v prefix in both languages; the caller passes a bare number.
        QTest::newRow("unsupported version")
            << TextFunction([] { return L::importUnsupportedVersion(3); })
            << "这份文件来自更新的版本（v3），升级 Restbeacon 后再导入。"
            << "This file was created by a newer version (v3). Update Restbeacon to import it.";
        // The long-break duration arrives already formatted, here by formatBreakDuration(900), and
        // is inserted as is.
        QTest::newRow("eye-care hint")
            << TextFunction([] { return L::eyeCareLongBreakHint(80, L::formatBreakDuration(900)); })
            << QString::fromUtf8("\xE2\x89\x88 每 80 分钟休息 15 分钟")
            << QString::fromUtf8("\xE2\x89\x88 Rest 15 min about every 80 min");
        // The display identifier is shown verbatim inside parentheses.
        QTest::newRow("display disconnected")
            << TextFunction([] { return L::displayTargetDisconnected(QStringLiteral("1A2B3C4D")); })
            << "已断开（1A2B3C4D）"
            << "Disconnected (1A2B3C4D)";
        QTest::newRow("goal recommendation")
            << TextFunction([] { return L::onboardingGoalRecommendation(6); }) << "推荐每日 6 次"
            << "Recommended: 6 times/day";
        // Version texts add the v prefix themselves, so callers pass bare version numbers.
        QTest::newRow("update available")
            << TextFunction([] { return L::updateAvailable(QStringLiteral("1.2.0")); })
            << "v1.2.0 可用，点击更新"
            << "v1.2.0 available, click to update";
        QTest::newRow("update version info") << TextFunction([] {
            return L::updateVersionInfo(QStringLiteral("1.2.0"), QStringLiteral("1.1.3"));
        }) << "v1.2.0 已发布（当前 v1.1.3）"
                                             << "v1.2.0 is available (current v1.1.3)";
        QTest::newRow("no update") << TextFunction([] { return L::noUpdateMsg(QStringLiteral("1.1.3")); })
                                   << "当前版本 v1.1.3 已是最新。"
                                   << "Current version v1.1.3 is already up to date.";
        // Error details are appended unchanged after a fixed prefix.
        QTest::newRow("network error")
            << TextFunction([] { return L::networkError(QStringLiteral("timed out")); })
            << "网络错误: timed out"
            << "Network error: timed out";
        QTest::newRow("download failed")
            << TextFunction([] { return L::downloadFailed(QStringLiteral("size mismatch")); })
            << "下载失败: size mismatch"
            << "Download failed: size mismatch";
    }
    void parameterisedTexts()
    {
        QFETCH(TextFunction, text);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        compareInBothLanguages(text, zh, en);
    }

    void weekdayNames_data()
    {
        QTest::addColumn<int>("weekday");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        // Weekdays run from 1 for Sunday to 7 for Saturday; any other number gives empty text in
        // both languages.
        QTest::newRow("0 is no weekday") << 0 << QString() << QString();
        const char* const names[][2] = {{"日", "Sun"}, {"一", "Mon"}, {"二", "Tue"}, {"三", "Wed"},
                                        {"四", "Thu"}, {"五", "Fri"}, {"六", "Sat"}};
        for (int weekday = 1; weekday <= 7; ++weekday) {
            const auto& [zh, en] = names[weekday - 1];
            // Each row is named after the English abbreviation.
            QTest::addRow("%s", en) << weekday << QString::fromUtf8(zh) << QString::fromUtf8(en);
        }
        QTest::newRow("8 is no weekday") << 8 << QString() << QString();
        QTest::newRow("negative is no weekday") << -1 << QString() << QString();
    }
    void weekdayNames()
    {
        QFETCH(int, weekday);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        compareInBothLanguages([weekday] { return L::weekdayName(weekday); }, zh, en);
    }

    void badgeNames_data()
    {
        QTest::addColumn<bool>("cumulative");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        // Streak and cumulative badges have separate threshold tables; a threshold missing from
        // the table asked gives an empty name, even when the other table has it.
        QTest::newRow("streak 3") << false << 3 << "迈出第一步"
                                  << "First Steps";
        QTest::newRow("streak 21") << false << 21 << "三周达人"
                                   << "3-Week Pro";
        QTest::newRow("streak 365") << false << 365 << "年度传说"
                                    << "Annual Legend";
        QTest::newRow("streak 4 is no badge") << false << 4 << QString() << QString();
        QTest::newRow("streak 10 is only a cumulative badge") << false << 10 << QString() << QString();
        QTest::newRow("total 10") << true << 10 << "初始积累"
                                  << "First Ten";
        QTest::newRow("total 1000") << true << 1000 << "千次大师"
                                    << "Thousand Master";
        QTest::newRow("total 5000") << true << 5000 << "五千传奇"
                                    << "Five Thousand Legend";
        QTest::newRow("total 30 is no badge") << true << 30 << QString() << QString();
        QTest::newRow("total 3 is only a streak badge") << true << 3 << QString() << QString();
    }
    void badgeNames()
    {
        QFETCH(bool, cumulative);
        QFETCH(int, threshold);
        QFETCH(QString, zh);
        QFETCH(QString, en);
        // cumulative chooses which table is asked; the threshold is passed unchanged.
        compareInBothLanguages(
            [=] { return cumulative ? L::totalBadgeName(threshold) : L::badgeName(threshold); }, zh, en);
    }

    // badgeNext returns five separate parts: a prefix, the icon joined to the name, joining text,
    // the count and a suffix. The order is the same in both languages, and the English prefix is
    // empty.
    void badgeNextHasFiveParts()
    {
        const QString icon = QString::fromUtf8("\xF0\x9F\x8C\xB1");
        L::lang = AppLanguage::zh;
        QCOMPARE(L::badgeNext(icon, QStringLiteral("初心者"), 3),
                 (L::BadgeNextParts{"距 ", icon + "初心者", " 还差 ", "3", " 天"}));
        L::lang = AppLanguage::en;
        QCOMPARE(L::badgeNext(icon, QStringLiteral("Beginner"), 3),
                 (L::BadgeNextParts{QString(), icon + "Beginner", " in ", "3", " days"}));
    }
};

QTEST_GUILESS_MAIN(LTest)
#include "LTest.moc"
