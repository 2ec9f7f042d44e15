/*
 * Translates an AppConfig to and from rows of key and text, one row per setting. buildSettings
 * makes the table: each ConfigSetting holds a key, a kind, an optional range and three closures.
 * encode writes the field as text, parse reads text into the field and reports whether it was
 * accepted, and applyLoadFallback resets the field after a refusal. decode and applyImported both
 * start from a base config, handle the older break_minutes row and fill in default reminders;
 * decode resets refused fields, while applyImported skips them.
 */
#include "model/ConfigCodec.h"

#include "model/DecimalText.h"
#include "model/JsonNumber.h"
#include "model/SoundNames.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QtNumeric>

#include <limits>

namespace {

using Kind = ConfigSetting::Kind;
using Range = ConfigSetting::Range;
// A pointer to a member of AppConfig. Each closure captures one and reaches the field with
// c.*field, so one helper serves every setting of a given type.
template <typename T> using Field = T AppConfig::*;

QString compactJson(const QJsonDocument& document)
{
    // Compact, so the stored text carries no newlines or indentation.
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

std::optional<QJsonDocument> parseJson(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Any parse error gives no document, and the caller then refuses the value.
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// Stored as "1" or "0". After a refusal, the fallback sets the field to false rather than to the
// AppConfig default.
ConfigSetting booleanSetting(const QString& key, Field<bool> field)
{
    return {key,
            Kind::boolean,
            std::nullopt,
            [field](const AppConfig& c) { return c.*field ? QStringLiteral("1") : QStringLiteral("0"); },
            [field](AppConfig& c, const QString& text) {
                // Only the two exact texts pass; "true", "yes" and " 1" are refused.
                if (text != QLatin1String("1") && text != QLatin1String("0"))
                    return false;
                c.*field = text == QLatin1String("1");
                return true;
            },
            [field](AppConfig& c) { c.*field = false; }};
}

// Signed integer setting. With a range, a readable value outside it is clamped, not refused;
// without one, any qint64 is taken.
ConfigSetting integerSetting(const QString& key, Field<qint64> field,
                             std::optional<Range> range = std::nullopt)
{
    return {key,
            Kind::integer,
            range,
            [field](const AppConfig& c) { return QString::number(c.*field); },
            [field, range](AppConfig& c, const QString& text) {
                // Text that does not read as an integer is refused, and the fallback then restores
                // the AppConfig default.
                const auto value = DecimalText::toInt64(text);
                if (!value)
                    return false;
                // Example: work_minutes with Range{1, 120}: "500" stores 120, "0" stores 1, and
                // "25" stores 25.
                c.*field = range ? range->clamp(*value) : *value;
                return true;
            },
            [field](AppConfig& c) { c.*field = AppConfig().*field; }};
}

// For unsigned fields of any width T. The text must read as an unsigned decimal that fits T: too
// large a value is refused, not clamped or truncated.
template <typename T> ConfigSetting unsignedSetting(const QString& key, Field<T> field)
{
    return {key,
            Kind::integer,
            std::nullopt,
            [field](const AppConfig& c) { return QString::number(c.*field); },
            [field](AppConfig& c, const QString& text) {
                const auto value = DecimalText::toUInt64(text);
                // Example: for a 32-bit T, "4294967296" exceeds the maximum and is refused, so the
                // field falls back to its default.
                if (!value || *value > std::numeric_limits<T>::max())
                    return false;
                // Lossless, because the check above bounds the value by T's maximum.
                c.*field = static_cast<T>(*value);
                return true;
            },
            [field](AppConfig& c) { c.*field = AppConfig().*field; }};
}

// Any text is accepted as it stands, so parse never refuses and the empty fallback is never
// reached. The kind lets sound-name fields be told apart at import.
ConfigSetting textSetting(const QString& key, Field<QString> field, Kind kind = Kind::text)
{
    return {key,
            kind,
            std::nullopt,
            [field](const AppConfig& c) { return c.*field; },
            [field](AppConfig& c, const QString& text) {
                c.*field = text;
                return true;
            },
            [](AppConfig&) {}};
}

// A time of day exactly as the settings write it: "HH:mm", 00:00 to 23:59.
bool isClockText(const QString& text)
{
    // Exactly five characters with a colon in the middle, so "9:30" and "09:30:00" are refused.
    if (text.size() != 5 || text.at(2) != QLatin1Char(':'))
        return false;
    // The other four characters must be ASCII digits, so toInt below never sees a sign or a space.
    for (const int i : {0, 1, 3, 4}) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    }
    // Example: "23:59" passes; "24:00" fails on the hour and "12:60" on the minutes.
    return text.left(2).toInt() <= 23 && text.mid(3).toInt() <= 59;
}

bool isWeekday(int day)
{
    // Weekday numbers run from 1 to 7; 0 and 8 are refused.
    return day >= 1 && day <= 7;
}

// A time of day; anything else is refused, so loading falls back to the default.
ConfigSetting clockTextSetting(const QString& key, Field<QString> field)
{
    // Like a text setting, but only a valid time of day is taken, and a refusal restores the
    // AppConfig default time.
    return {key,
            Kind::text,
            std::nullopt,
            [field](const AppConfig& c) { return c.*field; },
            [field](AppConfig& c, const QString& text) {
                if (!isClockText(text))
                    return false;
                c.*field = text;
                return true;
            },
            [field](AppConfig& c) { c.*field = AppConfig().*field; }};
}

// The empty text means "no value" in both directions: encode writes an unset field as "", and
// parse turns "" back into nullopt, so an empty string is never held as a present value.
ConfigSetting optionalTextSetting(const QString& key, Field<std::optional<QString>> field)
{
    return {key,
            Kind::optionalText,
            std::nullopt,
            [field](const AppConfig& c) { return (c.*field).value_or(QString()); },
            [field](AppConfig& c, const QString& text) {
                c.*field = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
                return true;
            },
            [](AppConfig&) {}};
}

// Generic over an enum with its rawValue/fromRawValue pair; only exact raw texts parse. After a
// refusal, the field gets `firstCase`, given per setting, rather than the AppConfig default.
template <typename E>
ConfigSetting enumSetting(const QString& key, Field<E> field, QString (*rawValue)(E),
                          std::optional<E> (*fromRawValue)(const QString&), E firstCase)
{
    return {key,
            Kind::enumeration,
            std::nullopt,
            [field, rawValue](const AppConfig& c) { return rawValue(c.*field); },
            [field, fromRawValue](AppConfig& c, const QString& text) {
                const auto value = fromRawValue(text);
                if (!value)
                    return false;
                c.*field = *value;
                return true;
            },
            [field, firstCase](AppConfig& c) { c.*field = firstCase; }};
}

// A JSON-valued setting: `read` turns a parsed document into the field's value, or none
// when it has the wrong shape.
template <typename T>
ConfigSetting jsonSetting(const QString& key, Field<T> field, QJsonDocument (*write)(const T&),
                          std::optional<T> (*read)(const QJsonDocument&))
{
    // The field changes only when the text is valid JSON and `read` accepts its shape, so a partly
    // read value is never assigned. The fallback does nothing, so a refused row leaves the field
    // as the base had it.
    return {key,
            Kind::json,
            std::nullopt,
            [field, write](const AppConfig& c) { return compactJson(write(c.*field)); },
            [field, read](AppConfig& c, const QString& text) {
                const auto document = parseJson(text);
                if (!document)
                    return false;
                auto value = read(*document);
                if (!value)
                    return false;
                c.*field = std::move(*value);
                return true;
            },
            [](AppConfig&) {}};
}

QJsonDocument writeTexts(const QStringList& texts)
{
    return QJsonDocument(QJsonArray::fromStringList(texts));
}

// Anything but an array, or any element that is not a string, refuses the whole list: ["a", 1]
// gives no value rather than ["a"].
std::optional<QStringList> readTexts(const QJsonDocument& document)
{
    if (!document.isArray())
        return std::nullopt;
    QStringList texts;
    for (const QJsonValue value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        texts.append(value.toString());
    }
    return texts;
}

QJsonDocument writePeriods(const QList<QuietHourPeriod>& periods)
{
    return QJsonDocument(QuietHourPeriod::listToJson(periods));
}

// listFromJson refuses shapes it cannot read; the loop below then checks the values.
std::optional<QList<QuietHourPeriod>> readPeriods(const QJsonDocument& document)
{
    if (!document.isArray())
        return std::nullopt;
    auto periods = QuietHourPeriod::listFromJson(document.array());
    if (!periods)
        return std::nullopt;
    // A period with a time that is no time of day, or a day that is no weekday, would
    // never match as the user meant: the stored list is not taken.
    for (const QuietHourPeriod& period : *periods) {
        // Example: one period starting at "8:00" refuses the whole stored list.
        if (!isClockText(period.start) || !isClockText(period.end))
            return std::nullopt;
        // A period without weekdays passes; one with weekdays needs every day to be 1 to 7.
        if (period.weekdays && !std::all_of(period.weekdays->cbegin(), period.weekdays->cend(), isWeekday))
            return std::nullopt;
    }
    return periods;
}

QJsonDocument writeWeekdays(const QSet<int>& days)
{
    // Sorted because QSet's iteration order is unspecified. Equal sets then always encode to the
    // same text, which changedRows relies on when it compares texts.
    QList<int> sorted = days.values();
    std::sort(sorted.begin(), sorted.end());
    QJsonArray array;
    for (const int day : sorted)
        array.append(day);
    return QJsonDocument(array);
}

std::optional<QSet<int>> readWeekdays(const QJsonDocument& document)
{
    if (!document.isArray())
        return std::nullopt;
    QSet<int> days;
    for (const QJsonValue value : document.array()) {
        // Each element must be a whole number from 1 to 7, or the whole list is refused.
        // Duplicates collapse in the set, so [1, 1, 2] reads as {1, 2}.
        const auto day = JsonNumber::wholeInt(value);
        if (!day || !isWeekday(*day))
            return std::nullopt;
        days.insert(*day);
    }
    return days;
}

QJsonDocument writeCalendar(const QMap<QString, bool>& calendar)
{
    QJsonObject object;
    for (auto it = calendar.cbegin(); it != calendar.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object);
}

// Every value must be a JSON boolean; a single string or number refuses the whole calendar.
std::optional<QMap<QString, bool>> readCalendar(const QJsonDocument& document)
{
    if (!document.isObject())
        return std::nullopt;
    QMap<QString, bool> calendar;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isBool())
            return std::nullopt;
        calendar.insert(it.key(), it.value().toBool());
    }
    return calendar;
}

