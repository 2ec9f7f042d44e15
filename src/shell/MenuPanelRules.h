#pragma once

#include "model/AppPhase.h"
#include "model/BreakPosition.h"

#include <QDateTime>
#include <QList>

#include <chrono>

// The tray panel's decisions: what it shows, when it is held open as the break surface
// and when a request to close it still counts.
class MenuPanelRules final {
public:
    MenuPanelRules() = delete;

    // A request to close the panel is honoured only while it is this fresh.
    static constexpr std::chrono::milliseconds dismissRequestLifetime{500};
    // How often a held-open panel is checked and brought back to the front.
    static constexpr std::chrono::milliseconds watchdogInterval{500};

    // Strictly younger than the lifetime; a request time in the future counts as fresh.
    static bool isDismissRequestFresh(const QDateTime& now, const QDateTime& requestedAt);

    // The panel is the break surface and stays open: alert, summary, break or return
    // prompt in the "menu_window" position, never for a preview.
    static bool shouldKeepPinned(bool isPreview, BreakPosition position, AppPhase phase, bool hasSummary);

    // The panel shows the break card instead of ring, statistics and controls. An alert
    // shows it whatever the position, so it can be answered from the panel too.
    static bool showsBreakCard(bool isInQuietHours, bool goalAutoStopped, AppPhase phase,
                               BreakPosition position);
    // The panel shows only the off-work summary card.
    static bool showsSummary(bool hasSummary, BreakPosition position);

    enum class Banner { goalReached, manySkips, quietHours };
    // The status banners over the ring, in display order.
    static QList<Banner> banners(int todayDone, int dailyGoal, int todaySkipCount, bool held);
};
