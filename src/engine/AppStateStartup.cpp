// Start-up, the saved countdown, the statistics refresh, the day change, screen lock,
// wake and termination.
#include "engine/AppState.h"

#include "engine/BreakOverlay.h"
#include "model/ConfigCodec.h"
#include "model/L.h"
#include "platform/PreBreakNotifier.h"
#include "platform/SessionEvents.h"
#include "store/Database.h"

#include <algorithm>

namespace {

// Texts of the saved countdown's phase.
const QString kSavedWorking = QStringLiteral("working");
const QString kSavedPaused = QStringLiteral("paused");
const QString kSavedAlerting = QStringLiteral("alerting");
// A stop at the daily goal: restored as a goal stop while the goal is still met.
const QString kSavedGoalStop = QStringLiteral("goal_stop");

} // namespace

void AppState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_startedAt = now();

    // The loaded settings go in directly: loading is not a change to save. Settings that
    // another program's lock keeps from being read run on the defaults, known as unread:
    // nothing is saved over the rows until they are read (storeSettled).
    const std::optional<AppConfig> stored = m_db.readConfig();
    m_configRead = stored.has_value();
    m_config = stored ? *stored : ConfigCodec::decode({});
    L::lang = m_config.language;
    after(std::chrono::milliseconds(0), [this] { applyAppearance(m_config.appearance); });
    m_lastSavedConfig = m_config;
    m_appliedConfig = m_config;
    m_overlay.attach(*this);
    restoreTimerState();
    refreshStats();
    after(kMenuPanelWarmUpDelay, [this] { m_overlay.warmUpMenuPanelIfNeeded(0); });
    m_quietCheckTimer = m_clock.scheduleRepeating(kQuietCheckInterval, [this] {
        reviewCountdownClock();
        // A preview borrows the phase for 3 s and puts it back; the next check decides.
        if (m_isPreview)
            return;
        dayCheck();
        checkQuietHours();
    });
    checkQuietHours();
    setupShortcutMonitors();
    setupDevDriver();
    if (m_config.preBreakNoticeEnabled)
        after(kPermissionRequestDelay, [this] { m_preBreakNotifier.requestAuthorization([](bool) {}); });
    refreshHolidayCalendarIfStale();
    // A flag that could not be read is no unfinished guide: it is asked again once read.
    const std::optional<bool> onboarded = m_db.onboardingCompleted();
    m_onboardingUnread = !onboarded;
    if (onboarded == false)
        after(kOnboardingDelay, [this] { setShowOnboarding(true); });

    // Once the store takes statements again: its kept writes count (or are gone), and what
    // could not be read is read.
    m_db.setStoreSettledHandler([this] { after(std::chrono::milliseconds(0), [this] { storeSettled(); }); });

    connect(&m_sessionEvents, &SessionEvents::screenLocked, this, &AppState::handleScreenLock);
    connect(&m_sessionEvents, &SessionEvents::screenUnlocked, this, &AppState::handleScreenUnlock);
    connect(&m_sessionEvents, &SessionEvents::didWake, this, &AppState::handleWake);
    connect(&m_sessionEvents, &SessionEvents::terminationRequested, this, &AppState::handleTermination);
}

void AppState::storeSettled()
{
    if (const std::optional<AppConfig> stored = m_db.readConfig()) {
        if (!m_configRead) {
            adoptLateConfig(*stored);
        } else {
            // What the store holds is what was saved: settings lost on the way (a disk
            // that filled while they were kept) are saved again once it writes.
            m_lastSavedConfig = *stored;
            if (m_config != *stored && m_db.storeState() == Database::StoreState::writable)
                restartAutoSaveDebounce();
        }
    }
    if (m_configRead) {
        if (m_storedCountdownUnread)
            adoptLateCountdown();
        restampSession();
    }
    if (m_onboardingUnread) {
        if (const std::optional<bool> onboarded = m_db.onboardingCompleted()) {
            m_onboardingUnread = false;
            if (!*onboarded)
                setShowOnboarding(true);
        }
    }
    refreshStats();
    Q_EMIT storeReadAgain();
}

