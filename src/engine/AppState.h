#pragma once

#include "engine/AppStateDependencies.h"
#include "engine/BreakCountdown.h"
#include "engine/OpenWorkPart.h"
#include "model/AppConfig.h"
#include "model/AppPhase.h"
#include "model/Badge.h"
#include "model/BreakActivity.h"
#include "model/Clock.h"
#include "model/OffWorkSummaryData.h"
#include "store/Database.h"
#include "store/DayValue.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>

// The one live state of the application: the settings in force, the phase of the break
// cycle and its countdown, today's counters and streaks, quiet hours, the badge waiting
// to be celebrated, and the actions that drive all of it.
//
// Observation: every public property has a getter, a setter and a changed signal. A
// setter given the value the property already holds emits nothing, except for the
// properties whose values are not compared (weekData, weekWorkData,
// currentBreakActivity, celebrateBadge), which emit on every write. Two properties have
// side effects on every write, equal or not: `config` restarts the 0.3 s auto-save, and
// `phase` re-evaluates the quick-confirm hot key.
//
// Time comes only from the injected Clock, which also runs every timer and delay.
// Operations live in source files by concern: AppState.cpp (properties), AppStatePhases
// (the cycle), AppStateStartup (start-up, restore, statistics, day change, lock, wake,
// termination), AppStateQuiet (quiet and work hours, summary), AppStateSettings
// (auto-save, resets, reload), AppStateSounds (sounds, hot key, celebration, preview)
// and AppStateDevHooks.
class AppState final : public QObject {
    Q_OBJECT

public:
    static constexpr auto kTickInterval = std::chrono::seconds(1);
    // A wall clock set back by less is not followed (the steady clock and the wall clock
    // drift apart by far less than this between looks).
    static constexpr auto kClockSetBackTolerance = std::chrono::seconds(1);
    static constexpr auto kWorkMinutesRefreshInterval = std::chrono::seconds(60);
    static constexpr auto kCelebrationDelay = std::chrono::milliseconds(300);
    static constexpr auto kCelebrationStartDelay = std::chrono::milliseconds(100);
    static constexpr auto kAutoSaveDebounce = std::chrono::milliseconds(300);
    static constexpr auto kRestartPromptDelay = std::chrono::milliseconds(1500);
    static constexpr auto kQuietCheckInterval = std::chrono::seconds(30);
    static constexpr auto kOffWorkSummaryDismissDelay = std::chrono::seconds(25);
    static constexpr auto kSoundRepeatGap = std::chrono::milliseconds(500);
    static constexpr auto kMenuPanelWarmUpDelay = std::chrono::seconds(1);
    static constexpr auto kPermissionRequestDelay = std::chrono::seconds(2);
    static constexpr auto kOnboardingDelay = std::chrono::milliseconds(500);
    static constexpr auto kScreenLockThreshold = std::chrono::seconds(10);
    static constexpr auto kPreviewDuration = std::chrono::seconds(3);
    static constexpr auto kMenuPanelDismissValidity = std::chrono::milliseconds(500);
    static constexpr qint64 kPreviewSeconds = 65;
    static constexpr qint64 kBreakSkipNeeded = 3;

    // Quiet reasons (see currentActiveQuietReasons()).
    static constexpr const char* kNonWorkDayReason = "non_work_day";
    static constexpr const char* kOutsideWorkHoursReason = "outside_work_hours";
    // Keys of the work and break lengths among the settings' rows.
    static constexpr const char* kWorkMinutesKey = "work_minutes";
    static constexpr const char* kBreakSecondsKey = "break_seconds";

    // Gives every property its initial value; nothing else happens until start().
    explicit AppState(const AppStateDependencies& deps, QObject* parent = nullptr);
    ~AppState() override;

    // The start-up steps: loads the settings, restores the saved countdown, refreshes
    // the statistics, starts the quiet-hours check, wires the hot key, the developer
    // hooks and the session events. Call once.
    void start();

    // --- Properties (observable) ---

    const AppConfig& config() const { return m_config; }
    // The quick-confirm hot key, for the surfaces that tell whether it works.
    const QuickConfirmHotKey& quickConfirmHotKey() const { return m_quickConfirmHotKey; }
    // Whole-value write: observers are told only of a real change; the auto-save
    // debounce restarts in every case.
    void setConfig(const AppConfig& config);
    // In-place change of some fields: always tells the observers and restarts the
    // auto-save debounce, like a settings control writing one field.
    void editConfig(const std::function<void(AppConfig&)>& edit);

    AppPhase phase() const { return m_phase; }
    void setPhase(AppPhase phase);

