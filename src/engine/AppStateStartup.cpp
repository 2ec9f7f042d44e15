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
#include <utility>

namespace {

// Texts of the saved countdown's phase.
const QString kSavedWorking = QStringLiteral("working");
const QString kSavedPaused = QStringLiteral("paused");
const QString kSavedAlerting = QStringLiteral("alerting");
// A stop at the daily goal: restored as a goal stop while the goal is still met.
const QString kSavedGoalStop = QStringLiteral("goal_stop");
// A paused snooze: restored as one, the rest of a period already worked whole.
const QString kSavedPausedSnooze = QStringLiteral("paused_snooze");
// The longest snooze the alert offers, in seconds.
constexpr qint64 kLongestSnoozeSeconds = 10 * 60;

} // namespace

void AppState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Until everything it reads has been read, the start is unfinished: another program's
    // lock may keep the store from being read, and the start then finishes once it frees.
    m_unfinishedStart = UnfinishedStart{.startedAt = now(),
                                        .startedAtMs = now().toMSecsSinceEpoch(),
                                        .settingsUnread = true,
                                        .countdownOwed = true,
                                        .onboardingUnread = true};
    // Once the store takes statements again: its kept writes count (or are gone), and what
    // could not be read is read. Listened for before the first read: the lock may go at any
    // moment of the start, between two of its reads too.
    m_db.setStoreSettledHandler([this] { after(std::chrono::milliseconds(0), [this] { storeSettled(); }); });
    // At quit a save another program's lock keeps out waits for it only when the next start
    // would take up the countdown on file otherwise.
    m_db.setCountdownsAlike(
        [this](const Database::SavedTimerState& onFile, const Database::SavedTimerState& saved) {
            return countdownsStartAlike(onFile, saved);
        });

    // The loaded settings go in directly: loading is not a change to save. Settings that
    // cannot be read leave the program on the defaults, known as unread: nothing is saved
    // over the rows until they are read.
    const std::optional<AppConfig> stored = m_db.loadConfig();
    m_unfinishedStart->settingsUnread = !stored;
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
    if (const std::optional<bool> onboarded = m_db.onboardingCompleted()) {
        m_unfinishedStart->onboardingUnread = false;
        if (!*onboarded)
            after(kOnboardingDelay, [this] { setShowOnboarding(true); });
    }
    if (!m_unfinishedStart->owesAnything())
        m_unfinishedStart.reset();

    connect(&m_sessionEvents, &SessionEvents::screenLocked, this, &AppState::handleScreenLock);
    connect(&m_sessionEvents, &SessionEvents::screenUnlocked, this, &AppState::handleScreenUnlock);
    connect(&m_sessionEvents, &SessionEvents::didWake, this, &AppState::handleWake);
    connect(&m_sessionEvents, &SessionEvents::terminationRequested, this, &AppState::handleTermination);
}

bool AppState::settingsUnread() const
{
    return m_unfinishedStart && m_unfinishedStart->settingsUnread;
}

bool AppState::countdownOwed() const
{
    return m_unfinishedStart && m_unfinishedStart->countdownOwed;
}

void AppState::supersedeSavedCountdown()
{
    if (m_unfinishedStart)
        m_unfinishedStart->countdownOwed = false;
}

void AppState::dropOwedUnlock()
{
    if (m_unfinishedStart)
        m_unfinishedStart->unlockedAt.reset();
}

void AppState::rememberSettingsSet(const AppConfig& before)
{
    if (!settingsUnread())
        return;
    for (const auto& [key, value] : ConfigCodec::changedRows(before, m_config)) {
        m_unfinishedStart->settingsSet.insert(key);
        // A work length the user sets is their say over the countdown the last run saved.
        if (key == QLatin1String(kWorkMinutesKey))
            m_unfinishedStart->countdownOwed = false;
    }
}

