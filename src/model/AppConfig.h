#pragma once

#include "model/AppAppearance.h"
#include "model/AppLanguage.h"
#include "model/BreakDisplayTarget.h"
#include "model/BreakPosition.h"
#include "model/L.h"
#include "model/QuietHourPeriod.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Every user setting with its default. A plain value: it validates and clamps nothing;
// the writers (settings window, load, import) keep numbers in range. Every field has an
// initialiser, so a record with some fields set can be written `AppConfig{.shortcutKeyCode = 40}`.
struct AppConfig {
    // Modifier bits of the quick-confirm shortcut, as stored.
    static constexpr quint64 shiftModifier = 0x20000;
    static constexpr quint64 controlModifier = 0x40000;
    static constexpr quint64 optionModifier = 0x80000;
    static constexpr quint64 commandModifier = 0x100000;
    static constexpr quint64 modifierMask =
        shiftModifier | controlModifier | optionModifier | commandModifier;
    // Whether a shortcut may be taken from every other program: it needs Control, Option
    // (Alt) or Command (Super); Shift alone only types capitals and symbols.
    static constexpr bool isGlobalShortcutModifier(quint64 modifiers)
    {
        return (modifiers & (controlModifier | optionModifier | commandModifier)) != 0;
    }

    qint64 workMinutes = 60;
    qint64 breakSeconds = 120;
    bool eyeCareMode = false;
    qint64 savedWorkMinutes = 60;
    qint64 savedBreakSeconds = 120;
    bool savedBreakConfirm = true;
    qint64 dailyGoal = 8;
    // In the interface language resolved when the record is made.
    QStringList reminders = defaultReminders(AppLanguages::resolved(L::lang));
    bool soundEnabled = true;
    bool breakDetectSound = false;
    BreakPosition breakPosition = BreakPosition::menuWindow;
    BreakDisplayTarget breakDisplayTarget = BreakDisplayTarget::activeScreen;
    std::optional<QString> breakDisplaySpecificUUID{};
    bool breakConfirm = true;
    QString alertSound = QStringLiteral("Glass");
    qint64 alertSoundRepeatCount = 1;
    QString breakDetectSoundName = QStringLiteral("Tink");
    AppLanguage language = AppLanguage::system;
    AppAppearance appearance = AppAppearance::system;
    QList<QuietHourPeriod> quietHours{};
    // Weekday numbers, 1 Sunday .. 7 Saturday.
    QSet<int> workDays = defaultWorkDays();
    bool holidaySyncEnabled = false;
    // Day key "yyyy-MM-dd" (Asia/Shanghai) to true for a make-up work day, false for a day off.
    QMap<QString, bool> holidayCalendar{};
    QMap<QString, QString> holidayCalendarNames{};
    // ISO 8601 instant of the last successful holiday sync.
    std::optional<QString> holidayCalendarSyncedAt{};
    bool workHoursEnabled = false;
    QString workStartTime = QStringLiteral("09:00");
    QString workEndTime = QStringLiteral("18:00");
    bool offWorkSummaryEnabled = false;
    bool shortcutEnabled = false;
    bool autoPauseOnGoal = false;
    bool longBreakEnabled = false;
    qint64 longBreakInterval = 4;
    qint64 longBreakSeconds = 900;
    bool preBreakNoticeEnabled = false;
    qint64 preBreakNoticeSeconds = 60;
    qint64 preBreakNoticeLongSeconds = 120;
    bool autoCheckUpdate = true;
    bool resetOnScreenLock = true;
    // Key code of the shortcut's key (36 is Return); see keyCodeToString.
    quint16 shortcutKeyCode = 36;
    quint64 shortcutModifiers = commandModifier;

    bool operator==(const AppConfig&) const = default;
    // Whether the quick-confirm shortcut (its switch and its key) is the same in both.
    bool sameShortcut(const AppConfig& other) const
    {
        return shortcutEnabled == other.shortcutEnabled && shortcutKeyCode == other.shortcutKeyCode &&
               shortcutModifiers == other.shortcutModifiers;
    }

    // The shortcut in the desktop's words: "Ctrl+", "Alt+", "Shift+", then the command key's
    // name (commandModifierName()) and "+", in that order (control, option, shift, command
    // bits), then the key's name, e.g. "Super+Return" ("Meta+Return" on KDE). Other bits
    // are ignored.
    QString shortcutDisplay() const;

    // The two reminders a fresh record starts with, in `language` (zh, else English).
    static QStringList defaultReminders(AppLanguage language);
    // Monday to Friday.
    static QSet<int> defaultWorkDays();
};

// Display text of a shortcut key code, as the desktop names the key ("Return", "K",
// "F1"); "?" for a key the table does not name.
QString keyCodeToString(quint16 keyCode);

// The desktop's name for the modifier stored as command (the key with the logo): "Meta" on
// KDE, as its settings and its portal call it, "Super" elsewhere. `currentDesktops` is
// XDG_CURRENT_DESKTOP's colon-separated list; without it, this session's.
QString commandModifierName(const QString& currentDesktops);
QString commandModifierName();