    // While the work countdown runs this is worked out from its target at the moment
    // of reading, so it is exact whether or not the engine ticked this second. It never
    // exceeds the length the countdown started with, whatever the wall clock does.
    qint64 remainingSeconds() const;
    // Observers are told when the value differs from what remainingSeconds() reads now.
    void setRemainingSeconds(qint64 seconds);

    qint64 todayDone() const { return m_todayDone; }
    void setTodayDone(qint64 value);
    qint64 currentStreak() const { return m_currentStreak; }
    void setCurrentStreak(qint64 value);
    qint64 maxStreak() const { return m_maxStreak; }
    void setMaxStreak(qint64 value);

    QString breakWarning() const { return m_breakWarning; }
    void setBreakWarning(const QString& warning);
    qint64 breakSkipCount() const { return m_breakSkipCount; }
    void setBreakSkipCount(qint64 count);
    qint64 breakSkipNeeded() const { return kBreakSkipNeeded; }
    std::optional<QDateTime> lastSkipClickTime() const { return m_lastSkipClickTime; }
    void setLastSkipClickTime(const std::optional<QDateTime>& instant);
    bool isPreview() const { return m_isPreview; }
    void setIsPreview(bool preview);

    qint64 menuPanelDismissRequest() const { return m_menuPanelDismissRequest; }
    void setMenuPanelDismissRequest(qint64 value);
    // The distant past until the first request.
    QDateTime menuPanelDismissRequestedAt() const { return m_menuPanelDismissRequestedAt; }
    void setMenuPanelDismissRequestedAt(const QDateTime& instant);

    const DaySeries& weekData() const { return m_weekData; }
    void setWeekData(const DaySeries& series);
    qint64 totalCount() const { return m_totalCount; }
    void setTotalCount(qint64 value);
    // Refreshed once a minute while the work countdown runs, each time an open work part
    // holds a minute more while an alert waits, and whenever work stops or a session's work
    // part closes. While nobody watches the countdown, the refreshes that fell due since the
    // engine last woke are worked out at the moment of reading, so a reader sees what a
    // ticking engine would show.
    qint64 todayWorkMinutes() const;
    void setTodayWorkMinutes(qint64 value);
    const DaySeries& weekWorkData() const { return m_weekWorkData; }
    void setWeekWorkData(const DaySeries& series);
    qint64 todaySkipCount() const { return m_todaySkipCount; }
    void setTodaySkipCount(qint64 value);

    bool isInQuietHours() const { return m_isInQuietHours; }
    void setIsInQuietHours(bool quiet);
    qint64 quietRemainingSeconds() const { return m_quietRemainingSeconds; }
    void setQuietRemainingSeconds(qint64 seconds);
    bool goalAutoStopped() const { return m_goalAutoStopped; }
    void setGoalAutoStopped(bool stopped);
    bool showOnboarding() const { return m_showOnboarding; }
    void setShowOnboarding(bool show);

    const std::optional<BreakActivity>& currentBreakActivity() const { return m_currentBreakActivity; }
    void setCurrentBreakActivity(const std::optional<BreakActivity>& activity);
    const std::optional<QString>& currentReminder() const { return m_currentReminder; }
    void setCurrentReminder(const std::optional<QString>& reminder);
    const std::optional<OffWorkSummaryData>& offWorkSummary() const { return m_offWorkSummary; }
    void setOffWorkSummary(const std::optional<OffWorkSummaryData>& summary);
    const std::optional<Badge>& celebrateBadge() const { return m_celebrateBadge; }
    void setCelebrateBadge(const std::optional<Badge>& badge);

    qint64 completedCycles() const { return m_completedCycles; }
    void setCompletedCycles(qint64 value);
    qint64 currentBreakTotalSeconds() const { return m_currentBreakTotalSeconds; }
    void setCurrentBreakTotalSeconds(qint64 seconds);
    bool snoozeActive() const { return m_snoozeActive; }
    void setSnoozeActive(bool active);

    bool showRestartPrompt() const { return m_showRestartPrompt; }
    void setShowRestartPrompt(bool show);
    bool suppressNextRestartPrompt() const { return m_suppressNextRestartPrompt; }
    // Set by a settings page right before it changes the rhythm itself. Raising it also
    // restarts the auto-save debounce, so the flag is consumed within 0.3 s even when the
    // change it announced turns out to change nothing.
    void setSuppressNextRestartPrompt(bool suppress);

    // --- The countdown on screen ---