void AppState::storeSettled()
{
    if (m_unfinishedStart) {
        finishStart();
    } else if (const std::optional<AppConfig> stored = m_db.loadConfig()) {
        // What the store holds is what was saved: settings lost on the way (a disk that
        // filled while they were kept) are saved again once it writes.
        m_lastSavedConfig = *stored;
        if (m_config != *stored && m_db.storeState() == Database::StoreState::writable)
            restartAutoSaveDebounce();
    }
    refreshStats();
    if (!m_unfinishedStart)
        Q_EMIT storeReadAgain();
}

void AppState::finishStart()
{
    // A preview borrows the phase for a moment: the start finishes once it is back. As the
    // program goes, the quit finishes what it needs itself.
    if (!m_unfinishedStart || m_isPreview || m_quitting)
        return;
    // A wall clock set back since the countdown's last look moves its clock first: what the
    // start owes is counted on it.
    reviewCountdownClock();
    // What the start owes is read all at once, or none of it is taken.
    const UnfinishedStart& owed = *m_unfinishedStart;
    const std::optional<AppConfig> stored = owed.settingsUnread ? m_db.loadConfig() : std::nullopt;
    const std::optional<Database::SavedTimerState> countdown =
        owed.countdownOwed ? m_db.readTimerState() : std::nullopt;
    const std::optional<bool> onboarded = owed.onboardingUnread ? m_db.onboardingCompleted() : std::nullopt;
    if (stored.has_value() != owed.settingsUnread || countdown.has_value() != owed.countdownOwed ||
        onboarded.has_value() != owed.onboardingUnread)
        return;
    const UnfinishedStart finished = *std::exchange(m_unfinishedStart, std::nullopt);
    const qint64 periodLength = workDurationSeconds();
    if (stored)
        adoptReadSettings(*stored, finished);
    // The running period began in time the stored settings call off, over by now: the quiet
    // check would have paused whatever ran then, and begun it afresh where that time ended.
    std::optional<qint64> periodQuietEndedMs;
    if (stored)
        periodQuietEndedMs = runningPeriodQuietEndedMs(finished);
    if (countdown) {
        trace(QStringLiteral("saved countdown read late: %1 %2")
                  .arg(countdown->phase)
                  .arg(countdown->pausedRemaining.value_or(0)));
        // The countdown comes first, then the quiet check of the settings in force, as at any
        // start: a quiet pause made before the countdown could be read is left first.
        if (m_isInQuietHours) {
            setIsInQuietHours(false);
            stopQuietCountdown();
            m_autoQuietPaused = false;
        }
        // Taken up at the start, it is counted from there; a quiet pause at the start left
        // nothing of it but its day, and the period began afresh where the quiet time ended.
        Database::SavedTimerState taken = *countdown;
        if (periodQuietEndedMs.has_value()) {
            taken = Database::SavedTimerState{};
            taken.saveDate = countdown->saveDate;
        }
        takeUpSavedCountdown(taken,
                             secondsOnCountdownClockSince(periodQuietEndedMs.value_or(finished.startedAtMs)));
    } else if (stored) {
        if (const std::optional<CountdownStart> period =
                periodByStoredSettings(finished, periodLength, periodQuietEndedMs))
            runPeriodAsStored(*period);
    }
    if (stored) {
        // What the stored settings would have done since the start, had they been read then:
        // restart the period at an unlock, count work only where the user works.
        if (unlockRestartsPeriod(finished, m_phase == AppPhase::paused))
            restartWorkPeriodSince(*finished.unlockedAt, finished.unlockedAtMs);
        recordWorkByStoredSettings(finished);
        if (!finished.checkInsMade.isEmpty())
            celebrateBadgeReachedMeanwhile(finished.checkInsMade);
    }
    if (onboarded == false)
        setShowOnboarding(true);
    if (stored) {
        // Applied at once, not after the pause for typing: what is said about the store
        // next comes in the stored language. The shortcut waited for the stored key: it is
        // set up now, by the auto-save when the key differs from the defaults'.
        const bool shortcutChanges = !m_config.sameShortcut(*m_appliedConfig);
        cancelTimer(m_autoSaveTimer);
        autoSave();
        refreshHolidayCalendarIfStale();
        if (!shortcutChanges)
            setupShortcutMonitors();
    }
    checkQuietHours();
}

