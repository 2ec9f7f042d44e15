// Developer hooks: development builds can be driven from outside like the buttons.
#include "engine/AppState.h"

#include "engine/BreakOverlay.h"
#include "platform/DevHookBus.h"

// Connects the bus's hookReceived signal to the same actions the alert and waiting buttons
// trigger. Calling this again would add a second connection, so each hook would run twice.
void AppState::setupDevDriver()
{
    // Release builds listen to nothing, whatever bus they were handed.
    if (!m_build.isDevelopment() || !m_devHooks)
        return;
    // Because this object is the context, Qt drops the connection when it is destroyed, so the
    // captured this is not used after that.
    connect(m_devHooks, &DevHookBus::hookReceived, this, [this](DevHookAction action) {
        switch (action) {
        case DevHookAction::confirmBreak:
            // A hook that arrives in the wrong phase is dropped silently, so it cannot confirm a
            // break that is not being shown.
            if (m_phase != AppPhase::alerting)
                return;
            trace(QStringLiteral("devDriver: confirmBreak"));
            confirmBreak();
            return;
        case DevHookAction::skipBreak:
            if (m_phase != AppPhase::alerting)
                return;
            trace(QStringLiteral("devDriver: skipBreak"));
            skipBreakFromAlert();
            return;
        case DevHookAction::snoozeBreak:
            if (m_phase != AppPhase::alerting)
                return;
            trace(QStringLiteral("devDriver: snoozeBreak"));
            // Always snoozes with the fixed value 2.
            snoozeBreakFromAlert(2);
            return;
        case DevHookAction::confirmReturn:
            if (m_phase != AppPhase::waiting)
                return;
            trace(QStringLiteral("devDriver: confirmReturn"));
            confirmReturn();
            return;
        case DevHookAction::dump:
            // Dump and both corrupt actions run in any phase and are not traced. Dump passes the
            // phase's raw value to the overlay.
            m_overlay.probeDumpPanelFrame(AppPhases::rawValue(m_phase));
            return;
        case DevHookAction::corruptLow:
            m_overlay.probeCorruptPanelFrame(QStringLiteral("low"));
            return;
        case DevHookAction::corruptHigh:
            m_overlay.probeCorruptPanelFrame(QStringLiteral("high"));
            return;
        // Reset runs in any phase.
        case DevHookAction::reset:
            trace(QStringLiteral("devDriver: reset"));
            reset();
            return;
        }
    });
}
