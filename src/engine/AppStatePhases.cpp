// The break cycle: work countdown, alert, break, return, and the user's interventions.
#include "engine/AppState.h"

#include "engine/BreakOverlay.h"
#include "model/RandomSource.h"
#include "platform/PreBreakNotifier.h"
#include "store/Database.h"

#include <QTimeZone>

#include <algorithm>

// --- Sessions ---

void AppState::openSession(std::optional<qint64> workMinutes)
{
    openSessionAt(now(), wallSeenMs(), workMinutes);
}

void AppState::openSessionAt(const QDateTime& startedAt, qint64 startedAtMs,
                             std::optional<qint64> workMinutes)
{
    // A session whose work part is still open belongs to a work period that ends here.
    closeSessionWork();
    const qint64 length = workMinutes.value_or(m_config.workMinutes);
    // On settings not read yet, the row takes the stored ones as it is written: a day's goal
    // and a session's length in the history are the user's, whenever the file frees.
    m_currentSessionId =
        settingsUnread()
            ? m_db.startSessionOnStoredSettings(startedAt)
            : m_db.startSession(static_cast<int>(length), static_cast<int>(m_config.breakSeconds),
                                static_cast<int>(m_config.dailyGoal), startedAt);
    m_openWork.reset();
    if (!m_currentSessionId)
        return;
    m_openWork.emplace(startedAt, startedAtMs, length);
    if (settingsUnread())
        m_unfinishedStart->sessionsBegun.insert(*m_currentSessionId, startedAt);
}

void AppState::closeSessionWork()
{
    if (!m_currentSessionId || !m_openWork)
        return;
    endWorkPart(now(), openWorkSeconds(remainingSeconds(), wallSeenMs()));
}

void AppState::closeSessionWorkAt(const QDateTime& endedAt, qint64 endedAtMs)
{
    if (!m_currentSessionId || !m_openWork)
        return;
    endWorkPart(endedAt, m_openWork->secondsAt(endedAtMs));
}

void AppState::endWorkPart(const QDateTime& endedAt, qint64 seconds)
{
    // The row holds what the panel counted of it: its pauses left out, no more than its
    // period had left when it began, and the seconds the period's earlier rows dropped. Time
    // past the period's end (an alert that waits, a snooze) counts up to the row's length.
    m_db.endWorkBy(*m_currentSessionId, m_openWork->endHolding(endedAt, seconds));
    m_openWork.reset();
    forgetFinishedWorkMinutes();
    // The closed work part is the store's to count now, to the second it ended, not as the
    // last once-a-minute refresh found it.
    refreshTodayWorkMinutes(wallSeenMs());
}

void AppState::dropPeriodBegunMeanwhile()
{
    if (m_openWork)
        closeSessionWorkAt(m_openWork->begun(), m_openWork->begunMs());
    m_currentSessionId.reset();
}

void AppState::abandonCycle()
{
    stopTicking();
    newToken();
    hideSurfaces();
    // Closed while the pause it may be in still tells what its period ran.
    closeSessionWork();
    m_pausedPhase.reset();
    m_currentSessionId.reset();
}

qint64 AppState::finishedWorkMinutesToday(const QString& today) const
{
    if (m_finishedWorkMinutesDay != today) {
        m_finishedWorkMinutes = m_db.todayWorkMinutes();
        m_finishedWorkMinutesDay = today;
    }
    return m_finishedWorkMinutes;
}

void AppState::closeSessionBreak(bool skipped)
{
    if (!m_currentSessionId)
        return;
    m_db.endSessionBreak(*m_currentSessionId, measuredBreakSeconds(), skipped);
}

std::optional<int> AppState::measuredBreakSeconds() const
{
    if (!m_breakStartDate)
        return std::nullopt;
    // A wall clock set back during the break must not give a negative length.
    return static_cast<int>(std::max<qint64>(0, m_breakStartDate->msecsTo(now()) / 1000));
}

// --- Surfaces ---