std::optional<AppState::CountdownStart> AppState::finishStartAtQuit()
{
    reviewCountdownClock();
    const UnfinishedStart& owed = *m_unfinishedStart;
    const std::optional<AppConfig> stored = owed.settingsUnread ? m_db.loadConfig() : std::nullopt;
    if (stored.has_value() != owed.settingsUnread)
        return std::nullopt;
    const UnfinishedStart finished = *std::exchange(m_unfinishedStart, std::nullopt);
    // The countdown the last run saved, never read, is the next start's to take up, as is the
    // period it would shape: nothing is saved over it.
    if (finished.countdownOwed)
        m_unfinishedStart = UnfinishedStart{.countdownOwed = true};
    if (!stored)
        return std::nullopt;
    const qint64 periodLength = workDurationSeconds();
    adoptReadSettings(*stored, finished);
    cancelTimer(m_autoSaveTimer);
    writeSettings();
    std::optional<CountdownStart> saved;
    if (!finished.countdownOwed) {
        // This run's own countdown is saved as the stored settings make it, and the history
        // of an unlock they would have answered is recorded.
        saved = periodByStoredSettings(finished, periodLength, runningPeriodQuietEndedMs(finished));
        const bool paused = saved ? saved->kind == CountdownStart::Kind::pause : m_phase == AppPhase::paused;
        if (unlockRestartsPeriod(finished, paused)) {
            splitSessionAtUnlock(*finished.unlockedAt, finished.unlockedAtMs);
            m_currentSessionId.reset();
            openSessionAt(*finished.unlockedAt, finished.unlockedAtMs);
            saved =
                CountdownStart{CountdownStart::Kind::work,
                               workDurationSeconds() - secondsOnCountdownClockSince(finished.unlockedAtMs)};
        }
    }
    recordWorkByStoredSettings(finished);
    return saved;
}

void AppState::adoptReadSettings(const AppConfig& stored, const UnfinishedStart& finished)
{
    // The settings the user set on the defaults go on top of the stored ones, and are all
    // that is written; the auto-save then applies the whole difference (language, look,
    // quiet hours) as for any change.
    ConfigRows setRows;
    for (const auto& row : ConfigCodec::encode(m_config)) {
        if (finished.settingsSet.contains(row.first))
            setRows.append(row);
    }
    m_lastSavedConfig = stored;
    setConfig(ConfigCodec::decode(setRows, stored));
    trace(QStringLiteral("settings read late; %1 changes made meanwhile kept").arg(setRows.size()));
    // Stored lengths are no change of the user's, so nothing asks whether to restart: a
    // break under way ends as it began. A length set meanwhile took the usual way.
    if (!finished.settingsSet.contains(QLatin1String(kWorkMinutesKey)))
        m_appliedConfig->workMinutes = m_config.workMinutes;
    if (!finished.settingsSet.contains(QLatin1String(kBreakSecondsKey)))
        m_appliedConfig->breakSeconds = m_config.breakSeconds;
    // The open session's row took its length from these settings as it was written.
    if (m_openWork && m_currentSessionId && finished.sessionsBegun.contains(*m_currentSessionId))
        m_openWork->setRowMinutes(m_config.workMinutes);
}

std::optional<AppState::CountdownStart>
AppState::periodByStoredSettings(const UnfinishedStart& finished, qint64 begunLength,
                                 std::optional<qint64> quietEndedMs) const
{
    if (quietEndedMs)
        return periodAfterQuietEnded(*quietEndedMs, finished.pausedAtMs);
    // Stored lengths are no change of the user's: the period begun on the defaults runs at
    // the stored length, as if read at the start.
    if (!finished.settingsSet.contains(QLatin1String(kWorkMinutesKey)) &&
        workDurationSeconds() != begunLength)
        return periodAtStoredLength(begunLength);
    return std::nullopt;
}

