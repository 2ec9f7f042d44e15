/*
 * Builds AppState from its dependencies and holds its property setters, timer helpers and derived
 * values. Most setters go through assign(), writing and emitting only on a change.
 * remainingSeconds() and todayWorkMinutes() are worked out at reading from the target and the
 * steady clock, so a setter's write stands only until the countdown's next whole second or the
 * next due refresh. Delayed work checks through a QPointer that the state still exists, and the
 * state's own timers are cancelled in the destructor.
 */
#include "engine/AppState.h"

#include "model/L.h"
#include "model/Probe.h"
#include "model/RandomSource.h"
#include "platform/QuickConfirmHotKey.h"
#include "platform/UserDefaults.h"
#include "store/Database.h"

#include <QPointer>
#include <QTimeZone>

namespace {

// "The distant past": earlier than any instant the clock can give.
QDateTime distantPast()
{
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

} // namespace

// The countdown's target starts at the current instant and a fresh sound-burst token is drawn;
// without an injected probe the shared one is used.
AppState::AppState(const AppStateDependencies& deps, QObject* parent)
    : QObject(parent), m_clock(deps.clock), m_random(deps.random), m_build(deps.build), m_db(deps.db),
      m_overlay(deps.overlay), m_celebration(deps.celebration), m_sessionEvents(deps.sessionEvents),
      m_preBreakNotifier(deps.preBreakNotifier), m_quickConfirmHotKey(deps.quickConfirmHotKey),
      m_sound(deps.sound), m_userDefaults(deps.userDefaults), m_devHooks(deps.devHooks),
      m_holidaySync(deps.holidaySync), m_appearance(deps.appearance),
      m_probe(deps.probe ? *deps.probe : Probe::shared()), m_breakCountdown(deps.clock, deps.idleTime, *this),
      m_targetTime(m_clock.now()), m_alertSoundBurstToken(m_random.token()),
      m_lastActiveDate(Database::dayKey(m_clock.now())), m_menuPanelDismissRequestedAt(distantPast())
{
    m_targetMs = m_targetTime.toMSecsSinceEpoch();
    m_lastLookMs = m_targetMs;
    m_lastLookMonotonicMs = m_clock.monotonicMs();
    m_lastWorkMinutesRefreshMs = distantPast().toMSecsSinceEpoch();
}

AppState::~AppState()
{
    // Delayed one-shot work checks that the state still exists; the timers that belong
    // to the state are cancelled here.
    for (Clock::TimerId* timer : {&m_timer, &m_quietCheckTimer, &m_quietCountdownTimer,
                                  &m_offWorkSummaryTimer, &m_autoSaveTimer, &m_restartPromptTimer})
        cancelTimer(*timer);
    // The store's callbacks are cleared, so the database no longer calls into this object once it
    // is gone.
    m_db.setStoreSettledHandler({});
    m_db.setCountdownsAlike({});
}

// --- Helpers ---

template <typename T> void AppState::assign(T& field, const T& value, void (AppState::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

QDateTime AppState::now() const
{
    return m_clock.now();
}

QString AppState::todayKey() const
{
    return Database::dayKey(now());
}

Clock::TimerId AppState::after(std::chrono::milliseconds delay, std::function<void()> work)
{
    // The guard only skips the work: the clock's timer itself is not cancelled and still fires
    // after the state is destroyed.
    return m_clock.scheduleOnce(delay, [guard = QPointer<AppState>(this), work = std::move(work)] {
        if (guard)
            work();
    });
}

void AppState::cancelTimer(Clock::TimerId& timer)
{
    // 0 stands for no timer; the id is zeroed after cancelling, so a second call does nothing.
    if (timer == 0)
        return;
    m_clock.cancel(timer);
    timer = 0;
}

void AppState::trace(const QString& message) const
{
    m_probe.log([&message] { return message; });
}

QString AppState::newToken()
{
    m_alertSoundBurstToken = m_random.token();
    return m_alertSoundBurstToken;
}

QString AppState::randomReminder() const
{
    const QStringList& reminders = m_config.reminders;
    // An empty list gives an empty text rather than an index into nothing.
    if (reminders.isEmpty())
        return {};
    return reminders.at(m_random.bounded(static_cast<int>(reminders.size())));
}

QString AppState::reminderOrDefault() const
{
    if (m_config.reminders.isEmpty())
        return L::pick(QStringLiteral("该休息了"), QStringLiteral("Time for a break"));
    return randomReminder();
}

// --- Property setters ---

void AppState::setConfig(const AppConfig& config)
{
    // The settings before the change are kept only while the stored ones are unread and something
    // really changes, for rememberSettingsSet() to find the keys the user set.
    const bool changed = m_config != config;
    const std::optional<AppConfig> before =
        changed && settingsUnread() ? std::optional(m_config) : std::nullopt;
    assign(m_config, config, &AppState::configChanged);
    if (before)
        rememberSettingsSet(*before);
    if (changed)
        countdownSettingsChanged();
    restartAutoSaveDebounce();
}

void AppState::editConfig(const std::function<void(AppConfig&)>& edit)
{
    // No comparison is made here: `before` is kept whenever the settings are unread, and the
    // countdown and observers are told even when `edit` changed nothing.
    const std::optional<AppConfig> before = settingsUnread() ? std::optional(m_config) : std::nullopt;
    edit(m_config);
    if (before)
        rememberSettingsSet(*before);
    countdownSettingsChanged();
    Q_EMIT configChanged();
    restartAutoSaveDebounce();
}

void AppState::setPhase(AppPhase phase)
{
    // Setting the same phase still re-evaluates the shortcut monitors, and does nothing else.
    if (m_phase == phase) {
        setupShortcutMonitors();
        return;
    }
    // The countdown is frozen before m_phase changes, so it stops at what the old phase showed.
    freezeCountdown();
    m_phase = phase;
    // The countdown's timer runs only in `working`; leaving it or coming back re-arms it.
    if (m_ticking)
        scheduleCountdown();
    setupShortcutMonitors();
    Q_EMIT phaseChanged();
}

qint64 AppState::remainingSeconds() const
{
    if (m_phase != AppPhase::working || !m_ticking)
        return m_remainingSeconds;
    const qint64 seen = wallSeenMs();
    // A value written since the countdown's latest whole second stands until the next.
    const qint64 sinceSecond = ((seen - m_targetMs) % 1000 + 1000) % 1000;
    if (m_remainingWrittenMonotonicMs >= m_clock.monotonicMs() - sinceSecond)
        return m_remainingSeconds;
    return countdownSecondsAt(seen);
}

void AppState::setRemainingSeconds(qint64 seconds)
{
    // The shown value is read before the write, so observers hear of it only when the figure a
    // reader would get changes.
    writeRemainingSeconds(seconds, remainingSeconds());
}

void AppState::writeRemainingSeconds(qint64 seconds, qint64 shown)
{
    m_remainingWrittenMonotonicMs = m_clock.monotonicMs();
    m_remainingSeconds = seconds;
    if (seconds != shown)
        Q_EMIT remainingSecondsChanged();
}

void AppState::addCountdownWatcher()
{
    // Only the first watcher, and only while the work countdown runs, catches up and re-arms;
    // later watchers just add to the count.
    if (++m_countdownWatchers != 1 || !m_ticking || m_phase != AppPhase::working)
        return;
    // Catch up at once, so the window opens on the exact remainder and fresh minutes.
    tick();
    scheduleCountdown();
}

void AppState::removeCountdownWatcher()
{
    // Removing with no watchers does nothing, so the count never goes below 0; the last one
    // leaving re-arms the timer to sleep until the next due instant.
    if (m_countdownWatchers == 0)
        return;
    if (--m_countdownWatchers == 0)
        scheduleCountdown();
}

void AppState::setTodayDone(qint64 value)
{
    assign(m_todayDone, value, &AppState::todayDoneChanged);
}

void AppState::setCurrentStreak(qint64 value)
{
    assign(m_currentStreak, value, &AppState::currentStreakChanged);
}

void AppState::setMaxStreak(qint64 value)
{
    assign(m_maxStreak, value, &AppState::maxStreakChanged);
}

void AppState::setBreakWarning(const QString& warning)
{
    assign(m_breakWarning, warning, &AppState::breakWarningChanged);
}

void AppState::setBreakSkipCount(qint64 count)
{
    assign(m_breakSkipCount, count, &AppState::breakSkipCountChanged);
}

void AppState::setLastSkipClickTime(const std::optional<QDateTime>& instant)
{
    assign(m_lastSkipClickTime, instant, &AppState::lastSkipClickTimeChanged);
}

void AppState::setIsPreview(bool preview)
{
    assign(m_isPreview, preview, &AppState::isPreviewChanged);
}

void AppState::setMenuPanelDismissRequest(qint64 value)
{
    assign(m_menuPanelDismissRequest, value, &AppState::menuPanelDismissRequestChanged);
}

void AppState::setMenuPanelDismissRequestedAt(const QDateTime& instant)
{
    assign(m_menuPanelDismissRequestedAt, instant, &AppState::menuPanelDismissRequestedAtChanged);
}

void AppState::setWeekData(const DaySeries& series)
{
    m_weekData = series;
    Q_EMIT weekDataChanged();
}

void AppState::setTotalCount(qint64 value)
{
    assign(m_totalCount, value, &AppState::totalCountChanged);
}

qint64 AppState::todayWorkMinutes() const
{
    // When no refresh fell due since the last one, or a write came after it, the stored figure
    // stands; otherwise the figure is worked out at the due instant.
    const std::optional<qint64> due = workMinutesRefreshDueMs(wallSeenMs());
    if (!due || workMinutesWrittenSince(*due))
        return m_todayWorkMinutes;
    return todayWorkMinutesAt(*due);
}

void AppState::setTodayWorkMinutes(qint64 value)
{
    // The write time is stamped even when the value is equal and nothing is emitted, so a due
    // refresh before it still changes nothing.
    m_todayWorkMinutesWrittenMonotonicMs = m_clock.monotonicMs();
    assign(m_todayWorkMinutes, value, &AppState::todayWorkMinutesChanged);
}

void AppState::setWeekWorkData(const DaySeries& series)
{
    m_weekWorkData = series;
    Q_EMIT weekWorkDataChanged();
}

void AppState::setTodaySkipCount(qint64 value)
{
    assign(m_todaySkipCount, value, &AppState::todaySkipCountChanged);
}

void AppState::setIsInQuietHours(bool quiet)
{
    assign(m_isInQuietHours, quiet, &AppState::isInQuietHoursChanged);
}

void AppState::setQuietRemainingSeconds(qint64 seconds)
{
    assign(m_quietRemainingSeconds, seconds, &AppState::quietRemainingSecondsChanged);
}

void AppState::setGoalAutoStopped(bool stopped)
{
    assign(m_goalAutoStopped, stopped, &AppState::goalAutoStoppedChanged);
}

void AppState::setShowOnboarding(bool show)
{
    assign(m_showOnboarding, show, &AppState::showOnboardingChanged);
}

void AppState::setCurrentBreakActivity(const std::optional<BreakActivity>& activity)
{
    m_currentBreakActivity = activity;
    Q_EMIT currentBreakActivityChanged();
}

void AppState::setCurrentReminder(const std::optional<QString>& reminder)
{
    assign(m_currentReminder, reminder, &AppState::currentReminderChanged);
}

void AppState::setOffWorkSummary(const std::optional<OffWorkSummaryData>& summary)
{
    assign(m_offWorkSummary, summary, &AppState::offWorkSummaryChanged);
}

void AppState::setCelebrateBadge(const std::optional<Badge>& badge)
{
    m_celebrateBadge = badge;
    Q_EMIT celebrateBadgeChanged();
}

void AppState::setCompletedCycles(qint64 value)
{
    assign(m_completedCycles, value, &AppState::completedCyclesChanged);
}

void AppState::setCurrentBreakTotalSeconds(qint64 seconds)
{
    assign(m_currentBreakTotalSeconds, seconds, &AppState::currentBreakTotalSecondsChanged);
}

void AppState::setSnoozeActive(bool active)
{
    assign(m_snoozeActive, active, &AppState::snoozeActiveChanged);
}

void AppState::setShowRestartPrompt(bool show)
{
    assign(m_showRestartPrompt, show, &AppState::showRestartPromptChanged);
}

void AppState::setSuppressNextRestartPrompt(bool suppress)
{
    assign(m_suppressNextRestartPrompt, suppress, &AppState::suppressNextRestartPromptChanged);
    if (suppress)
        restartAutoSaveDebounce();
}

// --- Derived values ---

qint64 AppState::workDurationSeconds() const
{
    // The override is read only in a development build; absent, zero or negative falls back to the
    // configured minutes, 25 of which give 1500 seconds.
    if (m_build.isDevelopment()) {
        const qint64 override =
            m_userDefaults.integer(QString::fromLatin1(UserDefaults::kDevWorkSecondsOverride)).value_or(0);
        if (override > 0)
            return override;
    }
    return m_config.workMinutes * 60;
}

bool AppState::upcomingBreakIsLong() const
{
    // With an interval of 4, cycles 4 and 8 give a long break and 6 does not; zero cycles never
    // do, and an interval of 0 is ruled out before the modulo.
    return m_config.longBreakEnabled && m_config.longBreakInterval > 0 && m_completedCycles > 0 &&
           m_completedCycles % m_config.longBreakInterval == 0;
}

qint64 AppState::currentSessionWorkMinutes() const
{
    return sessionWorkMinutes(remainingSeconds(), wallSeenMs());
}

qint64 AppState::sessionWorkMinutes(qint64 workRemaining, qint64 atMs) const
{
    // A closed work part is counted among the store's finished ones, not again here.
    if (!m_currentSessionId || !m_openWork)
        return 0;
    // Whole minutes, rounded down: a part holding 119 seconds counts 1.
    return openWorkSeconds(workRemaining, atMs) / 60;
}

qint64 AppState::openWorkSeconds(qint64 workRemaining, qint64 atMs) const
{
    // While the period's countdown runs or is paused, it says how much of the period ran; a
    // row begun later than its period (where quiet time ended) holds no more than its own
    // time. Once the period ran out (an alert, a snooze, a break), the row counts its time to
    // its length.
    std::optional<qint64> periodRan;
    // With a 25-minute period and 600 seconds left, 1500 - 600 = 900 seconds of it ran; a pause
    // reads the remainder it stopped at instead.
    if (countdownIsThePeriods())
        periodRan = m_currentSessionWorkConfig * 60 -
                    (m_phase == AppPhase::paused ? m_pausedRemaining : workRemaining);
    return m_openWork->secondsAt(atMs, periodRan);
}

bool AppState::countdownIsThePeriods() const
{
    // This holds even for a paused snooze, whose countdown never says how much of the period ran.
    if (m_snoozeActive)
        return false;
    return m_phase == AppPhase::working ||
           (m_phase == AppPhase::paused && m_pausedPhase == AppPhase::working);
}

std::optional<qint64> AppState::workedMinuteTurnMs(qint64 fromMs) const
{
    if (!m_currentSessionId || !m_openWork)
        return std::nullopt;
    // The next whole minute of the part, in seconds: a part holding 125 seconds turns next at (125
    // / 60 + 1) * 60 = 180.
    const qint64 next = (openWorkSeconds(countdownSecondsAt(fromMs), fromMs) / 60 + 1) * 60;
    const std::optional<qint64> held = m_openWork->holdingMs(next, fromMs);
    if (!held || !countdownIsThePeriods())
        return held;
    // The figure never passes what the period's countdown says ran: it turns once both have.
    const qint64 leftThen = m_currentSessionWorkConfig * 60 - m_openWork->periodRanHolding(next);
    // A negative leftThen means the period's countdown runs out before the part reaches that
    // minute, so the minute never turns while it runs.
    if (leftThen < 0)
        return std::nullopt;
    // The countdown shows leftThen seconds at leftThen * 1000 ms before the target; the later of
    // that and the part's instant is when both agree.
    return std::max(*held, m_targetMs - leftThen * 1000);
}

QString AppState::formattedTime() const
{
    return L::formattedTime(static_cast<int>(remainingSeconds()));
}

QString AppState::phaseLabel() const
{
    return L::phaseLabel(m_phase, m_snoozeActive);
}

QString AppState::encourageText() const
{
    return L::encourageText(m_db.daysSinceLastGoal(static_cast<int>(m_config.dailyGoal)));
}