void AppState::showBreakSurface(qint64 length)
{
    m_breakCountdown.setRemaining(length);
    if (m_config.breakPosition != BreakPosition::menuWindow) {
        m_overlay.dismissMenuPanel(true);
        m_overlay.show(length);
    } else {
        m_overlay.pinMenuPanel();
    }
    m_breakCountdown.startMonitoring();
}

void AppState::hideSurfaces()
{
    m_breakCountdown.stop();
    m_overlay.hide();
}

// --- The work countdown ---

void AppState::startTicking()
{
    stopTicking();
    m_ticking = true;
    scheduleCountdown();
}

void AppState::stopTicking()
{
    freezeCountdown();
    m_ticking = false;
    cancelTimer(m_timer);
}

void AppState::scheduleCountdown()
{
    cancelTimer(m_timer);
    if (!m_ticking || (m_phase != AppPhase::working && m_phase != AppPhase::alerting))
        return;
    const qint64 nowMs = now().toMSecsSinceEpoch();
    followWallClock(nowMs);
    if (m_phase == AppPhase::alerting) {
        scheduleAlertWorkRefresh();
        return;
    }
    // A one-shot timer re-arms after its tick unless the tick armed or stopped it.
    const auto once = [this] {
        m_timer = 0;
        tick();
        if (m_timer == 0)
            scheduleCountdown();
    };
    if (m_countdownWatchers > 0) {
        // Ticks fall on the target's whole seconds, where the shown second changes.
        const qint64 offset = ((m_targetMs - nowMs) % 1000 + 1000) % 1000;
        m_timer = offset == 0 ? m_clock.scheduleRepeating(kTickInterval, [this] { tick(); })
                              : m_clock.scheduleOnce(std::chrono::milliseconds(offset), once);
        return;
    }
    m_timer =
        m_clock.scheduleAt(QDateTime::fromMSecsSinceEpoch(nextCountdownDueMs(), QTimeZone::utc()), once);
}

void AppState::scheduleAlertWorkRefresh()
{
    // An alert's wait counts as work up to the row's length. A row that began after its
    // period did (where quiet time ended) still grows then: today's minutes follow it each
    // time it holds a minute more.
    if (!m_currentSessionId || !m_openWork)
        return;
    const std::optional<qint64> nextMs = m_openWork->nextMinuteMs(wallSeenMs());
    if (!nextMs)
        return;
    m_timer = m_clock.scheduleAt(QDateTime::fromMSecsSinceEpoch(*nextMs, QTimeZone::utc()), [this] {
        m_timer = 0;
        followWallClock(now().toMSecsSinceEpoch());
        refreshTodayWorkMinutes(wallSeenMs());
        scheduleCountdown();
    });
}

qint64 AppState::nextCountdownDueMs() const
{
    // The same instants the per-second tick would act on: the notice on the tick that
    // first shows the lead time, the end of work on the tick that shows 0.
    qint64 due = m_targetMs;
    if (m_config.preBreakNoticeEnabled && !m_preBreakNoticeFired) {
        const qint64 lead =
            upcomingBreakIsLong() ? m_config.preBreakNoticeLongSeconds : m_config.preBreakNoticeSeconds;
        if (lead > 0 && lead < m_remainingSeconds)
            due = std::min(due, m_targetMs - lead * 1000);
    }
    return due;
}

qint64 AppState::countdownSecondsAt(qint64 nowMs) const
{
    const qint64 left = m_targetMs - nowMs;
    if (left <= 0)
        return 0;
    return std::min(left / 1000 + (left % 1000 != 0 ? 1 : 0), m_countdownLengthSeconds);
}

void AppState::setWorkTarget(qint64 seconds)
{
    // Read before the target moves: a running countdown shows what its old target says.
    const qint64 shown = remainingSeconds();
    const qint64 nowMs = now().toMSecsSinceEpoch();
    m_countdownLengthSeconds = seconds;
    m_countdownStartMs = nowMs;
    m_targetMs = nowMs + seconds * 1000;
    m_targetTime = QDateTime::fromMSecsSinceEpoch(m_targetMs, QTimeZone::utc());
    m_lastLookMs = nowMs;
    m_lastLookMonotonicMs = m_clock.monotonicMs();
    writeRemainingSeconds(seconds, shown);
}