void AppState::adoptLateConfig(const AppConfig& stored)
{
    // The user's changes made on the defaults go on top of the stored settings, and are
    // all that is written; the auto-save then applies the whole difference (language,
    // look, quiet hours) as for any change.
    // Measured against the defaults the start ran on: the changes may already be saved.
    const AppConfig defaults = ConfigCodec::decode({});
    const ConfigRows changes = ConfigCodec::changedRows(defaults, m_config);
    const bool workLengthChangedMeanwhile = m_config.workMinutes != defaults.workMinutes;
    const bool breakLengthChangedMeanwhile = m_config.breakSeconds != defaults.breakSeconds;
    const qint64 periodLength = workDurationSeconds();
    m_configRead = true;
    m_lastSavedConfig = stored;
    setConfig(ConfigCodec::decode(changes, stored));
    trace(QStringLiteral("settings read late; %1 changes made meanwhile kept").arg(changes.size()));
    // Stored lengths are no change of the user's, so nothing asks whether to restart: the
    // period begun on the defaults runs at the stored length as if read at start, and a
    // break under way ends as it began. A length set meanwhile takes the usual way, and is
    // the user's say over the countdown the last run saved too.
    if (workLengthChangedMeanwhile && m_storedCountdownUnread)
        saveTimerState();
    if (!workLengthChangedMeanwhile && m_appliedConfig->workMinutes != m_config.workMinutes) {
        m_appliedConfig->workMinutes = m_config.workMinutes;
        // Still unread, the saved countdown times the period once it is read.
        if (!m_storedCountdownUnread)
            retimeWorkPeriod(periodLength);
    }
    if (!breakLengthChangedMeanwhile)
        m_appliedConfig->breakSeconds = m_config.breakSeconds;
    // Applied at once, not after the pause for typing: what is said about the store next
    // comes in the stored language.
    cancelTimer(m_autoSaveTimer);
    autoSave();
}

void AppState::retimeWorkPeriod(qint64 begunLength)
{
    const qint64 added = workDurationSeconds() - begunLength;
    if (m_phase == AppPhase::working && !m_snoozeActive) {
        m_currentSessionWorkConfig = m_config.workMinutes;
        continueWorkPeriod(remainingSeconds() + added);
    } else if (m_phase == AppPhase::paused && m_pausedPhase == AppPhase::working) {
        m_currentSessionWorkConfig = m_config.workMinutes;
        // Resumed with nothing left, the countdown ends at once and the break is due.
        m_pausedRemaining = std::max<qint64>(m_pausedRemaining + added, 0);
        setRemainingSeconds(m_pausedRemaining);
        saveTimerState();
    }
}

void AppState::adoptLateCountdown()
{
    // A preview borrows the phase for a moment; the countdown is taken once it is back.
    if (m_isPreview) {
        after(kPreviewDuration, [this] {
            if (m_storedCountdownUnread && m_configRead)
                adoptLateCountdown();
        });
        return;
    }
    const QString saved = m_db.timerSaveDate();
    Database::SavedTimerState state = m_db.loadTimerState();
    if (m_db.isUnreadable())
        return;
    m_storedCountdownUnread = false;
    trace(QStringLiteral("saved countdown read late: %1 %2")
              .arg(state.phase)
              .arg(state.pausedRemaining.value_or(0)));
    // Quiet hours, or a break already under way: the period begun at the start is over, as
    // the saved countdown would be.
    if (m_phase != AppPhase::working || m_snoozeActive)
        return;
    if (!saved.isEmpty() && saved != todayKey()) {
        // Another day's countdown: the day began afresh, as it did at the start.
        m_db.closeEarlierOpenSessions(todayKey());
        state = {};
    }
    m_currentSessionWorkConfig = m_config.workMinutes;
    const qint64 sinceStart = m_startedAt.secsTo(now());
    const qint64 remaining = std::min(state.pausedRemaining.value_or(0), workDurationSeconds());
    if (state.phase == kSavedWorking && remaining >= 1) {
        continueWorkPeriod(remaining - sinceStart);
    } else if (state.phase == kSavedPaused && remaining >= 1) {
        // A pause held across the restart: the period begun at the start was never the user's.
        restampSession();
        stopTicking();
        closeSessionWork();
        m_currentSessionId.reset();
        holdSavedPause(remaining);
        saveTimerState();
    } else if (state.phase == kSavedAlerting) {
        stopTicking();
        breakDueNow();
    } else if (state.phase == kSavedGoalStop && m_config.autoPauseOnGoal &&
               m_db.todayCount() >= m_config.dailyGoal) {
        restampSession();
        closeSessionWork();
        enterGoalStop();
    } else {
        continueWorkPeriod(workDurationSeconds() - sinceStart);
    }
}

