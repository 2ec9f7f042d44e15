// Settings auto-save, the restart prompt, the resets and the reload after an import.
#include "engine/AppState.h"

#include "engine/AppearanceApplier.h"
#include "engine/BreakOverlay.h"
#include "model/ConfigCodec.h"
#include "model/L.h"
#include "store/Database.h"

void AppState::restartAutoSaveDebounce()
{
    cancelTimer(m_autoSaveTimer);
    m_autoSaveTimer = after(kAutoSaveDebounce, [this] {
        m_autoSaveTimer = 0;
        autoSave();
    });
}

void AppState::autoSave()
{
    if (!m_lastSavedConfig || !m_appliedConfig)
        return;
    const AppConfig current = m_config;
    writeSettings();

    const AppConfig old = *m_appliedConfig;
    if (current == old) {
        // Nothing changed after all: the announced change is over, so the flag must not
        // swallow the prompt of a later one.
        setSuppressNextRestartPrompt(false);
        return;
    }
    m_appliedConfig = current;

    if (current.breakPosition == BreakPosition::menuWindow && old.breakPosition != BreakPosition::menuWindow)
        m_overlay.warmUpMenuPanelIfNeeded(0);
    if (current.dailyGoal != old.dailyGoal) {
        // A day is met against the goal in force when it ends: today's last session keeps
        // it, for the streaks of the days after.
        m_db.setDayGoal(todayKey(), static_cast<int>(current.dailyGoal));
        refreshStats();
    }
    if (current.language != old.language) {
        L::lang = current.language;
        Q_EMIT languageChanged();
    }
    if (current.appearance != old.appearance)
        applyAppearance(current.appearance);

    if (m_suppressNextRestartPrompt) {
        setSuppressNextRestartPrompt(false);
        cancelTimer(m_restartPromptTimer);
    } else if (!m_isInQuietHours &&
               ((current.workMinutes != old.workMinutes &&
                 (m_phase == AppPhase::working || m_phase == AppPhase::paused)) ||
                (current.breakSeconds != old.breakSeconds && m_phase == AppPhase::breaking))) {
        cancelTimer(m_restartPromptTimer);
        m_restartPromptTimer = after(kRestartPromptDelay, [this] {
            m_restartPromptTimer = 0;
            setShowRestartPrompt(true);
        });
    }

    if (current.quietHours != old.quietHours || current.workDays != old.workDays ||
        current.holidaySyncEnabled != old.holidaySyncEnabled ||
        current.holidayCalendar != old.holidayCalendar ||
        current.holidayCalendarNames != old.holidayCalendarNames ||
        current.workHoursEnabled != old.workHoursEnabled || current.workStartTime != old.workStartTime ||
        current.workEndTime != old.workEndTime)
        checkQuietHours();
    if (!current.sameShortcut(old))
        setupShortcutMonitors();
}

void AppState::writeSettings()
{
    // A write that failed earlier is tried again with whatever is in force now. Before the
    // stored settings could be read, only what the user changed is written (kept until the
    // store frees, or named at quit): the other rows are never overwritten unseen.
    const auto savedOver =
        settingsUnread() ? Database::SavedOver::unreadDefaults : Database::SavedOver::readRows;
    if (m_config != *m_lastSavedConfig && m_db.saveConfig(*m_lastSavedConfig, m_config, savedOver))
        m_lastSavedConfig = m_config;
}

void AppState::applyAppearance(AppAppearance appearance)
{
    if (m_appearance)
        m_appearance->applyAppearance(appearance);
}

Database::ChangeOutcome AppState::resetAllRecords()
{
    const Database::ChangeOutcome outcome = m_db.deleteAllRecords();
    if (outcome != Database::ChangeOutcome::written) {
        trace(QStringLiteral("resetAllRecords refused"));
        return outcome;
    }
    forgetFinishedWorkMinutes();
    m_currentSessionId.reset();
    m_openWork.reset();
    setCompletedCycles(0);
    refreshStats();
    QStringList weekWork;
    for (const DayValue& day : m_weekWorkData)
        weekWork.append(QString::number(day.value));
    trace(QStringLiteral("resetAllRecords -> today=%1 streak=%2 max=%3 total=%4 workMin=%5 weekWork=[%6]")
              .arg(m_todayDone)
              .arg(m_currentStreak)
              .arg(m_maxStreak)
              .arg(m_totalCount)
              .arg(m_todayWorkMinutes)
              .arg(weekWork.join(QStringLiteral(", "))));
    return outcome;
}

void AppState::reloadAfterImport(bool configChanged)
{
    if (configChanged) {
        adoptStoredConfig();
        setupShortcutMonitors();
        checkQuietHours();
        if (m_config.breakPosition == BreakPosition::menuWindow)
            m_overlay.warmUpMenuPanelIfNeeded(0);
    }
    refreshStats();
}

void AppState::adoptStoredConfig()
{
    const std::optional<AppConfig> stored = m_db.loadConfig();
    setConfig(stored ? *stored : ConfigCodec::decode({}));
    // Settings a reset or an import wrote but that cannot be read back are owed as a
    // start's are; read, they replace whatever was set on the defaults.
    if (!stored && !m_unfinishedStart)
        m_unfinishedStart = UnfinishedStart{.startedAt = now(), .startedAtMs = now().toMSecsSinceEpoch()};
    if (m_unfinishedStart) {
        m_unfinishedStart->settingsUnread = !stored;
        m_unfinishedStart->settingsSet.clear();
        if (!m_unfinishedStart->owesAnything())
            m_unfinishedStart.reset();
    }
    m_lastSavedConfig = m_config;
    m_appliedConfig = m_config;
    L::lang = m_config.language;
    Q_EMIT languageChanged();
    applyAppearance(m_config.appearance);
}

Database::ChangeOutcome AppState::resetToDefaults()
{
    const Database::ChangeOutcome outcome = m_db.resetConfig();
    if (outcome != Database::ChangeOutcome::written) {
        trace(QStringLiteral("resetToDefaults refused"));
        return outcome;
    }
    // The windows take the default language and look at once, not at the next start.
    adoptStoredConfig();
    abandonCycle();
    startWork();
    refreshStats();
    return outcome;
}