    // A window that shows the work countdown second by second (the tray panel, a card)
    // adds itself while it is visible and removes itself when hidden; the count is per
    // window (CountdownWatcher does this for a widget). While nobody watches, the engine
    // does not tick each second: it sleeps until the next thing that is due (the
    // pre-break notice, the end of work), and remainingSeconds() stays exact.
    void addCountdownWatcher();
    void removeCountdownWatcher();
    int countdownWatchers() const { return m_countdownWatchers; }
    // Whether the work countdown ticks each second now (a watcher is there).
    bool isTickingEverySecond() const { return m_ticking && m_countdownWatchers > 0; }

    // --- Internal state, readable for inspection ---

    std::optional<qint64> currentSessionId() const { return m_currentSessionId; }
    qint64 currentSessionWorkConfig() const { return m_currentSessionWorkConfig; }
    std::optional<AppPhase> pausedPhase() const { return m_pausedPhase; }
    qint64 pausedRemaining() const { return m_pausedRemaining; }
    QDateTime targetTime() const { return m_targetTime; }
    const std::optional<Badge>& pendingBadge() const { return m_pendingBadge; }
    bool autoQuietPaused() const { return m_autoQuietPaused; }
    const QSet<QString>& skippedQuietReasons() const { return m_skippedQuietReasons; }
    std::optional<QDateTime> breakStartDate() const { return m_breakStartDate; }
    QString lastActiveDate() const { return m_lastActiveDate; }
    std::optional<QDateTime> screenLockTime() const { return m_screenLockTime; }
    bool preBreakNoticeFired() const { return m_preBreakNoticeFired; }
    QString alertSoundBurstToken() const { return m_alertSoundBurstToken; }
    std::optional<QString> celebrationId() const { return m_celebrationId; }
    const std::optional<AppConfig>& lastSavedConfig() const { return m_lastSavedConfig; }
    std::optional<QString> offWorkSummaryShownDate() const { return m_offWorkSummaryShownDate; }
    const BreakCountdown& breakCountdown() const { return m_breakCountdown; }

    // --- Derived values ---

    // Work countdown length: the development override when one is set, else the
    // configured minutes.
    qint64 workDurationSeconds() const;
    // The next break is a long one (every n-th check-in of the day).
    bool upcomingBreakIsLong() const;
    // Minutes worked in the running session.
    qint64 currentSessionWorkMinutes() const;
    // The quiet reasons active now: "non_work_day", "qh:HH:mm-HH:mm" per active quiet
    // period, "outside_work_hours".
    QSet<QString> currentActiveQuietReasons() const;
    QString formattedTime() const;
    QString phaseLabel() const;
    QString encourageText() const;

    // --- The break cycle ---

    void startWork();
    void confirmBreak();
    void skipBreakFromAlert();
    void snoozeBreakFromAlert(int minutes);
    void markBreakCompleted();
    void confirmReturn();
    void skipBreakClicked();
    void forceEndBreak();
    void togglePause();
    void manualBreak();
    void reset();
    void restartCurrentPhase();
    // The break countdown reached zero.
    void onBreakDone();

    // --- Start-up, statistics, day change, lock ---

    void refreshStats();
    void saveTimerState();
    void handleDayChange();
    void handleScreenLock();
    void handleScreenUnlock();
    void handleWake();
    void handleTermination();

    // --- Quiet and work hours, the off-work summary ---

    void checkQuietHours();
    void activateOvertime();
    void dismissOffWorkSummary();

    // --- Settings ---

    // The resets change the running program only once the store has changed: a reset
    // the store refused leaves the current session, the counters and the settings as
    // they were.
    [[nodiscard]] Database::ChangeOutcome resetAllRecords();
    void reloadAfterImport(bool configChanged);
    [[nodiscard]] Database::ChangeOutcome resetToDefaults();

    // --- Sounds, hot key, celebration, tray panel, preview ---