QJsonDocument writeNames(const QMap<QString, QString>& names)
{
    QJsonObject object;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object);
}

// The same rule for names: every value must be a JSON string.
std::optional<QMap<QString, QString>> readNames(const QJsonDocument& document)
{
    if (!document.isObject())
        return std::nullopt;
    QMap<QString, QString> names;
    const QJsonObject object = document.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        names.insert(it.key(), it.value().toString());
    }
    return names;
}

// Table order is the order in which encode writes rows and changedRows reports them. The ranges
// bound values in both decode and applyImported. clampedBreakSeconds reads break_seconds' range
// back from this table, so that entry must keep its key and range.
QList<ConfigSetting> buildSettings()
{
    return {
        integerSetting(QStringLiteral("work_minutes"), &AppConfig::workMinutes, Range{1, 120}),
        integerSetting(QStringLiteral("break_seconds"), &AppConfig::breakSeconds, Range{20, 900}),
        booleanSetting(QStringLiteral("eye_care_mode"), &AppConfig::eyeCareMode),
        integerSetting(QStringLiteral("saved_work_minutes"), &AppConfig::savedWorkMinutes, Range{1, 120}),
        integerSetting(QStringLiteral("saved_break_seconds"), &AppConfig::savedBreakSeconds, Range{20, 900}),
        booleanSetting(QStringLiteral("saved_break_confirm"), &AppConfig::savedBreakConfirm),
        integerSetting(QStringLiteral("daily_goal"), &AppConfig::dailyGoal, Range{1, 20}),
        jsonSetting(QStringLiteral("reminders"), &AppConfig::reminders, &writeTexts, &readTexts),
        booleanSetting(QStringLiteral("sound_enabled"), &AppConfig::soundEnabled),
        booleanSetting(QStringLiteral("break_detect_sound"), &AppConfig::breakDetectSound),
        enumSetting(QStringLiteral("break_position"), &AppConfig::breakPosition, &BreakPositions::rawValue,
                    &BreakPositions::fromRawValue, BreakPosition::menuWindow),
        enumSetting(QStringLiteral("break_display_target"), &AppConfig::breakDisplayTarget,
                    &BreakDisplayTargets::rawValue, &BreakDisplayTargets::fromRawValue,
                    BreakDisplayTarget::activeScreen),
        optionalTextSetting(QStringLiteral("break_display_specific_uuid"),
                            &AppConfig::breakDisplaySpecificUUID),
        booleanSetting(QStringLiteral("break_confirm"), &AppConfig::breakConfirm),
        textSetting(QStringLiteral("alert_sound"), &AppConfig::alertSound, Kind::soundName),
        integerSetting(QStringLiteral("alert_sound_repeat_count"), &AppConfig::alertSoundRepeatCount,
                       Range{1, 10}),
        textSetting(QStringLiteral("break_detect_sound_name"), &AppConfig::breakDetectSoundName,
                    Kind::soundName),
        enumSetting(QStringLiteral("language"), &AppConfig::language, &AppLanguages::rawValue,
                    &AppLanguages::fromRawValue, AppLanguage::system),
        enumSetting(QStringLiteral("appearance"), &AppConfig::appearance, &AppAppearances::rawValue,
                    &AppAppearances::fromRawValue, AppAppearance::system),
        jsonSetting(QStringLiteral("quiet_hours"), &AppConfig::quietHours, &writePeriods, &readPeriods),
        jsonSetting(QStringLiteral("work_days"), &AppConfig::workDays, &writeWeekdays, &readWeekdays),
        booleanSetting(QStringLiteral("holiday_sync_enabled"), &AppConfig::holidaySyncEnabled),
        jsonSetting(QStringLiteral("holiday_calendar"), &AppConfig::holidayCalendar, &writeCalendar,
                    &readCalendar),
        jsonSetting(QStringLiteral("holiday_calendar_names"), &AppConfig::holidayCalendarNames, &writeNames,
                    &readNames),
        optionalTextSetting(QStringLiteral("holiday_calendar_synced_at"),
                            &AppConfig::holidayCalendarSyncedAt),
        booleanSetting(QStringLiteral("long_break_enabled"), &AppConfig::longBreakEnabled),
        integerSetting(QStringLiteral("long_break_interval"), &AppConfig::longBreakInterval, Range{2, 8}),
        integerSetting(QStringLiteral("long_break_seconds"), &AppConfig::longBreakSeconds, Range{300, 1800}),
        booleanSetting(QStringLiteral("pre_break_notice_enabled"), &AppConfig::preBreakNoticeEnabled),
        integerSetting(QStringLiteral("pre_break_notice_seconds"), &AppConfig::preBreakNoticeSeconds,
                       Range{0, 3600}),
        integerSetting(QStringLiteral("pre_break_notice_long_seconds"), &AppConfig::preBreakNoticeLongSeconds,
                       Range{0, 3600}),
        booleanSetting(QStringLiteral("auto_pause_on_goal"), &AppConfig::autoPauseOnGoal),
        booleanSetting(QStringLiteral("shortcut_enabled"), &AppConfig::shortcutEnabled),
        unsignedSetting(QStringLiteral("shortcut_keycode"), &AppConfig::shortcutKeyCode),
        unsignedSetting(QStringLiteral("shortcut_modifiers"), &AppConfig::shortcutModifiers),
        booleanSetting(QStringLiteral("auto_check_update"), &AppConfig::autoCheckUpdate),
        booleanSetting(QStringLiteral("reset_on_screen_lock"), &AppConfig::resetOnScreenLock),
        booleanSetting(QStringLiteral("work_hours_enabled"), &AppConfig::workHoursEnabled),
        clockTextSetting(QStringLiteral("work_start_time"), &AppConfig::workStartTime),
        clockTextSetting(QStringLiteral("work_end_time"), &AppConfig::workEndTime),
        booleanSetting(QStringLiteral("off_work_summary_enabled"), &AppConfig::offWorkSummaryEnabled),
    };
}

