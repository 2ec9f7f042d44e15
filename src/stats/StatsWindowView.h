#pragma once

#include <QTabWidget>

class AppState;
class BadgeWallView;
class Database;
class QScreen;
class StatsTab;

// The "Achievements" window: the statistics tab and the badge wall. Built fresh at each
// open; while shown it follows the state's counters and the interface language, and a
// hidden window catches up when it is shown again. The statistics tab is not meant to
// scroll: content that grows while the window is open (the skip row) makes the window
// taller, as far as the screen has room.
class StatsWindowView final : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 780;
    static constexpr int kMinimumHeight = 620;
    // Kept free below the screen's available height for the frame of a window not yet shown.
    static constexpr int kOpeningFrameAllowance = 48;

    StatsWindowView(AppState& state, Database& db, QWidget* parent = nullptr);

    // Recomputes every figure, chart and badge and relabels the window now.
    void refresh();
    // As tall as the content needs (at least 620), but no taller than `availableHeight`.
    QSize openingSize(int availableHeight) const;
    // The opening size on `screen`: as tall as its available area allows, frame included
    // (see `ScreenRoom`); without a screen, the least height.
    QSize openingSizeOn(const QScreen* screen) const;

    StatsTab* statsTab() const { return m_statsTab; }
    BadgeWallView* badgeWall() const { return m_badgeWall; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Several counters change together for one check-in: one refresh covers them all.
    void scheduleRefresh();
    // The window height the statistics tab needs at `width`, tab bar included.
    int statsHeight(int width) const;
    void makeRoom();

    AppState& m_state;
    Database& m_db;
    StatsTab* m_statsTab;
    BadgeWallView* m_badgeWall;
    bool m_stale = true;
    bool m_refreshQueued = false;
};
