#pragma once

#include <QWidget>

#include <QString>

#include <functional>
#include <optional>

class AppState;
class QVBoxLayout;

// Today's progress in the panel: the counters, the worked time, the last seven days as
// tiles coloured against the goal, and the next streak badge.
class MenuStatsContent final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        // Opens today's achievement card; the button is left out while there is none.
        std::function<void()> share;
        // Whether a newer version is known and its number; both empty until an update
        // checker is wired in.
        std::function<std::optional<QString>()> availableUpdate;
        std::function<void()> openUpdate;
    };

    MenuStatsContent(AppState& state, Actions actions, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Rebuilds now when on screen, else when next shown.
    void stateChanged();
    void rebuild();
    QWidget* countersRow();
    QWidget* workedTodayRow();
    QWidget* weekTilesRow();
    QWidget* nextBadgeRow();
    QWidget* updateNotice(const QString& version);

    AppState& m_state;
    Actions m_actions;
    QVBoxLayout* m_layout;
    bool m_stale = false;
};
