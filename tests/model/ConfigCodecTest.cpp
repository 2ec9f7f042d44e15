/*
 * Exercises ConfigCodec, which turns an AppConfig into ordered key/text rows and back, along two
 * paths: decode for stored rows and applyImported for rows from an export file. Both start from a
 * base record and change only the keys they recognise; the data rows use customised() as the base
 * so that any change is visible. The two paths differ on bad input: decode falls back to the
 * field's default or the enum's first case, while applyImported keeps the base value. Both clamp
 * numbers into each setting's range. Every check reads one field back by encoding the result and
 * looking up that key's row.
 */
#include "model/ConfigCodec.h"
#include "model/L.h"

#include <QTest>

namespace {

// A record in which every field differs from its default and every number is in range,
// so a field the codec forgot would show up as a difference.
AppConfig customised()
{
    AppConfig c;
    c.workMinutes = 45;
    c.breakSeconds = 300;
    c.eyeCareMode = true;
    c.savedWorkMinutes = 50;
    c.savedBreakSeconds = 240;
    c.savedBreakConfirm = false;
    c.dailyGoal = 12;
    // One reminder holds double quotes and another is the text [], so round trips cover JSON
    // escaping and the rule that [] is special only when it stands alone.
    c.reminders = {QStringLiteral("Don't slouch"), QStringLiteral("看看远处 \"绿色\""), QStringLiteral("[]")};
    c.soundEnabled = false;
    c.breakDetectSound = true;
    c.breakPosition = BreakPosition::center;
    c.breakDisplayTarget = BreakDisplayTarget::specific;
    c.breakDisplaySpecificUUID = QStringLiteral("5F0A2C1E-0000-4000-8000-00000000ABCD");
    c.breakConfirm = false;
    c.alertSound = QStringLiteral("Submarine");
    c.alertSoundRepeatCount = 3;
    c.breakDetectSoundName = QStringLiteral("Pop");
    c.language = AppLanguage::en;
    c.appearance = AppAppearance::dark;
    c.quietHours = {
        QuietHourPeriod{.id = QUuid::fromString(QStringLiteral("6C1F0E7A-3B1D-4C55-9E0A-1D2C3B4A5F60")),
                        .start = QStringLiteral("22:00"),
                        .end = QStringLiteral("06:00"),
                        .weekdays = QSet<int>{1, 7}},
        QuietHourPeriod{.id = QUuid::fromString(QStringLiteral("0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D")),
                        .start = QStringLiteral("12:00"),
                        .end = QStringLiteral("13:00")}};
    c.workDays = {1, 3, 5};
    c.holidaySyncEnabled = true;
    c.holidayCalendar = {{QStringLiteral("2026-10-01"), false}, {QStringLiteral("2026-10-11"), true}};
    c.holidayCalendarNames = {{QStringLiteral("2026-10-01"), QStringLiteral("National Day's 'golden' week")}};
    c.holidayCalendarSyncedAt = QStringLiteral("2026-09-30T08:05:09Z");
    c.workHoursEnabled = true;
    c.workStartTime = QStringLiteral("08:30");
    c.workEndTime = QStringLiteral("17:15");
    c.offWorkSummaryEnabled = true;
    c.shortcutEnabled = true;
    c.autoPauseOnGoal = true;
    c.longBreakEnabled = true;
    c.longBreakInterval = 3;
    c.longBreakSeconds = 600;
    c.preBreakNoticeEnabled = true;
    c.preBreakNoticeSeconds = 30;
    c.preBreakNoticeLongSeconds = 300;
    c.autoCheckUpdate = false;
    c.resetOnScreenLock = false;
    c.shortcutKeyCode = 40;
    c.shortcutModifiers = AppConfig::controlModifier | AppConfig::shiftModifier;
    return c;
}

// Linear search for an exact key match. A missing key gives a marker text that no encoded value
// equals, so the comparison fails instead of matching an empty value.
QString valueOf(const ConfigRows& rows, const QString& key)
{
    for (const auto& [k, v] : rows) {
        if (k == key)
            return v;
    }
    return QStringLiteral("<no row>");
}

// The stored text of `key` in customised().
QString customisedValue(const char* key)
{
    return valueOf(ConfigCodec::encode(customised()), QString::fromUtf8(key));
}

// Builds a one-row input, the usual shape for testing one key on its own.
ConfigRows row(const char* key, const QString& value)
{
    return {{QString::fromUtf8(key), value}};
}

// Encoded reminder lists expected when the decoder falls back to its built-in reminders, once for
// English and once for Chinese.
const QString englishDefaults = QStringLiteral(R"(["Time to stand up and walk","Time to drink water"])");
const QString chineseDefaults = QStringLiteral(R"(["该起来走走了","该喝水了"])");

} // namespace

class ConfigCodecTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // L::lang is global state read by L's text functions; each test starts in English and ends
    // back at system, so no setting leaks between tests.
    void init() { L::lang = AppLanguage::en; }
    void cleanup() { L::lang = AppLanguage::system; }

    void tableDeclaresEveryKeyOnceInWriteOrder()
    {
        const ConfigRows rows = ConfigCodec::encode(AppConfig());
        // 41 rows and 41 distinct keys prove that each key is written exactly once. The positions
        // checked pin down the write order, and the legacy break-minutes key is read on input but
        // never written.
        QCOMPARE(rows.size(), 41);
        QSet<QString> keys;
        for (const auto& [key, value] : rows)
            keys.insert(key);
        QCOMPARE(keys.size(), 41);
        QCOMPARE(rows.first().first, QStringLiteral("work_minutes"));
        QCOMPARE(rows.at(33).first, QStringLiteral("shortcut_keycode"));
        QCOMPARE(rows.last().first, QStringLiteral("off_work_summary_enabled"));
        QVERIFY(!keys.contains(ConfigCodec::legacyBreakMinutesKey()));
    }

    void rangesOfTheNumericSettings()
    {
        QMap<QString, ConfigSetting::Range> ranges;
        // Only settings with a range take part, so a new ranged setting that is not listed here,
        // or a changed bound, makes the maps differ.
        for (const ConfigSetting& s : ConfigCodec::settings()) {
            if (s.range)
                ranges.insert(s.key, *s.range);
        }
        const QMap<QString, ConfigSetting::Range> expected{
            {QStringLiteral("work_minutes"), {1, 120}},
            {QStringLiteral("saved_work_minutes"), {1, 120}},
            {QStringLiteral("break_seconds"), {20, 900}},
            {QStringLiteral("saved_break_seconds"), {20, 900}},
            {QStringLiteral("daily_goal"), {1, 20}},
            {QStringLiteral("long_break_interval"), {2, 8}},
            {QStringLiteral("long_break_seconds"), {300, 1800}},
            {QStringLiteral("pre_break_notice_seconds"), {0, 3600}},
            {QStringLiteral("pre_break_notice_long_seconds"), {0, 3600}},
            {QStringLiteral("alert_sound_repeat_count"), {1, 10}},
        };
        QCOMPARE(ranges, expected);
    }

    void encodesTextForms()
    {
        const ConfigRows rows = ConfigCodec::encode(customised());
        QCOMPARE(valueOf(rows, QStringLiteral("eye_care_mode")), QStringLiteral("1"));
        QCOMPARE(valueOf(rows, QStringLiteral("sound_enabled")), QStringLiteral("0"));
        QCOMPARE(valueOf(rows, QStringLiteral("break_position")), QStringLiteral("center"));
        // Modifiers are written as the decimal value of the flag word; control and shift together
        // give 393216.
        QCOMPARE(valueOf(rows, QStringLiteral("shortcut_modifiers")), QStringLiteral("393216"));
        QCOMPARE(valueOf(rows, QStringLiteral("work_days")), QStringLiteral("[1,3,5]"));
        QCOMPARE(valueOf(rows, QStringLiteral("holiday_calendar")),
                 QStringLiteral(R"({"2026-10-01":false,"2026-10-11":true})"));
        // An absent optional text still gets a row, with empty text, and an empty list is written
        // as [] rather than as an empty string.
        QCOMPARE(valueOf(ConfigCodec::encode(AppConfig()), QStringLiteral("break_display_specific_uuid")),
                 QString());
        QCOMPARE(valueOf(ConfigCodec::encode(AppConfig()), QStringLiteral("quiet_hours")),
                 QStringLiteral("[]"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<AppConfig>("config");
        QTest::newRow("defaults") << AppConfig();
        QTest::newRow("every field changed") << customised();
        // The third row switches the language and empties every optional text and collection,
        // covering cases that customised() fills in.
        AppConfig chinese = customised();
        chinese.language = AppLanguage::zh;
        chinese.holidayCalendarSyncedAt.reset();
        chinese.breakDisplaySpecificUUID.reset();
        chinese.workDays.clear();
        chinese.quietHours.clear();
        QTest::newRow("empty collections and absent texts") << chinese;
    }

    void roundTrip()
    {
        QFETCH(AppConfig, config);
        const AppConfig decoded = ConfigCodec::decode(ConfigCodec::encode(config));
        // Equal re-encoded rows show that every written key survives; record equality also covers
        // anything the rows leave out.
        QCOMPARE(ConfigCodec::encode(decoded), ConfigCodec::encode(config));
        QVERIFY(decoded == config);
    }

    void load_data()
    {
        QTest::addColumn<ConfigRows>("rows");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The base record is customised(): a fallback that is not the base's value shows.
        QTest::newRow("int: letters") << row("work_minutes", QStringLiteral("abc")) << "work_minutes"
                                      << "60";
        // Any text that is not a whole decimal integer, whether empty, a lone sign, trailing
        // letters or too large for 64 bits, gives the default 60 instead of the base's 45.
        QTest::newRow("int: empty") << row("work_minutes", QString()) << "work_minutes"
                                    << "60";
        QTest::newRow("int: lone sign") << row("work_minutes", QStringLiteral("-")) << "work_minutes"
                                        << "60";
        QTest::newRow("int: trailing letters") << row("work_minutes", QStringLiteral("30m")) << "work_minutes"
                                               << "60";
        QTest::newRow("int: beyond 64 bits")
            << row("work_minutes", QStringLiteral("99999999999999999999")) << "work_minutes"
            << "60";
        // A leading plus is accepted. Values outside 1 to 120 are clamped, not rejected, so 0 and
        // -5 become 1 and 500 becomes 120.
        QTest::newRow("int: plus sign") << row("work_minutes", QStringLiteral("+30")) << "work_minutes"
                                        << "30";
        QTest::newRow("int: zero work minutes raised")
            << row("work_minutes", QStringLiteral("0")) << "work_minutes"
            << "1";
        QTest::newRow("int: negative raised") << row("work_minutes", QStringLiteral("-5")) << "work_minutes"
                                              << "1";
        QTest::newRow("int: too long lowered") << row("work_minutes", QStringLiteral("500")) << "work_minutes"
                                               << "120";
        QTest::newRow("break seconds raised") << row("break_seconds", QStringLiteral("5")) << "break_seconds"
                                              << "20";
        QTest::newRow("daily goal raised") << row("daily_goal", QStringLiteral("0")) << "daily_goal"
                                           << "1";
        QTest::newRow("long interval raised")
            << row("long_break_interval", QStringLiteral("1")) << "long_break_interval"
            << "2";
        QTest::newRow("long break lowered")
            << row("long_break_seconds", QStringLiteral("5000")) << "long_break_seconds"
            << "1800";
        QTest::newRow("notice lead raised")
            << row("pre_break_notice_seconds", QStringLiteral("-1")) << "pre_break_notice_seconds"
            << "0";
        // The repeat count range is 1 to 10: 0 is raised to 1, 11 is lowered to 10, and 7 passes
        // through.
        QTest::newRow("repeat count 0")
            << row("alert_sound_repeat_count", QStringLiteral("0")) << "alert_sound_repeat_count"
            << "1";
        QTest::newRow("repeat count 11")
            << row("alert_sound_repeat_count", QStringLiteral("11")) << "alert_sound_repeat_count"
            << "10";
        QTest::newRow("repeat count 7")
            << row("alert_sound_repeat_count", QStringLiteral("7")) << "alert_sound_repeat_count"
            << "7";
        // Key codes must be non-negative and fit in 16 bits; 65536 and -1 both give the default
        // 36, not the base's 40.
        QTest::newRow("key code above 16 bits")
            << row("shortcut_keycode", QStringLiteral("65536")) << "shortcut_keycode"
            << "36";
        QTest::newRow("key code negative")
            << row("shortcut_keycode", QStringLiteral("-1")) << "shortcut_keycode"
            << "36";
        // Modifiers take the whole unsigned 64-bit range, so the largest value comes back
        // unchanged.
        QTest::newRow("modifiers full 64 bits")
            << row("shortcut_modifiers", QStringLiteral("18446744073709551615")) << "shortcut_modifiers"
            << "18446744073709551615";
        // On load, an unknown enum name gives the enum's first case rather than the base value;
        // for language that case is system.
        QTest::newRow("enum: unknown gives first case")
            << row("break_position", QStringLiteral("bottom")) << "break_position"
            << "menu_window";
        QTest::newRow("enum: target")
            << row("break_display_target", QStringLiteral("all")) << "break_display_target"
            << "all";
        QTest::newRow("enum: unknown language") << row("language", QStringLiteral("fr")) << "language"
                                                << "system";
        // On load only the text 1 is true: "true" and empty text both read as false and override
        // the base's true.
        QTest::newRow("bool: true is not 1")
            << row("auto_pause_on_goal", QStringLiteral("true")) << "auto_pause_on_goal"
            << "0";
        QTest::newRow("bool: empty") << row("auto_pause_on_goal", QString()) << "auto_pause_on_goal"
                                     << "0";
        QTest::newRow("bool: 1") << row("auto_check_update", QStringLiteral("1")) << "auto_check_update"
                                 << "1";
        QTest::newRow("text taken unchanged")
            << row("alert_sound", QStringLiteral("It's mine")) << "alert_sound"
            << "It's mine";
        // Empty text for an optional field makes it absent, which encodes back as an empty string.
        QTest::newRow("optional text: empty is absent")
            << row("holiday_calendar_synced_at", QString()) << "holiday_calendar_synced_at"
            << "";
        // An empty reminder list, or one whose only entry is the text [], is replaced by the
        // built-in reminders; a [] next to other entries is kept.
        QTest::newRow("reminders: []")
            << row("reminders", QStringLiteral("[]")) << "reminders" << englishDefaults;
        QTest::newRow("reminders: [\"[]\"]")
            << row("reminders", QStringLiteral(R"(["[]"])")) << "reminders" << englishDefaults;
        // The defaults follow the language row in the same input, zh here, even though init set
        // L::lang to English.
        QTest::newRow("reminders: defaults in the loaded language")
            << ConfigRows{{QStringLiteral("reminders"), QStringLiteral("[]")},
                          {QStringLiteral("language"), QStringLiteral("zh")}}
            << "reminders" << chineseDefaults;
        QTest::newRow("reminders: one text")
            << row("reminders", QStringLiteral(R"(["Stretch"])")) << "reminders"
            << R"(["Stretch"])";
        QTest::newRow("reminders: \"[]\" among others kept")
            << row("reminders", QStringLiteral(R"(["[]","x"])")) << "reminders"
            << R"(["[]","x"])";
        // JSON that fails to parse, or that holds a non-text element, keeps the base's list
        // instead of falling back to the defaults.
        QTest::newRow("reminders: malformed keeps")
            << row("reminders", QStringLiteral("[\"a\"")) << "reminders" << customisedValue("reminders");
        QTest::newRow("reminders: non-text element keeps")
            << row("reminders", QStringLiteral("[1]")) << "reminders" << customisedValue("reminders");
        QTest::newRow("work days: empty") << row("work_days", QStringLiteral("[]")) << "work_days"
                                          << "[]";
        // Work days act as a set: repeats collapse and the output is sorted, so [3,2,3] becomes
        // [2,3].
        QTest::newRow("work days: repeats collapse")
            << row("work_days", QStringLiteral("[3,2,3]")) << "work_days"
            << "[2,3]";
        // A fractional element, or a value that is not an array, rejects the whole field and keeps
        // the base days [1,3,5].
        QTest::newRow("work days: fraction keeps") << row("work_days", QStringLiteral("[2.5]")) << "work_days"
                                                   << "[1,3,5]";
        QTest::newRow("work days: object keeps") << row("work_days", QStringLiteral("{}")) << "work_days"
                                                 << "[1,3,5]";
        // One malformed period invalidates the whole list; the valid first period is not kept on
        // its own.
        QTest::newRow("quiet hours: one bad period keeps")
            << row("quiet_hours", QStringLiteral(R"([{"start":"12:00","end":"13:00"},{"start":"1"}])"))
            << "quiet_hours" << customisedValue("quiet_hours");
        QTest::newRow("quiet hours: empty") << row("quiet_hours", QStringLiteral("[]")) << "quiet_hours"
                                            << "[]";
        // Times of day must read "HH:mm" and weekdays 1 to 7; otherwise the default.
        QTest::newRow("work start 25:00")
            << row("work_start_time", QStringLiteral("25:00")) << "work_start_time"
            << "09:00";
        // The defaults are 09:00 for start and 18:00 for end. A single-digit hour such as 9:00
        // fails the two-digit form.
        QTest::newRow("work end 9:00") << row("work_end_time", QStringLiteral("9:00")) << "work_end_time"
                                       << "18:00";
        QTest::newRow("work start in words")
            << row("work_start_time", QStringLiteral("noon")) << "work_start_time"
            << "09:00";
        // Weekdays 0 and 8 are out of range, so the whole list is refused and the base days stay.
        QTest::newRow("work days: 0 and 8 keep") << row("work_days", QStringLiteral("[0,2,8]")) << "work_days"
                                                 << "[1,3,5]";
        // Period times and weekdays follow the same rules as work times and days, and a single bad
        // value keeps the whole base list.
        QTest::newRow("quiet hours: 24:00 keeps")
            << row("quiet_hours", QStringLiteral(R"([{"start":"24:00","end":"06:00"}])")) << "quiet_hours"
            << customisedValue("quiet_hours");
        QTest::newRow("quiet hours: weekday 9 keeps")
            << row("quiet_hours", QStringLiteral(R"([{"start":"22:00","end":"06:00","weekdays":[9]}])"))
            << "quiet_hours" << customisedValue("quiet_hours");
        // Calendar values must be JSON booleans; a text value keeps the base calendar.
        QTest::newRow("calendar: non-boolean keeps")
            << row("holiday_calendar", QStringLiteral(R"({"2027-01-01":"x"})")) << "holiday_calendar"
            << R"({"2026-10-01":false,"2026-10-11":true})";
        QTest::newRow("calendar names")
            << row("holiday_calendar_names", QStringLiteral(R"({"2027-01-01":"元旦"})"))
            << "holiday_calendar_names"
            << R"({"2027-01-01":"元旦"})";
        // The legacy break_minutes key is converted at 60 seconds per minute, so 3 gives 180.
        QTest::newRow("legacy minutes") << row("break_minutes", QStringLiteral("3")) << "break_seconds"
                                        << "180";
        // On load, whichever of break_seconds and break_minutes comes later wins: minutes after
        // seconds gives 180, seconds after minutes gives 400.
        QTest::newRow("legacy minutes after seconds")
            << ConfigRows{{QStringLiteral("break_seconds"), QStringLiteral("300")},
                          {QStringLiteral("break_minutes"), QStringLiteral("3")}}
            << "break_seconds"
            << "180";
        QTest::newRow("seconds after legacy minutes")
            << ConfigRows{{QStringLiteral("break_minutes"), QStringLiteral("3")},
                          {QStringLiteral("break_seconds"), QStringLiteral("400")}}
            << "break_seconds"
            << "400";
        // An unreadable minutes value gives the default 120. So does a value whose conversion to
        // seconds would overflow, as the largest 64-bit value times 60 does.
        QTest::newRow("legacy minutes unreadable")
            << row("break_minutes", QStringLiteral("x")) << "break_seconds"
            << "120";
        QTest::newRow("legacy minutes overflow")
            << row("break_minutes", QStringLiteral("9223372036854775807")) << "break_seconds"
            << "120";
        // 100 minutes is 6000 seconds, which is clamped to the 900-second maximum.
        QTest::newRow("legacy minutes clamped")
            << row("break_minutes", QStringLiteral("100")) << "break_seconds"
            << "900";
    }

    void load()
    {
        QFETCH(ConfigRows, rows);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const AppConfig loaded = ConfigCodec::decode(rows, customised());
        QCOMPARE(valueOf(ConfigCodec::encode(loaded), key), expected);
    }

    void loadIgnoresOtherKeys()
    {
        // None of these keys are in the settings table, and key matching is case-sensitive, so
        // Work_Minutes is ignored and the record equals its base.
        const ConfigRows rows{{QStringLiteral("onboarding_completed"), QStringLiteral("1")},
                              {QStringLiteral("timer_phase"), QStringLiteral("paused")},
                              {QStringLiteral("overtime_active"), QStringLiteral("1")},
                              {QStringLiteral("Work_Minutes"), QStringLiteral("5")}};
        QVERIFY(ConfigCodec::decode(rows, customised()) == customised());
        // The one-argument decode starts from a default record, so no rows at all give the
        // defaults.
        QVERIFY(ConfigCodec::decode({}) == AppConfig());
    }

    void import_data()
    {
        QTest::addColumn<ConfigRows>("rows");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The base record is customised(): "keeps" rows expect its value.
        QTest::newRow("clamped high") << row("work_minutes", QStringLiteral("500")) << "work_minutes"
                                      << "120";
        // Import clamps into range just as load does: 500 work minutes become 120, and a 1-second
        // long break becomes 300.
        QTest::newRow("clamped low") << row("long_break_seconds", QStringLiteral("1")) << "long_break_seconds"
                                     << "300";
        QTest::newRow("in range") << row("daily_goal", QStringLiteral("+9")) << "daily_goal"
                                  << "9";
        // Unlike load, unreadable text keeps the base 45 instead of giving the default, and a
        // leading space is enough to make text unreadable.
        QTest::newRow("leading space keeps") << row("work_minutes", QStringLiteral(" 30")) << "work_minutes"
                                             << "45";
        QTest::newRow("not a number keeps") << row("work_minutes", QStringLiteral("thirty")) << "work_minutes"
                                            << "45";
        // A key code beyond 16 bits keeps the base 40, where load would give the default 36.
        QTest::newRow("key code out of width keeps")
            << row("shortcut_keycode", QStringLiteral("70000")) << "shortcut_keycode"
            << "40";
        // On import a boolean word such as "false" keeps the base true, while the text 0 is taken.
        QTest::newRow("bool word keeps") << row("eye_care_mode", QStringLiteral("false")) << "eye_care_mode"
                                         << "1";
        QTest::newRow("bool 0") << row("eye_care_mode", QStringLiteral("0")) << "eye_care_mode"
                                << "0";
        // An unknown enum name keeps the base dark instead of falling back to the first case.
        QTest::newRow("unknown case keeps") << row("appearance", QStringLiteral("sepia")) << "appearance"
                                            << "dark";
        QTest::newRow("known case") << row("appearance", QStringLiteral("light")) << "appearance"
                                    << "light";
        // Sound names must match a known name exactly, including case; a path-like or lower-cased
        // name keeps the base sound.
        QTest::newRow("known sound") << row("alert_sound", QStringLiteral("Funk")) << "alert_sound"
                                     << "Funk";
        QTest::newRow("unknown sound keeps")
            << row("alert_sound", QStringLiteral("../../evil")) << "alert_sound"
            << "Submarine";
        QTest::newRow("sound names are exact")
            << row("break_detect_sound_name", QStringLiteral("tink")) << "break_detect_sound_name"
            << "Pop";
        // Malformed JSON keeps the base, and an empty reminder list still yields the built-in
        // English reminders, as it does on load.
        QTest::newRow("malformed JSON keeps") << row("work_days", QStringLiteral("[1,")) << "work_days"
                                              << "[1,3,5]";
        QTest::newRow("reminders [] gives defaults")
            << row("reminders", QStringLiteral("[]")) << "reminders" << englishDefaults;
        QTest::newRow("text") << row("work_end_time", QStringLiteral("19:00")) << "work_end_time"
                              << "19:00";
        // Times must be two-digit HH:mm, so 7:5 keeps the base 08:30.
        QTest::newRow("time not HH:mm keeps")
            << row("work_start_time", QStringLiteral("7:5")) << "work_start_time"
            << "08:30";
        QTest::newRow("weekday 0 keeps") << row("work_days", QStringLiteral("[0,2]")) << "work_days"
                                         << "[1,3,5]";
        QTest::newRow("quiet weekday 8 keeps")
            << row("quiet_hours", QStringLiteral(R"([{"start":"22:00","end":"06:00","weekdays":[8]}])"))
            << "quiet_hours" << customisedValue("quiet_hours");
        // Empty text clears an optional field even though the base had a value.
        QTest::newRow("optional text emptied")
            << row("break_display_specific_uuid", QString()) << "break_display_specific_uuid"
            << "";

        // Key code and modifiers are judged as a pair: a pair with no modifier is refused, and
        // both fields keep the base 40 and 393216.
        const ConfigRows bareKey{{QStringLiteral("shortcut_keycode"), QStringLiteral("0")},
                                 {QStringLiteral("shortcut_modifiers"), QStringLiteral("0")}};
        QTest::newRow("bare key refused: key code") << bareKey << "shortcut_keycode"
                                                    << "40";
        QTest::newRow("bare key refused: modifiers") << bareKey << "shortcut_modifiers"
                                                     << "393216";
        // Changing only the modifier row to 65536 is refused too, so the check applies to the
        // resulting pair, here with the base key code 40.
        QTest::newRow("modifiers cleared refused")
            << row("shortcut_modifiers", QStringLiteral("65536")) << "shortcut_modifiers"
            << "393216";
        // A shift-only word, 131072, is refused as well, while 524288 is accepted with key code 0,
        // so key code 0 is allowed on its own terms.
        const ConfigRows shiftA{{QStringLiteral("shortcut_keycode"), QStringLiteral("0")},
                                {QStringLiteral("shortcut_modifiers"), QStringLiteral("131072")}};
        QTest::newRow("shift alone refused: key code") << shiftA << "shortcut_keycode"
                                                       << "40";
        QTest::newRow("shift alone refused: modifiers") << shiftA << "shortcut_modifiers"
                                                        << "393216";
        const ConfigRows optionA{{QStringLiteral("shortcut_keycode"), QStringLiteral("0")},
                                 {QStringLiteral("shortcut_modifiers"), QStringLiteral("524288")}};
        QTest::newRow("with a modifier: key code") << optionA << "shortcut_keycode"
                                                   << "0";
        QTest::newRow("with a modifier: modifiers") << optionA << "shortcut_modifiers"
                                                    << "524288";

        // On import break_seconds wins over break_minutes whatever their order, unlike load, where
        // the later row wins. An unreadable minutes value keeps the base 300.
        QTest::newRow("legacy minutes alone") << row("break_minutes", QStringLiteral("3")) << "break_seconds"
                                              << "180";
        QTest::newRow("seconds win over legacy minutes")
            << ConfigRows{{QStringLiteral("break_seconds"), QStringLiteral("400")},
                          {QStringLiteral("break_minutes"), QStringLiteral("3")}}
            << "break_seconds"
            << "400";
        QTest::newRow("legacy minutes unreadable keeps")
            << row("break_minutes", QStringLiteral("x")) << "break_seconds"
            << "300";
    }

    void import()
    {
        QFETCH(ConfigRows, rows);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const AppConfig imported = ConfigCodec::applyImported(rows, customised());
        QCOMPARE(valueOf(ConfigCodec::encode(imported), key), expected);
    }

    void importIgnoresOtherKeysAndRoundTrips()
    {
        const ConfigRows others{{QStringLiteral("timer_phase"), QStringLiteral("paused")},
                                {QStringLiteral("onboarding_completed"), QStringLiteral("0")},
                                {QStringLiteral("something_new"), QStringLiteral("1")}};
        QVERIFY(ConfigCodec::applyImported(others, customised()) == customised());
        // Importing a full export onto defaults must rebuild customised() exactly, so every
        // written key is also accepted by import.
        QVERIFY(ConfigCodec::applyImported(ConfigCodec::encode(customised()), AppConfig()) == customised());
    }

    void configObjectOfAnExportFile()
    {
        QJsonObject object{{QStringLiteral("work_minutes"), QStringLiteral("30")},
                           {QStringLiteral("sound_enabled"), QStringLiteral("0")}};
        // Rows come back sorted by key, because QJsonObject iterates its keys in sorted order
        // rather than insertion order.
        const auto rows = ConfigCodec::rowsFromJson(object);
        QVERIFY(rows.has_value());
        QCOMPARE(*rows, (ConfigRows{{QStringLiteral("sound_enabled"), QStringLiteral("0")},
                                    {QStringLiteral("work_minutes"), QStringLiteral("30")}}));

        // A single non-string value makes the whole object refused, returning no rows; an empty
        // object gives an empty list that is still present.
        object.insert(QStringLiteral("daily_goal"), 8);
        QVERIFY(!ConfigCodec::rowsFromJson(object));
        QCOMPARE(ConfigCodec::rowsFromJson(QJsonObject()), ConfigRows());
    }
};

QTEST_GUILESS_MAIN(ConfigCodecTest)
#include "ConfigCodecTest.moc"