    void playAlertSound();
    void playSoundBurst(const QString& soundName, qint64 repeatCount, bool requireSoundEnabled);
    void playSoundOnce(const QString& soundName);
    void playBreakDetectSound();
    void setupShortcutMonitors();
    void showBadgeCelebration(const Badge& badge);
    // Asks the tray panel to close itself (valid for 0.5 s).
    void requestMenuPanelDismiss();
    // Shows a 3 s sample of the break surface at `position`, then puts everything back.
    // Only while working or paused: it would otherwise tear down a live alert, break,
    // return prompt or summary.
    void preview(BreakPosition position);

Q_SIGNALS:
    void configChanged();
    void phaseChanged();
    void remainingSecondsChanged();
    void todayDoneChanged();
    void currentStreakChanged();
    void maxStreakChanged();
    void breakWarningChanged();
    void breakSkipCountChanged();
    void lastSkipClickTimeChanged();
    void isPreviewChanged();
    void menuPanelDismissRequestChanged();
    void menuPanelDismissRequestedAtChanged();
    void weekDataChanged();
    void totalCountChanged();
    void todayWorkMinutesChanged();
    void weekWorkDataChanged();
    void todaySkipCountChanged();
    void isInQuietHoursChanged();
    void quietRemainingSecondsChanged();
    void goalAutoStoppedChanged();
    void showOnboardingChanged();
    void currentBreakActivityChanged();
    void currentReminderChanged();
    void offWorkSummaryChanged();
    void celebrateBadgeChanged();
    void completedCyclesChanged();
    void currentBreakTotalSecondsChanged();
    void snoozeActiveChanged();
    void showRestartPromptChanged();
    void suppressNextRestartPromptChanged();
    // The interface language (L::lang) was set from the settings: open windows relabel.
    void languageChanged();
    // The store takes statements again after another program held it, and what it kept
    // from being read (the settings, their language) is read and in force.
    void storeReadAgain();

private:
    // Sets `field` and emits `changed` when the value differs.
    template <typename T> void assign(T& field, const T& value, void (AppState::*changed)());

    QDateTime now() const;
    QString todayKey() const;
    void trace(const QString& message) const;
    // Runs `work` after `delay` unless this state is gone by then.
    Clock::TimerId after(std::chrono::milliseconds delay, std::function<void()> work);
    void cancelTimer(Clock::TimerId& timer);
    QString newToken();
    QString randomReminder() const;
    QString reminderOrDefault() const;

