// Quiet hours, work hours, overtime, the quiet countdown and the off-work summary.
#include "engine/AppState.h"

#include "calendar/WorkDayCalendar.h"
#include "engine/BreakOverlay.h"
#include "engine/HolidaySyncSource.h"
#include "store/Database.h"

#include <QPointer>

namespace {

// Gives work hours the shape of a quiet period, so the same isActive, startDate and endDate checks
// apply; being outside it is what counts as quiet.
QuietHourPeriod workHoursPeriod(const AppConfig& config)
{
    QuietHourPeriod period;
    period.start = config.workStartTime;
    period.end = config.workEndTime;
    return period;
}

} // namespace

bool AppState::isWorkDay(const QDateTime& instant) const
{
    return HolidayDayKinds::isWorkDay(WorkDayCalendar::holidayDayKind(m_config, instant));
}

QSet<QString> AppState::currentActiveQuietReasons() const
{
    return quietReasonsAt(now());
}

// Each reason is a string key: the non-work-day key, one "qh:start-end" key per active quiet
// period, and the outside-work-hours key. Overtime skips keys, so two quiet periods with the same
// times share one key.
QSet<QString> AppState::quietReasonsAt(const QDateTime& current) const
{
    QSet<QString> reasons;
    if (!isWorkDay(current))
        reasons.insert(QString::fromLatin1(kNonWorkDayReason));
    for (const QuietHourPeriod& period : m_config.quietHours) {
        if (period.isActive(current))
            reasons.insert(QStringLiteral("qh:") + period.start + QLatin1Char('-') + period.end);
    }
    if (m_config.workHoursEnabled && !workHoursPeriod(m_config).isActive(current))
        reasons.insert(QString::fromLatin1(kOutsideWorkHoursReason));
    return reasons;
}

// Quiet only while some active reason is left after the skipped ones are taken out.
bool AppState::quietAt(const QDateTime& instant) const
{
    return !quietReasonsAt(instant).subtract(m_skippedQuietReasons).isEmpty();
}

void AppState::checkQuietHours()
{
    // Work days, work hours and quiet hours are the user's: on the defaults the check would
    // pause a day they work (closing its session), or show an end-of-day summary they never
    // asked for. It waits for the stored settings.
    if (settingsUnread())
        return;
    const QSet<QString> reasons = currentActiveQuietReasons();
    const bool outside = reasons.contains(QString::fromLatin1(kOutsideWorkHoursReason));
    // Needs an earlier check that found the time inside work hours: the first check after start
    // has no value yet, so it never counts as leaving work.
    const bool justLeftWork = m_lastOutsideWorkActive.has_value() && !*m_lastOutsideWorkActive && outside;
    m_lastOutsideWorkActive = outside;
    // A skipped reason is forgotten once it stops being active. For example, overtime taken on the
    // outside-work-hours reason ends when work hours begin again, so that evening the reason
    // quiets again.
    m_skippedQuietReasons.intersect(reasons);
    const QSet<QString> effective = QSet<QString>(reasons).subtract(m_skippedQuietReasons);

    // Acts only when quiet starts or ends. Ending quiet always begins a fresh work period instead
    // of resuming the old one.
    if (!effective.isEmpty() && !m_isInQuietHours) {
        setIsInQuietHours(true);
        enterQuietHours();
        startQuietCountdown();
    } else if (effective.isEmpty() && m_isInQuietHours) {
        setIsInQuietHours(false);
        stopQuietCountdown();
        m_autoQuietPaused = false;
        startWork();
    }
    if (m_isInQuietHours)
        updateQuietRemaining();
    if (justLeftWork)
        maybeShowOffWorkSummary();
}

void AppState::enterQuietHours()
{
    // Each phase closes what it has open before the pause: a break's row ends as not skipped, and
    // an alert's or a running period's work part ends at this instant.
    switch (m_phase) {
    case AppPhase::breaking:
        stopTicking();
        newToken();
        setBreakWarning(QString());
        hideSurfaces();
        closeSessionBreak(false);
        m_currentSessionId.reset();
        break;
    case AppPhase::alerting:
        newToken();
        hideSurfaces();
        m_overlay.dismissMenuPanel(false);
        // The work period ended with the alert; its session closes here, not at some
        // later start of work.
        closeSessionWork();
        m_currentSessionId.reset();
        break;
    case AppPhase::waiting:
        hideSurfaces();
        m_overlay.dismissMenuPanel(false);
        m_pendingBadge.reset();
        break;
    case AppPhase::working:
        stopTicking();
        closeSessionWork();
        m_currentSessionId.reset();
        break;
    // Already paused by the user: it returns before the phase is set or the auto-pause flag is
    // raised.
    case AppPhase::paused:
        // A pause of the user's gives way to the quiet time, which ends in a fresh work
        // period: the paused work period or break is over.
        if (m_pausedPhase == AppPhase::working) {
            closeSessionWork();
            m_currentSessionId.reset();
        } else if (m_pausedPhase == AppPhase::breaking) {
            closeSessionBreak(false);
            m_currentSessionId.reset();
        }
        m_pausedPhase.reset();
        return;
    }
    // Marks the pause as the quiet time's own.
    setPhase(AppPhase::paused);
    m_autoQuietPaused = true;
}

