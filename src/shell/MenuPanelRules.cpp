/*
 * Stateless rules for the tray panel: whether a close request is still recent, whether the panel
 * is held open as the break surface, which card it shows and which status banners sit over the
 * ring. Each function reads only its arguments, so callers pass in the phase, position and
 * counters and act on the answer.
 */
#include "shell/MenuPanelRules.h"

bool MenuPanelRules::isDismissRequestFresh(const QDateTime& now, const QDateTime& requestedAt)
{
    if (!requestedAt.isValid())
        return false;
    // msecsTo is negative for a request stamped after `now`, so it passes too. For example, a
    // request 400 ms old gives 400 < 500 and is fresh, while one 500 ms old is not.
    return requestedAt.msecsTo(now) < dismissRequestLifetime.count();
}

bool MenuPanelRules::shouldKeepPinned(bool isPreview, BreakPosition position, AppPhase phase, bool hasSummary)
{
    if (isPreview || position != BreakPosition::menuWindow)
        return false;
    return phase == AppPhase::alerting || hasSummary || phase == AppPhase::breaking ||
           phase == AppPhase::waiting;
}

bool MenuPanelRules::showsBreakCard(bool isInQuietHours, bool goalAutoStopped, AppPhase phase,
                                    BreakPosition position)
{
    if (isInQuietHours || goalAutoStopped)
        return false;
    switch (phase) {
    case AppPhase::breaking:
    case AppPhase::waiting:
        return position == BreakPosition::menuWindow;
    case AppPhase::alerting:
        return true;
    case AppPhase::working:
    case AppPhase::paused:
        return false;
    }
    // Reached only for a phase value outside the listed enumerators.
    return false;
}

bool MenuPanelRules::showsSummary(bool hasSummary, BreakPosition position)
{
    return hasSummary && position == BreakPosition::menuWindow;
}

QList<MenuPanelRules::Banner> MenuPanelRules::banners(int todayDone, int dailyGoal, int todaySkipCount,
                                                      bool held)
{
    QList<Banner> result;
    // A goal of 0 counts as reached as soon as todayDone is 0 or more. The append order here is
    // the display order.
    if (todayDone >= dailyGoal)
        result.append(Banner::goalReached);
    // Three or more skips today raise the warning, so 2 skips show nothing and 3 show it.
    if (todaySkipCount >= 3)
        result.append(Banner::manySkips);
    if (held)
        result.append(Banner::quietHours);
    return result;
}