std::optional<AppState::CountdownStart> AppState::periodAtStoredLength(qint64 begunLength) const
{
    // A snooze runs past its period's end, whatever the period's length.
    if (!countdownIsThePeriods())
        return std::nullopt;
    const qint64 added = workDurationSeconds() - begunLength;
    if (m_phase == AppPhase::working)
        return CountdownStart{CountdownStart::Kind::work, remainingSeconds() + added};
    // Resumed with nothing left, the countdown ends at once and the break is due.
    return CountdownStart{CountdownStart::Kind::pause, std::max<qint64>(m_pausedRemaining + added, 0)};
}

std::optional<AppState::CountdownStart>
AppState::periodAfterQuietEnded(qint64 endedMs, std::optional<qint64> pausedAtMs) const
{
    // Only a period whose work part is still open gets here: running, snoozed, at its alert,
    // or paused by the user.
    const qint64 period = workDurationSeconds();
    const qint64 freshLeft = period - secondsOnCountdownClockSince(endedMs);
    // A snooze is the user's answer to an alert they saw: it stands.
    if (m_phase == AppPhase::working && m_snoozeActive)
        return std::nullopt;
    // The fresh period would have run out by now too: its alert stands.
    if (m_phase == AppPhase::alerting && freshLeft < 1)
        return std::nullopt;
    // A pause after the quiet time ended holds what the fresh period had left then; one in
    // the quiet time was none, as the cycle already stood still.
    if (m_phase == AppPhase::paused && pausedAtMs && *pausedAtMs > endedMs) {
        const qint64 left = period - (*pausedAtMs - endedMs) / 1000;
        if (left >= 1)
            return CountdownStart{CountdownStart::Kind::pause, left};
    }
    return CountdownStart{CountdownStart::Kind::work, freshLeft};
}

void AppState::runPeriodAsStored(const CountdownStart& period)
{
    if (period.kind == CountdownStart::Kind::pause) {
        holdSavedPause(period.remaining, false);
        saveTimerState();
        return;
    }
    if (m_phase == AppPhase::alerting) {
        newToken();
        hideSurfaces();
    }
    // A pause in time the stored settings call off was none: the cycle stood still anyway.
    // The period runs afresh, no snooze of one that ran out there.
    m_pausedPhase.reset();
    setSnoozeActive(false);
    if (m_openWork)
        m_openWork->dropOpenPause();
    continueWorkPeriod(period.remaining);
}

bool AppState::unlockRestartsPeriod(const UnfinishedStart& finished, bool paused) const
{
    // None in time the stored settings call off, when the cycle would have been paused.
    return finished.unlockedAt && m_config.resetOnScreenLock && !paused && !quietAt(*finished.unlockedAt);
}

void AppState::restartWorkPeriodSince(const QDateTime& unlockedAt, qint64 unlockedAtMs)
{
    splitSessionAtUnlock(unlockedAt, unlockedAtMs);
    abandonCycle();
    setGoalAutoStopped(false);
    m_preBreakNoticeFired = false;
    setSnoozeActive(false);
    openSessionAt(unlockedAt, unlockedAtMs);
    continueWorkPeriod(workDurationSeconds() - secondsOnCountdownClockSince(unlockedAtMs));
}

void AppState::splitSessionAtUnlock(const QDateTime& unlockedAt, qint64 unlockedAtMs)
{
    // The work under way ended at the unlock, not now.
    closeSessionWorkAt(unlockedAt, unlockedAtMs);
    // A break that ran on past the unlock was given up there, as the unlock gives it up.
    if (m_currentSessionId)
        m_db.dropBreakEndAfter(*m_currentSessionId, unlockedAt);
}

void AppState::recordWorkByStoredSettings(const UnfinishedStart& finished)
{
    startWorkWhereQuietEnded(finished.startedAt, finished.startedAtMs, finished.sessionsBegun);
    endWorkWhereQuietSince(finished.startedAt, finished.sessionsBegun.keys());
}