// The countdown runs to the earliest of: the end of any active quiet period, the start of work
// hours, or the next local midnight on a non-work day, where the day kind is checked again.
// Seconds are truncated, so 1500 ms left gives 1 and 999 ms gives 0. With no candidate the result
// is also 0.
void AppState::updateQuietRemaining()
{
    const QDateTime current = now();
    std::optional<QDateTime> earliest;
    const auto consider = [&earliest](const std::optional<QDateTime>& candidate) {
        if (candidate && (!earliest || *candidate < *earliest))
            earliest = candidate;
    };
    for (const QuietHourPeriod& period : m_config.quietHours) {
        if (period.isActive(current))
            consider(period.endDate(current));
    }
    // Once a reason has been skipped for overtime, the start of work hours no longer bounds the
    // countdown.
    if (m_config.workHoursEnabled && m_skippedQuietReasons.isEmpty()) {
        const QuietHourPeriod work = workHoursPeriod(m_config);
        if (!work.isActive(current))
            consider(work.startDate(current));
    }
    if (!isWorkDay(current)) {
        const QDateTime local = current.toLocalTime();
        const QDateTime tomorrow(local.date().addDays(1), QTime(0, 0));
        if (tomorrow.isValid())
            consider(tomorrow);
    }
    qint64 seconds = 0;
    if (earliest) {
        seconds = current.msecsTo(*earliest) / 1000;
        if (seconds < 1)
            seconds = 0;
    }
    setQuietRemainingSeconds(seconds);
}

void AppState::startQuietCountdown()
{
    cancelTimer(m_quietCountdownTimer);
    updateQuietRemaining();
    // When the countdown falls below one second, checkQuietHours decides again whether quiet still
    // holds.
    m_quietCountdownTimer = m_clock.scheduleRepeating(kQuietCheckInterval, [this] {
        if (!m_isInQuietHours || m_isPreview)
            return;
        updateQuietRemaining();
        if (m_quietRemainingSeconds < 1)
            checkQuietHours();
    });
}

void AppState::stopQuietCountdown()
{
    cancelTimer(m_quietCountdownTimer);
    setQuietRemainingSeconds(0);
}

void AppState::activateOvertime()
{
    // Every reason active now is skipped, so only a reason that becomes active later can quiet the
    // app again.
    m_skippedQuietReasons.unite(currentActiveQuietReasons());
    if (!m_isInQuietHours)
        return;
    setIsInQuietHours(false);
    stopQuietCountdown();
    m_autoQuietPaused = false;
    startWork();
}

void AppState::maybeShowOffWorkSummary()
{
    if (!m_config.offWorkSummaryEnabled || !m_config.workHoursEnabled || !isWorkDay(now()))
        return;
    const QString today = todayKey();
    // The date is recorded before anything is shown, so crossing the end of work hours again the
    // same day shows no second summary.
    if (m_offWorkSummaryShownDate == today)
        return;
    m_offWorkSummaryShownDate = today;
    setOffWorkSummary(
        OffWorkSummaryData{finishedWorkMinutesToday(today) + currentSessionWorkMinutes(), m_todayDone});
    playAlertSound();
    m_overlay.showOffWorkSummary();
    cancelTimer(m_offWorkSummaryTimer);
    // Any earlier dismiss timer is cancelled first, so only one timer can close the summary.
    m_offWorkSummaryTimer = after(kOffWorkSummaryDismissDelay, [this] {
        m_offWorkSummaryTimer = 0;
        dismissOffWorkSummary();
    });
}

void AppState::dismissOffWorkSummary()
{
    if (!m_offWorkSummary)
        return;
    cancelTimer(m_offWorkSummaryTimer);
    setOffWorkSummary(std::nullopt);
    hideSurfaces();
    m_overlay.dismissMenuPanel(false);
}

void AppState::refreshHolidayCalendarIfStale()
{
    // Whether to sync, and what is there already, are the stored settings' to say.
    if (settingsUnread() || !m_config.holidaySyncEnabled || !m_holidaySync)
        return;
    // The newest synced year is taken as the last item in the list. The sync runs only when that
    // year is earlier than the year after the current one. An empty list gives 0, so it always
    // syncs.
    const int year = WorkDayCalendar::chinaYear(now());
    const QList<int> years = WorkDayCalendar::holidayCalendarYears(m_config);
    const int newest = years.isEmpty() ? 0 : years.last();
    if (newest >= year + 1)
        return;
    m_holidaySync->syncNationalHolidays(
        [guard = QPointer<AppState>(this)](HolidaySyncSource::Outcome outcome) {
            // A failed refresh changes nothing and shows nothing; the next start tries again.
            if (!guard || !outcome)
                return;
            const HolidaySyncSource::Result& result = outcome.value();
            // Three writes, one save: each restarts the auto-save debounce.
            guard->editConfig([&](AppConfig& config) { config.holidayCalendar = result.days; });
            guard->editConfig([&](AppConfig& config) { config.holidayCalendarNames = result.names; });
            const QString syncedAt = WorkDayCalendar::iso8601(guard->now());
            guard->editConfig([&](AppConfig& config) { config.holidayCalendarSyncedAt = syncedAt; });
        });
}
