#pragma once

#include "model/AppPhase.h"
#include "widgets/Palette.h"

#include <QPointer>
#include <QWidget>

class AppState;
class CountdownRing;
class QLabel;
class QVBoxLayout;
class SkipCountButton;
class WarningChip;

// The content of every break surface: the off-work summary while one is set, else the
// alert, the break countdown or the return prompt by phase, and nothing while working or
// paused. It reads only the state and its buttons only call the state's actions. The
// full-size form (white on the curtain) and the compact 240-pixel form (floating card,
// tray panel) share the pieces.
class BreakCardView final : public QWidget {
    Q_OBJECT

public:
    enum class Form { none, summary, alerting, breaking, waiting };

    BreakCardView(AppState& state, bool fullscreen, QWidget* parent = nullptr);

    static const QList<int>& snoozeOptionsMinutes();
    static Form chooseForm(bool hasSummary, AppPhase phase);
    // The fraction of the running break still to go; 0 outside a break or without a length.
    static double timerProgress(AppPhase phase, qint64 remainingSeconds, qint64 totalSeconds);

    bool isFullscreen() const { return m_fullscreen; }
    Form form() const { return m_form; }
    double timerProgress() const;
    // The colours of the configured appearance.
    Palette breakPalette() const;

Q_SIGNALS:
    // The shown form was built anew (its size may have changed).
    void rebuilt();

private:
    void rebuild();
    void updateCountdown();
    void updateWarning();
    void updateSkipCount();
    QString shortcutHint() const;
    void updateShortcutHint();

    QWidget* buildSummary();
    QWidget* buildAlert();
    QWidget* buildBreak();
    QWidget* buildWaiting();

    QWidget* symbol(const QString& name, int size, const QColor& color);
    QLabel* wrappedLabel(const QString& text, const QFont& font, const QColor& color, int width);
    QWidget* snoozeRow();
    QWidget* primaryButton(const QString& title, const QColor& color, const QString& name,
                           void (AppState::*action)());
    QWidget* activityLine();

    AppState& m_state;
    bool m_fullscreen;
    Form m_form = Form::none;
    Palette m_palette;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
    QPointer<CountdownRing> m_ring;
    QPointer<WarningChip> m_warning;
    QPointer<SkipCountButton> m_skip;
};