void AppState::endWorkWhereQuietSince(const QDateTime& startedAt, const QList<qint64>& sessionsBegun)
{
    const QDateTime current = now();
    if (!quietAt(current))
        return;
    // The quiet check looks every 30 s from the start: the quiet time the cycle is in now
    // began at the earliest of those looks after which every look is quiet.
    const qint64 step = std::chrono::duration_cast<std::chrono::seconds>(kQuietCheckInterval).count();
    QDateTime quietSince = current;
    for (qint64 look = startedAt.secsTo(current) / step; look >= 0; --look) {
        const QDateTime instant = startedAt.addSecs(look * step);
        if (!quietAt(instant))
            break;
        quietSince = instant;
    }
    QList<qint64> sessions = sessionsBegun;
    if (m_currentSessionId && !sessions.contains(*m_currentSessionId))
        sessions.append(*m_currentSessionId);
    for (const qint64 session : sessions)
        m_db.endWorkBy(session, quietSince);
    trace(QStringLiteral("work since %1 is off the stored work time").arg(Database::instantText(quietSince)));
    forgetFinishedWorkMinutes();
}

std::optional<QDateTime> AppState::storedQuietEndedAfter(const QDateTime& startedAt,
                                                         const QDateTime& begun) const
{
    if (!quietAt(begun))
        return std::nullopt;
    // The quiet time ended at the first of the quiet check's looks (every 30 s from the
    // start) after `begun` that is not quiet.
    const QDateTime current = now();
    const qint64 step = std::chrono::duration_cast<std::chrono::seconds>(kQuietCheckInterval).count();
    QDateTime ended = startedAt.addSecs((startedAt.secsTo(begun) + step - 1) / step * step);
    while (ended <= current && quietAt(ended))
        ended = ended.addSecs(step);
    if (ended > current)
        return std::nullopt;
    return ended;
}

std::optional<qint64> AppState::runningPeriodQuietEndedMs(const UnfinishedStart& finished) const
{
    if (!m_currentSessionId || !m_openWork)
        return std::nullopt;
    const auto begun = finished.sessionsBegun.constFind(*m_currentSessionId);
    if (begun == finished.sessionsBegun.cend())
        return std::nullopt;
    const std::optional<QDateTime> ended = storedQuietEndedAfter(finished.startedAt, begun.value());
    if (!ended)
        return std::nullopt;
    return finished.startedAtMs + finished.startedAt.msecsTo(*ended);
}

qint64 AppState::secondsOnCountdownClockSince(qint64 instantMs) const
{
    return (now().toMSecsSinceEpoch() - instantMs) / 1000;
}

void AppState::startWorkWhereQuietEnded(const QDateTime& startedAt, qint64 startedAtMs,
                                        const QHash<qint64, QDateTime>& sessionsBegun)
{
    for (auto session = sessionsBegun.cbegin(); session != sessionsBegun.cend(); ++session) {
        // One whose quiet time still runs is the end cut's.
        const std::optional<QDateTime> ended = storedQuietEndedAfter(startedAt, session.value());
        if (!ended)
            continue;
        m_db.startWorkBy(session.key(), *ended);
        if (m_openWork && session.key() == m_currentSessionId)
            m_openWork->startNoEarlierThan(*ended, startedAtMs + startedAt.msecsTo(*ended));
        trace(QStringLiteral("work of a session begun in the stored quiet time starts at %1")
                  .arg(Database::instantText(*ended)));
        forgetFinishedWorkMinutes();
    }
}

void AppState::celebrateBadgeReachedMeanwhile(const QHash<QString, int>& checkInsMade)
{
    qint64 made = 0;
    for (const int count : checkInsMade)
        made += count;
    const int goal = static_cast<int>(m_config.dailyGoal);
    const std::optional<int> todayGoal = todayGoalForStreaks();
    const qint64 total = m_db.totalRecordCount();
    const std::optional<Badge> badge =
        badgeCrossed(m_db.maxStreakDays(goal, todayGoal, checkInsMade), m_db.maxStreakDays(goal, todayGoal),
                     std::max<qint64>(total - made, 0), total);
    if (!badge)
        return;
    // As at the check-in that reached it: at the return when one is awaited, else shortly.
    if (m_phase == AppPhase::waiting)
        m_pendingBadge = badge;
    else
        after(kCelebrationDelay, [this, found = *badge] { showBadgeCelebration(found); });
}