qint64 AppState::wallSeenMs() const
{
    return m_lastLookMs + (m_clock.monotonicMs() - m_lastLookMonotonicMs);
}

bool AppState::followWallClock(qint64 nowMs)
{
    const qint64 expected = wallSeenMs();
    const bool wentBack = nowMs < expected - std::chrono::milliseconds(kClockSetBackTolerance).count();
    // The open work part is counted on the countdown's clock in every phase, paused too.
    if (wentBack && m_openWork)
        m_openWork->moveBack(expected - nowMs);
    const bool setBack = m_ticking && wentBack;
    if (setBack) {
        // The steady clock says how long the countdown ran since the last look; the
        // change of the time itself does not count, nor for the refreshes that fall on it.
        m_targetMs -= expected - nowMs;
        m_countdownStartMs -= expected - nowMs;
        if (m_unfinishedStart) {
            m_unfinishedStart->startedAtMs -= expected - nowMs;
            m_unfinishedStart->unlockedAtMs -= expected - nowMs;
        }
        m_lastWorkMinutesRefreshMs -= expected - nowMs;
        m_targetTime = QDateTime::fromMSecsSinceEpoch(m_targetMs, QTimeZone::utc());
    }
    m_lastLookMs = nowMs;
    m_lastLookMonotonicMs = m_clock.monotonicMs();
    return setBack;
}

void AppState::freezeCountdown()
{
    if (!m_ticking || m_phase != AppPhase::working)
        return;
    setRemainingSeconds(remainingSeconds());
    // Work stops here: today's minutes count up to this instant, not to the last refresh,
    // which stands as made for the refreshes after a resume.
    const qint64 stoppedMs = wallSeenMs();
    if (const std::optional<qint64> due = workMinutesRefreshDueMs(stoppedMs))
        m_lastWorkMinutesRefreshMs = *due;
    refreshTodayWorkMinutes(stoppedMs);
}

void AppState::reviewCountdownClock()
{
    if (followWallClock(now().toMSecsSinceEpoch()))
        scheduleCountdown();
}

void AppState::countdownSettingsChanged()
{
    if (!m_ticking || m_phase != AppPhase::working || m_countdownWatchers > 0)
        return;
    // What the tick a second ago showed: the notice compares against it. Not a write:
    // what remainingSeconds() reads stays as it is.
    m_remainingSeconds = std::min(m_remainingSeconds, countdownSecondsAt(wallSeenMs() - 1000));
    scheduleCountdown();
}

void AppState::startWork()
{
    dropOwedUnlock();
    beginWorkPeriod();
    saveTimerState();
}

void AppState::beginWorkPeriod()
{
    // A work part still open ends here, counted as its period stood.
    closeSessionWork();
    m_breakCountdown.stop();
    setGoalAutoStopped(false);
    m_preBreakNoticeFired = false;
    setSnoozeActive(false);
    setPhase(AppPhase::working);
    m_currentSessionWorkConfig = m_config.workMinutes;
    const qint64 duration = workDurationSeconds();
    setWorkTarget(duration);
    openSession();
    startTicking();
}

void AppState::tick()
{
    if (m_phase != AppPhase::working)
        return;
    const qint64 nowMs = now().toMSecsSinceEpoch();
    if (followWallClock(nowMs) && isTickingEverySecond())
        scheduleCountdown();
    // Observers are told of every step since the last tick, also one that a reader
    // already saw while the engine slept.
    const qint64 oldValue = m_remainingSeconds;
    const qint64 newValue = countdownSecondsAt(nowMs);
    writeRemainingSeconds(newValue, oldValue);
    maybeFirePreBreakNotice(oldValue, newValue);
    catchUpTodayWorkMinutes(nowMs);
    if (m_remainingSeconds < 1)
        onWorkDone();
}