// Minutes to the break length; none when the text is no integer or the product
// overflows.
std::optional<qint64> legacyBreakSeconds(const QString& text)
{
    // Example: "5" gives 300 and "abc" gives none. A count whose product with 60 would overflow
    // qint64 also gives none instead of wrapping.
    const auto minutes = DecimalText::toInt64(text);
    qint64 seconds = 0;
    if (!minutes || qMulOverflow(*minutes, qint64{60}, &seconds))
        return std::nullopt;
    return seconds;
}

qint64 clampedBreakSeconds(qint64 seconds)
{
    // Assumes the table holds break_seconds with a range. Example: 1800 clamps to 900 and 5 clamps
    // to 20.
    return ConfigCodec::setting(QStringLiteral("break_seconds"))->range->clamp(seconds);
}

void applyDefaultReminders(AppConfig& config)
{
    // An empty list and a list holding only the text "[]" both count as no reminders. The defaults
    // follow the resolved language, so `system` gets them in the desktop's language.
    if (config.reminders.isEmpty() || config.reminders == QStringList{QStringLiteral("[]")})
        config.reminders = AppConfig::defaultReminders(AppLanguages::resolved(config.language));
}

} // namespace

const QList<ConfigSetting>& ConfigCodec::settings()
{
    // Built once on first use. setting() returns pointers into this list, which stay valid because
    // it never changes afterwards.
    static const QList<ConfigSetting> table = buildSettings();
    return table;
}

