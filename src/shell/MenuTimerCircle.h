#pragma once

#include "shell/TimerRingRules.h"

#include <QWidget>

class AppState;
class PanelButton;
class QLabel;

// The panel's countdown ring: a 120-pixel circle whose coloured arc shows what is left of
// the running countdown, with the time and the phase's action (or label) in the middle;
// while quiet hours or the daily goal hold the cycle, only a "continue" button.
class MenuTimerCircle final : public QWidget {
    Q_OBJECT

public:
    explicit MenuTimerCircle(AppState& state, QWidget* parent = nullptr);

    static TimerRingRules::Inputs inputsOf(const AppState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Redraws now when on screen, else when next shown: the countdown ticks every second
    // and a closed panel should cost nothing.
    void stateChanged();
    void refresh();
    void continueWork();

    AppState& m_state;
    QLabel* m_time;
    QLabel* m_phaseLabel;
    PanelButton* m_continue;
    PanelButton* m_break;
    PanelButton* m_return;
    bool m_stale = false;
};
