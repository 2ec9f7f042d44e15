#pragma once

#include "shell/MenuStatsContent.h"

#include <QWidget>

#include <functional>

class AppState;
class QVBoxLayout;
class WindowRouter;

// The content of the tray panel, 240 pixels wide: the banners, then either the break
// card (when the break or the summary is shown in the panel) or the ring, today's
// statistics and the controls, and always the quit button.
class MenuView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 240;
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 12;

    struct Services {
        WindowRouter* router = nullptr;
        // Builds the compact break card for the panel.
        std::function<QWidget*(QWidget* parent)> breakCard;
        MenuStatsContent::Actions stats;
        std::function<void()> quit;
        // False in the panel shown as an ordinary window: it keeps its ring and controls
        // through alerts, breaks and summaries, which show on their own surfaces.
        bool hostsBreaks = true;
    };

    MenuView(AppState& state, Services services, QWidget* parent = nullptr);

    bool showsBreakCard() const;
    bool showsSummary() const;

private:
    void rebuild();
    QWidget* divider();

    AppState& m_state;
    Services m_services;
    QVBoxLayout* m_layout;
    bool m_builtSummary = false;
    bool m_builtBreakCard = false;
};