    // Phases
    // startWork() without saving the countdown.
    void beginWorkPeriod();
    void tick();
    void onWorkDone();
    void startBreak();
    void startTicking();
    void stopTicking();
    // Arms the countdown's one timer: each second, aligned to the target, while watched;
    // otherwise once, for the next instant something is due. Outside `working`, only an
    // alert's refresh of today's minutes.
    void scheduleCountdown();
    // While an alert waits, a refresh of today's minutes when the open work part holds a
    // minute more.
    void scheduleAlertWorkRefresh();
    // The wall-clock instant (epoch ms) of the next tick that changes anything while
    // nobody watches: the pre-break notice or the end of work.
    qint64 nextCountdownDueMs() const;
    // Seconds left at the wall-clock instant `nowMs`, counting a begun second as whole,
    // between 0 and the countdown's length.
    qint64 countdownSecondsAt(qint64 nowMs) const;
    // The countdown runs for `seconds` from now and shows them.
    void setWorkTarget(qint64 seconds);
    // Stores the remaining seconds; observers are told when they differ from `shown`, the
    // value a reader saw before.
    void writeRemainingSeconds(qint64 seconds, qint64 shown);
    // The countdown looks at the wall clock. A clock set back since the last look moves
    // the target back by as much, so the remainder stays what it was: true then.
    bool followWallClock(qint64 nowMs);
    // The wall clock as the countdown last saw it, carried forward on the steady clock:
    // a change of the time is seen at the next look, as a ticking countdown would.
    qint64 wallSeenMs() const;
    // remainingSeconds() stops at what the countdown showed when it leaves `working`, and
    // todayWorkMinutes() counts the work up to that instant.
    void freezeCountdown();
    // The periodic check and a wake look at the clock; the countdown's timer follows.
    void reviewCountdownClock();
    // Settings changed: the next due instant may have moved.
    void countdownSettingsChanged();
    void maybeFirePreBreakNotice(qint64 oldVal, qint64 newVal);
    void checkInWithBadgeDetection(std::optional<Badge>& found);
    // The first badge crossed between the old and the new longest streak, else between the
    // old and the new number of check-ins.
    static std::optional<Badge> badgeCrossed(qint64 oldMax, qint64 newMax, qint64 oldTotal, qint64 newTotal);
    bool goalRuleMet() const;
    void enterGoalStop();
    // A session for the work period begun now, `workMinutes` long (by default the settings'
    // length).
    void openSession(std::optional<qint64> workMinutes = std::nullopt);
    // A session for the work period begun at `startedAt` (`startedAtMs` on the countdown's
    // clock), learned late.
    void openSessionAt(const QDateTime& startedAt, qint64 startedAtMs,
                       std::optional<qint64> workMinutes = std::nullopt);
    // A resumed work period goes on in the open work part, or in a row of its own when none
    // is open.
    void resumeWorkPart();
    // Ends the open session's work part now, holding what the panel counts of it (never
    // after it ended already, nor before it began).
    void closeSessionWork();
    // The same at `endedAt` (`endedAtMs` on the countdown's clock), learned late.
    void closeSessionWorkAt(const QDateTime& endedAt, qint64 endedAtMs);
    // Writes the open work part's end, closed at `endedAt` holding `seconds`, and lets it go.
    void endWorkPart(const QDateTime& endedAt, qint64 seconds);
    // Seconds the open session's work part holds at `atMs` (on the countdown's clock), with
    // `workRemaining` seconds of the work countdown left then.
    qint64 openWorkSeconds(qint64 workRemaining, qint64 atMs) const;
    // Whether the work countdown, running or paused, is its period's own: a snooze runs on
    // past the period's end.
    bool countdownIsThePeriods() const;
    // When (on the countdown's clock, at `fromMs` or after) the open work part's minutes, as
    // today's figure counts them, go up next while the countdown runs on; nothing when they
    // never do.
    std::optional<qint64> workedMinuteTurnMs(qint64 fromMs) const;
    // The work period begun before the countdown the last run saved could be read was never
    // the user's: that countdown takes its place, and its session counts no work.
    void dropPeriodBegunMeanwhile();
    // Stops whatever the cycle was doing and lets go of its session, before a fresh start.
    void abandonCycle();
    void closeSessionBreak(bool skipped);
    std::optional<int> measuredBreakSeconds() const;
    void showBreakSurface(qint64 length);
    void hideSurfaces();
    // The wall-clock instant (epoch ms) of the latest once-a-minute refresh of today's
    // work minutes that a per-second tick would have made by `atMs` since the last one;
    // nothing when none fell due. The refreshes fall on the countdown's ticks, where the worked
    // minute turns.
    std::optional<qint64> workMinutesRefreshDueMs(qint64 atMs) const;
    // Whether today's work minutes were written after the refresh due at `dueMs`, which
    // then changes nothing.
    bool workMinutesWrittenSince(qint64 dueMs) const;
    // Today's work minutes as the refresh at the wall-clock instant `atMs` finds them.
    qint64 todayWorkMinutesAt(qint64 atMs) const;
    void refreshTodayWorkMinutes(qint64 atMs);
    // Makes the latest refresh due by `nowMs`, unless a write came after it.
    void catchUpTodayWorkMinutes(qint64 nowMs);
    // Minutes worked in the running session at the wall-clock instant `atMs`, with
    // `workRemaining` seconds of the work countdown left then: what the store will count for
    // its row once its work part closes.
    qint64 sessionWorkMinutes(qint64 workRemaining, qint64 atMs) const;
    // Minutes of today's finished work parts, read from the store only after a session
    // row changed or the day did: the once-a-minute refresh then costs no query.
    qint64 finishedWorkMinutesToday(const QString& today) const;
    void forgetFinishedWorkMinutes() { m_finishedWorkMinutesDay.clear(); }

