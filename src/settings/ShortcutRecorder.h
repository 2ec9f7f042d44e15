#pragma once

#include <QAbstractButton>

class AppState;
class QKeyEvent;
class QLabel;

// The control that records the quick-confirm shortcut. It shows the stored shortcut;
// clicked, it takes the next key pressed anywhere in the program together with the held
// modifiers and stores both in the settings. Escape or a second click stops without
// storing. A key without Ctrl, Alt or Super is not stored (the desktop would take it from
// every other program while an alert is up) and recording goes on.
class ShortcutRecorder final : public QAbstractButton {
    Q_OBJECT

public:
    explicit ShortcutRecorder(AppState& state, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    bool isRecording() const { return m_recording; }
    void startRecording();
    void stopRecording();

    // Shows the stored shortcut and the texts in the current language.
    void refresh();

Q_SIGNALS:
    void recordingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void toggleRecording();
    void takeKey(const QKeyEvent& event);

    AppState& m_state;
    bool m_recording = false;
    // A key came without Ctrl, Alt or Super: the prompt says what is missing.
    bool m_needsModifier = false;
    QLabel* m_keys;
    QLabel* m_hint;
};
