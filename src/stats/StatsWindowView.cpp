/*
 * A tab widget holding the statistics page, inside a scroll area, and the badge wall, kept current
 * from the app state and the database. State signals and appearance changes go through
 * scheduleRefresh. While the window is visible it folds them into one deferred refresh; while
 * hidden it only marks the view stale, and showEvent catches up before the window appears. refresh
 * relabels the tabs, recomputes the summary and the series, and rebuilds the badge model; when the
 * window is visible it also grows the window through makeRoom. openingSize and openingSizeOn
 * measure the same content to pick the first size.
 */
#include "stats/StatsWindowView.h"

#include "engine/AppState.h"
#include "model/L.h"
#include "stats/BadgeWallView.h"
#include "stats/ScreenRoom.h"
#include "stats/StatsSummary.h"
#include "stats/StatsTab.h"
#include "widgets/LookWatcher.h"
#include "widgets/Palette.h"
#include "widgets/Symbol.h"

#include <QLayout>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace {

// The page fills the area's width because the widget is resizable, and with the horizontal bar off
// it can only scroll vertically.
QScrollArea* scrolling(QWidget* page)
{
    // Scrolls only when the screen is shorter than the content; never clips it.
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

} // namespace

StatsWindowView::StatsWindowView(AppState& state, Database& db, QWidget* parent)
    : QTabWidget(parent), m_state(state), m_db(db), m_statsTab(new StatsTab),
      m_badgeWall(new BadgeWallView([&state](const Badge& badge) { state.showBadgeCelebration(badge); }))
{
    setObjectName(QStringLiteral("stats"));
    setDocumentMode(true);
    addTab(scrolling(m_statsTab), QString());
    addTab(m_badgeWall, QString());
    setCurrentIndex(0);

    // Every listed signal, and each appearance change, calls this one lambda.
    const auto changed = [this] { scheduleRefresh(); };
    for (auto signal :
         {&AppState::configChanged, &AppState::todayDoneChanged, &AppState::currentStreakChanged,
          &AppState::maxStreakChanged, &AppState::totalCountChanged, &AppState::todayWorkMinutesChanged,
          &AppState::todaySkipCountChanged, &AppState::weekDataChanged, &AppState::languageChanged})
        connect(&m_state, signal, this, changed);
    // Colours and texts are taken at each refresh: a new appearance or language refreshes.
    LookWatcher::follow(this, changed);
    // Fills the figures while still hidden and clears m_stale, so the first show does not compute
    // them again; makeRoom is skipped because the window is not visible.
    refresh();
}

void StatsWindowView::scheduleRefresh()
{
    m_stale = true;
    // While hidden, the view is only marked stale for showEvent. If a queued refresh is already
    // pending, it covers this change too.
    if (!isVisible() || m_refreshQueued)
        return;
    m_refreshQueued = true;
    // A zero-delay timer runs once the current event is handled, so several counters changed by
    // one check-in lead to one refresh. Visibility is checked again because the window may have
    // been hidden in between.
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        if (isVisible() && m_stale)
            refresh();
    });
}

void StatsWindowView::showEvent(QShowEvent* event)
{
    // Refreshing before the base class shows the window means the first frame already has current
    // figures.
    if (m_stale)
        refresh();
    QTabWidget::showEvent(event);
}

void StatsWindowView::refresh()
{
    // Cleared first, so a change signalled during the refresh marks the view stale again.
    m_stale = false;
    setWindowTitle(L::pick(QStringLiteral("成就"), QStringLiteral("Achievements")));
    const Palette palette = Palette::current();
    setTabText(0, L::pick(QStringLiteral("统计"), QStringLiteral("Statistics")));
    setTabText(1, L::pick(QStringLiteral("徽章墙"), QStringLiteral("Badges")));
    setTabIcon(0, QIcon(Symbol::pixmap(QStringLiteral("chart.bar.fill"), 14, palette.primary(0.75), 2)));
    setTabIcon(1, QIcon(Symbol::pixmap(QStringLiteral("medal.fill"), 14, palette.primary(0.75), 2)));

    // The summary is computed once. The three series come straight from the database: counts for 7
    // days, counts for 30 days, and work minutes over 30 days.
    const StatsSummary summary = StatsSummary::compute(m_state, m_db);
    m_statsTab->setData(summary, m_db.recent7DaysCounts(), m_db.last30DaysCounts(),
                        m_db.rangeWorkMinutes(30));
    m_badgeWall->setModel(
        BadgeWallModel::build(m_state.maxStreak(), m_state.currentStreak(), m_state.totalCount()));
    // Only a shown window grows; before it is shown, openingSize picks the height.
    if (isVisible())
        makeRoom();
}

int StatsWindowView::statsHeight(int width) const
{
    // The figures just set may have changed what the tab needs: measure afresh.
    m_statsTab->layout()->invalidate();
    // Invalidating and then activating makes the layout take the children's new size hints before
    // it is measured.
    m_statsTab->layout()->activate();
    // The page's height for this width, plus the tab bar's hint and 4 more pixels.
    return m_statsTab->layout()->totalHeightForWidth(width) + tabBar()->sizeHint().height() + 4;
}

void StatsWindowView::makeRoom()
{
    const int needed = statsHeight(width());
    // The window only grows here; content that needs less height never shrinks it.
    if (needed <= height())
        return;
    const std::optional<int> room = ScreenRoom::contentHeight(*this);
    if (!room) {
        resize(width(), needed);
        return;
    }
    // As far as the screen has room, frame included; the window moves up if it must.
    const int grown = std::min(needed, *room);
    if (grown <= height())
        return;
    resize(width(), grown);
    ScreenRoom::liftInto(*this);
}

QSize StatsWindowView::openingSize(int availableHeight) const
{
    // The tallest of three: the statistics page, the badge wall plus the tab bar, and 620.
    const int wanted =
        std::max({statsHeight(kWidth), m_badgeWall->sizeHint().height() + tabBar()->sizeHint().height() + 4,
                  kMinimumHeight});
    // Capped by the available height but never below 200. For example, 700 wanted with 150
    // available gives 200.
    return {kWidth, std::max(std::min(wanted, availableHeight), 200)};
}

QSize StatsWindowView::openingSizeOn(const QScreen* screen) const
{
    // Without a screen, wanted is at least 620 and the cap is 620, so the height is exactly 620.
    if (!screen)
        return openingSize(kMinimumHeight);
    return openingSize(ScreenRoom::availableArea(*screen).height() - kOpeningFrameAllowance);
}
