#pragma once

#include "model/AppConfig.h"
#include "settings/SettingsPage.h"
#include "widgets/AlertAsk.h"
#include "widgets/NamedColor.h"

#include <QPointer>

class AppState;
class Dialogs;
class QComboBox;
class QLabel;
class QSlider;
class SettingsRow;
class SwitchButton;
struct SettingsServices;

// The Timing page: work and break lengths, the daily goal and its automatic stop, long
// breaks and the 20-20-20 eye care. It also shows the "Duration Changed" prompt that the
// state raises after a length of the running countdown changed.
class RhythmTab final : public SettingsPage {
    Q_OBJECT

public:
    // A slider moves in whole steps from its lowest value; the stored number is
    // lowest + step × position.
    struct Steps {
        int lowest = 0;
        int step = 1;
        int highest = 0;

        int positions() const { return (highest - lowest) / step; }
        // The position that shows `value`: the step at or below it, within the range.
        int positionOf(qint64 value) const;
        int valueAt(int position) const { return lowest + step * position; }
    };
    static constexpr Steps kWorkMinutes{1, 1, 120};
    static constexpr Steps kBreakSeconds{20, 10, 900};
    static constexpr Steps kDailyGoal{1, 1, 20};
    static constexpr Steps kLongBreakSeconds{300, 60, 1800};

    explicit RhythmTab(SettingsServices& services, QWidget* parent = nullptr);

    void refresh() override;

    // Eye care on or off. Setting the mode it is already in does nothing: a second "on"
    // would save 20 minutes and 20 seconds over the user's own lengths.
    void setEyeCare(bool on);

    // The open "Duration Changed" prompt.
    AlertAsk* restartPrompt() const { return m_prompt; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SliderRow {
        NamedColor color = NamedColor::gray;
        QWidget* widget = nullptr;
        QLabel* label = nullptr;
        QLabel* value = nullptr;
        QSlider* slider = nullptr;
    };
    SliderRow sliderRow(const QString& symbol, NamedColor color, Steps steps, int valueWidth,
                        qint64 AppConfig::*field);
    void showSlider(const SliderRow& row, Steps steps, qint64 value, const QString& text);
    void showRestartPromptIfRaised();

    AppState& m_state;
    // Absent, the page asks nothing and the raised flag waits.
    Dialogs* m_dialogs;
    QLabel* m_header = nullptr;
    SliderRow m_work;
    SliderRow m_break;
    SliderRow m_goal;
    SettingsRow* m_autoStop = nullptr;
    SettingsRow* m_longBreak = nullptr;
    QLabel* m_longBreakHint = nullptr;
    QWidget* m_longBreakDetails = nullptr;
    QLabel* m_every = nullptr;
    QComboBox* m_cycles = nullptr;
    QLabel* m_cyclesUnit = nullptr;
    QLabel* m_longBreakValue = nullptr;
    QSlider* m_longBreakSlider = nullptr;
    QLabel* m_eyeCareLongBreakHint = nullptr;
    SettingsRow* m_eyeCare = nullptr;
    QLabel* m_eyeCareHint = nullptr;
    QPointer<AlertAsk> m_prompt;
};