AppState::CountdownStart AppState::countdownStart(const Database::SavedTimerState& saved) const
{
    // A remainder longer than the period cannot come from this program (or the period was
    // shortened since): the period starts afresh, running or paused as it was.
    const qint64 period = workDurationSeconds();
    const qint64 remaining = std::min(saved.pausedRemaining.value_or(0), period);
    if (saved.phase == kSavedWorking && remaining >= 1)
        return {CountdownStart::Kind::work, remaining};
    if (saved.phase == kSavedPaused && remaining >= 1)
        return {CountdownStart::Kind::pause, remaining};
    // A snooze may outlast a short period, never the longest snooze.
    const qint64 snoozeLeft =
        std::min(saved.pausedRemaining.value_or(0), std::max(period, kLongestSnoozeSeconds));
    if (saved.phase == kSavedPausedSnooze && snoozeLeft >= 1)
        return {CountdownStart::Kind::snoozePause, snoozeLeft};
    if (saved.phase == kSavedAlerting)
        return {CountdownStart::Kind::breakDue, 0};
    if (saved.phase == kSavedGoalStop)
        return {CountdownStart::Kind::goalStop, 0};
    // No phase, one not known, or a pause with nothing left (quiet time's).
    return {CountdownStart::Kind::work, period};
}

void AppState::takeUpSavedCountdown(Database::SavedTimerState saved, qint64 elapsed)
{
    if (!saved.saveDate.isEmpty() && saved.saveDate != m_lastActiveDate) {
        // Another day's countdown: the day begins afresh. Only sessions of days before the
        // start's are closed, never one this run began.
        m_db.clearTimerState();
        m_db.closeEarlierOpenSessions(m_lastActiveDate);
        saved = {};
    }
    const CountdownStart start = countdownStart(saved);
    switch (start.kind) {
    case CountdownStart::Kind::work:
        // The part of the period before the save is the last run's session's.
        continueWorkPeriod(start.remaining - elapsed,
                           std::max<qint64>(m_config.workMinutes * 60 - start.remaining, 0));
        return;
    case CountdownStart::Kind::pause:
    case CountdownStart::Kind::snoozePause:
        // A pause held across the restart, as an ordinary start holds it.
        stopTicking();
        dropPeriodBegunMeanwhile();
        holdSavedPause(start.remaining, start.kind == CountdownStart::Kind::snoozePause);
        return;
    case CountdownStart::Kind::breakDue:
        stopTicking();
        dropPeriodBegunMeanwhile();
        breakDueNow();
        return;
    case CountdownStart::Kind::goalStop:
        // The goal may have changed, or the records been reset, since the stop was saved.
        if (m_config.autoPauseOnGoal && m_db.todayCount() >= m_config.dailyGoal) {
            dropPeriodBegunMeanwhile();
            m_currentSessionWorkConfig = m_config.workMinutes;
            enterGoalStop();
        } else {
            continueWorkPeriod(workDurationSeconds() - elapsed);
        }
        return;
    }
}

bool AppState::countdownsStartAlike(const Database::SavedTimerState& onFile,
                                    const Database::SavedTimerState& saved) const
{
    // Another day's countdown is cleared and the day begins afresh: not alike today's. A goal
    // stop hangs on the day's check-ins at the next start: alike only itself.
    return onFile.saveDate == saved.saveDate && countdownStart(onFile) == countdownStart(saved);
}

void AppState::holdSavedPause(qint64 remaining, bool snoozed)
{
    setSnoozeActive(snoozed);
    setPhase(AppPhase::paused);
    m_currentSessionWorkConfig = m_config.workMinutes;
    m_pausedRemaining = remaining;
    m_pausedPhase = AppPhase::working;
    setRemainingSeconds(remaining);
}