void AppState::holdSavedPause(qint64 remaining)
{
    setPhase(AppPhase::paused);
    m_currentSessionWorkConfig = m_config.workMinutes;
    m_pausedRemaining = remaining;
    m_pausedPhase = AppPhase::working;
    setRemainingSeconds(remaining);
}

void AppState::continueWorkPeriod(qint64 remaining)
{
    if (remaining < 1) {
        stopTicking();
        breakDueNow();
        return;
    }
    setWorkTarget(remaining);
    startTicking();
    saveTimerState();
}

void AppState::restampSession()
{
    const std::optional<qint64> session = std::exchange(m_sessionOnUnreadSettings, std::nullopt);
    if (!session)
        return;
    // A period still running takes the lengths now in force; one already over keeps those
    // it ran at. Either way the day's goal is the one in force.
    const bool running = session == m_currentSessionId && m_sessionWorkOpen;
    m_db.setSessionSettings(
        *session, running ? std::optional<int>(static_cast<int>(m_currentSessionWorkConfig)) : std::nullopt,
        running ? std::optional<int>(static_cast<int>(m_config.breakSeconds)) : std::nullopt,
        static_cast<int>(m_config.dailyGoal));
    forgetFinishedWorkMinutes();
}

// --- Statistics ---

void AppState::refreshStats()
{
    const int goal = static_cast<int>(m_config.dailyGoal);
    setTodayDone(m_db.todayCount());
    setCurrentStreak(m_db.streakDays(goal));
    setMaxStreak(m_db.maxStreakDays(goal));
    setWeekData(m_db.recent7DaysCounts());
    setTotalCount(m_db.totalRecordCount());
    const qint64 sessionMinutes = currentSessionWorkMinutes();
    const QString today = todayKey();
    // Counters may have changed under us (an import, a reset): read the store afresh.
    forgetFinishedWorkMinutes();
    setTodayWorkMinutes(finishedWorkMinutesToday(today) + sessionMinutes);
    DaySeries weekWork = m_db.rangeWorkMinutes(7);
    setTodaySkipCount(m_db.todaySkipCount());
    if (sessionMinutes > 0) {
        for (DayValue& day : weekWork) {
            if (day.date == today) {
                day.value += static_cast<int>(sessionMinutes);
                break;
            }
        }
    }
    setWeekWorkData(weekWork);
}

// --- The saved countdown ---

void AppState::saveTimerState()
{
    // What this run saves is newer than anything the last run left.
    m_storedCountdownUnread = false;
    QString phase = kSavedAlerting;
    qint64 remaining = 0;
    switch (m_phase) {
    case AppPhase::working:
        if (!m_snoozeActive) {
            phase = kSavedWorking;
            remaining = remainingSeconds();
        }
        break;
    case AppPhase::alerting:
    case AppPhase::breaking:
    case AppPhase::waiting:
        break;
    case AppPhase::paused:
        if (m_goalAutoStopped) {
            phase = kSavedGoalStop;
        } else if (m_pausedPhase == AppPhase::working) {
            phase = kSavedPaused;
            remaining = m_pausedRemaining;
        } else if (m_pausedPhase != AppPhase::breaking) {
            // Held by quiet hours or a day change: nothing of the user's to resume; the
            // next start begins afresh and the quiet-hours check pauses it again.
            phase = kSavedPaused;
        }
        // A paused break comes back as its alert, like a running one.
        break;
    }
    m_db.saveTimerState(phase, std::nullopt, remaining);
}

