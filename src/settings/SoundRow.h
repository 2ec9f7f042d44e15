#pragma once

#include "model/AppConfig.h"
#include "widgets/NamedColor.h"

#include <QWidget>

class AppState;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class SettingsRow;

// A sound setting: the on/off switch, and while it is on the sound picker with a preview
// button and, when the setting has a repeat count, the Repeat stepper (1 to 10).
class SoundRow final : public QWidget {
    Q_OBJECT

public:
    SoundRow(AppState& state, const QString& symbol, NamedColor color, bool AppConfig::*isOn,
             QString AppConfig::*sound, qint64 AppConfig::*repeatCount = nullptr, QWidget* parent = nullptr);

    // Shows the stored values and `label`, writing nothing.
    void refresh(const QString& label);

    SettingsRow* switchLine() const { return m_switchLine; }
    QComboBox* soundPicker() const { return m_picker; }
    QToolButton* previewButton() const { return m_preview; }
    // Null without a repeat count.
    QSpinBox* repeatStepper() const { return m_repeat; }

private:
    void preview();
    void updateLines();

    AppState& m_state;
    bool AppConfig::*m_isOn;
    QString AppConfig::*m_sound;
    qint64 AppConfig::*m_repeatCount;
    SettingsRow* m_switchLine;
    QWidget* m_soundLine;
    QComboBox* m_picker;
    QToolButton* m_preview;
    QWidget* m_repeatLine = nullptr;
    QLabel* m_repeatLabel = nullptr;
    QSpinBox* m_repeat = nullptr;
};