    // Start-up
    // A start that could not read everything in the store (another program held it for
    // reads too) runs on the defaults, and owes what it could not read until it finishes
    // once the file frees: the stored settings, with those the user set meanwhile on top;
    // the countdown the last run saved, taken up as the start would have taken it, counted
    // from the start, unless this run has saved one since; the guide's flag. The quiet
    // check, the preview, the day change and quit go by it.
    struct UnfinishedStart {
        QDateTime startedAt{};
        // The start on the countdown's clock, moved back with it when the wall clock is set
        // back: what the start owes is counted on it.
        qint64 startedAtMs = 0;
        bool settingsUnread = false;
        bool countdownOwed = false;
        bool onboardingUnread = false;
        // Keys of the settings the user set while they were unread.
        QSet<QString> settingsSet{};
        // Sessions begun while the settings were unread, with the instant each began: their
        // work is the stored work days' and hours' to count.
        QHash<qint64, QDateTime> sessionsBegun{};
        // An unlock after a lock long enough to restart the work period, when nothing has
        // moved the cycle on since: whether it restarts is the stored switch's to say.
        std::optional<QDateTime> unlockedAt{};
        // The same unlock on the countdown's clock, moved back with it when the wall clock
        // is set back: the period it restarts is counted on it.
        qint64 unlockedAtMs = 0;
        // When the user last paused the work period, on the countdown's clock. Read only while
        // that pause lasts, when the countdown does not follow the wall clock, so a clock set
        // back never moves it.
        std::optional<qint64> pausedAtMs{};
        // Check-ins made while the history was unread, by day: a badge they reached is
        // celebrated once it is read.
        QHash<QString, int> checkInsMade{};
        bool owesAnything() const { return settingsUnread || countdownOwed || onboardingUnread; }
    };
    bool settingsUnread() const;
    // The goal today's streak day is met against: the one in force, so that a change shows
    // at once, as "Daily goal reached!" does; none while the stored settings are unread.
    std::optional<int> todayGoalForStreaks() const;
    bool countdownOwed() const;
    // The user changed the settings from `before`: while unread, the keys set are kept.
    void rememberSettingsSet(const AppConfig& before);
    // What this run's cycle has reached (a save of its own, a break, by the user or at the
    // end of a period) is newer than the countdown the last run saved: that one is no
    // longer taken up.
    void supersedeSavedCountdown();
    // The user moved the cycle on (a new work period, a break, a pause, a snooze, a goal
    // stop): an unlock met while the settings were unread no longer restarts anything.
    void dropOwedUnlock();
    void restoreTimerState();
    // The screen was locked at `lockedAt`, long enough for an unlock to restart the period.
    bool lockedLongEnough(const QDateTime& lockedAt) const;
    // What a start makes of a saved countdown of its day: the work period running on with
    // `remaining` seconds (the whole period when afresh), a pause of it or of its snooze with
    // `remaining` seconds, the break due, or a goal stop (while the day's goal is still met).
    struct CountdownStart {
        enum class Kind { work, pause, snoozePause, breakDue, goalStop };
        Kind kind = Kind::work;
        qint64 remaining = 0;
        friend bool operator==(const CountdownStart&, const CountdownStart&) = default;
    };
    CountdownStart countdownStart(const Database::SavedTimerState& saved) const;
    // The countdown the last run saved, taken up `elapsed` seconds after the start it
    // belongs to; a work period the start began meanwhile runs on as the one taken up.
    void takeUpSavedCountdown(Database::SavedTimerState saved, qint64 elapsed);
    // Whether a start takes up two saved countdowns alike: the store's save of the one over
    // the other then loses the user nothing.
    bool countdownsStartAlike(const Database::SavedTimerState& onFile,
                              const Database::SavedTimerState& saved) const;
    void dayCheck();
    // The work period ended while it could not be followed (the program was not running,
    // or its length was not known yet): the break is due now, its alert or the break itself.
    void breakDueNow();

    // Quiet hours
    void enterQuietHours();
    void updateQuietRemaining();
    void startQuietCountdown();
    void stopQuietCountdown();
    void maybeShowOffWorkSummary();
    void refreshHolidayCalendarIfStale();
    bool isWorkDay(const QDateTime& instant) const;
    // The quiet reasons active at `instant`, by the settings in force.
    QSet<QString> quietReasonsAt(const QDateTime& instant) const;
    // The settings in force call `instant` off, the quiet reasons the user skipped aside.
    bool quietAt(const QDateTime& instant) const;