void AppState::restoreTimerState()
{
    const QString saved = m_db.timerSaveDate();
    if (m_db.isUnreadable()) {
        // Another program's lock keeps the saved countdown from being read: a work period
        // starts, and the saved countdown stays as it is until it can be read.
        m_db.closeTodayOrphanSessions();
        forgetFinishedWorkMinutes();
        m_storedCountdownUnread = true;
        beginWorkPeriod();
        return;
    }
    const QString today = todayKey();
    if (!saved.isEmpty() && saved != today) {
        m_db.clearTimerState();
        handleDayChange();
        return;
    }
    m_db.closeTodayOrphanSessions();
    forgetFinishedWorkMinutes();
    const Database::SavedTimerState state = m_db.loadTimerState();
    qint64 remaining = state.pausedRemaining.value_or(0);
    // A remainder longer than the period cannot come from this program (or the period
    // was shortened since): the period starts afresh, running or paused as it was.
    if (remaining > workDurationSeconds())
        remaining = workDurationSeconds();
    if (state.phase == kSavedWorking && remaining >= 1) {
        setPhase(AppPhase::working);
        m_currentSessionWorkConfig = m_config.workMinutes;
        setWorkTarget(remaining);
        openSession();
        startTicking();
    } else if (state.phase == kSavedPaused && remaining >= 1) {
        holdSavedPause(remaining);
    } else if (state.phase == kSavedAlerting) {
        breakDueNow();
    } else if (state.phase == kSavedGoalStop) {
        restoreGoalStop();
    } else {
        startWork();
    }
}

void AppState::breakDueNow()
{
    setCurrentReminder(reminderOrDefault());
    if (m_config.breakConfirm) {
        setPhase(AppPhase::alerting);
        setRemainingSeconds(0);
        saveTimerState();
        m_overlay.showAlert();
    } else {
        if (!m_currentSessionId)
            openSession();
        startBreak();
    }
}

void AppState::restoreGoalStop()
{
    // The goal may have changed, or the records been reset, since the stop was saved.
    if (m_config.autoPauseOnGoal && m_db.todayCount() >= m_config.dailyGoal) {
        m_currentSessionWorkConfig = m_config.workMinutes;
        enterGoalStop();
    } else {
        startWork();
    }
}

// --- Day change ---

void AppState::dayCheck()
{
    if (todayKey() == m_lastActiveDate)
        return;
    handleDayChange();
    // A program started before the network was up, or left running into a new year,
    // gets its holiday calendar on a later day.
    refreshHolidayCalendarIfStale();
}

void AppState::handleDayChange()
{
    m_lastActiveDate = todayKey();
    stopTicking();
    newToken();
    hideSurfaces();
    m_overlay.dismissMenuPanel(false);
    setPhase(AppPhase::paused);
    m_pausedPhase.reset();
    m_autoQuietPaused = false;
    setBreakWarning(QString());
    setBreakSkipCount(0);
    setCompletedCycles(0);
    setCurrentBreakActivity(std::nullopt);
    setCurrentReminder(std::nullopt);
    m_pendingBadge.reset();
    m_breakStartDate.reset();
    closeSessionWork();
    m_currentSessionId.reset();
    m_db.closeEarlierOpenSessions(m_lastActiveDate);
    setGoalAutoStopped(false);
    m_skippedQuietReasons.clear();
    setIsInQuietHours(false);
    stopQuietCountdown();
    m_db.clearTimerState();
    refreshStats();
    startWork();
    checkQuietHours();
}

// --- Lock, wake, termination ---

void AppState::handleScreenLock()
{
    m_screenLockTime = now();
}

void AppState::handleScreenUnlock()
{
    if (!m_config.resetOnScreenLock || !m_screenLockTime)
        return;
    const qint64 lockedMs = m_screenLockTime->msecsTo(now());
    m_screenLockTime.reset();
    if (lockedMs < std::chrono::milliseconds(kScreenLockThreshold).count() || m_phase == AppPhase::paused)
        return;
    stopTicking();
    newToken();
    hideSurfaces();
    closeSessionWork();
    m_currentSessionId.reset();
    startWork();
    checkQuietHours();
}

void AppState::handleWake()
{
    reviewCountdownClock();
    dayCheck();
    checkQuietHours();
    refreshStats();
}

void AppState::handleTermination()
{
    // What the end writes and what its last try leaves unwritten are said once, together.
    m_db.beginLastWrites();
    closeSessionWork();
    m_currentSessionId.reset();
    // A saved countdown never read stays for the next start to take.
    if (!m_storedCountdownUnread)
        saveTimerState();
    // Whatever another program's lock held back gets its last try.
    m_db.finishPendingWrites();
}