std::optional<qint64> AppState::workMinutesRefreshDueMs(qint64 atMs) const
{
    if (!m_ticking || m_phase != AppPhase::working)
        return std::nullopt;
    const qint64 interval = std::chrono::milliseconds(kWorkMinutesRefreshInterval).count();
    // The first tick where the worked minute turns, at least a minute after the last refresh
    // and not before the countdown's own first tick: after a pause or a restart the minute
    // turns off the old beat. Ticks fall on the target's whole seconds, and the running
    // countdown's minutes turn a minute apart, so the later refreshes fall a minute apart.
    qint64 first = std::max(m_lastWorkMinutesRefreshMs + interval, m_countdownStartMs + 1);
    if (const std::optional<qint64> turn =
            workedMinuteTurnMs(std::max(m_lastWorkMinutesRefreshMs, m_countdownStartMs)))
        first = std::max(first, *turn);
    first += ((m_targetMs - first) % 1000 + 1000) % 1000;
    if (atMs < first)
        return std::nullopt;
    return first + (atMs - first) / interval * interval;
}

void AppState::catchUpTodayWorkMinutes(qint64 nowMs)
{
    const std::optional<qint64> due = workMinutesRefreshDueMs(nowMs);
    if (!due)
        return;
    if (!workMinutesWrittenSince(*due))
        refreshTodayWorkMinutes(*due);
    m_lastWorkMinutesRefreshMs = *due;
}

bool AppState::workMinutesWrittenSince(qint64 dueMs) const
{
    return m_todayWorkMinutesWrittenMonotonicMs > m_clock.monotonicMs() - (wallSeenMs() - dueMs);
}

qint64 AppState::todayWorkMinutesAt(qint64 atMs) const
{
    return finishedWorkMinutesToday(todayKey()) + sessionWorkMinutes(countdownSecondsAt(atMs), atMs);
}

void AppState::refreshTodayWorkMinutes(qint64 atMs)
{
    const QString today = todayKey();
    const qint64 total = todayWorkMinutesAt(atMs);
    setTodayWorkMinutes(total);
    for (qsizetype i = 0; i < m_weekWorkData.size(); ++i) {
        if (m_weekWorkData.at(i).date != today)
            continue;
        DaySeries series = m_weekWorkData;
        series[i].value = static_cast<int>(total);
        setWeekWorkData(series);
        break;
    }
}

void AppState::maybeFirePreBreakNotice(qint64 oldVal, qint64 newVal)
{
    if (!m_config.preBreakNoticeEnabled || m_preBreakNoticeFired)
        return;
    const bool isLong = upcomingBreakIsLong();
    const qint64 lead = isLong ? m_config.preBreakNoticeLongSeconds : m_config.preBreakNoticeSeconds;
    if (!(lead > 0 && lead < oldVal && newVal > 0 && newVal <= lead))
        return;
    m_preBreakNoticeFired = true;
    trace(QStringLiteral("preBreakNotice fired: %1s before %2 break")
              .arg(newVal)
              .arg(isLong ? QStringLiteral("long") : QStringLiteral("normal")));
    m_preBreakNotifier.send(newVal, isLong, soundsOn());
}

void AppState::onWorkDone()
{
    // The whole period is worked: counted now, not at a refresh a minute later.
    refreshTodayWorkMinutes(wallSeenMs());
    setSnoozeActive(false);
    setCurrentReminder(reminderOrDefault());
    playAlertSound();
    if (m_config.breakConfirm) {
        trace(QStringLiteral("onWorkDone -> alerting"));
        setPhase(AppPhase::alerting);
        setRemainingSeconds(0);
        saveTimerState();
        m_overlay.showAlert();
    } else {
        startBreak();
    }
}

// --- The break ---

void AppState::startBreak()
{
    supersedeSavedCountdown();
    dropOwedUnlock();
    setPhase(AppPhase::breaking);
    stopTicking();
    setBreakWarning(QString());
    setBreakSkipCount(0);
    m_breakStartDate = now();
    const QList<BreakActivity>& activities = breakActivities();
    setCurrentBreakActivity(activities.at(m_random.bounded(static_cast<int>(activities.size()))));
    setCurrentReminder(m_config.reminders.isEmpty() ? std::nullopt
                                                    : std::optional<QString>(randomReminder()));
    const qint64 length = upcomingBreakIsLong() ? m_config.longBreakSeconds : m_config.breakSeconds;
    setRemainingSeconds(length);
    setCurrentBreakTotalSeconds(length);
    if (m_currentSessionId) {
        closeSessionWork();
        m_db.startSessionBreak(*m_currentSessionId);
    }
    showBreakSurface(length);
}