void AppState::continueWorkPeriod(qint64 remaining, qint64 workedBefore)
{
    if (m_openWork)
        m_openWork->setWorkedBefore(workedBefore);
    if (remaining < 1) {
        stopTicking();
        breakDueNow();
        return;
    }
    // The work countdown runs alone: no break's countdown goes on under it.
    m_breakCountdown.stop();
    setPhase(AppPhase::working);
    m_currentSessionWorkConfig = m_config.workMinutes;
    setWorkTarget(remaining);
    if (!m_openWork) {
        openSession();
        if (m_openWork)
            m_openWork->setWorkedBefore(workedBefore);
    }
    startTicking();
    saveTimerState();
}

// --- Statistics ---

std::optional<int> AppState::todayGoalForStreaks() const
{
    // The defaults' goal is not the user's: until the stored one is read, today keeps the
    // goal its last session recorded.
    if (settingsUnread())
        return std::nullopt;
    return static_cast<int>(m_config.dailyGoal);
}

void AppState::refreshStats()
{
    const int goal = static_cast<int>(m_config.dailyGoal);
    const std::optional<int> todayGoal = todayGoalForStreaks();
    setTodayDone(m_db.todayCount());
    setCurrentStreak(m_db.streakDays(goal, todayGoal));
    setMaxStreak(m_db.maxStreakDays(goal, todayGoal));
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
    supersedeSavedCountdown();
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
            phase = m_snoozeActive ? kSavedPausedSnooze : kSavedPaused;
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

void AppState::saveRunningPeriod(const CountdownStart& period)
{
    supersedeSavedCountdown();
    if (period.kind == CountdownStart::Kind::pause)
        m_db.saveTimerState(kSavedPaused, std::nullopt, period.remaining);
    else if (period.remaining >= 1)
        m_db.saveTimerState(kSavedWorking, std::nullopt, period.remaining);
    else
        m_db.saveTimerState(kSavedAlerting, std::nullopt, 0);
}

void AppState::restoreTimerState()
{
    // Today's sessions that a run left open end now, before any of this run's begins.
    m_db.closeTodayOrphanSessions();
    forgetFinishedWorkMinutes();
    const std::optional<Database::SavedTimerState> saved =
        settingsUnread() ? std::nullopt : m_db.readTimerState();
    if (!saved) {
        // Another program's lock keeps the saved countdown from being read: a work period
        // starts, and the saved countdown stays as it is until the start can finish.
        beginWorkPeriod();
        return;
    }
    m_unfinishedStart->countdownOwed = false;
    takeUpSavedCountdown(*saved, 0);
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
    // Whether a lock restarts the work period is the user's to say: on the defaults' word
    // it would end a session the user may want to go on. Their switch decides once read.
    if (settingsUnread()) {
        if (m_screenLockTime && lockedLongEnough(*m_screenLockTime) && m_phase != AppPhase::paused) {
            m_unfinishedStart->unlockedAt = now();
            m_unfinishedStart->unlockedAtMs = now().toMSecsSinceEpoch();
        }
        m_screenLockTime.reset();
        return;
    }
    if (!m_config.resetOnScreenLock || !m_screenLockTime)
        return;
    const bool restarts = lockedLongEnough(*m_screenLockTime);
    m_screenLockTime.reset();
    if (!restarts || m_phase == AppPhase::paused)
        return;
    stopTicking();
    newToken();
    hideSurfaces();
    closeSessionWork();
    m_currentSessionId.reset();
    startWork();
    checkQuietHours();
}

bool AppState::lockedLongEnough(const QDateTime& lockedAt) const
{
    return lockedAt.msecsTo(now()) >= std::chrono::milliseconds(kScreenLockThreshold).count();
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
    m_quitting = true;
    // A file freed since the last look is read now, or the session closed next would count
    // its work on the defaults. The rest of an unfinished start is the next start's.
    std::optional<CountdownStart> periodByStored;
    if (m_unfinishedStart && !m_isPreview)
        periodByStored = finishStartAtQuit();
    closeSessionWork();
    m_currentSessionId.reset();
    // A saved countdown never read stays for the next start to take.
    if (!countdownOwed()) {
        if (periodByStored)
            saveRunningPeriod(*periodByStored);
        else
            saveTimerState();
    }
    // Whatever another program's lock held back gets its last try.
    m_db.finishPendingWrites();
}