    // Settings
    void restartAutoSaveDebounce();
    void autoSave();
    void applyAppearance(AppAppearance appearance);
    // Takes the stored settings as saved and in force, with their language and look.
    void adoptStoredConfig();
    // The store takes statements again after another program held it.
    void storeSettled();
    // The start that could not read the store finishes, once it can: what it owes is read
    // and taken up. Not as the program goes: the quit finishes what it needs itself.
    void finishStart();
    // The program goes before the start could finish, the file freed: only the stored
    // settings are read, written over by those the user set meanwhile, and the history is
    // recorded by them: work only where they let the user work, and, where an unlock met
    // meanwhile restarts the period by their switch, the session under way split at it and the
    // new period's session opened there, for the quit to close. Nothing is shown and nothing
    // else begins (no download, no shortcut, no celebration); the countdown the last run
    // saved, never read, is left for the next start. What the stored settings make of this
    // run's countdown, for the quit to save; nothing when it stands as it is, or is left.
    std::optional<CountdownStart> finishStartAtQuit();
    // The stored settings read after the start ran on the defaults, with the settings the
    // user set meanwhile on top.
    void adoptReadSettings(const AppConfig& stored, const UnfinishedStart& finished);
    // Writes the settings in force when they differ from those last saved.
    void writeSettings();
    // What the stored settings, had they been read at the start, make of the running period
    // (the start's lengths were `begunLength` seconds; the stored quiet time the period began
    // in ended at `quietEndedMs`); nothing when it stands as it is.
    std::optional<CountdownStart> periodByStoredSettings(const UnfinishedStart& finished, qint64 begunLength,
                                                         std::optional<qint64> quietEndedMs) const;
    // The running work period, begun at `begunLength` seconds, at the length now in force,
    // from when it began.
    std::optional<CountdownStart> periodAtStoredLength(qint64 begunLength) const;
    // The running period began in time the stored settings call off, which ended at
    // `endedMs` (on the countdown's clock): as the quiet check would have, it runs afresh
    // from there, whether it ran, ran out or was paused in that time. A pause after it ended
    // (`pausedAtMs`) stands, with what the fresh period had left then; a snooze stands, and
    // so does an alert that the fresh period would have raised by now too.
    std::optional<CountdownStart> periodAfterQuietEnded(qint64 endedMs,
                                                        std::optional<qint64> pausedAtMs) const;
    // The running period goes on as `period` says, running or paused.
    void runPeriodAsStored(const CountdownStart& period);
    // Whether an unlock met while the settings were unread restarts the period by the stored
    // switch, the cycle `paused` or not.
    bool unlockRestartsPeriod(const UnfinishedStart& finished, bool paused) const;
    // Saves the running period as `period` says: running (its break due when nothing is
    // left) or paused.
    void saveRunningPeriod(const CountdownStart& period);
    // A work countdown (a snooze when `snoozed`) paused with `remaining` seconds, as a pause
    // saved by the last run comes back.
    void holdSavedPause(qint64 remaining, bool snoozed);
    // The work period runs for `remaining` seconds from now, in a session of its own unless
    // one is open: the break is due when none are left. `workedBefore` seconds of it were
    // worked before that session began (in a session of the last run).
    void continueWorkPeriod(qint64 remaining, qint64 workedBefore = 0);
    // What an unlock met while the settings were unread would have done: the cycle under
    // way ends at `unlockedAt`, and a new work period counts from it (`unlockedAtMs` on the
    // countdown's clock).
    void restartWorkPeriodSince(const QDateTime& unlockedAt, qint64 unlockedAtMs);
    // The session under way ends at that unlock (`unlockedAtMs` on the countdown's clock): its
    // work there, and a break that ran on past it was given up there.
    void splitSessionAtUnlock(const QDateTime& unlockedAt, qint64 unlockedAtMs);
    // The work of the sessions begun while the settings were unread starts and ends where the
    // stored work days, work hours and quiet hours say.
    void recordWorkByStoredSettings(const UnfinishedStart& finished);
    // The work of the sessions begun while the settings were unread (and the running one)
    // ends where the stored work days, work hours and quiet hours would have paused the
    // cycle, had they been read at the start `startedAt`: time they call off counts no work.
    void endWorkWhereQuietSince(const QDateTime& startedAt, const QList<qint64>& sessionsBegun);
    // Where the stored quiet time that `begun` fell in ended, as the quiet check would have
    // found it had the stored settings been read at the start `startedAt`; nothing when
    // `begun` was not in such time, or it still runs.
    std::optional<QDateTime> storedQuietEndedAfter(const QDateTime& startedAt, const QDateTime& begun) const;
    // Where the stored quiet time ended that the running period, its work part open, began in
    // (on the countdown's clock); nothing when it began in none, or that time still runs.
    std::optional<qint64> runningPeriodQuietEndedMs(const UnfinishedStart& finished) const;
    // Whole seconds from `instantMs` to now, on the countdown's clock.
    qint64 secondsOnCountdownClockSince(qint64 instantMs) const;
    // The work of the sessions begun while the settings were unread in time the stored
    // settings call off starts where that time ended, had they been read at the start
    // `startedAt` (`startedAtMs` on the countdown's clock).
    void startWorkWhereQuietEnded(const QDateTime& startedAt, qint64 startedAtMs,
                                  const QHash<qint64, QDateTime>& sessionsBegun);
    // A badge the check-ins made while the history was unread reached: celebrated once, as
    // at the check-in that reached it.
    void celebrateBadgeReachedMeanwhile(const QHash<QString, int>& checkInsMade);

    // Sounds and celebration
    // Sounds that play by themselves (not a sample the user asks for) are on: the user
    // wants them, as their stored settings say.
    bool soundsOn() const;
    void doShowCelebration(const Badge& badge);

    // Developer hooks
    void setupDevDriver();

    Clock& m_clock;
    RandomSource& m_random;
    BuildInfo m_build;
    Database& m_db;
    BreakOverlay& m_overlay;
    CelebrationPresenter& m_celebration;
    SessionEvents& m_sessionEvents;
    PreBreakNotifier& m_preBreakNotifier;
    QuickConfirmHotKey& m_quickConfirmHotKey;
    SoundPlayer& m_sound;
    UserDefaults& m_userDefaults;
    DevHookBus* m_devHooks;
    HolidaySyncSource* m_holidaySync;
    AppearanceApplier* m_appearance;
    Probe& m_probe;
    BreakCountdown m_breakCountdown;