void AppState::confirmBreak()
{
    trace(QStringLiteral("confirmBreak position=") + BreakPositions::rawValue(m_config.breakPosition));
    newToken();
    if (m_config.breakPosition != BreakPosition::menuWindow)
        m_overlay.dismissMenuPanel(true);
    startBreak();
}

void AppState::skipBreakFromAlert()
{
    if (m_phase != AppPhase::alerting)
        return;
    trace(QStringLiteral("skipBreakFromAlert position=") + BreakPositions::rawValue(m_config.breakPosition));
    newToken();
    hideSurfaces();
    if (m_currentSessionId) {
        closeSessionWork();
        m_db.startSessionBreak(*m_currentSessionId);
        m_db.endSessionBreak(*m_currentSessionId, 0, true);
    }
    setTodaySkipCount(m_db.todaySkipCount());
    startWork();
}

void AppState::snoozeBreakFromAlert(int minutes)
{
    if (m_phase != AppPhase::alerting)
        return;
    trace(QStringLiteral("snoozeBreakFromAlert minutes=%1 position=%2")
              .arg(minutes)
              .arg(BreakPositions::rawValue(m_config.breakPosition)));
    newToken();
    hideSurfaces();
    dropOwedUnlock();
    setSnoozeActive(true);
    setPhase(AppPhase::working);
    const qint64 seconds = static_cast<qint64>(minutes) * 60;
    setWorkTarget(seconds);
    saveTimerState();
    startTicking();
}

void AppState::markBreakCompleted()
{
    if (m_phase != AppPhase::alerting)
        return;
    trace(QStringLiteral("markBreakCompleted phase=") + AppPhases::rawValue(m_phase));
    stopTicking();
    newToken();
    hideSurfaces();
    if (m_currentSessionId) {
        closeSessionWork();
        m_db.startSessionBreak(*m_currentSessionId);
        m_db.endSessionBreak(*m_currentSessionId, std::nullopt, false);
    }
    setCompletedCycles(m_completedCycles + 1);
    std::optional<Badge> found;
    checkInWithBadgeDetection(found);
    m_currentSessionId.reset();
    m_breakStartDate.reset();
    if (goalRuleMet())
        enterGoalStop();
    else
        startWork();
    if (found)
        after(kCelebrationDelay, [this, badge = *found] { showBadgeCelebration(badge); });
}

void AppState::onBreakDone()
{
    // Only a running break can end; a paused break's countdown stands still.
    if (m_phase != AppPhase::breaking)
        return;
    trace(QStringLiteral("onBreakDone -> waiting"));
    setPhase(AppPhase::waiting);
    setRemainingSeconds(0);
    setBreakWarning(QString());
    m_overlay.menuPanelContentDidChange();
    closeSessionBreak(false);
    setCompletedCycles(m_completedCycles + 1);
    std::optional<Badge> found;
    checkInWithBadgeDetection(found);
    m_pendingBadge = found;
}

void AppState::checkInWithBadgeDetection(std::optional<Badge>& found)
{
    const qint64 oldMax = m_maxStreak;
    const qint64 oldTotal = m_totalCount;
    m_db.addRecord();
    refreshStats();
    found.reset();
    // A badge is measured against the user's history and goal, neither of which is read
    // while another program keeps the store from being read: it is looked for once read.
    if (settingsUnread()) {
        ++m_unfinishedStart->checkInsMade[todayKey()];
        return;
    }
    found = badgeCrossed(oldMax, m_maxStreak, oldTotal, m_totalCount);
}

std::optional<Badge> AppState::badgeCrossed(qint64 oldMax, qint64 newMax, qint64 oldTotal, qint64 newTotal)
{
    for (const Badge& badge : allBadges()) {
        if (oldMax < badge.days && badge.days <= newMax)
            return badge;
    }
    for (const Badge& badge : allTotalBadges()) {
        if (oldTotal < badge.days && badge.days <= newTotal)
            return badge;
    }
    return std::nullopt;
}

