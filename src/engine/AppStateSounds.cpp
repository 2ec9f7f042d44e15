// Sounds, the quick-confirm hot key, the badge celebration, the tray panel's dismiss
// request and the break-surface preview.
#include "engine/AppState.h"

#include "engine/BreakOverlay.h"
#include "engine/CelebrationPresenter.h"
#include "model/RandomSource.h"
#include "platform/QuickConfirmHotKey.h"
#include "platform/SoundPlayer.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kCelebrationSound = QStringLiteral("Glass");

} // namespace

bool AppState::soundsOn() const
{
    // Whether the user wants sounds is theirs to say: the defaults' word is not taken.
    return m_config.soundEnabled && !settingsUnread();
}

void AppState::playAlertSound()
{
    if (soundsOn())
        playSoundBurst(m_config.alertSound, m_config.alertSoundRepeatCount, true);
}

void AppState::playSoundBurst(const QString& soundName, qint64 repeatCount, bool requireSoundEnabled)
{
    if (requireSoundEnabled && !soundsOn())
        return;
    const QString token = newToken();
    const qint64 count = std::clamp<qint64>(repeatCount, 1, 10);
    for (qint64 i = 0; i < count; ++i) {
        after(kSoundRepeatGap * i, [this, token, soundName, requireSoundEnabled] {
            // A newer burst, or any other fresh token, silences what is left of this one.
            if (m_alertSoundBurstToken != token)
                return;
            if (requireSoundEnabled && !soundsOn())
                return;
            playSoundOnce(soundName);
        });
    }
}

void AppState::playSoundOnce(const QString& soundName)
{
    m_sound.play(soundName);
}

void AppState::playBreakDetectSound()
{
    if (m_config.breakDetectSound && !settingsUnread())
        playSoundOnce(m_config.breakDetectSoundName);
}

void AppState::setupShortcutMonitors()
{
    // The key is the user's to choose: until their settings are read the desktop is told
    // nothing (KDE would keep the defaults' key for us, over theirs) and no key is held.
    if (settingsUnread()) {
        m_quickConfirmHotKey.unregister();
        return;
    }
    // The desktop learns the combination outside breaks: some bind it only through a window
    // of their own, which must never open over a break. In a break a changed combination
    // waits for the next work period.
    if (!m_config.shortcutEnabled)
        m_quickConfirmHotKey.withdraw();
    else if (m_phase == AppPhase::working || m_phase == AppPhase::paused)
        m_quickConfirmHotKey.prepare(m_config.shortcutKeyCode, m_config.shortcutModifiers);
    const bool confirmationPending = m_phase == AppPhase::alerting || m_phase == AppPhase::waiting;
    if (!m_config.shortcutEnabled || !confirmationPending || m_isPreview) {
        m_quickConfirmHotKey.unregister();
        return;
    }
    m_quickConfirmHotKey.registerHotKey(m_config.shortcutKeyCode, m_config.shortcutModifiers,
                                        [guard = QPointer<AppState>(this)] {
                                            if (!guard)
                                                return;
                                            if (guard->m_phase == AppPhase::waiting)
                                                guard->confirmReturn();
                                            else if (guard->m_phase == AppPhase::alerting)
                                                guard->confirmBreak();
                                        });
}

void AppState::showBadgeCelebration(const Badge& badge)
{
    m_celebration.close();
    setCelebrateBadge(std::nullopt);
    m_celebrationId.reset();
    after(kCelebrationStartDelay, [this, badge] { doShowCelebration(badge); });
}

void AppState::doShowCelebration(const Badge& badge)
{
    const QString id = m_random.token();
    m_celebrationId = id;
    setCelebrateBadge(badge);
    if (soundsOn())
        playSoundOnce(kCelebrationSound);
    m_celebration.present(badge, [guard = QPointer<AppState>(this), id] {
        // Only the newest celebration may close the window.
        if (!guard || guard->m_celebrationId != id)
            return;
        guard->m_celebration.close();
        guard->setCelebrateBadge(std::nullopt);
        guard->m_celebrationId.reset();
    });
}

void AppState::requestMenuPanelDismiss()
{
    const qint64 number = m_menuPanelDismissRequest + 1;
    trace(QStringLiteral("requestMenuPanelDismiss #%1").arg(number));
    // The time first: whoever watches the counter reads a fresh time with it.
    setMenuPanelDismissRequestedAt(now());
    setMenuPanelDismissRequest(number);
}

void AppState::preview(BreakPosition position)
{
    if ((m_phase != AppPhase::working && m_phase != AppPhase::paused) || m_offWorkSummary)
        return;
    trace(QStringLiteral("preview(") + BreakPositions::rawValue(position) + QLatin1Char(')'));
    m_overlay.hide();
    const std::optional<BreakActivity> activity = m_currentBreakActivity;
    const std::optional<QString> reminder = m_currentReminder;
    const AppPhase phase = m_phase;
    const qint64 remaining = remainingSeconds();
    const QString warning = m_breakWarning;

    const QList<BreakActivity>& activities = breakActivities();
    setCurrentBreakActivity(activities.at(m_random.bounded(static_cast<int>(activities.size()))));
    setCurrentReminder(reminderOrDefault());
    // Before the phase: the hot key must not register for a sample.
    setIsPreview(true);
    setPhase(AppPhase::breaking);
    setRemainingSeconds(kPreviewSeconds);
    setBreakWarning(QString());
    m_overlay.showPreview(position);

    after(kPreviewDuration, [this, activity, reminder, phase, remaining, warning] {
        m_overlay.hide();
        setIsPreview(false);
        setCurrentBreakActivity(activity);
        setCurrentReminder(reminder);
        setPhase(phase);
        setRemainingSeconds(remaining);
        setBreakWarning(warning);
        // A start that could not read the store waited for the phase to be back.
        if (m_unfinishedStart && !m_db.isUnreadable())
            storeSettled();
    });
}