    AppConfig m_config;
    AppPhase m_phase = AppPhase::working;
    qint64 m_remainingSeconds = 0;
    qint64 m_todayDone = 0;
    qint64 m_currentStreak = 0;
    qint64 m_maxStreak = 0;
    QString m_breakWarning;
    qint64 m_breakSkipCount = 0;
    bool m_isPreview = false;
    qint64 m_menuPanelDismissRequest = 0;
    std::optional<QDateTime> m_lastSkipClickTime;
    DaySeries m_weekData;
    qint64 m_totalCount = 0;
    qint64 m_todayWorkMinutes = 0;
    DaySeries m_weekWorkData;
    bool m_isInQuietHours = false;
    QSet<QString> m_skippedQuietReasons;
    bool m_goalAutoStopped = false;
    bool m_showOnboarding = false;
    std::optional<BreakActivity> m_currentBreakActivity;
    std::optional<QString> m_currentReminder;
    std::optional<OffWorkSummaryData> m_offWorkSummary;
    std::optional<Badge> m_celebrateBadge;
    qint64 m_todaySkipCount = 0;
    qint64 m_quietRemainingSeconds = 0;
    qint64 m_completedCycles = 0;
    qint64 m_currentBreakTotalSeconds = 0;
    std::optional<qint64> m_currentSessionId;
    // Absent while no session's work part is open in the store.
    std::optional<OpenWorkPart> m_openWork;
    qint64 m_currentSessionWorkConfig = 0;
    std::optional<QDateTime> m_breakStartDate;
    QDateTime m_targetTime;
    qint64 m_pausedRemaining = 0;
    std::optional<AppPhase> m_pausedPhase;
    Clock::TimerId m_timer = 0;
    // The work countdown's timer exists (the cycle counts, or will when back in
    // `working`), whichever way it is armed.
    bool m_ticking = false;
    int m_countdownWatchers = 0;
    QString m_alertSoundBurstToken;
    Clock::TimerId m_quietCheckTimer = 0;
    Clock::TimerId m_quietCountdownTimer = 0;
    bool m_autoQuietPaused = false;
    std::optional<bool> m_lastOutsideWorkActive;
    std::optional<QString> m_offWorkSummaryShownDate;
    Clock::TimerId m_offWorkSummaryTimer = 0;
    QString m_lastActiveDate;
    Clock::TimerId m_autoSaveTimer = 0;
    Clock::TimerId m_restartPromptTimer = 0;
    // The settings as last written to the store (advanced only by a successful write),
    // and as last reacted to (language, quiet hours, hot key, restart prompt).
    std::optional<AppConfig> m_lastSavedConfig;
    std::optional<AppConfig> m_appliedConfig;
    std::optional<UnfinishedStart> m_unfinishedStart;
    std::optional<QDateTime> m_screenLockTime;
    bool m_preBreakNoticeFired = false;
    bool m_snoozeActive = false;
    std::optional<Badge> m_pendingBadge;
    std::optional<QString> m_celebrationId;
    QDateTime m_menuPanelDismissRequestedAt;
    bool m_showRestartPrompt = false;
    bool m_suppressNextRestartPrompt = false;
    bool m_started = false;
    // The program is ending: what it finishes is recorded, nothing more is shown or begun.
    bool m_quitting = false;
    // The target and the last refresh of today's work minutes in milliseconds since the
    // epoch, so the once-a-second tick compares plain numbers.
    qint64 m_targetMs = 0;
    // Seconds the running work countdown started with (its period, a snooze, the rest of
    // a pause), and when the countdown last looked at the wall clock.
    qint64 m_countdownLengthSeconds = 0;
    qint64 m_lastLookMs = 0;
    qint64 m_lastLookMonotonicMs = 0;
    // When remainingSeconds was last written, on the steady clock: a write stands until
    // the countdown's next whole second.
    qint64 m_remainingWrittenMonotonicMs = 0;
    qint64 m_lastWorkMinutesRefreshMs = 0;
    // When the running work countdown started, in epoch ms; its first tick comes after.
    qint64 m_countdownStartMs = 0;
    // When todayWorkMinutes was last written, on the steady clock.
    qint64 m_todayWorkMinutesWrittenMonotonicMs = std::numeric_limits<qint64>::min();
    mutable qint64 m_finishedWorkMinutes = 0;
    mutable QString m_finishedWorkMinutesDay;
};