bool AppState::goalRuleMet() const
{
    return m_config.autoPauseOnGoal && m_todayDone >= m_config.dailyGoal;
}

void AppState::enterGoalStop()
{
    dropOwedUnlock();
    m_currentSessionId.reset();
    setGoalAutoStopped(true);
    setPhase(AppPhase::paused);
    setRemainingSeconds(0);
    stopTicking();
    saveTimerState();
}

void AppState::confirmReturn()
{
    hideSurfaces();
    const std::optional<Badge> badge = m_pendingBadge;
    m_pendingBadge.reset();
    if (goalRuleMet())
        enterGoalStop();
    else
        startWork();
    if (badge)
        after(kCelebrationDelay, [this, badge = *badge] { showBadgeCelebration(badge); });
}

// --- Interventions ---

void AppState::skipBreakClicked()
{
    setLastSkipClickTime(now());
    setBreakSkipCount(m_breakSkipCount + 1);
    if (m_breakSkipCount >= kBreakSkipNeeded)
        forceEndBreak();
}

void AppState::forceEndBreak()
{
    if (m_phase != AppPhase::breaking)
        return;
    stopTicking();
    newToken();
    setBreakWarning(QString());
    hideSurfaces();
    if (m_currentSessionId)
        closeSessionBreak(true);
    setTodaySkipCount(m_db.todaySkipCount());
    startWork();
}

void AppState::togglePause()
{
    switch (m_phase) {
    case AppPhase::working:
    case AppPhase::breaking: {
        const bool wasBreak = m_phase == AppPhase::breaking;
        dropOwedUnlock();
        if (m_unfinishedStart && !wasBreak)
            m_unfinishedStart->pausedAtMs = now().toMSecsSinceEpoch();
        m_pausedRemaining = remainingSeconds();
        m_pausedPhase = m_phase;
        // A pause is no work: its time stays out of the open work part.
        if (m_openWork && !wasBreak)
            m_openWork->pause(wallSeenMs());
        setPhase(AppPhase::paused);
        stopTicking();
        if (wasBreak) {
            // The break stands still with the cycle: no countdown, no surface, and so no
            // check-in until it is resumed and runs out.
            hideSurfaces();
            setBreakWarning(QString());
        }
        saveTimerState();
        return;
    }
    case AppPhase::paused: {
        if (!m_pausedPhase || m_isInQuietHours)
            return;
        const AppPhase resumed = *m_pausedPhase;
        // A wall clock set back in the pause, and not yet seen by the periodic check, moves
        // what the open work part holds back first.
        followWallClock(now().toMSecsSinceEpoch());
        setPhase(resumed);
        m_pausedPhase.reset();
        setWorkTarget(m_pausedRemaining);
        if (resumed == AppPhase::breaking) {
            showBreakSurface(m_pausedRemaining);
        } else {
            resumeWorkPart();
            startTicking();
        }
        saveTimerState();
        return;
    }
    case AppPhase::alerting:
    case AppPhase::waiting:
        return;
    }
}

void AppState::resumeWorkPart()
{
    if (m_openWork) {
        m_openWork->resume(wallSeenMs());
        return;
    }
    // A pause the last run saved comes back with no row: the rest of its period runs in a
    // row of its own, at the period's length, which holds only what the earlier row does not.
    // The rest of a snooze holds none: its period was worked whole.
    const qint64 period = m_currentSessionWorkConfig * 60;
    openSession(m_currentSessionWorkConfig);
    if (m_openWork)
        m_openWork->setWorkedBefore(m_snoozeActive ? period
                                                   : std::max<qint64>(period - m_pausedRemaining, 0));
}

void AppState::manualBreak()
{
    if (m_phase != AppPhase::working)
        return;
    stopTicking();
    newToken();
    closeSessionWork();
    startBreak();
}

void AppState::reset()
{
    abandonCycle();
    m_autoQuietPaused = false;
    setIsInQuietHours(false);
    stopQuietCountdown();
    startWork();
    checkQuietHours();
}

void AppState::restartCurrentPhase()
{
    abandonCycle();
    startWork();
    checkQuietHours();
}