const ConfigSetting* ConfigCodec::setting(const QString& key)
{
    // Linear search by exact key; the first match wins, and an unknown key gives nullptr.
    for (const ConfigSetting& candidate : settings()) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

QString ConfigCodec::legacyBreakMinutesKey()
{
    return QStringLiteral("break_minutes");
}

ConfigRows ConfigCodec::encode(const AppConfig& config)
{
    ConfigRows rows;
    // One row per setting, in table order, whatever values the config holds.
    rows.reserve(settings().size());
    for (const ConfigSetting& s : settings())
        rows.append({s.key, s.encode(config)});
    return rows;
}

ConfigRows ConfigCodec::changedRows(const AppConfig& from, const AppConfig& to)
{
    ConfigRows rows;
    for (const ConfigSetting& s : settings()) {
        // Rows whose encoded text is unchanged are left out, so two values that encode alike count
        // as equal.
        const QString value = s.encode(to);
        if (value != s.encode(from))
            rows.append({s.key, value});
    }
    return rows;
}

AppConfig ConfigCodec::decode(const ConfigRows& rows, const AppConfig& base)
{
    AppConfig config = base;
    for (const auto& [key, value] : rows) {
        // A value that is no integer, or that overflows, counts as 2 minutes; the result is
        // clamped to break_seconds' range, so "30" gives 1800 and then 900. Rows apply in order: a
        // later break_seconds row overrides this one, and this one overwrites an earlier
        // break_seconds row.
        if (key == legacyBreakMinutesKey()) {
            config.breakSeconds = clampedBreakSeconds(legacyBreakSeconds(value).value_or(2 * 60));
            continue;
        }
        const ConfigSetting* s = setting(key);
        // Unknown keys are skipped. A refused value gets its setting's fallback: false for
        // booleans, the default for integers and times, the first case for enums, and no change
        // for text and JSON.
        if (s && !s->parse(config, value))
            s->applyLoadFallback(config);
    }
    // Runs after every row, so the default reminders follow the language as decoded.
    applyDefaultReminders(config);
    return config;
}

AppConfig ConfigCodec::applyImported(const ConfigRows& rows, const AppConfig& base)
{
    // An old file may carry the break length in minutes; a row in seconds decides
    // whenever both are present, whatever their order.
    const bool hasBreakSeconds = std::any_of(rows.cbegin(), rows.cend(), [](const auto& row) {
        return row.first == QLatin1String("break_seconds");
    });
    // Only a readable minutes value, and only with no break_seconds row, changes the break length;
    // an unreadable one leaves the base value, unlike decode.
    AppConfig config = base;
    for (const auto& [key, value] : rows) {
        if (key == legacyBreakMinutesKey()) {
            const auto seconds = legacyBreakSeconds(value);
            if (!hasBreakSeconds && seconds)
                config.breakSeconds = clampedBreakSeconds(*seconds);
            continue;
        }
        const ConfigSetting* s = setting(key);
        // Unknown keys, and sound names that SoundNames::isKnown rejects, are skipped, so the base
        // value stays.
        if (!s || (s->kind == Kind::soundName && !SoundNames::isKnown(value)))
            continue;
        // A refused value is simply ignored, with no fallback: the field keeps what the base or an
        // earlier row gave it.
        s->parse(config, value);
    }
    // A global shortcut on a bare key would swallow that key in every application; Shift
    // alone is no better (Shift+K is how one types a capital K).
    const bool shortcutChanged =
        config.shortcutKeyCode != base.shortcutKeyCode || config.shortcutModifiers != base.shortcutModifiers;
    // Checked only when the import changed the key or the modifiers, so an unchanged base shortcut
    // is kept as it was. Both parts revert together, so the key and the modifiers never mix old
    // and new.
    if (shortcutChanged && !AppConfig::isGlobalShortcutModifier(config.shortcutModifiers)) {
        config.shortcutKeyCode = base.shortcutKeyCode;
        config.shortcutModifiers = base.shortcutModifiers;
    }
    // As in decode, runs last so the default reminders use the imported language.
    applyDefaultReminders(config);
    return config;
}

std::optional<ConfigRows> ConfigCodec::rowsFromJson(const QJsonObject& object)
{
    ConfigRows rows;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // Every value must be a JSON string, or the whole object is refused. Example:
        // {"work_minutes": 25} gives no rows, while {"work_minutes": "25"} gives one.
        if (!it.value().isString())
            return std::nullopt;
        rows.append({it.key(), it.value().toString()});
    }
    return rows;
}
